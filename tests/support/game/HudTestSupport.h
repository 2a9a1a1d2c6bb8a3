// The HUD and touch-control tests: the painting tests' canvas with a HUD
// sprite whose animations 20-25 are bars of colours of their own at known
// places, the touch controls' sprite in slot 29 (a marker frame per
// control frame), the loading bar's sprite and a hero.
#pragma once

#include <vector>

#include "kit/Sprite.h"
#include "tests/support/game/PaintTestSupport.h"

namespace gametest {

// Where the HUD sprite's bars are, and their colours.
struct HudLayout {
  static constexpr int32_t kHealthX = 100, kHealthY = 10;  // 52 x 4 (animations 21, 22)
  static constexpr int32_t kPowerX = 100, kPowerY = 30;    // W x 4 (animation 23)
  static constexpr int32_t kFlashX = 100, kFlashY = 40;    // W x 4 (animation 24)
  static constexpr int32_t kFrameX = 100, kFrameY = 50;    // 4 x 4 (animation 25)
  static constexpr int32_t kPanelX = 700, kPanelY = 10;    // 4 x 4 (animation 20)
  static constexpr uint32_t kHealth = 0x00F800, kLowHealth = 0xF80000, kPower = 0x0000F8,
                            kFlash = 0xF8F800, kFrame = 0x00F8F8, kPanel = 0x808080;
};

// The HUD sprite: animations 0-25, the HUD's own at the layout's places;
// the power bar (and its flash) `gaugeWidth` pixels wide.
inline std::vector<uint8_t> hudSpriteBytes(int32_t gaugeWidth) {
  using L = HudLayout;
  kit::Sprite s;
  s.flags = kit::Sprite::kMeasureBounds | kit::Sprite::kWideFrames;
  const auto rect = [&](uint32_t colour, int32_t w, int32_t h) {
    s.modules.push_back(kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF000000u | colour, w, h));
    return static_cast<int32_t>(s.modules.size()) - 1;
  };
  const int32_t blank = s.addFrame({{rect(0x000000, 1, 1), 790, 470}});
  for (int32_t a = 0; a < 20; ++a) s.addAnimation({{blank, 1}});
  const int32_t panel = s.addFrame({{rect(L::kPanel, 4, 4), L::kPanelX, L::kPanelY}});
  const int32_t health = s.addFrame({{rect(L::kHealth, 52, 4), L::kHealthX, L::kHealthY}});
  const int32_t low = s.addFrame({{rect(L::kLowHealth, 52, 4), L::kHealthX, L::kHealthY}});
  const int32_t power = s.addFrame({{rect(L::kPower, gaugeWidth, 4), L::kPowerX, L::kPowerY}});
  const int32_t flash = s.addFrame({{rect(L::kFlash, gaugeWidth, 4), L::kFlashX, L::kFlashY}});
  const int32_t frame = s.addFrame({{rect(L::kFrame, 4, 4), L::kFrameX, L::kFrameY}});
  for (int32_t f : {panel, health, low, power, flash, frame}) s.addAnimation({{f, 1}});
  return kit::writeSprite(s);
}

class HudTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    useGauge(31);
    hero = actor(0, 1);
    hero->health = 52;
    cGame::player = hero;
    cGame::displayedHealth = 52;
    cGame::endCountdown = 0;
    cGame::fadeFrames = 0;
    cGame::powerGaugeShown = 1;
    cGame::powerGauge = 31;
    cGame::powerGaugeBlink = 0;
    cActor::powerActive = 0;
    cGame::bossBarActor = nullptr;
  }
  void TearDown() override {
    cGame::player = nullptr;
    PaintTest::TearDown();
  }
  void useGauge(int32_t width) {
    cSprite* h = newObject<cSprite>();
    h->sprite = spriteFrom(hudSpriteBytes(width));
    cGame::hudSprite = h;
  }
  // The pixels of colour c in the bar's row from its left end.
  int32_t barPixels(int32_t x, int32_t y, uint32_t c) {
    return countInRow(y + 1, x, x + 60, onScreen(c));
  }

  cActor* hero = nullptr;
};

}  // namespace gametest
