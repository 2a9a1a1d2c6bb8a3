// The hero's ledges, edges and climbing: the tile searches that find a ledge
// to hang from, to climb down to or to jump straight up to, the full-height
// wall ahead, the climbing wall; and the states that use them: hanging (27),
// the limited hang (28), climbing up (29), the vaults (31-33), climbing down
// (34, 153), the climbing wall (67-70) and the attack on it (233).
//
// A ledge block is a tile of 19 or more; free space beside and above it is a
// tile of at most 10. Hanging puts the hero's x on the block's side (a tile
// edge) and its y one pixel above the block's top, so that climbing up ends
// standing on the block.
#include "game/actors/ActorSupport.h"
#include "game/actors/hero/HeroSupport.h"

using namespace hero;

namespace {

constexpr int32_t kLedge = 19;       // ledge blocks: 19 and up
constexpr int32_t kFreeSpace = 10;   // free beside and above a ledge: 10 and below
constexpr int32_t kClimbable = 9;
constexpr int32_t kClimbTop = 21;    // the top row of a climbing surface
constexpr int32_t kRailLeftEnd = 3, kRailRightEnd = 5;
constexpr int32_t kClimbSpeed = 5632;
constexpr int32_t kVaultShift = 18;  // a vault ends this far onto the block (twice for 33)
constexpr int32_t kClimbUpShift = 24;

int32_t at(int32_t col, int32_t row) { return cGame::getCollisionCell(col, row); }

// The keys that move a hanging hero on: UP or the forward keys.
bool upOrForward(const cActor* hero) {
  return held(GK_DIR_UP | (hero->facing ? kKeysLeft : kKeysRight));
}

// Pressed, held or remembered during the flight.
bool asked(int32_t mask) { return pressedOrHeld(mask) || cActor::hasHeroInput(mask); }

// A type-7 child (a key prompt) released and dropped.
void dropChild(cActor* hero) {
  if (cActor* child = hero->child) {
    cActor::release(child);
    hero->child = nullptr;
  }
}

// 27: hanging. A ledge caught in the air or at a platform edge is climbed at
// once; after climbing down the hero waits for UP or a forward key (DOWN lets
// go through the end-of-frame drop).
void hang(cActor* hero) {
  hero->vx = 0;
  cActor::heroDropAllowed = 1;
  if (hero->prevAnim != 34 || upOrForward(hero)) cActor::setAnim(hero, 29);
}

// 28: hanging for a limited time, while the timer runs and the wall at the
// hands is there. The timer counts down and the hang ends when it reaches 0
// or less: a hang entered with 0 (or less) ends at once instead of counting
// on through the negatives.
void limitedHang(cActor* hero) {
  hero->timer = hero->timer - 1;
  const int32_t handCol = hero->facing ? (hero->x - 24) / kTile : (hero->x + 24) / kTile;
  const int32_t handRow = (hero->y + 24) / kTile;
  if (hero->timer <= 0 || at(handCol, handRow) < 12) {
    dropChild(hero);
    const Box b = boxOf(hero);
    hero->y = hero->y + (b.bottom - b.top);
    fall(hero);
  }
  if (upOrForward(hero)) {
    dropChild(hero);
    cActor::setAnim(hero, 29);
  }
}

// 29: climbing up onto the block; standing on it in the middle of its tile
// (crouched under a low ceiling). After a swing hang the swing's end takes
// over.
void climbUp(cActor* hero) {
  hero->vx = 0;
  if (!cActor::isAnimFinished(hero)) return;
  cGame::consumeKeys(GK_JUMP);
  if (hero->prevAnim == 117) {
    cActor::endSwingPullUp(hero);
    return;
  }
  hero->x = hero->facing ? hero->x - kClimbUpShift : hero->x + kClimbUpShift;
  cActor::setAnimAligned(hero, cActor::tileHead >= 13 ? 12 : 0, 0x9);
}

// 31-33: the vault onto a block 1-3 rows high ends on top of it.
void vault(cActor* hero) {
  if (!cActor::isAnimFinished(hero)) return;
  const int32_t anim = hero->anim;
  if (cActor* on = hero->standingOn) {
    const Box p = boxOf(on);
    hero->y = p.top + 1;
  } else {
    hero->y = hero->y - anim * kTile + 30 * kTile;
  }
  const int32_t shift = anim == 33 ? 2 * kVaultShift : kVaultShift;
  hero->x = hero->facing ? hero->x - shift : hero->x + shift;
  cActor::setAnim(hero, 0);
}

// The sideways keys on the climbing wall, one side; whether the hero leaves
// the surface that way.
bool climbSideways(cActor* hero, bool left) {
  hero->facing = left;
  const int32_t mid = left ? int32_t{cActor::tileMidLeft} : int32_t{cActor::tileMidRight};
  const int32_t top = left ? int32_t{cActor::tileTopLeft} : int32_t{cActor::tileTopRight};
  const int32_t bottom = left ? int32_t{cActor::tileBottomLeft} : int32_t{cActor::tileBottomRight};
  const int32_t under = left ? int32_t{cActor::tileFeetLeft} : int32_t{cActor::tileFeetRight};
  if (mid == kClimbable) {
    hero->vx = left ? -kClimbSpeed : kClimbSpeed;
    return false;
  }
  if (top > 11 || bottom > 11 || mid > 11) {
    hero->vx = 0;
    return false;
  }
  // The surface ends on this side: the key leaves it; a rail end beside the
  // feet also allows the jump (onto the rail).
  bool leave = held(left ? GK_DIR_LEFT : GK_DIR_RIGHT);
  if (under == (left ? kRailLeftEnd : kRailRightEnd)) {
    cActor::heroJumpAllowed = 1;
    leave = true;
  }
  return leave;
}

void holdOrClimb(cActor* hero) {
  cActor::setAnim(hero, hero->vx != 0 || hero->vy != 0 ? 69 : 67);
}

// 67 and 69: holding and climbing.
void climbStep(cActor* hero) {
  hero->vx = 0;
  hero->vy = 0;
  cActor::sampleTiles(hero);
  bool leave = false;
  if (held(GK_DIR_LEFT | GK_1 | GK_7))
    leave = climbSideways(hero, true);
  else if (held(GK_DIR_RIGHT | GK_3 | GK_9))
    leave = climbSideways(hero, false);

  if (held(GK_JUMP)) {
    if (cActor::tileHead == kClimbTop) {
      const Box b = boxOf(hero);
      cActor::setAnim(hero, 70);
      hero->y = b.top / kTile * kTile;
      return;
    }
    if (cActor::tileHead == kClimbable) hero->vy = -kClimbSpeed;
    leave = false;
  } else if (held(GK_DIR_DOWN | GK_7 | GK_9)) {
    leave = true;
    if (cActor::tileFeet > 11) {
      hero->vy = 0;
    } else if (cActor::tileFeetLeft > 8 || cActor::tileMidLeft > 8 || cActor::tileFeetRight > 8 ||
               cActor::tileMidRight > 8) {
      hero->vy = kClimbSpeed;
      leave = false;
    }
  } else if (pressed(GK_ACTION) && hero->anim == 67) {
    cActor::setAnim(hero, 233);
    return;
  }

  const bool beside = cActor::tileMidLeft != 0 || cActor::tileMidRight != 0;
  const bool onSurface = (cActor::wallScanLeft != 0 && cActor::wallScanRight != 0) ||
                         cActor::tileHead != 0 || cActor::tileFeet != 0;
  if (beside && onSurface && !leave) {
    holdOrClimb(hero);
    return;
  }
  if (cActor::tileHead == 0 && cActor::tileFeet == 0) {
    const Box b = boxOf(hero);
    if (at(hero->x / kTile, (hero->y - (b.bottom - b.top) / 2) / kTile) == kClimbable)
      cActor::setAnim(hero, 67);
    else
      fall(hero);
  } else if (cActor::tileFeet > 11 || cActor::tileFeet == 0) {
    const bool openLeft = cActor::tileTopLeft == 0 || cActor::tileMidLeft == 0 || cActor::tileFeetLeft != 0;
    const bool openRight =
        cActor::tileTopRight == 0 || cActor::tileMidRight == 0 || cActor::tileFeetRight != 0;
    if (openLeft && openRight)
      fall(hero);
    else
      holdOrClimb(hero);
  } else {
    holdOrClimb(hero);
  }
}

}  // namespace

