// The hero at walls: the hop up a wall (9) with the ledge at its top, the
// stop on the wall (71), the slow slide down it (4) and the kick off it (6);
// the wall contact of the flight states (the kick, the stop 8 at a wall of
// 22, the slide 5 at a wall of 20s) and the slide step of 5; the jump
// between two walls (235-238, 263). cGame::updateHeroWallState is the
// hero update's handler of these states and of the rail glide and the pole
// (cActorHeroRails.cpp).
//
// Speeds and gravities are 24.8 per frame; a speed set here acts in the
// next frame's physics step.
#include <algorithm>

#include "game/actors/ActorSupport.h"
#include "game/actors/hero/HeroSupport.h"
#include "game/actors/hero/HeroWallSteps.h"

using actors::jadd;
using actors::jsub;
using namespace hero;

namespace {

constexpr int32_t kHopGravity = 768;       // the hop 9 slows down
constexpr int32_t kSlideStartSpeed = 256;  // down the wall after the stop 71
constexpr int32_t kGravity = 2304;
constexpr int32_t kKickSpeedX = 5632, kKickSpeedY = -3840;
constexpr int32_t kWallRunSpeed = 1536;    // along a wall in a flight
constexpr int32_t kSlideSpeed = 3840;      // the slide 5; the fall where it ends
constexpr int32_t kSlowSlideGravity = 85;  // the slide 5 after the stop 8
constexpr int32_t kTwoWallSlide = 1536;    // down a wall of the shaft
constexpr int32_t kTwoWallSpeed = 4096;    // across the shaft
constexpr int32_t kShaftWall = 10;         // the other wall: a tile of 10 or more

bool holdsSlide(int32_t tile) { return tile == 20 || tile == 22; }

// The back keys: right with '3' facing left, left with '1' facing right.
int32_t backKeys(const cActor* hero) { return hero->facing ? kKeysRight : kKeysLeft; }

// The column beside the box on the facing side.
int32_t columnAhead(const cActor* hero, const Box& b) {
  return hero->facing ? jsub(b.left, 1) / kTile : jadd(b.right, 1) / kTile;
}

// The kick off the wall in the air: a dust puff, the feet on the box
// bottom, the kick 6.
void startKick(cActor* hero, int32_t bottom) {
  dustPuff(hero);
  hero->y = bottom;
  cActor::setAnim(hero, 6);
}

// The box flush against the wall on the facing side: its left edge on the
// left edge of its column, or its right edge on the boundary after its column.
void snapToWall(cActor* hero) {
  cActor::updateBoxes(hero);
  const Box b = boxOf(hero);
  if (hero->facing)
    hero->x = jadd(hero->x, jsub(b.left / kTile * kTile, b.left));
  else
    hero->x = jadd(hero->x, jsub(jadd(b.right / kTile, 1) * kTile, b.right));
}

// ---- the wall states ---------------------------------------------------------------------------

// The ledge at the top of the wall the hop has reached: the first of the
// rows beside the head (and the one above) whose wall tile has free space
// above it and toward the hero.
void grabLedgeAtTop(cActor* hero) {
  const Box b = boxOf(hero);
  const int32_t e = hero->facing ? jsub(b.left, 24) / kTile : jadd(b.right, 24) / kTile;
  const int32_t f = hero->facing ? jadd(e, 1) : jsub(e, 1);
  const int32_t r = jadd(b.top, 24) / kTile;
  for (const int32_t row : {r, jsub(r, 1)}) {
    const int32_t above = jsub(row, 1);
    if (cGame::getCollisionCell(e, row) > 18 && cGame::getCollisionCell(e, above) == 0 &&
        cGame::getCollisionCell(f, row) == 0 && cGame::getCollisionCell(f, above) == 0) {
      if (cActor::grabLedge(hero, false)) {
        hero->vx = 0;
        hero->vy = 0;
        hero->ay = 0;
      }
      return;
    }
  }
}

// 9: up the wall while the keys hold and the hop still rises.
void hopUpWall(cActor* hero) {
  hero->ay = kHopGravity;
  const int32_t side = hero->facing ? GK_DIR_LEFT : GK_DIR_RIGHT;
  if (held(side | GK_DIR_UP) && hero->vy < 0) {
    cActor::heroGrabAllowed = 1;
    if (cActor::isAnimFinished(hero)) grabLedgeAtTop(hero);
    return;
  }
  hero->vx = 0;
  hero->vy = 0;
  hero->ay = 0;
  cActor::setAnimAligned(hero, 71, 0x24);
}

// 4: down the wall; UP or a back key kicks off.
void slideSlowly(cActor* hero) {
  if (held(GK_DIR_UP | backKeys(hero))) {
    cActor::setAnim(hero, 6);
    dustPuff(hero);
  }
  if (!holdsSlide(wallTileAhead(hero)) && cActor::grabbedPlatform.get() == nullptr) fall(hero);
  if (cActor::tileFeet > 11) cGame::updateHeroControl(hero);
}

// 71: the stop on the wall, then the slide 4 in the same frame.
void stopOnWall(cActor* hero) {
  if (!cActor::isAnimFinished(hero)) return;
  hero->vx = 0;
  hero->vy = kSlideStartSpeed;
  hero->ay = kGravity;
  cActor::setAnim(hero, 4);
  slideSlowly(hero);
}

// 6: held still, then away from the wall: the wall-kick flight 10, or a
// fall under a ceiling.
void kickOff(cActor* hero) {
  cActor::stopHero(hero);
  if (hero->frame == 1 && hero->frameTimer == 0) {
    cActor::jumpStartY = hero->y;
    cActor::heroInput = 0;
  }
  if (!cActor::isAnimFinished(hero)) return;
  hero->facing = !hero->facing;
  hero->vx = hero->facing ? -kKickSpeedX : kKickSpeedX;
  hero->vy = cActor::tileHead == 20 ? 0 : kKickSpeedY;
  if (hero->vy != 0)
    cActor::setAnimOnFeet(hero, 10);
  else
    fall(hero);
}

// ---- the two walls -----------------------------------------------------------------------------

// The flight across: the side the hero flies toward (away from the wall it
// faces) has met the other wall.
void reachOtherWall(cActor* hero) {
  cActor::pushOutOfWall(hero, kShaftWall, -1, 238, !hero->facing);
}

void twoWalls(cActor* hero, int32_t anim) {
  switch (anim) {
    case 235:
      hero->vy = kTwoWallSlide;
      if (pressed(hero->facing ? GK_DIR_RIGHT : GK_DIR_LEFT)) {
        cActor::setAnim(hero, 236);
        cGame::playSfx(21, 1);
      }
      break;
    case 236:
      if (cActor::isAnimFinished(hero)) {
        hero->vx = hero->facing ? kTwoWallSpeed : -kTwoWallSpeed;
        cActor::setAnimOnFeet(hero, 237);
        cGame::playSfx(27, 1);
      }
      reachOtherWall(hero);
      break;
    case 237:
      reachOtherWall(hero);
      break;
    case 238:
      hero->vy = kTwoWallSlide;
      if (cActor::isAnimFinished(hero)) {
        hero->facing = !hero->facing;
        cActor::setAnim(hero, 235);
      }
      break;
    default:  // 263, hurt on the wall
      hero->vy = kTwoWallSlide;
      if (cActor::isAnimFinished(hero)) cActor::setAnim(hero, 235);
      break;
  }
}

}  // namespace

