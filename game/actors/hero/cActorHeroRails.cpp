// The hero on rails and poles: the rail jumps from under a rail end or a
// rail piece (the crouch 19 with the launch 54 queued), the launch up to
// the rail, the glide along it (54); standing on a pole (55) and balancing
// on it (62-66), with the leap into a rail jump.
//
// Rail tiles: 4 a rail piece, 3 its left end, 5 its right end.
#include "game/actors/ActorSupport.h"
#include "game/actors/hero/HeroSupport.h"
#include "game/actors/hero/HeroWallSteps.h"

using actors::jadd;
using actors::jsub;
using namespace hero;

namespace {

constexpr int32_t kRailLeftEnd = 3, kRailPiece = 4, kRailRightEnd = 5;
constexpr int32_t kLaunchSpeedX = 6656, kLaunchSpeedY = -2560;
constexpr int32_t kLaunchGravity = 256, kGlideGravity = 512;
constexpr int32_t kPopSpeed = -2048;  // off the rail: a small pop upward
constexpr int32_t kPoleLean = 13;     // a frame, x 10
constexpr int32_t kPoleLimit = 36;    // past it the hero falls off

// The crouch 19 before the launch 54; in 19 already only the launch is
// queued.
void crouchForRail(cActor* hero, bool left) {
  if (hero->anim != 19) {
    hero->facing = left;
    cActor::setAnim(hero, 19);
  }
  hero->nextAnim = 54;
}

// The rail jump at a rail end over a top corner of the box, by the keys
// that `keys` reads (held or pressed).
bool railEndJump(cActor* hero, bool (*keys)(int32_t)) {
  const Box b = boxOf(hero);
  const int32_t left = cell(b.left, b.top), right = cell(b.right, b.top);
  if (((keys(GK_DIR_UP) && hero->facing) || keys(GK_1)) &&
      (left == kRailLeftEnd || right == kRailLeftEnd)) {
    crouchForRail(hero, true);
    return true;
  }
  if (((keys(GK_DIR_UP) && !hero->facing) || keys(GK_3)) &&
      (left == kRailRightEnd || right == kRailRightEnd)) {
    crouchForRail(hero, false);
    return true;
  }
  return false;
}

bool isHeld(int32_t mask) { return held(mask); }
bool isPressed(int32_t mask) { return pressed(mask); }

}  // namespace

bool cActor::startRailJumpHeld(cActor* hero) {
  if (!nullCheck(hero)) return false;
  return railEndJump(hero, isHeld);
}

bool cActor::startRailJumpPressed(cActor* hero) {
  if (!nullCheck(hero)) return false;
  if (railEndJump(hero, isPressed)) return true;
  const Box b = boxOf(hero);
  if (!pressed(GK_JUMP) || cell(b.left, b.top) != kRailPiece || cell(b.right, b.top) != kRailPiece)
    return false;
  bool left = hero->facing;
  if (pressed(GK_1))
    left = true;
  else if (pressed(GK_3))
    left = false;
  crouchForRail(hero, left);
  return true;
}

void cActor::launchOntoRail(cActor* hero) {
  if (!nullCheck(hero)) return;
  hero->x = hero->facing ? jsub(hero->x, kTile) : jadd(hero->x, kTile);
  hero->y = jsub(hero->y, kTile);
  hero->vx = hero->facing ? -kLaunchSpeedX : kLaunchSpeedX;
  hero->vy = kLaunchSpeedY;
  hero->ay = kLaunchGravity;
  setAnim(hero, 54);
  hero->nextAnim = -1;
}

void hero::railGlide(cActor* hero) {
  const Box b = boxOf(hero);
  const int32_t t = cGame::getCollisionCell(jadd(b.left, b.right) / (2 * kTile), b.bottom / kTile);
  const bool onRail = t == kRailPiece || (t == kRailLeftEnd && hero->facing) ||
                      (t == kRailRightEnd && !hero->facing);
  if ((held(GK_JUMP) || hero->stateCounter == 1) && onRail) {
    hero->ay = kGlideGravity;
    if (hero->onGround) {
      cActor::setAnim(hero, 0);
      cActor::stopHero(hero);
      hero->stateCounter = 0;
      return;
    }
    if (cActor::wallLeft == 0 && cActor::wallRight == 0) return;
  }
  // Keys released, off the rail or against a wall.
  cActor::knockBack(hero, kPopSpeed);
  hero->vx = hero->vx / 2;
  hero->stateCounter = 0;
}

// ---- the pole -------------------------------------------------------------------------------------

StepEnd hero::onPole(cActor* hero) {
  const int32_t w = cActor::SCREEN_WIDTH, h = cActor::SCREEN_HEIGHT;
  cGame::focusOverrideX = jsub(hero->x, hero->facing ? w * 7 / 8 : w / 8);
  cGame::focusOverrideY = jsub(hero->y, h / 2);
  if (cActor::poleLeapEnabled && pressedOrHeld(GK_JUMP)) {
    cActor::heroLeapRequest = 1;
    if (cActor::startRailJumpPressed(hero) || cActor::startRailJumpHeld(hero)) {
      cActor::heroLeapRequest = 0;
      return StepEnd::EndFrame;
    }
  }
  // The hero stands still on the pole: every key is dropped but the left
  // soft key, so that the game can still be paused here.
  cGame::consumeKeys(~GK_SOFT_LEFT);
  cActor::heroInput = 0;
  return StepEnd::EndOfFrame;
}

StepEnd hero::balanceOnPole(cActor* hero) {
  if (cActor* child = hero->child) {
    child->y = jsub(hero->y, 160);
    child->x = hero->facing ? jsub(hero->x, 60) : jadd(hero->x, 60);
  }
  if (pressed(GK_DIR_LEFT))
    cActor::poleLeanLeft = 1;
  else if (pressed(GK_DIR_RIGHT))
    cActor::poleLeanLeft = 0;
  cActor::poleBalance = jadd(cActor::poleBalance, cActor::poleLeanLeft ? -kPoleLean : kPoleLean);
  const int32_t g = cActor::poleBalance / 10;
  if (within(g, -kPoleLimit, kPoleLimit)) {
    int32_t anim = 65;
    if (g < -21)
      anim = 64;
    else if (g > 22)
      anim = 66;
    else if (g < -6)
      anim = 63;
    else if (g > 7)
      anim = 62;
    cActor::setAnim(hero, anim);
  } else if (!cActor::poleLeapEnabled) {
    // The balance is lost: the hero falls off.
    hero->vx = 0;
    hero->vy = 0;
    cActor::setAnim(hero, 23);
    return StepEnd::EndOfFrame;
  }
  return onPole(hero);
}
