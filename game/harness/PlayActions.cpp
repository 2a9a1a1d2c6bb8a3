/*
 * Turns the words of a script's hero and camera actions into a Command, and later carries that
 * Command out on the running game. The table kActions serves both ends: parsing takes an action's
 * count of numbers and usage text from it, and isPlayAction looks the finished Command's name up
 * there again. The game's state changes only in runPlayAction.
 */
#include "game/harness/PlayActions.h"

#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "game/harness/Script.h"

namespace harness {
namespace {

constexpr NumberAction kActions[] = {
    {"hero-walk", 2, "do hero-walk DX DY"},
    {"hero-focus", 1, "do hero-focus SPEED"},
    {"camera", 5, "do camera X Y SPEED MODE PRIORITY"},
};

constexpr size_t kActionCount = sizeof kActions / sizeof kActions[0];

constexpr int32_t kFocusAhead = 200;
constexpr int32_t kFocusAheadLeft = 600;
constexpr int32_t kFocusAbove = 390;

}  // namespace

const NumberAction* findNumberAction(const NumberAction* table, size_t size, const std::string& name) {
  for (size_t i = 0; i < size; ++i)
    if (name == table[i].name) return &table[i];
  return nullptr;
}

// The result says whether the name belongs to this table, `ok` whether the line is well formed.
// For a foreign name `ok` and `why` stay untouched, so a caller can go on to another table.
bool parseNumberAction(const NumberAction* table, size_t size, const std::vector<std::string>& words, Command* c,
                       std::string* why, bool* ok) {
  const NumberAction* a = words.empty() ? nullptr : findNumberAction(table, size, words[0]);
  if (!a) return false;
  *ok = false;
  if (words.size() != a->args + 1) {
    *why = std::string(a->usage) + " takes " + std::to_string(a->args) + " numbers";
    return true;
  }
  *ok = parseNumberArgs(words, a->usage, c, why);
  return true;
}

bool parsePlayAction(const std::vector<std::string>& words, Command* c, std::string* why,
                     bool* ok) {
  return parseNumberAction(kActions, kActionCount, words, c, why, ok);
}

bool parseNumberArgs(const std::vector<std::string>& words, const char* usage, Command* c, std::string* why) {
  c->args.clear();
  for (size_t i = 1; i < words.size(); ++i) {
    ScriptValue v;
    // "null" passes parseValue but has no number, hence the test of the kind.
    if (!parseValue(words[i], &v, why) || v.kind != ScriptValue::Kind::Number) {
      *why = std::string(usage) + ": " + words[i] + " is not a number";
      return false;
    }
    c->args.push_back(v.number);
  }
  c->name = words[0];
  return true;
}

bool isPlayAction(const Command& c) { return findNumberAction(kActions, kActionCount, c.name) != nullptr; }

bool runPlayAction(const Command& c, std::string* why) {
  // Relies on parsing having matched the count of args to the table.
  auto arg = [&c](size_t i) { return static_cast<int32_t>(c.args[i]); };
  if (c.name == "camera") {
    cGame::requestCamera(arg(0), arg(1), arg(2), arg(3), arg(4));
    return true;
  }
  cActor* hero = cGame::player;
  if (!hero) {
    *why = "there is no player";
    return false;
  }
  if (c.name == "hero-walk") {
    hero->x += arg(0);
    hero->y += arg(1);
    // Rebuilt from whole pixels, so any fraction is dropped: x 100 moved by 8 gives x 108 and fx
    // 27648.
    hero->fx = hero->x * 256;
    hero->fy = hero->y * 256;
    return true;
  }
  // hero-focus: what the hero's focus asks of the camera.
  cGame::cameraMinX = 0;
  cGame::cameraMaxX = int32_t{cGame::levelWidth};
  cGame::cameraMinY = 0;
  cGame::cameraMaxY = int32_t{cGame::levelHeight};
  // A hero at (1000, 700) asks for (800, 310), or for (400, 310) when `facing` is set.
  cGame::requestCamera(hero->x - (hero->facing ? kFocusAheadLeft : kFocusAhead),
                       hero->y - kFocusAbove, arg(0), CAM_FOLLOW, CAM_PRIORITY_HERO);
  return true;
}

}  // namespace harness
