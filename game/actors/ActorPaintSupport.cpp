/*
 * Gives actor painters bounds-checked reads, two ways of drawing, and warnings limited to one per
 * key. Both drawing routines pass the shared graphics and camera from cActor and cGame to a sprite
 * handle, and return quietly when that handle is missing. The set of used warning keys is the only
 * state kept here, guarded by a mutex.
 */
#include "game/actors/ActorPaintSupport.h"

#include <cstdarg>
#include <mutex>
#include <set>
#include <string>

#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/core/Log.h"

namespace actorpaint {
namespace {

std::mutex warnedLock;
// Built on first use; callers hold warnedLock while touching it.
std::set<std::string>& warned() {
  static std::set<std::string> keys;
  return keys;
}

}  // namespace

int32_t levelParam(cActor* actor, int32_t i) {
  ShortArray* p = actor ? actor->params : nullptr;
  if (!p || i < 0 || i >= p->length) return 0;
  return ShortArray::get(p, i);
}

cActor* refAt(cActor* actor, int32_t i) {
  ObjectArray* refs = actor ? actor->refs : nullptr;
  if (!refs || i < 0 || i >= refs->length) return nullptr;
  return actors::elementAs<cActor>(refs, i);
}

void paintHintIcon(int32_t anim, int32_t x, int32_t y) {
  cSprite* icons = actors::elementAs<cSprite>(cGame::sprites, 4);
  if (!icons || !icons->sprite) return;
  ASprite* data = icons->sprite;
  // The range is checked before the frame count is asked for, and a zero count must not reach
  // jrem, which would leave an ArithmeticException pending.
  const int32_t count = anim >= 0 && anim < data->getAnimCount() ? data->getAFrameCount(anim) : 0;
  if (count <= 0) {
    // The key omits the number, so a second bad animation stays silent.
    warnOnce("hint icon", "hint icon %d: sprite 4 has no such animation or it has no frames; "
             "not drawn", anim);
    return;
  }
  // With 3 frames, stateFrames 7 shows frame 1.
  icons->paintAFrame(cActor::paintGraphics, anim, actors::jrem(cGame::stateFrames, count), x, y,
                     0, cGame::cameraX, cGame::cameraY);
}

void paintThroughHandle(cActor* actor) {
  if (!actor || !actor->sprite) return;
  actor->sprite->paintAFrame(cActor::paintGraphics, actor->anim, actor->frame, actor->x, actor->y,
                             actor->flags, cGame::cameraX, cGame::cameraY);
}

void warnOnce(const char* key, const char* format, ...) {
  {
    std::lock_guard<std::mutex> lock(warnedLock);
    // insert reports false for a key already present; the lock is released before logging.
    if (!warned().insert(key).second) return;
  }
  va_list args;
  va_start(args, format);
  Log::vprint(format, args);
  va_end(args);
}

void resetWarnings() {
  std::lock_guard<std::mutex> lock(warnedLock);
  warned().clear();
}

}  // namespace actorpaint
