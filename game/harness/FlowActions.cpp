/*
 * Takes the game straight to the results, the level-failed screen or a question, or sets its play
 * clock, by writing cGame's static state between frames. The command functions lean on the shared
 * number-action parser and its table, and runFlowAction hands the checked arguments to the step
 * functions, which can also be called directly. Only the question can fail, when its texts load no
 * lines.
 */
#include "game/harness/FlowActions.h"

#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/core/Array.h"
#include "runtime/core/Class.h"
#include "game/harness/PlayActions.h"
#include "game/harness/Script.h"
#include "runtime/lang/java_lang_System.h"

namespace harness {
namespace {

constexpr NumberAction kActions[] = {
    {"level-exit", 0, "do level-exit"},
    {"hero-death", 0, "do hero-death"},
    {"question", 4, "do question FIRST LAST SCENE0 SCENE1"},
    {"play-clock", 1, "do play-clock MS"},
};

constexpr size_t kActionCount = sizeof kActions / sizeof kActions[0];

}  // namespace

// The level's first exit zone (a trigger zone of sub-kind 4) in the actor
// list, or null.
cActor* exitZone() {
  for (int32_t i = 0; i < cGame::actorCount; ++i) {
    Object* o = ObjectArray::get(cGame::actors, i);
    if (!o || !Class::instanceOf(o, cid::cActor)) continue;
    cActor* a = static_cast<cActor*>(o);
    // The box is part of the test because levelExit reads its edges without checking it again.
    if (a->type == cActor::TRIGGER_ZONE && a->anim == 4 && a->collisionBox) return a;
  }
  return nullptr;
}

void levelExit() {
  cActor* hero = cGame::player;
  if (cActor* zone = exitZone(); zone && hero) {
    // The hero steps into the exit, on its floor, and the exit acts.
    IntArray* box = zone->collisionBox;
    // Elements 0 and 2 are the box's side edges: 100 and 140 put the hero at 120.
    hero->x = (IntArray::get(box, 0) + IntArray::get(box, 2)) / 2;
    hero->y = IntArray::get(box, 3) - 1;
    // The hero's boxes follow the new position before the zone is updated, so the zone does not
    // work with those of the old place.
    cActor::updateBoxes(hero);
    cGame::updateTriggerZone(zone);
    return;
  }
  if (cGame::gameMode == GAME_MODE_ARENA) cGame::arenaWaveCleared = true;
  cGame::setGameState(GS_LEVEL_RESULTS);
}

void heroDeath() { cGame::setGameState(cGame::gameMode == GAME_MODE_ARENA ? GS_LEVEL_RESULTS : GS_LEVEL_FAILED); }

bool questionTrigger(int32_t first, int32_t last, int32_t scene0, int32_t scene1) {
  IntArray* packs = cGame::levelTextPacks;
  const int32_t level = cGame::level;
  // The pack is -1 when there is no table or the level lies outside it.
  const int32_t pack = packs && level >= 0 && level < packs->length ? IntArray::get(packs, level) : -1;
  const bool lines = cGame::loadNumberedTextLines(1, pack, first, last);
  if (lines) cGame::setGameState(GS_DIALOGUE);
  // The scene ids are stored even when no lines were loaded; only the state change depends on
  // them.
  IntArray::set(cGame::dialogueChoiceScenes, 0, scene0);
  IntArray::set(cGame::dialogueChoiceScenes, 1, scene1);
  return lines;
}

void setPlayClock(int32_t ms) {
  IntArray::set(cGame::levelStats, 2, ms);
  // The stamp moves with the total, so time that passed before this call is not added to the new
  // value.
  cGame::playTimeStamp = java_lang_System::currentTimeMillis();
}

bool parseFlowAction(const std::vector<std::string>& words, Command* c, std::string* why, bool* ok) {
  return parseNumberAction(kActions, kActionCount, words, c, why, ok);
}

bool isFlowAction(const Command& c) { return findNumberAction(kActions, kActionCount, c.name) != nullptr; }

bool runFlowAction(const Command& c, std::string* why) {
  auto arg = [&c](size_t i) { return static_cast<int32_t>(c.args[i]); };
  if (c.name == "level-exit") {
    levelExit();
  } else if (c.name == "hero-death") {
    heroDeath();
  } else if (c.name == "question") {
    if (!questionTrigger(arg(0), arg(1), arg(2), arg(3))) {
      *why = "texts " + std::to_string(arg(0)) + "-" + std::to_string(arg(1)) + " give no question";
      return false;
    }
  } else {
    // The table admits only four names, so what is left here is play-clock.
    setPlayClock(arg(0));
  }
  return true;
}

}  // namespace harness
