// The hero's ground control: the standing and running steps, the ledge-edge
// and wall tests, the keys remembered in a flight, facing by the keys, the
// hero's free space for the frame and the deadly-tile test; and
// cGame::updateHeroControl, which chooses between them by the keys.
#include "game/actors/ActorSupport.h"
#include "game/actors/hero/HeroSupport.h"

using actors::jneg;
using namespace hero;

namespace {

// Picks the hero's animation and speed for one frame from the keys, the tiles around it and its
// current animation. updateHeroControl is the entry: it handles the beam, crouch, turn, roll and
// guard keys in that order, and whatever remains ends in walkHero, idleHero or the stopping
// animation. walkHero and idleHero first check for support and start a fall without it. The tile
// values come from shared statics such as tileFeet and tileHead, which must be current before the
// call. A false result means a null hero or no support.
constexpr int32_t kRunSpeed = 6912;
constexpr int32_t kRunAtWallSpeed = 1536;
constexpr int32_t kEdgeRunSpeed = 5632;
constexpr int32_t kRollFromCrouchFast = 5632;
constexpr int32_t kRollFromCrouchSlow = 3584;
constexpr int32_t kTurnGrace = 5;
constexpr int32_t kFidgetPeriod = 40;

// -v facing left, v facing right.
int32_t ahead(const cActor* hero, int32_t v) { return hero->facing ? jneg(v) : v; }

// The run speed on a deadly slope (24-27) by facing.
int32_t deadlySlopeSpeed(const cActor* hero, int32_t t) {
  // Facing downhill, where slopeSpeed gives a positive vy, the hero runs at 7168; facing uphill it
  // manages 1024.
  const bool steep = t <= 25;  // 24, 25 fall to the left; 26, 27 to the right
  if (hero->facing) return steep ? -1024 : -7168;
  return steep ? 7168 : 1024;
}

// The vertical speed that keeps a runner on a slope (never upward).
int32_t slopeSpeed(int32_t t, int32_t vx) {
  // The tile gives the slope as 1, 1/2 or 1/3 of vx. On tile 14 a vx of 6912 gives 3456; running
  // the other way gives -3456, which is cut to 0.
  int32_t vy = 0;
  if (t == 12)
    vy = vx;
  else if (t == 13)
    vy = jneg(vx);
  else if (t == 14 || t == 15 || t == 24 || t == 25)
    vy = vx >> 1;
  else if (t == 16 || t == 17 || t == 26 || t == 27)
    vy = jneg(vx) >> 1;
  else if (within(t, 28, 30))
    vy = vx / 3;
  else if (within(t, 31, 33))
    vy = jneg(vx) / 3;
  return vy > 0 ? vy : 0;
}

// No ground under a standing or running hero: it falls, and neither jumps
// nor attacks this frame.
void fallWithoutGround(cActor* hero) {
  fall(hero);
  // updateHeroControl may have raised both flags earlier in this frame, so they are taken back
  // here.
  cActor::heroJumpAllowed = 0;
  cActor::heroAttackAllowed = 0;
}

void startRoll(cActor* hero, int32_t vx) {
  cGame::playSfx(29, 1);
  cActor::setAnim(hero, 13);
  hero->vx = vx;
}

// A roll from the crouch toward the facing side.
void rollFromCrouch(cActor* hero) {
  int32_t speed = 0;
  // Against a wall or at a ledge edge the speed stays 0 and the roll plays on the spot. Otherwise
  // a key held for under 4 frames gives the faster roll.
  if (!cActor::hitsWall(hero) && !cActor::isAtLedgeEdge(hero))
    speed = cGame::keyHoldFrames < 4 ? kRollFromCrouchFast : kRollFromCrouchSlow;
  startRoll(hero, ahead(hero, speed));
}

// One side of the crouch: facing that side, a press (or, after the turn
// grace, a hold) rolls; facing the other way, a press turns round.
bool crouchSide(cActor* hero, bool left, int32_t keys) {
  if (hero->facing == left) {
    // Counts down once per call on the facing side. After a turn sets 5, the next five calls
    // accept only a new press, so the key that turned the hero does not roll it at once; from then
    // on a hold is enough.
    const int32_t grace = cActor::turnGraceFrames;
    cActor::turnGraceFrames = grace - 1;
    if (grace > 0 ? pressed(keys) : pressedOrHeld(keys)) {
      rollFromCrouch(hero);
      return true;
    }
  } else if (pressed(keys)) {
    cActor::turnGraceFrames = kTurnGrace;
    hero->facing = left;
  }
  return false;
}

}  // namespace

