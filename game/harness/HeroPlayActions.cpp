#include "game/harness/HeroPlayActions.h"

#include <cstdio>

#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "game/harness/LevelActions.h"
#include "game/harness/PlayActions.h"
#include "game/harness/Script.h"

namespace harness {
namespace {

constexpr NumberAction kActions[] = {
    {"play-level", 3, "do play-level N MODE DIFFICULTY"},
    {"hero-trace", 0, "do hero-trace"},
};
constexpr size_t kActionCount = sizeof kActions / sizeof kActions[0];

}  // namespace

bool parseHeroPlayAction(const std::vector<std::string>& words, Command* c, std::string* why, bool* ok) {
  return parseNumberAction(kActions, kActionCount, words, c, why, ok);
}

bool isHeroPlayAction(const Command& c) { return findNumberAction(kActions, kActionCount, c.name) != nullptr; }

std::string heroTraceLine() {
  const cActor* h = cGame::player;
  if (!h) return {};
  char line[256];
  std::snprintf(line, sizeof line,
                "anim %d frame %d x %d y %d vx %d vy %d ay %d facing %d ground %d health %d path %d "
                "state %d",
                h->anim, h->frame, h->x, h->y, h->vx, h->vy, h->ay, h->facing ? 1 : 0,
                h->onGround ? 1 : 0, h->health, int32_t{cActor::heroOnPath}, int32_t{cGame::gameState});
  return line;
}

bool runHeroPlayAction(const Command& c, std::string* why) {
  if (c.name == "play-level") {
    cGame::gameMode = static_cast<int32_t>(c.args[1]);
    cGame::difficulty = static_cast<int32_t>(c.args[2]);
    return startLevel(static_cast<int32_t>(c.args[0]), why);
  }
  const std::string line = heroTraceLine();
  if (line.empty()) {
    *why = "there is no player";
    return false;
  }
  std::printf("hero %d %s\n", static_cast<int>(cGame::frameCounter), line.c_str());
  std::fflush(stdout);
  return true;
}

}  // namespace harness