bool cActor::grabLedge(cActor* hero, bool alsoBeyond) {
  if (!nullCheck(hero)) return false;
  const Box box = boxOf(hero);
  const bool left = hero->facing;
  int32_t a = (box.top - 24) / kTile;
  const int32_t b = left ? (box.left - 24) / kTile : (box.right + 24) / kTile;
  const int32_t d = left ? b + 1 : b - 1;  // between the block and the hero
  const int32_t c = left ? b - 1 : b + 1;  // beyond the block
  if (at(b, a + 1) < kLedge) a = a + 1;
  const int32_t e = a + 1;
  const int32_t f = at(b, e);
  const bool beyond = alsoBeyond && at(c, e) >= kLedge;
  if (f < kLedge && !beyond) return false;
  if (hero->prevAnim == 28 || at(b, a) > kFreeSpace || at(d, e) > kFreeSpace ||
      at(d, a) > kFreeSpace || (alsoBeyond && at(c, a) > kFreeSpace) ||
      at(d, a + 2) > kFreeSpace || at(d, a + 3) > kFreeSpace)
    return false;
  int32_t x = b * kTile + (left ? kTile : 0);
  if (f < kLedge && beyond) x = left ? x - kTile : x + kTile;
  hero->x = x;
  hero->y = e * kTile - 1;
  if (hero->anim != 27) setAnim(hero, 27);
  return true;
}