bool cActor::idleHero(cActor* hero) {
  if (!nullCheck(hero)) return false;
  hero->vx = 0;
  hero->vy = 0;
  if (!supported(hero)) {
    fallWithoutGround(hero);
    return false;
  }
  // Too low a ceiling forces the crouch whatever the keys say.
  if (tileHead > 12) setAnim(hero, 12);
  const bool crouchKey = held(GK_DIR_DOWN) && heroControlLock == 0;
  if (hero->anim == 12) {
    const Box b = boxOf(hero);
    // Standing up needs a free cell just above the box. The keys are then cleared so the same
    // press is not read again as another command.
    if (cGame::getCollisionCell(hero->x / kTile, b.top / kTile - 1) <= 12 && held(GK_JUMP)) {
      setAnim(hero, 14);
      cGame::clearKeys();
    }
  } else if (!crouchKey) {
    if (!isGuardAnim(hero->prevAnim) && hero->anim != 56) {
      // Every 40th frame starts the fidget, and the next branch leaves it alone until it ends.
      // After a guard, or once in 56, the hero holds the stance 56 instead.
      if (cGame::stateFrames % kFidgetPeriod == 0)
        setIdleFidgetAnim(hero);
      else if (hero->anim != 101 || isAnimFinished(hero))
        setAnimCentred(hero, 0);
    } else {
      setAnim(hero, 56);
    }
  } else {
    setAnim(hero, 11);
  }
  return true;
}

bool cActor::walkHero(cActor* hero) {
  if (!nullCheck(hero)) return false;
  hero->vy = 0;
  if (!supported(hero)) {
    fallWithoutGround(hero);
    return false;
  }
  const Box b = boxOf(hero);
  // A solid cell at the top of the box lowers the hero to 11 without changing vx.
  if (cGame::getCollisionCell(hero->x / kTile, b.top / kTile) >= 10) {
    setAnim(hero, 11);
    return true;
  }
  const int32_t t = tileFeet;
  if (within(t, 19, 23) && wallTileAhead(hero) == 8) {
    setAnim(hero, 0);
    // Tile 8 ahead stops the hero. The next case, an open edge with no wall ahead, gives the edge
    // run, but not while standing on an actor.
    hero->vx = 0;
  } else if (within(t, 19, 23) && groundAhead(hero) <= 11 && !wallAhead(hero) &&
             hero->standingOn == nullptr) {
    setAnim(hero, 102);
    hero->vx = ahead(hero, kEdgeRunSpeed);
  } else {
    if (hero->anim != 12 && hero->anim != 13) {
      // Counts afresh for each new run; updateHeroControl plays the stopping animation only when
      // this exceeds 7.
      if (hero->anim != 1) runFrames = 0;
      setAnim(hero, 1);
    }
    if (within(t, 24, 27))
      hero->vx = deadlySlopeSpeed(hero, t);
    else
      hero->vx = ahead(hero, within(wallTileAhead(hero), 18, 23) ? kRunAtWallSpeed : kRunSpeed);
  }
  // Comes last because it is worked out from the vx chosen above.
  hero->vy = slopeSpeed(t, hero->vx);
  return true;
}

bool cActor::isAtLedgeEdge(cActor* hero) {
  if (!nullCheck(hero)) return false;
  const int32_t t = tileFeet;
  if (!within(t, 18, 23) && t < 34) return false;
  return groundAhead(hero) < 12 && !wallAhead(hero);
}

bool cActor::hitsWall(cActor* hero) {
  if (!nullCheck(hero)) return false;
  // The direction of movement decides first; only a hero at rest is tested on its facing side.
  if (hero->vx < 0) return wallLeft != 0;
  if (hero->vx > 0) return wallRight != 0;
  return wallAhead(hero);
}

bool cActor::hasHeroInput(int32_t mask) { return (mask & heroInput) != 0; }

void cActor::bufferHeroInput() {
  // Keys are only added here, never dropped, so an early press stays readable through hasHeroInput
  // until heroInput is reset.
  if (pressedOrHeld(GK_DIR_UP)) heroInput = heroInput | GK_DIR_UP;
  if (pressedOrHeld(GK_3)) heroInput = heroInput | GK_3;
  if (pressedOrHeld(GK_1)) heroInput = heroInput | GK_1;
}

