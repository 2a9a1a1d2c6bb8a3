// The harness's painter actions: their refusals at parse time, and on level
// 3 a link that a painter then draws, a look and a pixel read back, each
// failing with its reason when it does not hold.
#include "game/harness/Script.h"
#include "game/harness/ScriptRunner.h"
#include "tests/support/game/LevelTestSupport.h"

namespace gametest {
namespace {

class PainterActions : public LevelTest {
 protected:
  // The failures of a script run on the demo data.
  std::vector<std::string> run(const std::string& text) {
    harness::Script s;
    std::string error;
    EXPECT_TRUE(harness::parseScript(text, "test.km", "", &s, &error)) << error;
    std::vector<std::string> out;
    for (const harness::Failure& f : harness::runScript(h, s, {}).failures) out.push_back(f.text);
    return out;
  }
};

TEST_F(PainterActions, BadWordsAreRefusedWithTheirLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"@1 do link 16 hubActors 0",
       "do link takes an actor, refs or hubActors, an index and an actor (or null)"},
      {"@1 do link 16 arms 0 17",
       "do link takes an actor, refs or hubActors, an index and an actor (or null)"},
      {"@1 do link null refs 0 17",
       "do link takes an actor, refs or hubActors, an index and an actor (or null)"},
      {"@1 do look 2 1", "do look takes an actor, a palette and a mapping"},
      {"@1 do look player one 0", "do look takes an actor, a palette and a mapping"},
      {"@1 do pixel 800 0 FFFFFF", "do pixel takes x (0-799), y (0-479) and a colour RRGGBB"},
      {"@1 do pixel 0 0 FFF", "do pixel takes x (0-799), y (0-479) and a colour RRGGBB"},
      {"@1 do pixel 0 0 GGGGGG", "do pixel takes x (0-799), y (0-479) and a colour RRGGBB"},
  };
  for (const auto& [text, why] : cases) {
    harness::Script s;
    std::string error;
    EXPECT_FALSE(harness::parseScript(text, "test.km", "", &s, &error)) << text;
    EXPECT_EQ(error, std::string("test.km:1: ") + why) << text;
  }
}

TEST_F(PainterActions, LinkLookAndPixelOnTheWorksLevel) {
  // The hub (16) gets one arm; the frame after, the arm's platform is in
  // the mode its hub gives it. The hero wears costume 0 (no save says
  // otherwise): palette 5, mapping 2. A missing actor, an index past the array, a
  // look or a pixel that does not hold each fail with their reason (the
  // probed pixel is the middle of the joystick's knob).
  const std::vector<std::string> failures = run(
      "@1 do start-level 3\n"
      "@80 press FIRE\n"
      "@81 do hero-walk 1900 0\n"
      "@81-89 do hero-focus 100\n"
      "@81 set actor[16].hubArmLength 120\n"
      "@81 do link 16 hubActors 0 17\n"
      "@90 expect actor[17].platformMode 1\n"
      "@91 do link 16 hubActors 0 null\n"
      "@91 do link 16 hubActors 4 17\n"
      "@91 do link 99 refs 0 17\n"
      "@91 do link 16 refs 0 98\n"
      "@92 do look player 5 2\n"
      "@92 do look player 3 0\n"
      "@92 do pixel 124 360 FFFFFF\n"
      "@92 do pixel 124 360 000000\n");
  const std::vector<std::string> expected = {
      "test.km:9: frame 91: do link 16 hubActors 4 17: actor 16 has no hubActors element 4",
      "test.km:10: frame 91: do link 99 refs 0 17: no actor has id 99",
      "test.km:11: frame 91: do link 16 refs 0 98: no actor has id 98",
      "test.km:13: frame 92: do look player 3 0: actor 1 shows palette 5 and mapping 2",
      "test.km:15: frame 92: do pixel 124 360 000000: the pixel (124, 360) is 565:FFFF, not 565:0000",
  };
  ASSERT_EQ(failures.size(), expected.size()) << ::testing::PrintToString(failures);
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(failures[i].substr(0, expected[i].size()), expected[i]);
}

}  // namespace
}  // namespace gametest
