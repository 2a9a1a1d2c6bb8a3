// The hero's jumps, flights and landings: the jump start of the end-of-frame
// jump block, the states of the high jump (15 crouch, 16 up, 17 top, 25 the
// steerable fall), of the forward jump (19, 20, 21), the wall-kick flight
// 10, the launch 108/109, the short hop 154/155, the free-flight states
// with their shared handler (5, 7, 8, 22, 23, 24, 25, 37, 52, 109, 196),
// and the landing on the tile grid with its landing states (18, 26), the
// roll landing after a long fall at speed and the fall damage.
//
// Speeds and gravities are 24.8 per frame; a speed set here acts in the
// next frame's physics step, and every state sets its gravity each frame.
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/hero/ActorEvent.h"
#include "game/flow/cGame.h"

using actors::jabs;
using actors::jadd;
using actors::jsub;

namespace {

constexpr int32_t kGravity = 2304;        // jumps 10, 20, 21; falls; the fall start
constexpr int32_t kHighGravity = 4864;    // the high jump 16, its top 17, the fall 25
constexpr int32_t kDropGravity = 6912;    // the drop 7
constexpr int32_t kLaunchGravity = 1536;  // the launched flight 109
constexpr int32_t kTakeOffSpeed = -12288;
constexpr int32_t kHighJumpSpeed = 5120;  // sideways, the high jump and the fall 25
constexpr int32_t kForwardSpeedX = 3328, kForwardSpeedY = -5632;
constexpr int32_t kKickSpeedX = 5632, kKickSpeedY = -3840;
constexpr int32_t kDrift = 768;      // the drop 7 drifts backward
constexpr int32_t kSlideSpeed = 3840;  // down a wall (5)
constexpr int32_t kRollSpeed = 3328;   // from this speed forward a long fall rolls
constexpr int32_t kRollTiles = 5;      // ... when longer than this

constexpr int32_t kLedgeJumpKeys = GK_DIR_LEFT | GK_DIR_RIGHT | GK_DIR_UP | GK_1 | GK_3;  // 0x705E
constexpr int32_t kLandingKeys = GK_ACTION | GK_DIR_UP | GK_DIR_LEFT | GK_DIR_RIGHT;  // 0x17074
constexpr int32_t kBeam = 34;

bool held(int32_t mask) { return cGame::isKeyHeld(mask); }
bool pressedOrHeld(int32_t mask) { return cGame::isKeyPressed(mask) || cGame::isKeyHeld(mask); }
// Pressed, held or remembered during the flight (cActor::heroInput).
bool asked(int32_t mask) { return pressedOrHeld(mask) || cActor::hasHeroInput(mask); }

int32_t boxAt(cActor* hero, int32_t i) {
  IntArray* b = hero->collisionBox;
  return b ? IntArray::get(b, i) : 0;
}

// The first frame after the animation's first frame time ran out.
bool onLaunchFrame(cActor* hero) { return hero->frame == 1 && hero->frameTimer == 0; }

// -1 facing left, 1 facing right.
int32_t ahead(cActor* hero) { return hero->facing ? -1 : 1; }

void faceLeft(cActor* hero, bool left) { hero->facing = left; }

// The steering of the high jump and the fall 25: a forced direction, or the
// direction keys while none is forced.
void steer(cActor* hero) {
  const int32_t d = cActor::jumpDirection;
  if ((d == 0 && held(GK_DIR_RIGHT)) || d == 1) {
    faceLeft(hero, false);
    hero->vx = kHighJumpSpeed;
  } else if ((d == 0 && held(GK_DIR_LEFT)) || d == 2) {
    faceLeft(hero, true);
    hero->vx = -kHighJumpSpeed;
  }
}

void dropChild(cActor* hero) { hero->child = nullptr; }

// 15: crouched for the jump; takes off when the crouch has played, or at
// once from a run.
void jumpCrouch(cActor* hero) {
  cActor::heroGrabAllowed = 1;
  hero->vx = 0;
  hero->vy = 0;
  int32_t d = 0;  // the take-off's side: -1 left, 1 right, 0 straight up
  const int32_t forced = cActor::jumpDirection;
  if ((forced == 0 && held(GK_DIR_RIGHT)) || forced == 1) {
    faceLeft(hero, false);
    hero->vx = kHighJumpSpeed;
    d = 1;
  } else if ((forced == 0 && held(GK_DIR_LEFT)) || forced == 2) {
    faceLeft(hero, true);
    hero->vx = -kHighJumpSpeed;
    d = -1;
  }
  if (!cActor::isAnimFinished(hero) && hero->prevAnim != 1) return;
  cActor::setAnim(hero, 16);
  if (d != 0) {
    hero->x = jadd(hero->x, 20 * d);
    hero->vx = kHighJumpSpeed * d;
  }
  hero->vy = kTakeOffSpeed;
  hero->ay = kHighGravity;
  cActor::sampleTiles(hero);
  hero->y = jsub(hero->y, cActor::kTile);
  // A ceiling over the head: the jump becomes the fall at once.
  if (cActor::tileHead >= 20 && hero->vy <= 0) {
    cActor::setAnim(hero, 25);
    hero->vy = 0;
    hero->ay = kGravity;
  }
}

// The head and landing checks of the rising states 10, 16, 20 and 21.
void headAndFeet(cActor* hero) {
  if (cActor::tileHead > 19 && hero->vy <= 0) {
    cActor::knockBack(hero, 0);  // from 16 the fall is 25
    return;
  }
  if (hero->vy > 0 && (cActor::tileFeet > 11 || cActor::tileBelowFeet > 11))
    cGame::landHero(hero, false);
}

// 10, 20, 21: the wall-kick flight and the forward jump.
void forwardFlight(cActor* hero, int32_t anim) {
  cActor::heroGrabAllowed = 1;
  hero->ay = kGravity;
  if (onLaunchFrame(hero)) {
    if (anim == 10) {
      hero->vx = kKickSpeedX * ahead(hero);
      hero->vy = kKickSpeedY;
    } else {
      hero->vx = kForwardSpeedX * ahead(hero);
      hero->vy = kForwardSpeedY;
    }
  }
  if (anim == 20 && cActor::hitsWall(hero)) hero->vx = 0;
  if (cActor::isAnimFinished(hero)) {
    if (anim == 10) {
      cActor::setAnim(hero, 7);
    } else {
      cActor::setAnimAligned(hero, 23, 0x24);
    }
    cActor::resolveTileCollision(hero, true);
  }
  headAndFeet(hero);
}

// 18 and 26: on the ground after a flight.
void landing(cActor* hero, int32_t anim) {
  if (anim == 18) cActor::heroGrabAllowed = 1;
  cActor::heroJumpAllowed = cActor::tileFeet == kBeam ? 0 : 1;
  cActor::strobeActive = 0;
  cGame::letterboxTarget = 0;
  hero->vx = 0;
  hero->vy = 0;
  hero->ay = 0;
  if (held(kLandingKeys)) {
    dropChild(hero);
    cGame::updateHeroControl(hero);
  } else if (cActor::isAnimFinished(hero)) {
    dropChild(hero);
    cActor::setAnim(hero, cActor::tileHead > 12 ? 12 : 0);
  }
}

// The shared handler of the free-flight states.
void freeFlight(cActor* hero, int32_t anim) {
  if (anim == 22) {
    // The camera leads the dive: the hero 1/8 of the screen from the side
    // it dives away from, half a screen down.
    const int32_t w = cActor::SCREEN_WIDTH, h = cActor::SCREEN_HEIGHT;
    cGame::focusOverrideX = jsub(hero->x, hero->facing ? w * 7 / 8 : w / 8);
    cGame::focusOverrideY = jsub(hero->y, h / 2);
  }
  cActor::heroInAir = 1;
  cActor::heroGrabAllowed = 1;
  if (anim == 25) {
    cActor::bufferHeroInput();
    steer(hero);
  }
  if (anim == 23 || anim == 24) {
    // The back key turns the hero to catch a ledge behind it.
    if (pressedOrHeld(hero->facing ? GK_DIR_RIGHT : GK_DIR_LEFT)) {
      faceLeft(hero, !hero->facing);
      if (cActor::grabLedge(hero, true)) {
        hero->vx = 0;
        hero->vy = 0;
        hero->ay = 0;
        cActor::heroGrabAllowed = 0;
        return;
      }
      faceLeft(hero, !hero->facing);
    }
  }
  if (cActor::tileFeet >= 12 || cActor::tileBelowFeet > 11) {
    cGame::landHero(hero, false);
    return;
  }
  switch (anim) {
    case 25:
      hero->ay = kHighGravity;
      break;
    case 109:
      hero->ay = kLaunchGravity;
      break;
    case 7:
      hero->ax = hero->facing ? kDrift : -kDrift;
      if ((hero->facing && hero->vx > 0) || (!hero->facing && hero->vx < 0)) {
        hero->ax = 0;
        hero->vx = 0;
      }
      hero->ay = kDropGravity;
      break;
    case 5:
      // After the stop 8 the slide step starts the slide slowly.
      if (hero->prevAnim != 8) hero->vy = kSlideSpeed;
      break;
    default:
      hero->ay = kGravity;
      break;
  }
  if (cActor::hitsWall(hero) && cActor::touchWallInAir(hero)) return;
  if (anim == 23 && cActor::isAnimFinished(hero)) cActor::setAnim(hero, 24);
  if (anim == 5) cActor::slideDownWall(hero);
}

}  // namespace

