/*
 * Starts a level in a chosen mode and difficulty, moves an actor along the depth axis, and prints
 * the player's state as one line of text. The two trace builders return an empty string when there
 * is no player, and runHeroPlayAction turns that into a failure with a reason. Its last branch is
 * reached without a name test, so callers check isHeroPlayAction first.
 */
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
    // runner levels
    {"runner-place", 3, "do runner-place ID X Z"},
    {"runner-trace", 0, "do runner-trace"},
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
  // The int32_t braces give %d an argument of the right type and reject a narrowing conversion at
  // compile time.
  std::snprintf(line, sizeof line,
                "anim %d frame %d x %d y %d vx %d vy %d ay %d facing %d ground %d health %d path %d "
                "state %d",
                h->anim, h->frame, h->x, h->y, h->vx, h->vy, h->ay, h->facing ? 1 : 0,
                h->onGround ? 1 : 0, h->health, int32_t{cActor::heroOnPath}, int32_t{cGame::gameState});
  return line;
}

std::string runnerTraceLine() {
  const cActor* r = cGame::player;
  if (!r) return {};
  char line[256];
  // The scroll position is shifted from 24.8 down to whole pixels, so 2560 prints as 10.
  std::snprintf(line, sizeof line,
                "anim %d frame %d x %d z %d vz %d health %d scroll %d chased %d sprint %d "
                "state %d",
                r->anim, r->frame, r->x, r->z, r->vz, r->health, int32_t{cGame::scrollPos} >> 8,
                int32_t{cActor::runnerChased}, int32_t{cActor::runnerActionEnabled},
                int32_t{cGame::gameState});
  return line;
}

namespace {

// An actor at a place on the depth axis: x and z with their 24.8 copies.
bool placeRunner(const Command& c, std::string* why) {
  // The lookup is by id and not through cGame::player, so the same command moves hazards too. The
  // actor's y is left alone.
  cActor* a = cGame::findActorById(static_cast<int32_t>(c.args[0]));
  if (!a) {
    *why = "no actor with id " + std::to_string(c.args[0]);
    return false;
  }
  a->x = static_cast<int32_t>(c.args[1]);
  a->z = static_cast<int32_t>(c.args[2]);
  a->fx = a->x << 8;
  a->fz = a->z << 8;
  // The boxes are computed from the actor's position, so this comes after the coordinates are
  // written.
  cActor::updateBoxes(a);
  return true;
}

}  // namespace

bool runHeroPlayAction(const Command& c, std::string* why) {
  if (c.name == "runner-place") return placeRunner(c, why);
  if (c.name == "runner-trace") {
    const std::string line = runnerTraceLine();
    if (line.empty()) {
      *why = "there is no player";
      return false;
    }
    std::printf("runner %d %s\n", static_cast<int>(cGame::frameCounter), line.c_str());
    // Flushing puts the line out at once even when standard output is a buffered file, so a later
    // crash does not lose it.
    std::fflush(stdout);
    return true;
  }
  if (c.name == "play-level") {
    // Mode and difficulty are written before the level starts loading, so the loading already sees
    // them. They stay set even if startLevel then refuses the level number.
    cGame::gameMode = static_cast<int32_t>(c.args[1]);
    cGame::difficulty = static_cast<int32_t>(c.args[2]);
    return startLevel(static_cast<int32_t>(c.args[0]), why);
  }
  // What is left is hero-trace.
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
