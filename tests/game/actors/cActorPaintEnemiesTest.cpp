// The enemies' and bosses' painters: the soldier family's palette and
// mapping (armour above 700 of 1000, parameter 7's bit 0x10, the grabber's
// palette 2), the action hint's limits, the heavy soldier's hint and
// collapse overlay, the struggle, tug and push gauges, the boss bar, the
// rival boss's blinking clones and falling objects' shadows, the rival
// runner's bar (its clamp and cut-scene command 118) and the projectile's
// image.
#include "tests/support/game/PainterTestSupport.h"

namespace gametest {
namespace {

class EnemyPainters : public PainterTest {};

TEST_F(EnemyPainters, PaletteAndMappingByStateAndHealth) {
  struct Case {
    int32_t type, anim, health, param7;
    int32_t palette, mapping;
  };
  const Case cases[] = {
      {85, 1, 700, 0, 0, 0},     {85, 1, 701, 0, 0, 1},  {85, 10, 0, 0, 1, 1},
      {85, 1, 0, 0x10, 0, 1},    {85, 1, 0, 0x0F, 0, 0}, {85, 153, 0, 0, 1, 0},
      {85, 21, 0, 0, 1, 0},      {110, 1, 0, 0, 0, 1},   {110, 11, 0, 0, 1, 1},
      {86, 1, 701, 0x10, 0, 1},  {86, 1, 700, 0x10, 0, 0}, {86, 153, 0, 0, 0, 0},
      {86, 16, 0, 0, 1, 0},      {132, 1, 0, 0, 2, 0},   {132, 11, 701, 0, 1, 1},
      {132, 10, 0, 0, 1, 1},     {130, 110, 0, 0, 1, 1}, {130, 10, 0, 0, 0, 1},
      {130, 129, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    cActor* e = enemy(c.type, 300, 200, c.anim);
    e->health = c.health;
    setParam(e, 7, c.param7);
    cActor::paintByType(e);
    EXPECT_EQ(palette(e), c.palette) << c.type << " anim " << c.anim << " health " << c.health;
    EXPECT_EQ(mapping(e), c.mapping) << c.type << " anim " << c.anim << " health " << c.health;
  }
  // The armour threshold follows the difficulty's full health.
  IntArray::set(cActor::enemyMaxHealth, 1, 500);
  cGame::difficulty = 1;
  cActor* e = enemy(85, 300, 200, 1);
  e->health = 351;
  cActor::paintSoldier(e);
  EXPECT_EQ(mapping(e), 1);
}

TEST_F(EnemyPainters, TheActionHintNearTheHeroOnly) {
  struct Case {
    const char* what;
    int32_t dx, dy, anim, powerMode;
    bool cutscene, shown;
  };
  const Case cases[] = {
      {"close", 109, 47, 9, 0, false, true},
      {"close on the other side", -109, -47, 9, 0, false, true},
      {"110 away", 110, 0, 9, 0, false, false},
      {"48 below", 0, 48, 9, 0, false, false},
      {"another animation", 0, 0, 8, 0, false, false},
      {"a power mode", 0, 0, 9, 1, false, false},
      {"a cut-scene", 0, 0, 9, 0, true, false},
  };
  for (const Case& c : cases) {
    clear();
    cActor* hero = makeHero(400, 300);
    cActor* e = enemy(85, 400 + c.dx, 300 + c.dy, c.anim);
    cActor::heroPowerMode = c.powerMode;
    cutscene(c.cutscene);
    cActor::paintSoldier(e);
    EXPECT_EQ(iconAt(0, hero->x, hero->y - 163), c.shown) << c.what;
  }
}

TEST_F(EnemyPainters, HintIconsLoopWithTheFrameCounter) {
  makeHero(400, 300);
  cActor* e = enemy(85, 400, 300, 9);
  for (int32_t frames : {0, 1, 2, 3}) {
    clear();
    cGame::stateFrames = frames;
    cActor::paintSoldier(e);
    EXPECT_EQ(at(401, 138), shown(0, frames % 2, kIconTag)) << frames;
  }
}

TEST_F(EnemyPainters, TheHeavySoldiersHintAndCollapse) {
  struct Case {
    int32_t health;
    bool facingLeft;
    int32_t icon, iconX;  // -1: none
  };
  const Case cases[] = {{300, false, 17, 200}, {300, true, 14, 400}, {301, false, -1, 0},
                        {0, true, 14, 400}};
  for (const Case& c : cases) {
    clear();
    cActor* e = enemy(100, 300, 200, 4);
    e->health = c.health;
    e->facing = c.facingLeft;
    cActor::paintHeavySoldier(e);
    EXPECT_EQ(at(301, 201), shown(4, 0)) << c.health;
    EXPECT_EQ(iconAt(17, 200, 155), c.icon == 17) << c.health << c.facingLeft;
    EXPECT_EQ(iconAt(14, 400, 155), c.icon == 14) << c.health << c.facingLeft;
  }
  // The collapse: the body and animation 7 over it, flipped by switch 3 and
  // the facing; no hint.
  for (bool sw : {false, true}) {
    for (bool left : {false, true}) {
      clear();
      cActor* e = enemy(100, 300, 200, 6);
      e->health = 0;
      e->facing = left;
      BoolArray::set(e->switches, 3, sw);
      cActor::paintHeavySoldier(e);
      const bool mirrored = sw ? left : !left;
      // A mirrored 4 x 4 frame lies left of the paint position.
      EXPECT_EQ(at(mirrored ? 297 : 301, 201), shown(7, 0)) << sw << left;
      EXPECT_FALSE(drawnIn(100, 100, 250, 180)) << sw << left;
    }
  }
}

TEST_F(EnemyPainters, TheStruggleGauges) {
  // The weak soldier's gauge midway to the hero, 120 above (animation 75)
  // or 160 below (84); the patrol soldier's 80 above; the needle at
  // data * 10 / 10 pixels from the centre.
  struct Case {
    int32_t type, anim, dataIndex, value, gaugeY;
  };
  const Case cases[] = {{86, 75, 2, 7, 200 - 120}, {86, 84, 2, -5, 200 + 160},
                        {130, 125, 5, 3, 200 - 80}, {130, 145, 5, 0, 200 - 80},
                        {86, 1, 2, 7, -1},         {130, 75, 5, 7, -1}};
  for (const Case& c : cases) {
    clear();
    makeHero(101, 200);
    cActor* e = enemy(c.type, 300, 200, c.anim);
    IntArray::set(e->data, c.dataIndex, c.value);
    cActor::paintByType(e);
    const int32_t mid = 300 - (300 - 101) / 2;  // 201: the halving truncates
    if (c.gaugeY < 0) {
      EXPECT_FALSE(drawnIn(0, 0, 800, 190)) << c.type << " " << c.anim;
      continue;
    }
    EXPECT_EQ(at(mid + c.value, c.gaugeY + 5), onScreen(0xFFFFFF)) << c.type << " " << c.anim;
    EXPECT_TRUE(drawnIn(mid - 36, c.gaugeY, mid - 30, c.gaugeY + 10)) << c.type;
    EXPECT_FALSE(drawnIn(mid + 38, c.gaugeY, mid + 50, c.gaugeY + 10)) << c.type;
  }
}

TEST_F(EnemyPainters, TheEliteSoldiersGaugesAndHints) {
  // Animation 15: a vertical gauge 200 right of it with icon 67 by the
  // hero; animation 20: a horizontal one 40 left and 265 up, icon 66 between
  // the hero's left edge and its right edge. The mash needle: meter x 20 at
  // or below 0, x 10 above.
  for (bool inCutscene : {false, true}) {
    clear();
    cActor* hero = makeHero(300, 400);
    cActor* e = enemy(136, 500, 400, 15);
    cActor::mashMeter = -2;  // needle -40: 4 pixels up
    cutscene(inCutscene);
    cActor::paintEliteSoldier(e);
    EXPECT_EQ(at(501, 401), shown(15, 0));
    EXPECT_EQ(drawnIn(700, 330 - 60, 710, 330 + 60), !inCutscene);
    EXPECT_EQ(iconAt(67, hero->x + 30, hero->y - 145), !inCutscene);
  }
  clear();
  cutscene(false);
  cActor* hero = makeHero(300, 400);
  cActor* e = enemy(136, 500, 400, 20);
  cActor::mashMeter = 3;  // needle 30: 3 pixels right
  cActor::paintEliteSoldier(e);
  EXPECT_EQ(at(460 + 3, 135 + 5), onScreen(0xFFFFFF));
  const int32_t mx = (IntArray::get(hero->collisionBox, 0) + 502 - 5) >> 1;
  EXPECT_TRUE(iconAt(66, mx, hero->y - 313));
}

TEST_F(EnemyPainters, TheRivalBossGauges) {
  cGame::level = 6;
  // The push gauge: 150 right of it facing left, 160 left of it facing right.
  for (bool left : {true, false}) {
    clear();
    makeHero(300, 300);
    cActor* rival = enemy(118, 400, 300, 21);
    rival->facing = left;
    rival->aiState = 1;
    cActor::paintByType(rival);
    const int32_t gx = left ? 550 : 240;
    EXPECT_TRUE(drawnIn(gx, 300 - 50, gx + 10, 300 + 50)) << left;
    const int32_t other = left ? 240 : 550;
    EXPECT_FALSE(drawnIn(other, 300 - 50, other + 10, 300 + 50)) << left;
    EXPECT_TRUE(iconAt(66, left ? 630 : 170, 300)) << left;
  }
  // No gauge while the hero is in animation 186 or 293, in aiState 500 or
  // during a cut-scene; the tug of war in aiState 110 even then.
  struct Case {
    const char* what;
    int32_t anim, aiState, heroAnim;
    bool cutscene, gauge;
  };
  const Case cases[] = {
      {"the tug", 18, 1, 1, false, true},
      {"the tug in a cut-scene", 18, 1, 1, true, false},
      {"aiState 110 in a cut-scene", 1, 110, 1, true, true},
      {"the tug in aiState 500", 18, 500, 1, false, false},
      {"the hero in 186", 18, 1, 186, false, false},
      {"the hero in 293", 18, 110, 293, false, false},
  };
  for (const Case& c : cases) {
    clear();
    cActor* hero = makeHero(300, 300);
    hero->anim = c.heroAnim;
    cActor* rival = enemy(118, 400, 300, c.anim);
    rival->aiState = c.aiState;
    rival->facing = true;
    cActor::mashMeter = 1;  // the needle 10: one pixel right when facing left
    cutscene(c.cutscene);
    cActor::paintRivalBoss(rival);
    const int32_t mx = (398 + 302) / 2;
    EXPECT_EQ(at(mx + 1, 155), c.gauge ? onScreen(0xFFFFFF) : kNothing) << c.what;
  }
}

TEST_F(EnemyPainters, TheBossBarIsSetWhileABossLives) {
  struct Case {
    int32_t type, level, aiState, health;
    bool set;
  };
  const Case cases[] = {{119, 0, 1, 1, true},   {119, 0, 0, 100, false}, {119, 0, 3, 0, false},
                        {118, 6, 1, 1, true},   {118, 6, 0, 50, false},  {118, 6, 2, -1, false},
                        {118, 3, 1, 50, false}};
  for (const Case& c : cases) {
    cGame::bossBarActor = nullptr;
    cGame::level = c.level;
    cActor* boss = enemy(c.type, 300, 200, 1);
    boss->aiState = c.aiState;
    boss->health = c.health;
    cActor::paintByType(boss);
    EXPECT_EQ(cGame::bossBarActor.get() == boss, c.set) << c.type << " " << c.aiState;
  }
  // Set again on every frame while the boss lives, once the HUD has
  // cleared it; a boss that died sets it no more.
  cGame::level = 0;
  cActor* boss = enemy(119, 300, 200, 1);
  boss->aiState = 1;
  boss->health = 5;
  for (int32_t health : {5, 1, 0}) {
    cGame::bossBarActor = nullptr;
    boss->health = health;
    cActor::paintByType(boss);
    EXPECT_EQ(cGame::bossBarActor.get() == boss, health > 0) << health;
  }
}

TEST_F(EnemyPainters, TheRivalBossesClonesBlinkButStillAnimate) {
  cGame::level = 6;
  cSprite* look = lookHandle();
  for (int32_t frames : {2, 3}) {
    for (int32_t cloneState : {40, 10, 7}) {
      clear();
      makeHero(100, 100);
      cActor* rival = enemy(118, 400, 300, 1, look);
      rival->aiState = 3;
      rival->health = 100;
      cActor* clone = enemy(118, 200, 300, 3, look);
      clone->aiState = cloneState;
      clone->facing = true;
      setRef(rival, 1, clone);
      cGame::stateFrames = frames;
      cActor::paintRivalBoss(rival);
      const bool shown = cloneState == 7 || frames % 2 == 1;
      // A mirrored frame lies left of its position.
      EXPECT_EQ(at(197, 301), shown ? gametest::PaintTest::shown(3, 0) : kNothing)
          << frames << " " << cloneState;
      EXPECT_EQ(clone->frame, 1) << frames << " " << cloneState;
      // The clones' palette 1 is given back.
      EXPECT_EQ(look->sprite->getCurrentPalette(), 0);
    }
  }
  // A clone in aiState 0 is neither painted nor stepped.
  clear();
  cActor* rival = enemy(118, 400, 300, 1, look);
  rival->aiState = 3;
  rival->health = 100;
  cActor* clone = enemy(118, 200, 300, 3, look);
  setRef(rival, 2, clone);
  cActor::paintRivalBoss(rival);
  EXPECT_EQ(clone->frame, 0);
  EXPECT_EQ(at(197, 301), kNothing);
}

TEST_F(EnemyPainters, TheFallingObjectsShadowsAndTheirEnd) {
  cGame::level = 6;
  setMap(20, 12, 0);
  for (int32_t tx = 0; tx < 20; ++tx) setCell(tx, 9, 20);  // ground at row 9: y 432
  struct Case {
    const char* what;
    int32_t platformAnim;  // -1: no crumbling platform
    int32_t rivalAnim;
    bool shadow;
  };
  const Case cases[] = {{"no platform", -1, 1, true},
                        {"a crumbling platform", 1, 1, false},
                        {"a crumbled platform (animation 5)", 5, 1, true},
                        {"the rival in animation 2", -1, 2, false}};
  for (const Case& c : cases) {
    fillCanvas(0xFFFFFF);
    cGame::actors = ObjectArray::newArray(4);
    cGame::actorCount = 0;
    if (c.platformAnim >= 0) {
      ObjectArray::set(cGame::actors, 0, enemy(98, 2000, 100, c.platformAnim));
      cGame::actorCount = 1;
    }
    makeHero(100, 100);
    cActor* rival = enemy(118, 400, 100, c.rivalAnim);
    rival->aiState = 3;
    rival->health = 100;
    cActor* rock = enemy(61, 240, 200, 1);
    rock->aiState = 1;
    setRef(rival, 3, rock);
    cActor::paintRivalBoss(rival);
    EXPECT_EQ(at(241, 201), shown(1, 0)) << c.what;
    EXPECT_EQ(rock->frame, 1) << c.what;
    EXPECT_EQ(drawnIn(220, 426, 260, 438, onScreen(0xFFFFFF)), c.shadow) << c.what;
  }
  // The first empty entry ends the objects.
  fillCanvas(0xFFFFFF);
  cGame::actorCount = 0;
  cActor* rival = enemy(118, 400, 100, 1);
  rival->aiState = 3;
  rival->health = 100;
  cActor* late = enemy(61, 600, 200, 1);
  late->aiState = 1;
  setRef(rival, 5, late);
  cActor::paintRivalBoss(rival);
  EXPECT_EQ(late->frame, 0);
}

TEST_F(EnemyPainters, TheRivalBossesFinisherHints) {
  cGame::level = 6;
  struct Case {
    const char* what;
    bool onGround;
    int32_t aiState, timer;
    bool flash;
    int32_t heroAnim, icon;
  };
  const Case cases[] = {
      {"the finisher", true, 51, 45, false, 1, 5},
      {"too late", true, 51, 46, false, 1, -1},
      {"in the air", false, 51, 0, false, 1, -1},
      {"a screen flash", true, 51, 0, false, 1, 5},
      {"a screen flash on", true, 51, 0, true, 1, -1},
      {"the hero in 267", false, 3, 0, false, 267, 74},
      {"the hero in 268", false, 3, 0, false, 268, 74},
  };
  for (const Case& c : cases) {
    clear();
    cActor* hero = makeHero(200, 300);
    hero->onGround = c.onGround;
    hero->anim = c.heroAnim;
    cActor::rivalFinisherTimer = c.timer;
    cGame::screenFlash = c.flash;
    cActor* rival = enemy(118, 500, 300, 1);
    rival->aiState = c.aiState;
    rival->health = 10;
    cActor::paintRivalBoss(rival);
    EXPECT_EQ(iconAt(5, 200, 120), c.icon == 5) << c.what;
    EXPECT_EQ(iconAt(74, 200, 120), c.icon == 74) << c.what;
  }
  cGame::screenFlash = false;
}

TEST_F(EnemyPainters, TheRivalRunnersBar) {
  struct Case {
    const char* what;
    int32_t y, health, aiState;
    bool barShown, cutscene, freeze;
    int32_t top, red;  // top -1: no bar
  };
  const Case cases[] = {
      {"full", 300, 200, 0, true, false, false, 150, 68},
      {"half", 300, 100, 0, true, false, false, 150, 34},
      {"near the bottom: clamped", 700, 200, 0, true, false, false, 472, 68},
      {"the bar switched off", 300, 200, 0, false, false, false, -1, 0},
      {"aiState 500", 300, 200, 500, true, false, false, -1, 0},
      {"a cut-scene", 300, 200, 0, true, true, false, 150, 68},
      {"a frozen cut-scene", 300, 200, 0, true, true, true, -1, 0},
  };
  for (const Case& c : cases) {
    clear();
    cGame::level = 3;
    cActor* rival = enemy(118, 400, c.y, 1);
    rival->health = c.health;
    rival->aiState = c.aiState;
    cActor::rivalBarShown = c.barShown;
    cutscene(c.cutscene);
    cGame::cutsceneFreeze = c.freeze;
    cActor::paintByType(rival);
    if (c.top < 0) {
      EXPECT_FALSE(drawnIn(360, 0, 440, c.y)) << c.what;
      continue;
    }
    EXPECT_EQ(at(365, c.top), onScreen(0x000000)) << c.what;
    EXPECT_EQ(countInRow(c.top + 3, 360, 440, onScreen(0xFF0000)), c.red) << c.what;
    EXPECT_EQ(countInRow(c.top + 3, 360, 440, onScreen(0xFFFFFF)), 68 - c.red) << c.what;
  }
  cGame::cutsceneFreeze = 0;
  cutscene(false);
  // Cut-scene command 118 switches the bar off (argument 1) and on (0).
  ByteArray* track = ByteArray::newArray(4);
  ByteArray::set(track, 0, 1);
  cGame::runCutsceneCommand(118, track, 0, 5, 5, nullptr);
  EXPECT_EQ(cActor::rivalBarShown, 0);
  clear();
  cActor* rival = enemy(118, 400, 300, 1);
  rival->health = 200;
  cActor::paintRivalRunner(rival);
  EXPECT_EQ(countInRow(153, 360, 440, onScreen(0xFF0000)), 0);
  ByteArray::set(track, 0, 0);
  cGame::runCutsceneCommand(118, track, 0, 5, 5, nullptr);
  cActor::paintRivalRunner(rival);
  EXPECT_EQ(countInRow(153, 360, 440, onScreen(0xFF0000)), 68);
}

TEST_F(EnemyPainters, TheBossesAuraSatellitesAndDrivenActor) {
  struct Case {
    int32_t anim, frame;
    bool ended;
    int32_t aura;  // -1 none
    bool satellites;
    int32_t palette;
  };
  // The boss steps first, then looks at its frame: from frame 5 it is at 6
  // (gathering), from 6 at 7, and from its last frame 7 it wraps to 0 with
  // the animation ended.
  const Case cases[] = {{2, 0, false, 17, true, 0},  {18, 0, false, 17, true, 0},
                        {9, 0, false, -1, true, 0},  {15, 0, false, -1, true, 0},
                        {4, 0, false, 16, true, 1},  {7, 5, false, 16, false, 0},
                        {7, 6, false, 16, true, 0},  {7, 7, false, 16, true, 0}};
  for (const Case& c : cases) {
    clear();
    // The auras (animations 16 and 17) are 8 x 8: they show round the body.
    std::vector<MarkerSize> auraSizes;
    for (int32_t f = 0; f < 8; ++f) auraSizes.insert(auraSizes.end(), {{16, f, 8, 8}, {17, f, 8, 8}});
    cActor* boss = enemy(119, 300, 200, c.anim, lookHandle(-1, 20, 8, 10, 0x08, auraSizes));
    boss->frame = c.frame;
    boss->animEnded = c.ended;
    boss->aiState = 1;
    boss->health = 10;
    // Park the boss's own frame where the aura does not cover it.
    cActor* satellite = enemy(119, 500, 200, 3);
    satellite->aiState = 1;
    cActor* resting = enemy(119, 550, 200, 3);
    setRef(boss, 0, satellite);
    setRef(boss, 11, resting);
    cActor* driven = enemy(118, 600, 200, 3);
    setRef(boss, 12, driven);
    cActor::paintByType(boss);
    EXPECT_EQ(palette(boss), c.palette) << c.anim;
    const uint32_t aura = at(306, 206);
    if (c.aura < 0)
      EXPECT_EQ(aura, kNothing) << c.anim;
    else
      EXPECT_TRUE(aura == shown(c.aura, 0) || aura == shown(c.aura, 1)) << c.anim;
    EXPECT_EQ(at(501, 201) == shown(3, 0), c.satellites) << c.anim << " " << c.frame;
    EXPECT_EQ(satellite->frame, c.satellites ? 1 : 0) << c.anim << " " << c.frame;
    EXPECT_EQ(resting->frame, 0);
    EXPECT_EQ(at(551, 201), kNothing);
    EXPECT_EQ(at(601, 201), shown(3, 0)) << c.anim;
    EXPECT_EQ(driven->frame, 1);
  }
  // Frozen animations: everything drawn, nothing stepped.
  clear();
  cGame::freezeAnimations = true;
  cActor* boss = enemy(119, 300, 200, 1);
  boss->aiState = 1;
  boss->health = 10;
  cActor* satellite = enemy(119, 500, 200, 3);
  satellite->aiState = 1;
  setRef(boss, 0, satellite);
  cActor::paintByType(boss);
  EXPECT_EQ(at(501, 201), shown(3, 0));
  EXPECT_EQ(satellite->frame, 0);
  EXPECT_EQ(boss->frame, 0);
  cGame::freezeAnimations = false;
}

TEST_F(EnemyPainters, TheProjectilesImage) {
  IntArray* heroImage = IntArray::newArray(6);
  IntArray* enemyImage = IntArray::newArray(6);
  for (int32_t i = 0; i < 6; ++i) {
    IntArray::set(heroImage, i, static_cast<int32_t>(0xFF00F800u));
    IntArray::set(enemyImage, i, static_cast<int32_t>(0xFFF80000u));
  }
  cActor::heroProjectileImage = heroImage;
  cActor::enemyProjectileImage = enemyImage;
  for (int32_t state : {4, 1}) {
    clear();
    cActor* p = enemy(-2, 300, 200, 1);
    p->aiState = state;
    const int32_t d[] = {0, 0, 0, 0, -3, -1, 3, 2};
    for (int32_t i = 0; i < 8; ++i) IntArray::set(p->data, i, d[i]);
    cGame::cameraX = 100;
    cActor::paintByType(p);
    const uint32_t c = onScreen(state == 4 ? 0x00F800 : 0xF80000);
    EXPECT_EQ(at(197, 199), c) << state;
    EXPECT_EQ(at(199, 200), c) << state;
    EXPECT_EQ(at(200, 200), kNothing) << state;
    EXPECT_EQ(at(197, 201), kNothing) << state;
    EXPECT_EQ(p->frame, 0) << state;  // the projectile does not animate
  }
  cGame::cameraX = 0;
  // No image yet: nothing.
  clear();
  cActor::enemyProjectileImage = nullptr;
  cActor* p = enemy(-2, 300, 200, 1);
  IntArray::set(p->data, 6, 3);
  IntArray::set(p->data, 7, 2);
  cActor::paintByType(p);
  EXPECT_FALSE(anythingDrawn());
  cActor::heroProjectileImage = nullptr;
}

TEST_F(EnemyPainters, AHintIconWithoutFramesDrawsNothing) {
  // Sprite 4 without animation 66, and with an empty animation 0.
  kit::Sprite s;
  s.addAnimation({});
  cSprite* bare = newObject<cSprite>();
  bare->sprite = spriteFrom(kit::writeSprite(s));
  ObjectArray::set(cGame::sprites, 4, bare);
  makeHero(400, 300);
  cActor* soldier = enemy(85, 400, 300, 9);
  cActor* elite = enemy(136, 500, 300, 15);
  cActor::paintSoldier(soldier);
  cActor::paintEliteSoldier(elite);
  EXPECT_EQ(at(401, 301), shown(9, 0));
  EXPECT_FALSE(drawnIn(380, 100, 460, 200));  // where icons 0 and 67 would be
  EXPECT_TRUE(drawnIn(700, 170, 710, 290));   // the elite's gauge all the same
}

}  // namespace
}  // namespace gametest