// ---- the jump start -----------------------------------------------------------------------------

void cActor::startHeroJump(cActor* hero) {
  if (!nullCheck(hero)) return;
  setAnim(hero, 15);
  jumpStartY = hero->y;
  cGame::playSfx(21, 1);
  if (findLedgeAbove(hero)) {
    // A straight jump up to the ledge the finder has turned the hero to.
    jumpDirection = 0;
    cGame::consumeKeys(kLedgeJumpKeys);
    hero->vx = 0;
  }
  if (asked(GK_DIR_UP)) {
    jumpDirection = hero->vx > 0 ? 1 : hero->vx < 0 ? 2 : 0;
    cGame::consumeKeys(GK_DIR_UP);
  }
  if (asked(GK_1)) {
    cGame::consumeKeys(GK_1);
    jumpDirection = 2;
    hero->facing = true;
  }
  if (asked(GK_3)) {
    cGame::consumeKeys(GK_3);
    jumpDirection = 1;
    hero->facing = false;
  }
  if (hero->prevAnim != 1) hero->vx = 0;
  IntArray* b = updateBoxes(hero);
  if (!nullCheck(b)) return;
  const int32_t left = IntArray::get(b, 0), top = IntArray::get(b, 1), right = IntArray::get(b, 2);
  const int32_t row = top / kTile;
  if ((hero->vx < 0 && cGame::getCollisionCell(jsub(left / kTile, 1), row) > 11) ||
      (hero->vx > 0 && cGame::getCollisionCell(jadd(right / kTile, 1), row) > 11)) {
    hero->vx = 0;
    if (jumpDirection > 0) jumpDirection = 0;
  }
}

