// The touch controls: the joystick frame of each direction (and the
// auto-scroll set), hidden in the dialogue layout and the skippable freeze
// unless the hint system asks for one redraw; the action button's frames by
// power mode, the power point and the action hint, the level-0 hint that
// is used up; the secondary button; the module mapping in the air; nothing
// without a hero; the one-frame flags cleared. Then the loading bar's
// geometry.
#include "tests/support/game/HudTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kSlot = 29;

class GameTouchControlsTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    // Frame f of the controls' sprite is animation f's marker; frame 22 is
    // smaller, so that what lies under it shows.
    controls = markerHandle(kSlot, 32, 1, 0x10, {{22, 0, 2, 2}});
    hero->onGround = true;
    cActor::heroPowerMode = 0;
    cActor::powerPointReady = 0;
    cActor::actionHint = 0;
    cActor::runnerButtonFlag = 0;
    cGame::cutsceneFreeze = 0;
    cGame::cutsceneSkippable = 0;
    cGame::joystickRedraw = 0;
    cGame::hintTextIndex = -1;
    cGame::level = 1;
  }
  uint32_t frameAt(int32_t x, int32_t y) { return at(x, y); }
  // The touch object's layout as entering the dialogue with a question
  // leaves it, or as play leaves it.
  static void touchLayout(bool dialogueQuestion) {
    CTouch* t = CTouch::instance;
    ASSERT_NE(t, nullptr);
    t->lastGameState = dialogueQuestion ? GS_DIALOGUE : GS_PLAY;
    cGame::dialogueKind = dialogueQuestion ? 1 : 0;
  }
  static uint32_t frameColour(int32_t f) { return shown(f, 0, 0x10); }

  cSprite* controls = nullptr;
};

TEST_F(GameTouchControlsTest, TheJoystickFrames) {
  struct Case {
    int32_t key;
    int32_t ordinary, autoScrolled;
  };
  const Case cases[] = {{'1', 13, 13}, {'2', 2, 3},  {'3', 4, 4}, {'4', 11, 12}, {'6', 5, 6},
                        {'7', 10, 10}, {'8', 8, 9},  {'9', 7, 7}, {0, 0, 1},     {'5', 0, 1}};
  for (const Case& c : cases) {
    for (bool scroll : {false, true}) {
      clear();
      cGame::level = scroll ? 2 : 1;
      touchtest::setJoystick(c.key);
      cGame::drawTouchControls(g);
      EXPECT_EQ(frameAt(1, 241), frameColour(scroll ? c.autoScrolled : c.ordinary))
          << c.key << (scroll ? " auto-scroll" : "");
    }
  }
}

TEST_F(GameTouchControlsTest, TheJoystickHidesForDialoguesAndSkippableFreezes) {
  struct Case {
    const char* what;
    bool dialogue;
    int32_t freeze, skippable, redraw;
    bool drawn;
  };
  const Case cases[] = {
      {"play", false, 0, 0, 0, true},
      {"the dialogue layout", true, 0, 0, 0, false},
      {"a skippable freeze", false, 1, 1, 0, false},
      {"a freeze without the prompt", false, 1, 0, 0, true},
      {"the dialogue layout with a redraw", true, 0, 0, 1, true},
  };
  for (const Case& c : cases) {
    clear();
    // The dialogue's question layout, or the play layout.
    touchLayout(c.dialogue);
    cGame::cutsceneFreeze = static_cast<int8_t>(c.freeze);
    cGame::cutsceneSkippable = static_cast<int8_t>(c.skippable);
    cGame::joystickRedraw = static_cast<int8_t>(c.redraw);
    cGame::drawTouchControls(g);
    EXPECT_EQ(frameAt(1, 241), c.drawn ? frameColour(0) : kNothing) << c.what;
    EXPECT_EQ(cGame::joystickRedraw, 0) << c.what;
    // The redraw is used up: the next frame hides the joystick again.
    if (c.redraw) {
      clear();
      cGame::drawTouchControls(g);
      EXPECT_EQ(frameAt(1, 241), kNothing) << c.what;
    }
  }
}

TEST_F(GameTouchControlsTest, TheActionButton) {
  struct Case {
    const char* what;
    int32_t mode, level;
    bool pressed, runnerFlag, ready, hint;
    int32_t hintText;
    int32_t frame;  // -1: not drawn
    bool hintOnTop;
  };
  const Case cases[] = {
      {"mode 1", 1, 1, false, false, false, false, -1, 24, false},
      {"mode 1 pressed", 1, 1, true, false, false, false, -1, 25, false},
      {"mode 2", 2, 1, false, false, false, false, -1, 26, false},
      {"mode 2 pressed", 2, 1, true, false, false, false, -1, 27, false},
      {"mode 2 on auto-scroll", 2, 2, true, false, false, false, -1, 30, false},
      {"mode 2 on auto-scroll with the runner flag", 2, 2, true, true, false, false, -1, 31,
       false},
      {"auto-scroll", 0, 2, false, true, false, false, -1, 30, false},
      {"auto-scroll pressed", 0, 2, true, false, false, false, -1, 30, false},
      {"auto-scroll pressed with the flag", 0, 2, true, true, false, false, -1, 31, false},
      {"plain", 0, 1, false, false, false, false, -1, 22, false},
      {"plain pressed", 0, 1, true, false, false, false, -1, 23, false},
      {"a power point", 0, 1, false, false, true, false, -1, 14, false},
      {"a power point pressed", 0, 1, true, false, true, false, -1, 15, false},
      {"an action hint", 0, 1, false, false, false, true, -1, 14, true},
      {"level 0's hint 17", 0, 0, false, false, false, false, 17, 14, false},
      {"hint 17 on another level", 0, 1, false, false, false, false, 17, 22, false},
      {"another hint on level 0", 0, 0, false, false, false, false, 16, 22, false},
  };
  for (const Case& c : cases) {
    clear();
    cActor::heroPowerMode = c.mode;
    cGame::level = c.level;
    touchtest::setZoneStates(~0u, c.pressed ? 1u << 5 : 0);
    cActor::runnerButtonFlag = c.runnerFlag;
    cActor::powerPointReady = c.ready;
    cActor::actionHint = c.hint;
    cGame::hintTextIndex = c.hintText;
    cGame::drawTouchControls(g);
    // Frame 22 covers only the top-left corner.
    EXPECT_EQ(frameAt(593, 357), c.frame == 22 ? kNothing : frameColour(c.frame)) << c.what;
    EXPECT_EQ(frameAt(591, 355), frameColour(c.hintOnTop ? 22 : c.frame)) << c.what;
    EXPECT_EQ(cGame::hintTextIndex, c.level == 0 && c.hintText == 17 ? -1 : c.hintText) << c.what;
    EXPECT_EQ(cActor::powerPointReady, 0) << c.what;
    EXPECT_EQ(cActor::actionHint, 0) << c.what;
  }
  // A hidden zone draws no button.
  clear();
  touchtest::setZoneStates(~(1u << 5), 0);
  cGame::drawTouchControls(g);
  EXPECT_EQ(frameAt(593, 357), kNothing);
}