void cActor::faceByPressedKeys(cActor* hero) {
  if (!nullCheck(hero)) return;
  const bool left = pressed(GK_DIR_LEFT), right = pressed(GK_DIR_RIGHT);
  // Pressing both keys, or neither, leaves the facing as it was.
  if (left && !right)
    hero->facing = true;
  else if (right && !left)
    hero->facing = false;
}

void cActor::narrowHeroBounds(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY) {
  IntArray* b = heroSqueezeBounds;
  if (!nullCheck(b)) return;
  // The bounds can only shrink, and 0 or less means no limit on that side. With 32 stored, a minX
  // of 40 replaces it and 20 does not.
  if (minX > 0 && minX > IntArray::get(b, 0)) IntArray::set(b, 0, minX);
  if (minY > 0 && minY > IntArray::get(b, 1)) IntArray::set(b, 1, minY);
  if (maxX > 0 && maxX < IntArray::get(b, 2)) IntArray::set(b, 2, maxX);
  if (maxY > 0 && maxY < IntArray::get(b, 3)) IntArray::set(b, 3, maxY);
}

bool cActor::isOnDeathTile(cActor* hero) {
  if (!nullCheck(hero)) return false;
  return tileFeet == 2 || tileHead == 2 || cell(hero->x, hero->y) == 2;
}

bool cGame::updateHeroControl(cActor* hero) {
  if (!nullCheck(hero)) return false;
  hero->stateCounter = 0;
  cActor::updateBoxes(hero);
  const Box b = boxOf(hero);
  // Both the feet tile and the cell 3 pixels under the box must be beam.
  if (cActor::tileFeet == 34 && getCollisionCell(hero->x / kTile, (b.bottom + 3) / kTile) == 34)
    return cActor::walkBeam(hero);
  if (cActor::heroJumpBlock == 0) cActor::heroJumpAllowed = 1;
  const cActor* on = hero->standingOn;
  // On a moving platform the flag keeps its earlier value instead of being raised.
  if (!on || on->type != cActor::MOVING_PLATFORM) cActor::heroAttackAllowed = 1;

  if (hero->anim == 12) {
    cActor::heroJumpAllowed = 0;
    if (!crouchSide(hero, true, GK_DIR_LEFT)) crouchSide(hero, false, GK_DIR_RIGHT);
    // Without the jump key a crouched frame ends here, whether or not a roll began. With it,
    // control goes on to the later tests, and idleHero can stand the hero up.
    if (!held(GK_JUMP)) return supported(hero);
  }
  if (hero->anim == 3) {
    hero->vx = 0;
    if (cActor::isAnimFinished(hero)) {
      // The facing flips only when the turn animation has ended, and the hero walks on in the same
      // frame.
      hero->facing = !hero->facing;
      cActor::walkHero(hero);
    }
    return true;
  }
  if (held(GK_DIR_DOWN)) {
    // At rest or on an actor, down means crouch, which idleHero handles; a moving hero rolls on at
    // its present speed.
    if (hero->vx == 0 || hero->standingOn) return cActor::idleHero(hero);
    startRoll(hero, hero->vx);
    return true;
  }
  if (held(GK_0 | GK_9 | GK_7) && supported(hero)) {
    hero->vx = 0;
    hero->vy = 0;
    cActor::setAnim(hero, 60);
    return true;
  }
  // Right is tried first, so it wins when both keys are held.
  for (const bool left : {false, true}) {
    if (!held(left ? GK_DIR_LEFT : GK_DIR_RIGHT)) continue;
    if (hero->facing == left) return cActor::walkHero(hero);
    // A standing hero turns at once; from the run it stops and plays the turn 3 first.
    if (hero->anim != 1) {
      hero->facing = left;
      return cActor::idleHero(hero);
    }
    hero->vx = 0;
    cActor::setAnim(hero, 3);
    return true;
  }
  // A run of 7 frames or fewer goes straight to standing. Once begun, the stopping animation plays
  // to its end.
  if ((hero->anim == 1 && cActor::runFrames > 7) || (hero->anim == 2 && !hero->animEnded)) {
    cActor::setAnim(hero, 2);
    hero->vx = 0;
    return true;
  }
  return cActor::idleHero(hero);
}
