// The game's tests: the game started through the frame harness on a small
// kit-made data root of its own, with helpers to read and write statics by
// name and to look at what the game recorded.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/flow/GameRecorder.h"
#include "game/flow/cGame.h"
#include "game/harness/Fixture.h"
#include "game/harness/GameHarness.h"
#include "game/harness/StaticAccess.h"
#include "tests/support/runtime/RuntimeContext.h"
#include "tests/support/wince/scoped_env.h"

namespace gametest {

using harness::Key;
using Kind = gamerecorder::Kind;

// A static by name (GameWords.h); a failed read fails the test and gives 0.
inline int64_t get(const std::string& name) {
  harness::StaticValue v;
  std::string why;
  EXPECT_TRUE(harness::readStatic(name, &v, &why)) << why;
  return v.isReference ? (v.isNull ? 0 : 1) : v.number;
}
inline void put(const std::string& name, int64_t value) {
  std::string why;
  EXPECT_TRUE(harness::writeStatic(name, value, false, &why)) << why;
}

// The texts of the events of the given kinds, in order.
inline std::vector<std::string> texts(const std::vector<harness::Event>& events,
                                      std::initializer_list<Kind> kinds) {
  std::vector<std::string> out;
  for (const harness::Event& e : events)
    if (std::find(kinds.begin(), kinds.end(), e.kind) != kinds.end()) out.push_back(e.text);
  return out;
}

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  void TearDown() override { h.stop(); }

  // Starts the game on a fresh data root made from `options`.
  void start(const harness::fixture::FixtureOptions& options = {},
             uint32_t startTick = harness::Options{}.startTick) {
    startWith([&](const std::string& dataRoot) { harness::fixture::writeDataRoot(dataRoot, options); },
              startTick);
  }
  // Starts the game on a fresh data root that `write` fills.
  template <class Write>
  void startWith(Write write, uint32_t startTick = harness::Options{}.startTick) {
    ASSERT_FALSE(root_.path().empty());
    write(root_.path() + "/data");
    harness::Options o;
    o.dataRoot = root_.path() + "/data";
    o.tempRoot = root_.path() + "/temp";
    o.startTick = startTick;
    ASSERT_TRUE(h.start(o)) << h.error();
  }
  void restart(const harness::fixture::FixtureOptions& options,
               uint32_t startTick = harness::Options{}.startTick) {
    h.stop();
    start(options, startTick);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(h.frame());
  }
  // The events of the given kinds since the last call.
  std::vector<std::string> take(std::initializer_list<Kind> kinds) {
    return texts(h.takeEvents(), kinds);
  }
  // Runs `f` in the game's context on this thread between frames and answers
  // the stand-in and sound calls it made.
  template <class F>
  std::vector<std::string> callsOf(F f) {
    h.takeEvents();
    f();
    return take({Kind::StandIn, Kind::Sound});
  }

  harness::GameHarness h;

 private:
  TempFolder root_;
};

}  // namespace gametest
