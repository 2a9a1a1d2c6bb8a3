// libFuzzer entry over actors made from level parameters, on one runtime
// context with the game's static initialisers run and the sprite slots the
// level loader would fill (every slot a handle). The first byte picks the level (its kind: ordinary
// or auto-scroll) and the difficulty; the rest is records of a count n, the number of values the
// record really holds and those values, each made into an actor with cActor::initFromParams,
// listed, snapshotted and restored into a second actor, and inserted into the display list. The
// display list must stay in its order and inside its array; a snapshot must give back what fits its
// fields; nothing may stay pending.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz/support/GameContext.h"
#include "game/actors/cActor.h"
#include "runtime/core/ObjectManager.h"

namespace {

using gamefuzz::check;

struct Reader {
  const uint8_t* data;
  size_t size, at = 0;
  bool more() const { return at < size; }
  uint8_t byte() { return at < size ? data[at++] : 0; }
  int16_t value() { return static_cast<int16_t>(byte() | byte() << 8); }
};

// The display list is in its order: by layer, or by depth with type 19 in
// front on auto-scroll levels.
void checkDisplayList(bool autoScroll) {
  const int32_t n = cGame::drawCount;
  check(n >= 0 && n <= cGame::kDrawListCapacity);
  bool pastRadiusHazards = false;
  for (int32_t i = 0; i < n; ++i) {
    cActor* a = static_cast<cActor*>(ObjectArray::get(cGame::drawLists, i));
    check(a != nullptr);
    if (i == 0) continue;
    cActor* before = static_cast<cActor*>(ObjectArray::get(cGame::drawLists, i - 1));
    if (!autoScroll) {
      check(before->layer <= a->layer);
    } else if (a->type == cActor::RUNNER_RADIUS_HAZARD) {
      check(!pastRadiusHazards);
    } else {
      if (before->type != cActor::RUNNER_RADIUS_HAZARD) check(before->z <= a->z);
      pastRadiusHazards = true;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gamefuzz::context();
  if (size == 0) return 0;
  Reader in{data, size};
  const uint8_t setting = in.byte();
  cGame::level = setting % 9;
  cGame::difficulty = (setting >> 4) % 3;
  const bool autoScroll = cGame::level == 2 || cGame::level == 5;
  cGame::removeAllActors();
  cGame::drawCount = 0;
  cGame::drawCountBack = cGame::drawCountMid = cGame::drawCountFront = 0;
  cGame::player = nullptr;

  for (int32_t k = 0; in.more() && k < 64; ++k) {
    const int32_t n = in.byte() % 40;
    const int32_t held = in.byte() % 41;
    ShortArray* params = ShortArray::newArray(held);
    for (int32_t i = 0; i < held; ++i) ShortArray::set(params, i, in.value());
    // Mostly types of the table, now and then anything.
    if (held > 0 && (in.byte() & 7) != 0)
      ShortArray::set(params, 0, static_cast<int16_t>(ShortArray::get(params, 0) % 160));

    cActor* a = static_cast<cActor*>(ObjectManager::newInstance(cid::cActor));
    check(a != nullptr);
    cActor::initFromParams(a, n, params);
    check(a->params != nullptr && a->params->length == n);
    cGame::addActor(a);
    a->objectIndex = k;

    cGame::saveActorSnapshot(a, k);
    cActor* b = newObject<cActor>();
    b->type = a->type;
    b->params = a->params;
    cGame::restoreActorSnapshot(b, k, (setting & 1) != 0);
    check(b->x == static_cast<int16_t>(a->x) && b->y == static_cast<int16_t>(a->y));
    check(b->anim == (a->anim & 0xFF) && b->frame == (a->frame & 0xFF));
    check(b->flags == a->flags);
    if (a->type == cActor::PUSHABLE_CRATE || (setting & 1) != 0) check(b->aiState == a->aiState);

    if (cGame::drawCount >= cGame::kDrawListCapacity) cGame::drawCount = 0;
    cGame::insertDrawList(a);
    checkDisplayList(autoScroll);
  }
  cGame::saveCheckpointSnapshots();
  cGame::buildDisplayLists();
  checkDisplayList(autoScroll);
  check(Application::getPendingException() == nullptr);
  static int runs = 0;
  if (++runs % 64 == 0) ObjectManager::getInstance()->gc(0);
  return 0;
}
