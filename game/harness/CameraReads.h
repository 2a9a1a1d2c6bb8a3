// The harness's reads of the view's limits and of the cut-scenes a run
// started: the camera bounds (cGame::cameraMinX, cameraMinY, cameraMaxX,
// cameraMaxY), the arena bounds (cActor::arenaBoundsOn, arenaLeft,
// arenaRight), and each cGame::startCutscene of the recorded events with
// its frame and the scene's index.
//
//   harness::CameraBounds b = harness::cameraBounds();     // {minX, minY, maxX, maxY}
//   harness::ArenaBounds a = harness::arenaBounds();       // {on, left, right}
//   for (const harness::SceneStart& s : harness::scenesStarted(h.events())) ...
//
// A script reads the same statics by name (`expect cGame::cameraMinX 6240`,
// `expect cActor::arenaBoundsOn 1`); the events file of `--events` holds the
// starts as "N cutscene cGame::startCutscene INDEX".
#pragma once

#include <cstdint>
#include <vector>

#include "game/harness/GameHarness.h"

namespace harness {

struct CameraBounds {
  int32_t minX, minY, maxX, maxY;
  bool operator==(const CameraBounds&) const = default;
};
struct ArenaBounds {
  bool on;
  int32_t left, right;
  bool operator==(const ArenaBounds&) const = default;
};
CameraBounds cameraBounds();
ArenaBounds arenaBounds();

// One cut-scene start: the frame of its event and the scene's index in the
// level's tables (cGame::findCutscene of its id).
struct SceneStart {
  int32_t frame, index;
  bool operator==(const SceneStart&) const = default;
};
std::vector<SceneStart> scenesStarted(const std::vector<Event>& events);

}  // namespace harness
