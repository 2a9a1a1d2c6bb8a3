// The camera: the request that wins each frame, the per-frame move toward
// it within the camera bounds and the level, the vertical shake, the view
// rectangle the painters and the culling read, and the set-up when play
// starts.
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"

using actors::jadd;
using actors::jneg;
using actors::jshl;
using actors::jsub;

namespace {

constexpr int32_t kScreenW = cGame::kScreenW;
constexpr int32_t kScreenH = cGame::kScreenH;
constexpr int32_t kAnchorY = 246;          // cameraY + 246: the actor painter's anchor
constexpr int32_t kSnapRight = 200;        // a quarter of the screen ahead of the hero
constexpr int32_t kSnapLeft = 600;         // three quarters, facing left
constexpr int32_t kSnapUp = 390;           // the screen height minus 90
constexpr int32_t kFollowLimitY = 50;      // the vertical step of a follow
constexpr int32_t kSlowFollowLimitY = 7;   // while cGame::cameraSlowYFrames > 0
constexpr int32_t kArenaHalfWidth = 240;   // the arena bounds of auto-scroll levels
constexpr int32_t kArenaLimitA = 300;      // the two limits after them (no reader)
constexpr int32_t kArenaLimitB = 400;
constexpr int32_t kScrollDepthAhead = 100;

int32_t clampTo(int32_t v, int32_t limit) { return v < -limit ? -limit : v > limit ? limit : v; }

}  // namespace

void cGame::requestCamera(int32_t x, int32_t y, int32_t speed, int32_t mode, int32_t priority) {
  IntArray* r = cameraRequest;
  if (!nullCheck(r)) return;
  if (priority < IntArray::get(r, 4)) return;
  IntArray::set(r, 0, x);
  IntArray::set(r, 1, y);
  IntArray::set(r, 2, speed);
  IntArray::set(r, 3, mode);
  IntArray::set(r, 4, priority);
}

void cGame::resetCameraRequest() {
  IntArray* r = cameraRequest;
  if (!nullCheck(r)) return;
  IntArray::set(r, 0, cameraX);
  IntArray::set(r, 1, cameraY);
  IntArray::set(r, 2, 0);
  IntArray::set(r, 3, CAM_FOLLOW);
  IntArray::set(r, 4, CAM_PRIORITY_HERO);
}

void cGame::shakeCamera(int32_t amplitude, int32_t continuous) {
  shakeAmplitude = actors::jabs(amplitude);
  shakeContinuous = continuous != 0;
}