bool cActor::climbDownToLedge(cActor* hero) {
  if (!nullCheck(hero)) return false;
  const int32_t col = hero->x / kTile;
  if (hero->vx >= 1 && tileFeetLeft == kLedge && tileFeet == 0) {
    hero->facing = true;
    hero->x = col * kTile;
  } else if (hero->vx <= -1 && tileFeetRight == kLedge && tileFeet == 0) {
    hero->facing = false;
    hero->x = col * kTile + kTile;
  } else if (hero->vx == 0 && tileFeet == kLedge && held(GK_DIR_DOWN)) {
    const Box b = boxOf(hero);
    const int32_t below = (b.bottom + 1) / kTile + 1;
    if (tileFeetLeft < 10) {
      if (at(col - 1, below) > 9 || at(col - 1, below + 1) > 9) return false;
      hero->facing = false;
    } else {
      if (tileFeetRight > 9 || at(col + 1, below) > 9 || at(col + 1, below + 1) > 9) return false;
      hero->facing = true;
    }
    hero->x = col * kTile + (hero->facing ? kTile : 0);
  } else {
    return false;
  }
  hero->vx = 0;
  hero->vy = 0;
  hero->ay = 0;
  setAnimAligned(hero, 34, 0x4001);
  return true;
}

bool cActor::findLedgeInColumn(cActor* hero, int32_t column, int32_t row) {
  if (!nullCheck(hero)) return false;
  const int32_t heroCol = hero->x / kTile;
  if ((asked(GK_1) && heroCol < column) || (asked(GK_3) && column < heroCol)) return false;
  int32_t b = row;
  if (at(column, b - 1) < kLedge) b = b + 1;
  const int32_t c = b - 1;  // the block's row
  if (at(column, c) < kLedge) return false;
  const int32_t d = c - 1;  // the row above it
  auto freeBeside = [&](int32_t col) {
    return at(col, c) <= kFreeSpace && at(col, d) <= kFreeSpace && at(col, b) <= kFreeSpace &&
           at(col, b + 1) <= kFreeSpace;
  };
  if (at(column, d) > kFreeSpace) return false;
  if (freeBeside(column - 1)) {
    hero->x = column * kTile;
    hero->facing = false;
    return true;
  }
  if (freeBeside(column + 1)) {
    hero->x = column * kTile + kTile;
    hero->facing = true;
    return true;
  }
  return false;
}

bool cActor::findLedgeAbove(cActor* hero) {
  if (!nullCheck(hero)) return false;
  const int32_t col = hero->x / kTile;
  const int32_t row = (boxOf(hero).top - 24) / kTile;
  for (const int32_t dc : {0, -1, 1, -2, 2})
    if (findLedgeInColumn(hero, col + dc, row)) return true;
  return false;
}

bool cActor::isWallColumnAhead(cActor* hero, bool towardLeft, int32_t distance) {
  if (!nullCheck(hero)) return false;
  const Box b = boxOf(hero);
  const int32_t k = towardLeft ? (b.left - 1) / kTile - distance : (b.right + 1) / kTile + distance;
  const int32_t inner = towardLeft ? k + 1 : k - 1;
  for (int32_t row = b.top / kTile - 1; row <= b.bottom / kTile; ++row)
    if (at(k, row) < kLedge || at(inner, row) == 8) return false;
  return true;
}

bool cActor::grabClimbWall(cActor* hero) {
  if (!nullCheck(hero)) return false;
  if (!isAirborneAnim(hero->anim) || tileMidLeft != kClimbable || tileMidRight != kClimbable)
    return false;
  setAnim(hero, 68);
  return true;
}

void cActor::updateClimbing(cActor* hero) {
  if (!nullCheck(hero)) return;
  switch (hero->anim) {
    case 67:
    case 69:
      climbStep(hero);
      break;
    case 68: {
      updateBoxes(hero);
      const Box b = boxOf(hero);
      hero->facing = false;
      setAnim(hero, 67);
      hero->y = b.bottom;
      break;
    }
    case 70:
      if (isAnimFinished(hero)) setAnim(hero, 0);
      break;
    default:
      break;
  }
}

bool cActor::updateLedgeState(cActor* hero) {
  if (!nullCheck(hero)) return false;
  switch (hero->anim) {
    case 27:
      hang(hero);
      return true;
    case 28:
      limitedHang(hero);
      return true;
    case 29:
      climbUp(hero);
      return true;
    case 31:
    case 32:
    case 33:
      vault(hero);
      return true;
    case 34:
    case 153:
      if (isAnimFinished(hero)) setAnim(hero, 27);
      return true;
    case 67:
    case 68:
    case 69:
    case 70:
      updateClimbing(hero);
      return true;
    case 233:
      hero->vx = 0;
      hero->vy = 0;
      if (isAnimFinished(hero)) setAnim(hero, 67);
      return true;
    default:
      return false;
  }
}
