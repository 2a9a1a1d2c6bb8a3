// The hero's states on the mechanisms that catch and throw it in mid-air:
// the grab point's hang and swing (48-51, 106), the hang bar's drop, dive
// and leap (85-89, 138-140), its hang (177, 178) and its swing round (192),
// the swing target's timed hang (117) with the flight that ends its pull-up
// (103-105). The mechanisms (mechanisms/cActorGrabPoints.cpp) put the hero
// into these states; the steps here read the keys, set the speeds and go on
// to the next state.
#include <cstdint>

#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/hero/HeroSupport.h"

using actors::jabs;
using actors::jadd;
using actors::jdiv;
using actors::jmul;
using actors::jsub;
using namespace hero;

namespace {

constexpr int32_t kSwingKeys = 0x1402E;  // GK_ACTION, GK_DIR_UP, '1', '3'
constexpr int32_t kActionOrUp = 0x14024; // GK_ACTION or GK_DIR_UP
constexpr int32_t kJumpOffSpeedX = 2304, kJumpOffSpeedY = 1024;
constexpr int32_t kBarLaunchSpeed = 5120, kBarTopSpeed = 8192, kBarSpeedStep = 1024;
constexpr int32_t kBarSound = 21;
constexpr int32_t kBarAlign = cActor::SNAP_BOTTOM | cActor::SNAP_HCENTRE, kHeroAlign = cActor::SNAP_TOP;
constexpr int32_t kSwingLaunchSpeed = 5632, kSwingFlightFrames = 14, kSwingDrop = 105;
constexpr int32_t kFallGravity = 2304;
constexpr int32_t kWall = 20;

void dropChild(cActor* hero) { cActor::releaseChild(hero); }

int32_t frameCount(cActor* a, int32_t anim) {
  cSprite* handle = a->sprite;
  ASprite* s = handle ? handle->sprite : nullptr;
  if (!s || anim < 0 || anim >= s->getAnimCount()) return 0;
  return s->getAFrameCount(anim);
}

void placeX(cActor* a, int32_t x) {
  a->x = x;
  a->fx = actors::jshl(x, 8);
}

void placeY(cActor* a, int32_t y) {
  a->y = y;
  a->fy = actors::jshl(y, 8);
}

// The camera leads the flight as in the dive 22.
void leadCamera(cActor* hero) {
  const int32_t w = cActor::SCREEN_WIDTH, h = cActor::SCREEN_HEIGHT;
  cGame::focusOverrideX = jsub(hero->x, hero->facing ? w * 7 / 8 : w / 8);
  cGame::focusOverrideY = jsub(hero->y, h / 2);
}

// The hint after the hang bar's moves: icon 30 on level index 4 or when the
// eighth entry of the draw list is the actor 397 or 97; 28 otherwise (also
// when the list has fewer than eight entries).
void barHint(cActor* hero) {
  int32_t icon = 28;
  if (cGame::level == 4) {
    icon = 30;
  } else if (ObjectArray* list = cGame::drawLists; list && cGame::drawCount > 7 && list->length > 7) {
    if (cActor* a = actors::elementAs<cActor>(list, 7); a && (a->id == 397 || a->id == 97)) icon = 30;
  }
  cActor::attachChild(hero, icon, hero->x, jadd(hero->y, 100));
}

// |vx| below the top speed: vx gains `step` (and `extra`), then vy gains
// 1024 while |vx| is still below it.
void accelerate(cActor* hero, int32_t step, int32_t extra) {
  if (jabs(hero->vx) >= kBarTopSpeed) return;
  hero->vx = jadd(jadd(hero->vx, step), extra);
  if (jabs(hero->vx) < kBarTopSpeed) hero->vy = jadd(hero->vy, kBarSpeedStep);
}

// ---- the grab point --------------------------------------------------------------------------

void grabHang(cActor* hero) {
  hero->vx = 0;
  hero->vy = 0;
  if (!cActor::grabPointRelease && pressedOrHeld(GK_DIR_ANY))
    cActor::setAnim(hero, 49);
  else if (cActor::grabPointRelease && cActor::isAnimFinished(hero))
    cActor::setAnim(hero, 106);
}

void grabSwingStart(cActor* hero) {
  hero->vx = 0;
  hero->vy = 0;
  if (cActor::isAnimFinished(hero)) cActor::setAnim(hero, held(GK_DIR_ANY) ? 50 : 48);
}

bool atFrame(int32_t frame, int32_t n, int32_t f) { return n > 0 && frame == f % n; }

void grabSwing(cActor* hero) {
  hero->vx = 0;
  hero->vy = 0;
  if (!cActor::grabTurnPending && pressed(kSwingKeys)) {
    cActor::grabJumpPending = 1;
    if ((pressed(GK_1) && !hero->facing) || (pressed(GK_3) && hero->facing))
      cActor::grabTurnPending = 1;
    cActor::jumpDirection = pressed(GK_1) || (hero->facing && pressed(kActionOrUp)) ? 2 : 1;
  } else if (!cActor::grabJumpPending && pressed(hero->facing ? GK_DIR_RIGHT : GK_DIR_LEFT)) {
    cActor::grabTurnPending = 1;
    cGame::clearKeys();
  }
  const int32_t n = frameCount(hero, hero->anim), f = hero->frame;
  if (cActor::grabJumpPending &&
      (atFrame(f, n, 8) || atFrame(f, n, 9) || atFrame(f, n, 10) || atFrame(f, n, 11))) {
    cActor::grabJumpPending = 0;
    if (cActor::grabTurnPending) {
      cActor::grabTurnPending = 0;
      hero->facing = !hero->facing;
    }
    cActor::setAnim(hero, 51);
    cActor::jumpStartY = hero->y;
    cActor::fallStartY = hero->y;
    cGame::clearKeys();
  }
  if (cActor::grabTurnPending && hero->anim == 50 && f == 0) {
    cActor::grabTurnPending = 0;
    hero->facing = !hero->facing;
  }
}

void grabJumpOff(cActor* hero) {
  if (cActor::wallLeft || cActor::wallRight) {
    cActor::stopHero(hero);
    cActor::updateBoxes(hero);
    const Box b = boxOf(hero);
    if (hero->facing)
      placeX(hero, jadd(hero->x, jsub((b.right / kTile + 1) * kTile, b.right)));
    else
      placeX(hero, jadd(hero->x, jsub((b.left / kTile) * kTile, b.left)));
  }
  if (!cActor::isAnimFinished(hero)) return;
  hero->vx = hero->facing ? -kJumpOffSpeedX : kJumpOffSpeedX;
  hero->vy = kJumpOffSpeedY;
  cActor::setAnimOnFeet(hero, 52);
}

void grabLetGo(cActor* hero) {
  if (!cActor::isAnimFinished(hero)) return;
  if (hero->nextAnim == 110) {
    cActor::setAnim(hero, 110);
    hero->nextAnim = -1;
  } else {
    cActor::setAnim(hero, 107);
  }
}

// ---- the hang bar ------------------------------------------------------------------------------

void barWait(cActor* hero) {
  if (!pressed(GK_JUMP)) return;
  cActor::jumpDirection = hero->facing ? 2 : 1;
  cActor::setAnimOnFeet(hero, 88);
  cGame::playSfx(kBarSound, 1);
  dropChild(hero);
}

void barDive(cActor* hero) {
  cActor::heroGrabAllowed = 1;
  accelerate(hero, hero->facing ? -kBarSpeedStep : kBarSpeedStep, cGame::level == 1 ? 2 : 0);
  if (!hero->onGround) return;
  cActor::stopHero(hero);
  if (within(cActor::tileFeet, 14, 17)) {
    cActor::setAnimOnFeet(hero, 139);
    barHint(hero);
  } else {
    cActor::setAnimOnFeet(hero, 22);
  }
}

void barCrouch(cActor* hero) {
  if (!pressed(GK_JUMP)) return;
  hero->vx = hero->facing ? -kBarTopSpeed : kBarTopSpeed;
  hero->vy = -kBarTopSpeed;
  cActor::setAnimOnFeet(hero, 140);
  cGame::playSfx(kBarSound, 1);
  dropChild(hero);
}

void barLeap(cActor* hero) {
  accelerate(hero, hero->facing ? kBarSpeedStep : -kBarSpeedStep, 0);
  // The frame's tile step checks floors and ceilings only in the ground
  // and fall states; the leap resolves its tiles with that check, so that a
  // ceiling stops it rather than letting it pass through.
  cActor::resolveTileCollision(hero, true);
  if (cActor::headBumped) {
    cActor::stopHero(hero);
    cActor::setAnimOnFeet(hero, 22);
    return;
  }
  const Box b = boxOf(hero);
  const int32_t col = hero->facing ? (b.left - 1) / kTile : (b.right + 1) / kTile;
  if (cGame::getCollisionCell(col, b.top / kTile - 1) != kWall ||
      cGame::getCollisionCell(col, b.bottom / kTile) != kWall)
    return;
  cActor::stopHero(hero);
  cActor::setAnim(hero, 5);
  cActor::updateBoxes(hero);
  const Box n = boxOf(hero);
  if (hero->facing)
    placeX(hero, jadd(hero->x, jsub(((n.left - 1) / kTile) * kTile, n.left)));
  else
    placeX(hero, jadd(hero->x, jsub(((n.right + 1) / kTile + 1) * kTile, n.right)));
}

void barJumpOff(cActor* hero) {
  cActor::setAnim(hero, 177);
  cActor::setLinked(hero, nullptr);
}

void barHang(cActor* hero) {
  cActor* bar = hero->linked;
  if (!bar) {
    fall(hero);
    return;
  }
  cActor::updateBoxes(bar);
  cActor::snapToActor(hero, 0, 0, kBarAlign, kHeroAlign, bar, hero);
  placeY(hero, jsub(hero->y, 7));
  if (pressed(GK_DIR_DOWN)) {
    fall(hero);
    return;
  }
  if (pressed(GK_DIR_LEFT))
    hero->facing = true;
  else if (pressed(GK_DIR_RIGHT))
    hero->facing = false;
  if (bar->anim != 3) return;
  const int32_t p = actors::param(bar, 8);
  // '1' and '3' always turn the hero to their side; they jump it off only
  // on a bar that allows that side (1: left only, 2: right only).
  if (pressed(GK_1)) {
    if (!hero->facing)
      hero->facing = true;
    else if (p != 2)
      barJumpOff(hero);
  } else if (pressed(GK_3)) {
    if (hero->facing)
      hero->facing = false;
    else if (p != 1)
      barJumpOff(hero);
  } else if (pressed(GK_DIR_UP) && !cActor::heroControlLock &&
             (p == 0 || (p == 1 && hero->facing) || (p == 2 && !hero->facing))) {
    barJumpOff(hero);
  }
}

// ---- the swing target ---------------------------------------------------------------------------

void swingHang(cActor* hero) {
  hero->timer = jadd(hero->timer, 1);
  cActor::attachChild(hero, 30, hero->x, jsub(hero->y, 60));
  if (cActor* icon = hero->child) icon->y = jsub(hero->y, 60);
  if (held(GK_JUMP)) {
    cActor::setAnim(hero, 29);
    cActor::startRailJumpHeld(hero);
  } else if (hero->stateCounter < hero->timer) {
    placeY(hero, jadd(hero->y, kSwingDrop));
    cActor::setAnim(hero, 23);
  }
  if (hero->anim != 117) dropChild(hero);
}

void swingLaunched(cActor* hero) {
  leadCamera(hero);
  hero->vy = 0;
  if (!cActor::isAnimFinished(hero)) return;
  cActor::setAnim(hero, 22);
  hero->ay = kFallGravity;
}

void swingFlight(cActor* hero) {
  if (hero->frame >= kSwingFlightFrames) {
    hero->vx = 0;
    hero->vy = 0;
  }
  if (cActor::isAnimFinished(hero)) cActor::setAnim(hero, 23);
}

}  // namespace

