// The hero's painter: the power glow over a power timer running down from
// 17, the costume looks at health 31 and 30, the standing-in-the-air
// picture, the overlays (not under the power flag; without their sprite),
// the hold meter before the swing meter, and in a cut-scene only the
// slider and the shadow.
#include "game/actors/ActorSupport.h"
#include "tests/support/game/PainterTestSupport.h"

namespace gametest {
namespace {

class HeroPainter : public PainterTest {
 protected:
  void SetUp() override {
    PainterTest::SetUp();
    cActor::powerFlag = 0;
    cActor::powerTimer = 0;
    cActor::heroMeterShown = 0;
    cActor::swingMeterHidden = 0;
    cGame::chosenCostume = 4;
    hero = makeHero(300, 200);
    hero->health = 100;
  }
  void TearDown() override {
    cActor::powerFlag = 0;
    cActor::heroMeterShown = 0;
    PainterTest::TearDown();
  }
  static int32_t row(int32_t costume, int32_t i) {
    return IntArray::get(actors::elementAs<IntArray>(cGame::costumeLooks, costume), i);
  }
  cActor* hero = nullptr;
};

TEST_F(HeroPainter, ThePowerGlowOverTheLastSecond) {
  cActor::powerFlag = 1;
  cGame::chosenCostume = 0;
  for (int32_t t = 17; t >= 0; --t) {
    cActor::powerTimer = t;
    // Another palette between frames: each frame sets its own.
    hero->sprite->sprite->setCurrentPalette(9);
    cActor::paintHero(hero);
    const bool glow = t > 15 || t % 4 == 2 || t % 4 == 3;
    EXPECT_EQ(palette(hero), glow ? 2 : row(0, 0)) << t;
  }
  // The glow keeps the mapping of the last normal frame.
  hero->sprite->sprite->applyModuleMapping(7);
  cActor::powerTimer = 20;
  cActor::paintHero(hero);
  EXPECT_EQ(mapping(hero), 7);
}

TEST_F(HeroPainter, TheCostumeLooksByHealth) {
  for (int32_t costume = 0; costume <= 4; ++costume) {
    for (int32_t health : {31, 30}) {
      cGame::chosenCostume = costume;
      hero->health = health;
      hero->sprite->sprite->applyModuleMapping(-1);
      cActor::paintHero(hero);
      const bool worn = health <= 30;
      EXPECT_EQ(palette(hero), row(costume, worn ? 2 : 0)) << costume << " " << health;
      EXPECT_EQ(mapping(hero), row(costume, worn ? 3 : 1)) << costume << " " << health;
    }
  }
  // With the table values: costume 1 keeps palette 6 and wears mapping 1.
  EXPECT_EQ(row(1, 0), 6);
  EXPECT_EQ(row(1, 3), 1);
}

TEST_F(HeroPainter, StandingStillInTheAirDrawsAnimation297) {
  struct Case {
    int32_t anim, vy;
    bool power;
    int32_t drawn;
  };
  const Case cases[] = {{5, 0, false, 297}, {5, 256, false, 5}, {5, -1, false, 5},
                        {5, 0, true, 5},    {6, 0, false, 6}};
  for (const Case& c : cases) {
    clear();
    hero->anim = c.anim;
    hero->vy = c.vy;
    cActor::powerFlag = c.power;
    cActor::powerTimer = 30;
    cActor::paintHero(hero);
    EXPECT_EQ(at(301, 201), shown(c.drawn, 0)) << c.anim << " " << c.vy << " " << c.power;
  }
}

TEST_F(HeroPainter, OverlaysOnlyWithoutThePowerFlag) {
  cSprite* slot36 = lookHandle(36, 40, 2, 3, 0x88);
  cSprite* slot24 = lookHandle(24, 150, 2, 3, 0xC8);
  slot36->loaded = 1;
  slot24->loaded = 1;
  struct Case {
    int32_t anim;
    bool power;
    int32_t overlaySlot, overlayAnim;  // -1: none
  };
  const Case cases[] = {{118, false, 36, 18}, {128, false, 36, 28}, {129, false, -1, 0},
                        {117, false, -1, 0},  {162, false, 24, 130}, {176, false, 24, 144},
                        {177, false, -1, 0},  {118, true, -1, 0},    {170, true, -1, 0}};
  for (const Case& c : cases) {
    clear();
    slot36->sprite->setCurrentPalette(2);
    slot24->sprite->setCurrentPalette(2);
    hero->anim = c.anim;
    cActor::powerFlag = c.power;
    cActor::powerTimer = 30;
    cActor::paintHero(hero);
    const uint32_t top = at(301, 201);
    if (c.overlaySlot < 0) {
      EXPECT_EQ(top, shown(c.anim, 0)) << c.anim << " " << c.power;
      continue;
    }
    EXPECT_EQ(top, shown(c.overlayAnim, 0, c.overlaySlot == 36 ? 0x88 : 0xC8)) << c.anim;
    cSprite* overlay = c.overlaySlot == 36 ? slot36 : slot24;
    EXPECT_EQ(overlay->sprite->getCurrentPalette(), 0) << c.anim;
  }
  // Without slot 36 (a level without the heavy soldier) the hero alone.
  ObjectArray::set(cGame::sprites, 36, nullptr);
  clear();
  hero->anim = 120;
  cActor::powerFlag = 0;
  cActor::paintHero(hero);
  EXPECT_EQ(at(301, 201), shown(120, 0));
  slot24->loaded = 0;
  clear();
  hero->anim = 165;
  cActor::paintHero(hero);
  EXPECT_EQ(at(301, 201), shown(165, 0));
}

TEST_F(HeroPainter, TheMetersAndTheSlider) {
  // The hold meter 166 above the hero; the swing meter 60 to the left of it
  // facing left, 60 to the right otherwise; the slider 30 above.
  struct Case {
    const char* what;
    int32_t anim;
    bool holdShown, swingHidden, facingLeft, cutscene;
    int32_t meterX;  // -1: no meter
    bool slider;
  };
  const Case cases[] = {
      {"the hold meter", 1, true, false, false, false, 300, false},
      {"the hold meter over the swing meter", 63, true, false, false, false, 300, false},
      {"the swing meter facing right", 62, false, false, false, false, 360, false},
      {"the swing meter facing left", 66, false, false, true, false, 240, false},
      {"the swing meter hidden", 64, false, true, false, false, -1, false},
      {"no meter in animation 67", 67, false, false, false, false, -1, false},
      {"the slider", 117, false, false, false, false, -1, true},
      {"the hold meter over the slider", 117, true, false, false, false, 300, false},
      {"a cut-scene: the slider only", 117, true, false, false, true, -1, true},
      {"a cut-scene: no swing meter", 62, false, false, false, true, -1, false},
  };
  for (const Case& c : cases) {
    clear();
    hero->anim = c.anim;
    hero->facing = c.facingLeft;
    hero->timer = 20;
    hero->value3 = 40;  // fill 27 of 55
    cActor::heroMeterShown = c.holdShown;
    cActor::heroMeter = 50;  // needle 5 right
    cActor::swingMeter = -30;  // needle 3 left
    cActor::swingMeterHidden = c.swingHidden;
    cutscene(c.cutscene);
    cActor::paintHero(hero);
    const bool anyMeter = drawnIn(200, 30, 420, 48);
    EXPECT_EQ(anyMeter, c.meterX >= 0) << c.what;
    if (c.meterX >= 0) {
      const int32_t needle = c.meterX + (c.holdShown ? 5 : -3);
      EXPECT_EQ(at(needle, 40), onScreen(0xFFFFFF)) << c.what;
    }
    EXPECT_EQ(drawnIn(300, 168, 356, 176), c.slider) << c.what;
  }
  // A slider without its full value is not drawn.
  clear();
  cutscene(false);
  cActor::heroMeterShown = 0;
  hero->anim = 117;
  hero->value3 = 0;
  cActor::paintHero(hero);
  EXPECT_FALSE(drawnIn(300, 168, 356, 176));
}

TEST_F(HeroPainter, TheShadowInACutsceneToo) {
  setMap(20, 12, 0);
  for (int32_t tx = 0; tx < 20; ++tx) setCell(tx, 9, 20);
  for (bool inCutscene : {false, true}) {
    fillCanvas(0xFFFFFF);
    cutscene(inCutscene);
    cActor::paintHero(hero);
    EXPECT_TRUE(drawnIn(280, 426, 320, 438, onScreen(0xFFFFFF))) << inCutscene;
  }
}

}  // namespace
}  // namespace gametest