void hero::dustPuff(cActor* hero) {
  cActor* puff = cActor::spawn(hero, cActor::EFFECT, 2, 1, 201);
  if (!puff) return;
  puff->facing = hero->facing;
  puff->x = hero->x;
  puff->y = hero->y;
  puff->fx = hero->fx;
  puff->fy = hero->fy;
  puff->vx = puff->vy = puff->ax = puff->ay = 0;
  cActor::updateBoxes(puff);
  cGame::addActor(puff);
}

int32_t cGame::updateHeroWallState(cActor* hero) {
  if (!nullCheck(hero)) return 0;
  const int32_t anim = hero->anim;
  switch (anim) {
    case 4:
      slideSlowly(hero);
      return 1;
    case 6:
      kickOff(hero);
      return 1;
    case 9:
      hopUpWall(hero);
      return 1;
    case 71:
      stopOnWall(hero);
      return 1;
    case 54:
      railGlide(hero);
      return 1;
    case 55:
      return onPole(hero) == StepEnd::EndFrame ? 2 : 1;
    case 62:
    case 63:
    case 64:
    case 65:
    case 66:
      return balanceOnPole(hero) == StepEnd::EndFrame ? 2 : 1;
    case 235:
    case 236:
    case 237:
    case 238:
    case 263:
      twoWalls(hero, anim);
      return 1;
    default:
      return 0;
  }
}

// ---- the wall contact in the air ---------------------------------------------------------------

bool cActor::touchWallInAir(cActor* hero) {
  if (!nullCheck(hero)) return false;
  const int32_t anim = hero->anim;
  resolveTileCollision(hero, true);
  Box b = boxOf(hero);
  const int32_t col = columnAhead(hero, b);
  const int32_t wall = wallTileAhead(hero);
  bool alongWall = true;  // the run along the wall (step 3) applies
  // A kick asked for in the frame before, against a wall that holds one.
  if ((anim != 8 || hero->frame > 11) && cGame::getCollisionCell(col, b.top / kTile) > 11 &&
      hero->stateCounter != 0 && headBumped == 0 && holdsSlide(wall)) {
    hero->stateCounter = 0;
    if (anim == 5 || anim == 8) {
      cActor::stopHero(hero);
      startKick(hero, b.bottom);
      snapToWall(hero);
      return true;
    }
    alongWall = false;
  }
  if (alongWall && hero->vx != 0) hero->vx = hero->vx > 0 ? kWallRunSpeed : -kWallRunSpeed;
  if (anim != 5 && hero->prevAnim != 5) {
    if (anim == 8) {
      // Stopped against the wall: when the stop has played, the slide it
      // queued, or a kick.
      cActor::stopHero(hero);
      if (isAnimFinished(hero)) {
        if (hero->nextAnim == 5) {
          setAnim(hero, 5);
        } else {
          startKick(hero, b.bottom);
        }
        hero->nextAnim = -1;
      }
    } else if (wall == 22) {
      cActor::stopHero(hero);
      setAnim(hero, 8);
      hero->nextAnim = 5;
    } else if (cGame::getCollisionCell(col, jsub(b.top / kTile, 1)) == 20 &&
               cGame::getCollisionCell(col, b.bottom / kTile) == 20) {
      cActor::stopHero(hero);
      setAnim(hero, 5);
    }
  }
  snapToWall(hero);
  return false;
}

void cActor::slideDownWall(cActor* hero) {
  if (!nullCheck(hero)) return;
  if (hero->prevAnim == 8) {
    // After the stop 8 the slide starts slowly.
    hero->ay = kSlowSlideGravity;
    hero->vy = hero->vy == 0 ? kSlideStartSpeed : std::min(int32_t{hero->vy}, kSlideSpeed);
  } else {
    hero->vy = kSlideSpeed;
  }
  if (!holdsSlide(groundAhead(hero))) {
    // The wall ends below the feet.
    hero->vx = 0;
    hero->ax = 0;
    knockBack(hero, kSlideSpeed);
  }
  fallStartY = hero->y;
  heroGrabAllowed = 0;
}