// ---- the states ---------------------------------------------------------------------------------

int32_t cGame::updateHeroAirState(cActor* hero) {
  if (!nullCheck(hero)) return 0;
  const int32_t anim = hero->anim;
  switch (anim) {
    case 15:
      jumpCrouch(hero);
      return 1;
    case 16:
      cActor::heroGrabAllowed = 1;
      hero->ay = kHighGravity;
      steer(hero);
      if (hero->vy >= 0) {
        cActor::setAnim(hero, 17);
        hero->ay = kHighGravity;
      }
      headAndFeet(hero);
      return 1;
    case 10:
    case 20:
    case 21:
      forwardFlight(hero, anim);
      return 1;
    case 17:
      cActor::heroGrabAllowed = 1;
      hero->ay = kHighGravity;
      if (cActor::isAnimFinished(hero)) {
        cActor::setAnim(hero, 25);
        hero->y = jadd(hero->y, 6);
        hero->ay = kHighGravity;
      }
      return 1;
    case 19:
      hero->vx = 0;
      hero->vy = 0;
      if (cActor::isAnimFinished(hero)) {
        if (hero->nextAnim == 54) {
          cActor::launchOntoRail(hero);
        } else {
          cActor::setAnim(hero, 20);
          hero->vx = kForwardSpeedX * ahead(hero);
          hero->vy = kForwardSpeedY;
        }
      }
      return 1;
    case 108:
      hero->vx = 0;
      hero->vy = 0;
      hero->ax = 0;
      hero->ay = 0;
      if (cActor::isAnimFinished(hero)) {
        hero->y = jsub(hero->y, 46);
        cActor::setAnim(hero, 109);
      }
      return 1;
    case 154:
      hero->ay = kGravity;
      if (cActor::isAnimFinished(hero)) cActor::setAnim(hero, 155);
      return 1;
    case 155:
      hero->ay = kGravity;
      if (hero->vy >= 0) cActor::knockBack(hero, 0);
      return 1;
    case 18:
    case 26:
      landing(hero, anim);
      return 1;
    case 5:
    case 7:
    case 8:
    case 22:
    case 23:
    case 24:
    case 25:
    case 37:
    case 52:
    case 109:
    case 196:
      freeFlight(hero, anim);
      return 1;
    default:
      return 0;
  }
}

// ---- the landing --------------------------------------------------------------------------------

void cGame::landHero(cActor* hero, bool skipFallDamage) {
  if (!nullCheck(hero)) return;
  const int32_t anim = hero->anim, before = hero->prevAnim;
  constexpr int32_t T = cActor::kTile;
  // The feet on the top of the tile under them, or of the one below when
  // only that one is solid.
  hero->y = jsub(jadd(boxAt(hero, 3), 1) / T * T, 1);
  if (cActor::tileFeet < 12 && cActor::tileBelowFeet > 11) hero->y = jadd(hero->y, T);
  hero->vy = 0;
  const int32_t tiles = jsub(hero->y, cActor::fallStartY) / T;
  const bool forward = hero->facing ? hero->vx < 0 : hero->vx >= 0;
  const bool roll = (tiles > kRollTiles && forward && jabs(hero->vx) >= kRollSpeed) || anim == 52;
  if (roll) {
    cActor::setAnim(hero, 13);  // with the roll's sound
    hero->vx = 0;               // the roll sets its own speed from the next frame
    if (tiles > kRollTiles) hero->stateCounter = 2;
  } else if (anim == 16 || anim == 25) {
    cActor::setAnim(hero, 18);
    hero->y = jsub(hero->y, T);
    cActor::collideWithMap(hero);
    cActor::heroJumpAllowed = cActor::tileFeet == kBeam || cActor::tileBelowFeet == kBeam ? 0 : 1;
    hero->vx = 0;
  } else {
    cActor::setAnim(hero, 26);
    hero->vx = 0;
  }
  if (anim == 24 && before == 53) {
    // Dropped by the object of 53: the fall ends the hero's life.
    cActor::sendEvent(hero, ActorEvent::CRUSH, cGame::heroMaxHealth, 0, hero);
  } else if (!skipFallDamage) {
    cGame::sendCrushDamage(hero);
  }
}
