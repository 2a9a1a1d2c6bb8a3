// Touch input for the game's tests: the zones' states and the joystick set
// directly, the touch key calls of a run read back, and the game's
// coordinates of a device point.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/flow/CTouch.h"
#include "game/flow/GameRecorder.h"
#include "game/harness/GameHarness.h"
#include "game/harness/TouchLog.h"
#include "tests/support/game/GameTestSupport.h"

namespace touchtest {

// Zone n is enabled (state 1) when bit n of `enabled` is set, pressed (state
// 2) when bit n of `pressed` is set, else off.
inline void setZoneStates(uint32_t enabled, uint32_t pressed) {
  for (int32_t z = 0; z < CTouch::kZoneCount; ++z) {
    const bool down = ((pressed >> z) & 1u) != 0;
    const bool on = ((enabled >> z) & 1u) != 0;
    CTouch::setZoneField(z, CTouch::kZoneState,
                         down ? CTouch::ZONE_DOWN : on ? CTouch::ZONE_ON : CTouch::ZONE_OFF);
  }
}

// The joystick enabled and holding `key` this frame (0: no direction).
inline void setJoystick(int32_t key) {
  CTouch::joystickEnabled = true;
  CTouch::joystickDirection = key == 0 ? -1 : key;
}

// The texts of the touch key calls ("keyPressed 53") among the events.
inline std::vector<std::string> touchKeys(const std::vector<harness::Event>& events) {
  std::vector<std::string> out;
  for (const harness::Event& e : events)
    if (e.kind == gamerecorder::Kind::Touch) out.push_back(e.text);
  return out;
}

// A touch test: the game started with the handlers of `states` doing
// nothing (so that only touch input acts) and one frame run; the test must
// drive the game by the stylus alone.
class TouchTest : public gametest::GameTest {
 protected:
  void startTouch(const std::vector<int32_t>& states) {
    for (int32_t s : states) h.replaceHandler(s, [] {});
    frames(1);
    touch = CTouch::instance;
    ASSERT_NE(touch, nullptr);
  }
  void TearDown() override {
    EXPECT_TRUE(harness::injectedNoKey(h)) << "a touch test injected a key";
    gametest::GameTest::TearDown();
  }

  CTouch* touch = nullptr;
};

}  // namespace touchtest