bool cActor::updateHeroSwingState(cActor* hero) {
  switch (hero->anim) {
    case 48:
      grabHang(hero);
      return true;
    case 49:
      grabSwingStart(hero);
      return true;
    case 50:
      grabSwing(hero);
      return true;
    case 51:
      grabJumpOff(hero);
      return true;
    case 106:
      grabLetGo(hero);
      return true;
    case 85:
      if (isAnimFinished(hero)) {
        setAnimOnFeet(hero, 86);
        barHint(hero);
      }
      return true;
    case 86:
      barWait(hero);
      return true;
    case 88:
      if (isAnimFinished(hero)) {
        hero->vx = hero->facing ? -kBarLaunchSpeed : kBarLaunchSpeed;
        hero->vy = kBarLaunchSpeed;
        setAnimOnFeet(hero, 89);
      }
      return true;
    case 89:
      barDive(hero);
      return true;
    case 87:
      if (isAnimFinished(hero)) {
        setAnimOnFeet(hero, 24);
        hero->ay = kFallGravity;
      }
      return true;
    case 138:
    case 139:
      barCrouch(hero);
      return true;
    case 140:
      barLeap(hero);
      return true;
    case 178:
      barHang(hero);
      return true;
    case 177:
      if (isAnimFinished(hero)) setAnimOnFeet(hero, 24);
      return true;
    case 192:
      hero->vx = 512;
      if (isAnimFinished(hero) || isAtLedgeEdge(hero)) setAnimOnFeet(hero, 0);
      return true;
    case 117:
      swingHang(hero);
      return true;
    case 103:
      swingLaunched(hero);
      return true;
    case 104:
    case 105:
      swingFlight(hero);
      return true;
    default:
      return false;
  }
}

void cActorHeroServices::endSwingPullUp(cActor* hero) {
  if (!nullCheck(hero)) return;
  const int32_t gx = cActor::swingGoalX, gy = cActor::swingGoalY;
  if (gx != 0 || gy != 0) {
    hero->vx = jdiv(jmul(jsub(gx, hero->x), 256), kSwingFlightFrames);
    hero->vy = jdiv(jmul(jsub(gy, hero->y), 256), kSwingFlightFrames);
    hero->targetScale = cActor::swingGoalScale;
    cActor::setAnim(hero, hero->targetScale < hero->scale ? 105 : 104);
    return;
  }
  cActor::setAnim(hero, 103);
  hero->vx = hero->facing ? -kSwingLaunchSpeed : kSwingLaunchSpeed;
  cGame::clearKeys();
}
