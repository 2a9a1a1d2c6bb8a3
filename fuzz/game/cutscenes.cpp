// libFuzzer entry over a level pack's entry 1, the cut-scene byte code, on
// the game's runtime context with a small world: the hero and two listed
// actors (ids 5 and 6), a 40 x 10 level. Input: a setting byte (bit 0 the
// scenes skippable, bit 1 a skip asked at the start, bits 2-3 the level
// kind: story, time trial, arena; bits 4-7 the level) and the entry as the
// rest. Every scene the loader keeps is started and ticked, up to 300 ticks
// (a skip plays on); the tables must hold what the loader made, the puppet
// list stay inside its ten slots, and nothing may stay pending.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/support/GameContext.h"
#include "game/actors/cActor.h"
#include "runtime/core/ObjectManager.h"

namespace {

using gamefuzz::check;

cActor* actorAt(int32_t id, int32_t x, int32_t y) {
  cActor* a = newObject<cActor>();
  a->id = id;
  a->type = 20;
  a->flags = cActor::kFlagAlwaysActive;
  cActor::setPosition(a, x, y);
  a->params = ShortArray::newArray(8);
  return a;
}

void world(uint8_t setting) {
  cGame::removeAllActors();
  cGame::clearCutsceneActors();
  cActor* hero = actorAt(1, 96, 300);
  hero->type = 0;
  cGame::player = hero;
  cGame::addActor(actorAt(5, 300, 300));
  cGame::addActor(actorAt(6, 600, 200));
  cGame::levelWidth = 40 * 48;
  cGame::levelHeight = 10 * 48;
  cGame::level = (setting >> 4) % 9;
  cGame::gameMode = ((setting >> 2) & 3) % 3;
  cGame::gameState = GS_PLAY;
  cGame::cutsceneSkip = (setting & 2) ? 1 : 0;
  cGame::cutsceneFreeze = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gamefuzz::context();
  if (size == 0) return 0;
  const uint8_t setting = data[0];
  world(setting);
  ByteArray* entry = ByteArray::newArray(static_cast<int32_t>(size - 1));
  if (size > 1) std::memcpy(entry->elements(), data + 1, size - 1);
  cGame::loadCutscenes(entry);
  ShortArray* states = cGame::cutsceneStates;
  check(states != nullptr);
  const int32_t scenes = states->length;
  check(cGame::cutsceneIds->length == scenes && cGame::cutsceneTracks->length == scenes);
  for (int32_t s = 0; s < scenes; ++s) cGame::startCutscene(s, (setting & 1) != 0, true);
  for (int32_t tick = 0; tick < 300 && cGame::isCutsceneActive(); ++tick) {
    cGame::updateCutscenes();
    check(cGame::cutsceneActorCount >= 0 && cGame::cutsceneActorCount <= cGame::cutsceneActorMax);
    if (cGame::cutsceneStates == nullptr) break;  // event 8 reset the level
    if (cGame::gameState != GS_PLAY) cGame::gameState = GS_PLAY;
  }
  check(Application::getPendingException() == nullptr);
  cGame::freeCutscenes();
  cGame::removeAllActors();
  cGame::clearCutsceneActors();
  static int runs = 0;
  if (++runs % 64 == 0) ObjectManager::getInstance()->gc(0);
  return 0;
}