TEST_F(GameTouchControlsTest, TheSecondaryButton) {
  struct Case {
    int32_t mode;
    uint32_t shown, pressed;
    int32_t frame;  // -1: none
  };
  const Case cases[] = {
      {0, ~0u, 0, 20},        {0, ~0u, 1u << 12, 21}, {0, ~0u, 1u << 13, 21},
      {0, ~0u, 1u << 18, 21}, {3, 1u << 18, 0, 20},   {0, 0, 0, -1},
      {1, ~0u, 0, -1},        {2, ~0u, 1u << 13, -1},
  };
  for (const Case& c : cases) {
    clear();
    cActor::heroPowerMode = c.mode;
    touchtest::setZoneStates(c.shown, c.pressed);
    cGame::drawTouchControls(g);
    EXPECT_EQ(frameAt(662, 226), c.frame < 0 ? kNothing : frameColour(c.frame)) << c.mode;
  }
}

TEST_F(GameTouchControlsTest, TheMappingInTheAirAndNoHero) {
  struct Case {
    bool onGround, standing;
    int32_t mapping;
  };
  const Case cases[] = {{true, false, -1}, {false, true, -1}, {false, false, 0}};
  for (const Case& c : cases) {
    hero->onGround = c.onGround;
    hero->standingOn = c.standing ? actor(47, 3) : nullptr;
    cGame::drawTouchControls(g);
    EXPECT_EQ(controls->sprite->getCurrentMapping(), c.mapping) << c.onGround << c.standing;
  }
  clear();
  cGame::player = nullptr;
  cActor::powerPointReady = 1;
  EXPECT_TRUE(callsOf([&] { cGame::drawTouchControls(g); }).empty());
  EXPECT_FALSE(anythingDrawn());
  EXPECT_EQ(cActor::powerPointReady, 1);
}

TEST_F(GameTouchControlsTest, TheLoadingBar) {
  // Module 0 the 10 x 8 knob; frame 7 the full part, frame 8 the empty one.
  kit::Sprite s;
  s.flags = kit::Sprite::kMeasureBounds | kit::Sprite::kWideModules;
  s.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFFF8F8F8, 10, 8),
               kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF00F800, 800, 8),
               kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF0000F8, 800, 8)};
  for (int32_t f = 0; f < 7; ++f) s.addFrame({{0, 0, 0}});
  s.addFrame({{1, 0, 0}});
  s.addFrame({{2, 0, 0}});
  cSprite* bar = newObject<cSprite>();
  bar->sprite = spriteFrom(kit::writeSprite(s));
  cGame::uiSprite = bar;
  const uint32_t knob = onScreen(0xF8F8F8), full = onScreen(0x00F800), empty = onScreen(0x0000F8);
  struct Case {
    int32_t value, max;
    int32_t knobLeft;  // the knob's left edge: 800 * value / max
    uint32_t left, right;
  };
  const Case cases[] = {
      {40, 80, 400, full, empty},
      {0, 80, 0, empty, empty},
      {80, 80, 800, full, full},
      {1, 3, 266, full, empty},
      {5, 0, 0, empty, empty},  // no full value: drawn empty
  };
  for (const Case& c : cases) {
    clear();
    cGame::drawLoadingBar(c.value, c.max, 400, 443);
    EXPECT_EQ(at(100, 404), c.left) << c.value << "/" << c.max;
    EXPECT_EQ(at(700, 404), c.right) << c.value << "/" << c.max;
    if (c.knobLeft + 9 < 800) {
      // Module 0 sits at y 400 - 8 / 4 + 2 = 400.
      EXPECT_EQ(at(c.knobLeft, 400), knob) << c.value << "/" << c.max;
      EXPECT_EQ(at(c.knobLeft + 9, 407), knob) << c.value << "/" << c.max;
      EXPECT_NE(at(c.knobLeft + 10, 404), knob) << c.value << "/" << c.max;
    }
    EXPECT_EQ(at(100, 408), kNothing) << c.value << "/" << c.max;
    EXPECT_EQ(g->getClipWidth(), 800);
  }
}

}  // namespace
}  // namespace gametest
