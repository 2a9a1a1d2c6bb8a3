#include "game/harness/HeroActions.h"

#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "game/harness/PlayActions.h"
#include "game/harness/Script.h"

namespace harness {
namespace {

constexpr NumberAction kActions[] = {
    {"quick-time", 2, "do quick-time KIND ID"},
    {"quick-time-frame", 0, "do quick-time-frame"},
};

constexpr size_t kActionCount = sizeof kActions / sizeof kActions[0];
constexpr int32_t kDyingAnim = 186;

}  // namespace

bool parseHeroAction(const std::vector<std::string>& words, Command* c, std::string* why,
                     bool* ok) {
  return parseNumberAction(kActions, kActionCount, words, c, why, ok);
}

bool isHeroAction(const Command& c) {
  return findNumberAction(kActions, kActionCount, c.name) != nullptr;
}

bool runHeroAction(const Command& c, std::string* why) {
  if (c.name == "quick-time") {
    const int32_t id = static_cast<int32_t>(c.args[1]);
    cActor* target = cGame::findActorById(id);
    if (!target) {
      *why = "no actor has id " + std::to_string(id);
      return false;
    }
    cActor::startQuickTimeEvent(static_cast<int32_t>(c.args[0]), target);
    return true;
  }
  cActor* hero = cGame::player;
  if (!hero) {
    *why = "there is no player";
    return false;
  }
  if (cActor::quickTimeKind != -1 && hero->anim != kDyingAnim) cActor::updateQuickTimeEvent(hero);
  return true;
}

}  // namespace harness
