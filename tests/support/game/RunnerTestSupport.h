// The tests of auto-scroll levels' actors: level 2 of the demo set with its
// object list replaced by a few records, in play; the runner as the player;
// depths set with their 24.8 copies; keys and the frame time of a frame
// run by hand.
#pragma once

#include <string>
#include <vector>

#include "game/actors/cActor.h"
#include "tests/support/game/LevelTestSupport.h"

namespace gametest {

class RunnerLevelTest : public LevelTest {
 protected:
  static constexpr int32_t kFrameMs = 66;  // the harness's frame on the virtual clock
  static constexpr int32_t kScrollLine = 25600;  // 100 pixels behind the scroll position

  // Level 2 with these records (kit/ObjectList.h's text form), in play.
  void play(const std::string& records) {
    startDemo([&](kit::DemoSet& s) {
      s.pack("level2.pack")->entries[0].data = kit::encodeObjectList(kit::parseObjectList(records));
    });
    loadIntoPlay(2);
    ASSERT_TRUE(cGame::isAutoScroll());
    runner = cGame::player;
    ASSERT_NE(runner, nullptr);
    ASSERT_EQ(runner->type, cActor::RUNNER_HERO);
    runner->recentDamage = 0;
    depth(runner, runner->z);
  }
  static void depth(cActor* a, int32_t z) {
    a->z = z;
    a->fz = z << 8;
  }
  // The keys of a frame run by hand: held, and pressed in it.
  static void keys(int32_t held, int32_t pressed = 0) {
    cGame::keysHeld = held;
    cGame::keysPressed = pressed;
    cGame::keysReleased = 0;
  }
  // `f` run by hand as a frame's behaviour with `pressed` keys and the
  // harness's frame time; the sounds and stand-ins it called.
  template <class F>
  std::vector<std::string> byHand(F f, int32_t pressed = 0) {
    keys(0, pressed);
    cGame::frameTime = kFrameMs;
    std::vector<std::string> calls = callsOf(f);
    keys(0);
    return calls;
  }
  static std::string sound(int32_t id) {
    return "SoundPlayer::play " + std::to_string(id) + " 1 started SoundPlayerWAVE";
  }
  // The listed actors of a type, in slot order.
  static std::vector<cActor*> ofType(int32_t type) {
    std::vector<cActor*> out;
    for (cActor* a : listed())
      if (a->type == type) out.push_back(a);
    return out;
  }
  // A runner ready to be hit: alive, running, not just hurt.
  void resetRunner(int32_t anim = 201) {
    runner->health = 52;
    runner->recentDamage = 0;
    cActor::setAnim(runner, anim);
  }
  bool runnerHit() const { return runner->anim == 209; }

  cActor* runner = nullptr;
};

}  // namespace gametest
