// Runs a parsed script on a started harness, frame by frame. In each frame N
// the commands for N act in three phases, each in line order: set, seed and
// save; then the input (keys, stylus, focus), delivered at once; then the
// pass of frame N; then expect, png and point, which see frame N's result,
// and last the wait, which runs frames without input until its static holds
// (a failure, and the end of the run, after its limit). The next section's
// frame 1 is the first frame after that.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/harness/GameHarness.h"
#include "game/harness/Script.h"

namespace harness {

struct RunOptions {
  int32_t frames = 0;          // frames of the last section to run; 0: to its last line's frame
  std::string pngDir;          // png commands write here; empty: png does nothing
  bool pngEveryFrame = false;  // also every frame as frame-NNNN.png
};

struct Failure {
  int line;
  int32_t frame;
  std::string text;  // "keys.km:12: frame 30: expect cGame::keysHeld 0x10000: it is 0"
};

// A `point`: the view's hash after a frame, under the script's name for it.
struct Point {
  std::string name;
  int32_t frame;  // of the run, from 1
  uint64_t hash;
};

struct RunResult {
  std::vector<uint64_t> hashes;  // the view's hash after each frame run
  std::vector<Point> points;     // in the order they were taken
  std::vector<Failure> failures;
  int32_t framesRun = 0;
  bool gameEnded = false;  // the game thread ended before the last frame
};

RunResult runScript(GameHarness& harness, const Script& script, const RunOptions& options);

// The hashes one a line: "N 0123456789abcdef" (frame N from 1).
std::string formatHashes(const std::vector<uint64_t>& hashes);
// The points one a line: "NAME 0123456789abcdef".
std::string formatPoints(const std::vector<Point>& points);
// The game's save record in memory (cGame::saveData), 16 bytes a line as hex
// after the line's offset ("0000 00 01 ..."); empty without a record.
std::string formatSaveData();
// The events one a line: "@N kind text"; frames that repeat the frame before
// them exactly are joined into "@A-B kind text".
std::string formatEvents(const std::vector<Event>& events);

}  // namespace harness
