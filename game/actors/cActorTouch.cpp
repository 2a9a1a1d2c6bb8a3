// The actor's touch query: whether the stylus is on its attached icon.
#include "game/actors/cActor.h"
#include "game/flow/CTouch.h"
#include "game/flow/cGame.h"

namespace {
constexpr int32_t kIconOffset = 32;
constexpr int32_t kIconRadius = 80;
}  // namespace

bool cActor::isChildIconTouched(cActor* actor) {
  if (!actor) return false;
  cActor* child = actor->child;
  if (!child) return false;
  return CTouch::isWithinRadius(CTouch::pointerX, CTouch::pointerY,
                                child->x - cGame::cameraX - kIconOffset,
                                child->y - cGame::cameraY - kIconOffset, kIconRadius);
}
