// The diagnostic screen's line about the loaded level, or the level that
// did not load.
#include <string>

#include "game/actors/cActor.h"
#include "game/flow/StandIns.h"
#include "game/flow/cGame.h"
#include "game/flow/cGameInternal.h"
#include "runtime/lang/String.h"

namespace cgame {

std::string levelDiagnosticLine() {
  // The box of a failed loading is the menus' to paint; until then the
  // diagnostic screen names the failure.
  if (cGame::levelLoadFailed) {
    String* text = cGame::getString(cGame::kLoadFailedText);
    return "level " + std::to_string(int32_t{cGame::level}) + " did not load: " +
           (text ? String::toNativeString(text) : std::string("(text 157)"));
  }
  if (cGame::levelObjects == nullptr) return "";
  int32_t listed = 0;
  ObjectArray* list = cGame::actors;
  const int32_t count = cGame::actorCount;
  for (int32_t i = 0; list && i < count; ++i) listed += ObjectArray::get(list, i) != nullptr;
  std::string line = "level " + std::to_string(int32_t{cGame::level}) + ": " +
                     std::to_string(listed) + " actors, map " +
                     std::to_string(int32_t{cGame::mapWidth}) + " x " +
                     std::to_string(int32_t{cGame::mapHeight}) + " tiles";
  if (cActor* hero = cGame::player)
    line += ", hero at (" + std::to_string(hero->x) + ", " + std::to_string(hero->y) + ")";
  else
    line += ", no hero";
  return line;
}

}  // namespace cgame