void cGame::updateCamera(int32_t flags) {
  IntArray* request = cameraRequest;
  if (!nullCheck(request)) return;
  cActor* hero = player;

  // 1. The snap: the camera straight onto the hero's focus.
  if ((flags & CAM_UPDATE_SNAP) != 0 && hero) {
    cActor::updateBoxes(hero);
    cActor::updateHeroFocus(hero, false);
    cameraFollowRamp = 0;  // the follow starts slow again
    focusOverrideX = 0;
    focusOverrideY = 0;
    cameraX = jsub(hero->x, hero->facing ? kSnapLeft : kSnapRight);
    cameraY = jsub(hero->y, kSnapUp);
    IntArray::set(request, 0, cameraX);
    IntArray::set(request, 1, cameraY);
  }
  const bool autoScroll = isAutoScroll();
  // 2. The depth axis of auto-scroll levels.
  if (autoScroll) scrollPos = jadd(scrollPos, scrollSpeed);

  // 3-4. Toward the request.
  cameraTargetX = IntArray::get(request, 0);
  cameraTargetY = IntArray::get(request, 1);
  cameraSpeed = IntArray::get(request, 2);
  const int32_t mode = IntArray::get(request, 3);
  if (mode == CAM_SNAP) {
    cameraX = int32_t{cameraTargetX};
    cameraY = int32_t{cameraTargetY};
  } else if (mode == CAM_FOLLOW) {
    const int32_t speed = cameraSpeed;
    const int32_t dx = clampTo(jsub(cameraTargetX, cameraX) / 2, speed < 0 ? 0 : speed);
    cameraStepX = dx;
    int32_t limitY = kFollowLimitY;
    if (cameraSlowYFrames > 0) {
      limitY = kSlowFollowLimitY;
      cameraSlowYFrames -= 1;
    }
    const int32_t dy = clampTo(jsub(cameraTargetY, cameraY) / 2, limitY);
    cameraStepY = dy;
    cameraX = jadd(cameraX, dx);
    cameraY = jadd(cameraY, dy);
  }

  // 5. Debug freeze: the hero in the middle.
  if (debugFreeze && hero) {
    cameraX = jsub(hero->x, kScreenW / 2);
    cameraY = jsub(hero->y, kScreenH / 2);
  }

  // 6. The camera bounds, then 7. the level's.
  if (cameraX < cameraMinX) {
    cameraX = int32_t{cameraMinX};
    cameraStepX = 0;
  }
  if (cameraX > jsub(cameraMaxX, kScreenW)) {
    cameraX = jsub(cameraMaxX, kScreenW);
    cameraStepX = 0;
  }
  if (cameraY < cameraMinY) {
    cameraY = int32_t{cameraMinY};
    cameraStepY = 0;
  }
  if (cameraY > jsub(cameraMaxY, kScreenH)) {
    cameraY = jsub(cameraMaxY, kScreenH);
    cameraStepY = 0;
  }
  // A level narrower than the screen ends at the right bound: the camera
  // goes negative there.
  if (cameraX < 0) {
    cameraX = 0;
    cameraStepX = 0;
  } else if (cameraX > jsub(levelWidth, kScreenW)) {
    cameraX = jsub(levelWidth, kScreenW);
    cameraStepX = 0;
  }
  if (cameraY < 0) {
    cameraY = 0;
    cameraStepY = 0;
  } else if (cameraY > jsub(levelHeight, kScreenH)) {
    cameraY = jsub(levelHeight, kScreenH);
    cameraStepY = 0;
  }

  // 8. The shake, after the bounds.
  const int32_t a = shakeAmplitude;
  if (a > 0) {
    if (!shakeContinuous) {
      cameraY = jadd(cameraY, (a & 1) != 0 ? jneg(a) : a);
      shakeAmplitude = a - 1;
    } else {
      cameraY = jadd(cameraY, (stateFrames & 1) == 0 ? jneg(a) : a);
    }
  }

  // 9. Auto-scroll levels keep the camera centred.
  if (autoScroll) cameraX = jsub(levelWidth, kScreenW) / 2;

  // 10. The view.
  if (IntArray* view = viewRect) {
    IntArray::set(view, 0, cameraX);
    IntArray::set(view, 1, cameraY);
    IntArray::set(view, 2, jadd(cameraX, kScreenW));
    IntArray::set(view, 3, jadd(cameraY, kScreenH));
  }
  viewAnchorX = jadd(cameraX, kScreenW / 2);
  viewAnchorY = jadd(cameraY, kAnchorY);

  // 11. Every frame starts from a request that holds the camera.
  resetCameraRequest();
}

void cGameLevel::initCamera() {
  if (isAutoScroll()) {
    cActor::arenaBoundsOn = 1;
    cActor::arenaLeft = cGame::levelWidth / 2 - kArenaHalfWidth;
    cActor::arenaRight = cGame::levelWidth / 2 + kArenaHalfWidth;
    cActor::arenaLimitA = kArenaLimitA;
    cActor::arenaLimitB = kArenaLimitB;
    const cActor* hero = cGame::player;
    cGame::scrollPos = jshl(jadd(hero ? hero->z : 0, kScrollDepthAhead), 8);
  }
  cGame::cameraX = 0;
  cGame::cameraY = 0;
  cGame::cameraTargetX = 0;
  cGame::cameraTargetY = 0;
  cGame::cameraStepX = 0;
  cGame::cameraStepY = 0;
  cGame::cameraSpeed = 0;
  cGame::updateCamera(CAM_UPDATE_SNAP);
  cGame::resetCameraRequest();
}
