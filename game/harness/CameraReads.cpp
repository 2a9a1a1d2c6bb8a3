/*
 * Copies the camera and arena limits out of the game's statics, and recovers cut-scene starts by
 * matching the text of recorded events.
 */
#include "game/harness/CameraReads.h"

#include <cstdlib>
#include <string>

#include "game/actors/cActor.h"
#include "game/flow/cGame.h"

namespace harness {

namespace {

// The trailing space ends the match right where the index begins.
constexpr const char* kStart = "cGame::startCutscene ";

}  // namespace

CameraBounds cameraBounds() {
  return {cGame::cameraMinX, cGame::cameraMinY, cGame::cameraMaxX, cGame::cameraMaxY};
}

ArenaBounds arenaBounds() { return {cActor::arenaBoundsOn != 0, cActor::arenaLeft, cActor::arenaRight}; }

std::vector<SceneStart> scenesStarted(const std::vector<Event>& events) {
  std::vector<SceneStart> out;
  const std::string prefix = kStart;
  for (const Event& e : events) {
    // rfind with position 0 tests for a prefix. "cGame::startCutscene 4" passes and yields index
    // 4.
    if (e.kind != gamerecorder::Kind::Cutscene || e.text.rfind(prefix, 0) != 0) continue;
    out.push_back({e.frame, static_cast<int32_t>(std::strtol(e.text.c_str() + prefix.size(), nullptr, 10))});
  }
  return out;
}

}  // namespace harness
