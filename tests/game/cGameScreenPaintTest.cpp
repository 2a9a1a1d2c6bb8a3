// The level-loading screen on the demo data, read back from the back
// buffer: the title band, the bar while the steps run, then the finished
// bar and the blinking prompt.
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "tests/support/game/LevelTestSupport.h"

namespace gametest {
namespace {

using ScreenPaintTest = LevelTest;

// Whether any pixel of the rectangle is not black (`highlighted`: is of the
// highlighted font's warm colours, red above blue).
bool inked(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool highlighted = false) {
  IntArray* px = IntArray::newArray((x1 - x0) * (y1 - y0));
  cGame::backBuffer->getRGB(px, 0, x1 - x0, x0, y0, x1 - x0, y1 - y0);
  for (int32_t i = 0; i < px->length; ++i) {
    const uint32_t p = static_cast<uint32_t>(IntArray::get(px, i)) & 0xFFFFFF;
    if (p == 0) continue;
    if (!highlighted || ((p >> 16) & 0xFF) > 0x80 + (p & 0xFF)) return true;
  }
  return false;
}

TEST_F(ScreenPaintTest, TheLoadingScreenShowsTheBarThenTheBlinkingPrompt) {
  startLevel(0);
  loadSteps();
  struct Case {
    const char* what;
    int32_t level, stateFrames;
    bool title, name, prompt;
  } cases[] = {
      {"level 0 while loading", 0, 40, true, true, false},
      {"level 0 loaded, the prompt on", 0, 90, true, true, true},
      {"level 0 loaded, the prompt off", 0, 95, true, true, false},
      {"the prologue: no level name", 7, 90, true, false, true},
      {"the arena: no title", 8, 90, false, true, true},
  };
  const int32_t level = cGame::level;
  for (const Case& c : cases) {
    cGame::level = c.level;
    cGame::stateFrames = c.stateFrames;
    cGame::drawLevelLoadingScreen();
    EXPECT_EQ(inked(0, 0, 400, 36, true), c.title) << c.what << ": the title";
    EXPECT_EQ(inked(200, 84, 600, 106, true), c.name) << c.what << ": the level name";
    EXPECT_EQ(inked(300, 443, 500, 470), c.prompt || c.stateFrames <= 87) << c.what << ": the prompt or caption";
    EXPECT_TRUE(inked(0, 400, 800, 416)) << c.what << ": the bar";
  }
  cGame::level = level;
}

}  // namespace
}  // namespace gametest
