// Actor painting: the visibility rules with the slow-down and the
// always-active frame-box test; the never-painted flag; every per-type row
// (with unloaded handles); the scale easing; the perspective and the
// shadows of auto-scroll levels, the pursuer's cap and warning; stopped
// animations, the pickup's size and the runner's costume; the ground
// shadow's ledges, slopes and platforms; the health bar; the keyed pixel
// read. Pixels of marker sprites tell what was painted where.
#include "tests/support/game/PaintTestSupport.h"

namespace gametest {
namespace {

class ActorPaintTest : public PaintTest {
 protected:
  // The marker frame painted with its top-left corner at screen (x, y),
  // or kNothing.
  uint32_t paintedAt(int32_t x, int32_t y) { return at(x + 1, y + 1); }
};

TEST_F(ActorPaintTest, TheVisibilityRulesAndTheSlowDown) {
  // Where the actor is: near the view and in it; far from the view (the
  // activity test answers "not in view" without a box update); on the
  // screen but outside a small view rectangle (its frame box misses it).
  enum Where { kIn, kFar, kOffRect };
  struct Case {
    const char* what;
    int32_t type, flags;
    Where where;
    bool shaftFall, autoScroll;
    int32_t strobePeriod, stateFrames;
    bool painted;
    int32_t frameAfter;
  };
  const Case cases[] = {
      {"in view", 39, 0, kIn, false, false, 0, 0, true, 1},
      {"out of view", 39, 0, kFar, false, false, 0, 0, false, 1},
      {"out of view, held by the slow-down", 39, 0, kFar, false, false, 3, 1, false, 0},
      {"out of view, a slow-down step frame", 39, 0, kFar, false, false, 3, 6, false, 1},
      {"an icon is exempt from the slow-down", 7, 0, kFar, false, false, 3, 1, false, 1},
      {"in view, held by the slow-down", 39, 0, kIn, false, false, 3, 2, true, 0},
      {"always active in view", 39, 0x10, kIn, false, false, 0, 0, true, 1},
      {"always active off the view: the plain step", 39, 0x10, kOffRect, false, false, 3, 2,
       false, 1},
      {"always active off the view in the shaft fall", 39, 0x10, kOffRect, true, false, 0, 0, true,
       1},
      {"always active on an auto-scroll level", 39, 0x10, kOffRect, false, true, 0, 0, true, 1},
      {"hidden", 39, 0x30, kIn, false, false, 0, 0, false, 0},
      {"never painted, unseen", 39, 0x90, kOffRect, true, false, 0, 0, false, 1},
  };
  for (const Case& c : cases) {
    clear();
    autoScroll(c.autoScroll);
    cGame::scrollPos = 0;
    cGame::shaftFall = c.shaftFall;
    cActor::strobeActive = c.strobePeriod ? 1 : 0;
    cActor::strobePeriod = c.strobePeriod;
    cGame::stateFrames = c.stateFrames;
    setView(0, 0, c.where == kOffRect ? 50 : 799, c.where == kOffRect ? 50 : 479);
    const int32_t x = c.where == kFar ? 3000 : 100;
    cActor* a = painted(c.type, x, 100, 1, c.flags);
    cActor::paint(a);
    EXPECT_EQ(paintedAt(100, 100), c.painted ? shown(1, 0) : kNothing) << c.what;
    if (!c.painted) {
      EXPECT_FALSE(anythingDrawn()) << c.what;
    }
    EXPECT_EQ(a->frame, c.frameAfter) << c.what;
  }
}

TEST_F(ActorPaintTest, ASeenActorLosesTheNeverPaintedFlag) {
  const struct {
    int32_t type;
    bool cleared;
  } cases[] = {{39, true}, {20, true}, {1, false}, {2, false}, {4, false}, {105, false}};
  for (const auto& c : cases) {
    cActor* a = painted(c.type, 100, 100, 1, 0x80);
    cActor::paint(a);
    EXPECT_EQ((a->flags & 0x80) == 0, c.cleared) << c.type;
  }
}

TEST_F(ActorPaintTest, EveryTypeRow) {
  cGame::cameraX = 100;
  cGame::cameraY = 50;
  setView(100, 50, 899, 529);
  struct Case {
    int32_t type, level;
    bool loaded;
    std::vector<std::string> calls;  // besides the sprite's
    bool drawn, animates;
    int32_t shows = 1;  // the animation drawn
  };
  using S = std::vector<std::string>;
  const Case cases[] = {
      {0, 0, true, S{}, true, true},
      {-2, 0, true, S{}, false, false},  // no image yet
      {81, 0, true, S{}, true, true},
      {83, 0, true, S{}, true, true},
      {83, 0, false, S{}, false, true},
      {85, 0, true, S{}, true, true},
      {110, 0, true, S{}, true, true},
      {86, 0, true, S{}, true, true},
      {87, 0, true, S{}, false, false},
      {100, 0, true, S{}, true, true},
      {101, 0, true, S{}, true, true, 0},  // variant 0 shows animation 0
      {106, 0, true, S{}, true, true},
      {106, 0, false, S{}, true, true},
      {109, 0, true, S{}, false, true},  // a rope at rest (state 0) draws nothing
      {118, 6, true, S{}, true, true},
      {118, 3, true, S{}, true, true},
      {119, 0, true, S{}, true, true},  // the boss steps itself
      {130, 0, true, S{}, true, true},
      {131, 0, true, S{}, true, true},
      {132, 0, true, S{}, true, true},
      {135, 0, true, S{}, true, true},
      {136, 0, true, S{}, true, true},
      {138, 0, true, S{}, true, true},
      {140, 0, true, S{}, true, true},
      {140, 0, false, S{}, false, true},
      {148, 0, true, S{}, true, true},
      {148, 0, false, S{}, true, true},
      {65, 0, true, S{}, true, true},
      {65, 0, false, S{}, false, true},
      {150, 0, true, S{}, true, true},
      {150, 0, false, S{}, false, true},
  };
  for (const Case& c : cases) {
    clear();
    cGame::level = c.level;
    cActor* a = painted(c.type, 200, 150);
    a->anim = 1;
    a->sprite->loaded = c.loaded ? 1 : 0;
    const std::vector<std::string> calls = callsOf([&] { cActor::paintByType(a); });
    EXPECT_EQ(calls, c.calls) << c.type << " loaded " << c.loaded;
    EXPECT_EQ(paintedAt(100, 100), c.drawn ? shown(c.shows, 0) : kNothing)
        << c.type << " loaded " << c.loaded;
    EXPECT_EQ(a->frame, c.animates ? 1 : 0) << c.type << " loaded " << c.loaded;
  }
  // A lift whose frame box is off the view neither draws nor animates; the
  // never-painted flag draws nothing but the step still runs.
  clear();
  cActor* lift = painted(83, 200, 150);
  lift->frameBox = newBox(0, 0, 10, 10);
  cActor::paintByType(lift);
  EXPECT_FALSE(anythingDrawn());
  EXPECT_EQ(lift->frame, 0);
  cActor* counter = painted(148, 200, 150, 1, 0x80);
  cActor::paintByType(counter);
  EXPECT_FALSE(anythingDrawn());
  EXPECT_EQ(counter->frame, 1);
}

TEST_F(ActorPaintTest, PaintSendsTypesToTheirRowsAndPreparesTheOthers) {
  // Types at or below 0, 65 and from 81 go to the per-type rows: the
  // hero's painter gives it the worn look of no costume (mapping 1), the
  // soldier's its unarmoured mapping 0; the common painter maps nothing.
  cGame::chosenCostume = 4;
  const struct {
    int32_t type, mapping;
  } rows[] = {{0, 1}, {85, 0}, {39, -1}};
  for (const auto& r : rows) {
    cActor* a = painted(r.type, 100, 100, 1, 0x10);
    cActor::paint(a);
    EXPECT_EQ(a->sprite->sprite->getCurrentMapping(), r.mapping) << r.type;
  }
  // The effect that is the hero's child takes palette 1 in animation 0; a
  // platform in mode 2 takes palette 1; the scaled types take the actor's
  // scale into the handle.
  cActor* hero = actor(0, 1);
  cGame::player = hero;
  cActor* effect = painted(3, 100, 100, 0, 0x10);
  hero->child = effect;
  cActor::paint(effect);
  cActor* platform = painted(47, 100, 100, 0, 0x10);
  platform->platformMode = 2;
  cActor::paint(platform);
  if (effect->sprite->sprite->paletteCount > 1) {
    EXPECT_EQ(effect->sprite->sprite->getCurrentPalette(), 1);
    EXPECT_EQ(platform->sprite->sprite->getCurrentPalette(), 1);
  }
  for (int32_t type : {15, 37, 41, 54}) {
    cActor* a = painted(type, 100, 100, 1, 0x10);
    a->scale = 70;
    a->targetScale = 0;
    cActor::paint(a);
    EXPECT_EQ(a->sprite->scaleX, 70) << type;
    EXPECT_EQ(a->sprite->scaleY, 70) << type;
  }
  // The power point's icon stays unseen and still until the point is ready.
  for (bool ready : {false, true}) {
    clear();
    cActor::powerPointReady = ready;
    cActor* icon = painted(7, 100, 100, 20, 0x10);
    icon->anim = 76;
    icon->sprite = markerHandle(-1, 80, 2);
    cActor::paint(icon);
    EXPECT_EQ(paintedAt(100, 100), ready ? shown(76, 0) : kNothing) << ready;
    EXPECT_EQ(icon->frame, ready ? 1 : 0) << ready;
  }
  cGame::player = nullptr;
}

TEST_F(ActorPaintTest, TheScaleEasesByHalves) {
  struct Case {
    int32_t from, target;
    std::vector<int32_t> steps;
  };
  const Case cases[] = {
      {100, 50, {75, 62, 56, 53, 50, 50}},
      {50, 100, {75, 87, 93, 96, 98, 100}},
      {100, 0, {100, 100}},  // no target: left alone
      {99, 100, {100}},
  };
  for (const Case& c : cases) {
    cActor* a = painted(39, 100, 100);
    a->scale = c.from;
    a->targetScale = c.target;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      cActor::paintSprite(a, 0, 0);
      EXPECT_EQ(a->scale, c.steps[i]) << c.from << "->" << c.target << " step " << i;
      if (c.target != 0) {
        EXPECT_EQ(a->sprite->scaleX, c.steps[i]);
      }
    }
  }
}

TEST_F(ActorPaintTest, ThePerspectiveOfAutoScrollLevels) {
  autoScroll(true);
  cGame::scrollPos = 500 << 8;
  struct Case {
    int32_t type, d;
    bool narrow;
    int32_t scale, px, py;
  };
  // Anchor (400, 246); the actor at x 500, y 0. e: d -10 206, -50 42,
  // -100 22, -200 12.
  const Case cases[] = {
      {20, -100, false, 22, 444, 313},  {19, -100, false, 88, 444, 313},
      {29, -100, false, 220, 444, 313}, {63, -100, false, 44, 444, 313},
      {61, -100, false, 110, 444, 313}, {54, -100, false, 88, 444, 313},
      {61, -10, false, 199, 812, 880},  {61, -10, true, 139, 812, 880},
      {61, -50, false, 199, 484, 375},  {61, -50, true, 139, 484, 375},
      {61, -200, false, 60, 424, 282},  {37, -200, false, 48, 424, 282},
      {39, -100, false, 100, 500, 0},   // not a perspective type
      {20, 0, false, 100, 500, 0},      // at the scroll position: drawn as it stands
  };
  for (const Case& c : cases) {
    clear();
    cGame::narrowDepthWindow = c.narrow;
    cActor* a = painted(c.type, 500, 0, 1);
    a->z = 500 + c.d;
    cActor::paintSprite(a, 0, 0);
    EXPECT_EQ(a->targetScale, c.scale) << c.type << " at " << c.d;
    EXPECT_EQ(a->scale, c.scale) << c.type << " at " << c.d;
    EXPECT_EQ(a->sprite->scaleY, c.scale) << c.type << " at " << c.d;
    if (c.px < 796 && c.py < 476) {
      // Pickups and the runner's obstacles pick their pre-shrunk animation.
      const int32_t anim = cActor::getScaledAnim(a);
      EXPECT_EQ(paintedAt(c.px, c.py), shown(anim, 0)) << c.type << " at " << c.d;
    }
  }
  cGame::narrowDepthWindow = false;
}

TEST_F(ActorPaintTest, ASpriteWithoutThePreShrunkAnimationsDrawsThePlainOne) {
  // The runner's obstacles and the pickups pick animation + 4 (2) per scale
  // step; a sprite of six animations has none of them: the plain animation
  // is drawn, and nothing is read past the sprite's tables.
  autoScroll(true);
  cGame::scrollPos = 500 << 8;
  struct Case {
    int32_t type, anim, d, scale, px, py;
  };
  const Case cases[] = {
      {54, 1, -100, 88, 444, 313},  // 1 + 4 * 2
      {62, 1, -100, 88, 444, 313},
      {20, 2, -100, 22, 444, 313},  // 2 + 2 * 2
  };
  for (const Case& c : cases) {
    clear();
    cActor* a = painted(c.type, 500, 0, c.anim);
    a->sprite = markerHandle(-1, 6);
    a->z = 500 + c.d;
    const std::vector<std::string> lines = rt::logLinesOf([&] { cActor::paintSprite(a, 0, 0); });
    EXPECT_EQ(a->scale, c.scale) << c.type;
    EXPECT_GE(cActor::getScaledAnim(a), 6) << c.type << ": the scale asks for a missing animation";
    EXPECT_EQ(paintedAt(c.px, c.py), shown(c.anim, 0)) << c.type;
    for (const std::string& line : lines) EXPECT_EQ(line.find("OutOfBounds"), std::string::npos) << line;
  }
}

TEST_F(ActorPaintTest, TheAutoScrollShadows) {
  autoScroll(true);
  cGame::scrollPos = 500 << 8;
  clear();
  const uint32_t background = at(0, 0);
  struct Case {
    int32_t d, shadowW, shadowH;
    int32_t px, groundY, w, h;
  };
  const Case cases[] = {
      {-100, 50 << 8, 10 << 8, 444, 313, 11, 2},
      {-200, 0, 0, 424, 282, 2, 1},  // the smallest shadow
  };
  for (const Case& c : cases) {
    clear();
    cActor* a = painted(20, 500, 0, 1);
    a->z = 500 + c.d;
    a->shadowW = c.shadowW;
    a->shadowH = c.shadowH;
    a->shadowColour = static_cast<int32_t>(0xFFF8F8F8u);
    cActor::paintSprite(a, 0, 0);
    const int32_t left = c.px - c.w / 2;
    EXPECT_NE(at(left, c.groundY + c.h - 1), background) << c.d;
    EXPECT_EQ(at(left - 1, c.groundY), background) << c.d;
    EXPECT_EQ(at(left, c.groundY + c.h), background) << c.d;
  }
  // No shadow without sizes.
  clear();
  cActor* a = painted(20, 500, 0, 1);
  a->z = 400;
  a->shadowColour = static_cast<int32_t>(0xFFF8F8F8u);
  cActor::paintSprite(a, 0, 0);
  EXPECT_EQ(at(438, 313), background);
}

TEST_F(ActorPaintTest, StoppedAnimationsPickupsAndTheRunner) {
  cGame::cameraX = 100;
  cGame::cameraY = 50;
  struct Case {
    const char* what;
    int32_t type, anim, frame, frameTimer, dataSize;
    int32_t screenX, screenY;  // -1: nothing drawn
    uint32_t colour;
  };
  const Case cases[] = {
      {"a stopped animation draws module anim, no camera", 39, 3, 0, -1, 100, 300, 200,
       shown(1, 1)},
      {"a stopped frame draws the frame with the camera", 39, -1, 2, -1, 100, 200, 150,
       shown(1, 0)},
      {"a stopped actor without either draws nothing", 39, -1, -1, -1, 100, -1, -1, 0},
      {"a pickup of full size", 20, 4, 0, 0, 100, 200, 150, shown(4, 0)},
      {"a pickup at half size takes the smaller animation", 20, 4, 0, 0, 50, 200, 150,
       shown(6, 0)},
      {"a pickup at a third", 20, 5, 1, 0, 30, 200, 150, shown(9, 1)},
  };
  for (const Case& c : cases) {
    clear();
    cActor* a = painted(c.type, 300, 200, c.anim);
    a->frame = c.frame;
    a->frameTimer = c.frameTimer;
    IntArray::set(a->data, 0, c.dataSize);
    cActor::paintSprite(a, 100, 50);
    if (c.screenX < 0) {
      EXPECT_FALSE(anythingDrawn()) << c.what;
    } else {
      EXPECT_EQ(paintedAt(c.screenX, c.screenY), c.colour) << c.what;
    }
  }
  // The runner hero wears the chosen costume's palette and mapping.
  for (int32_t costume : {0, 1, 2, 3, 4}) {
    cGame::chosenCostume = costume;
    cActor* runner = painted(37, 300, 200);
    cActor::paintSprite(runner, 100, 50);
    IntArray* row = static_cast<IntArray*>(ObjectArray::get(cGame::costumeLooks, costume));
    EXPECT_EQ(runner->sprite->sprite->getCurrentMapping(), IntArray::get(row, 1)) << costume;
  }
  // An unloaded handle draws nothing.
  clear();
  cActor* a = painted(39, 300, 200);
  a->sprite->loaded = 0;
  cActor::paintSprite(a, 100, 50);
  EXPECT_FALSE(anythingDrawn());
}

TEST_F(ActorPaintTest, ThePursuersWarning) {
  markerHandle(21, 1, 1, 0xF0);
  for (bool catching : {false, true}) {
    clear();
    cActor::pursuerCatching = catching;
    cActor* pursuer = painted(61, 100, 100);
    cActor::paintSprite(pursuer, 0, 0);
    EXPECT_EQ(paintedAt(400, 210), catching ? shown(0, 0, 0xF0) : kNothing) << catching;
  }
  cActor::pursuerCatching = 0;
}

TEST_F(ActorPaintTest, TheGroundShadow) {
  // Ground: row 8 (from y 384) solid in columns 0-4, a gap from column 5.
  setMap(17, 10, 0);
  for (int32_t tx = 0; tx < 5; ++tx) setCell(tx, 8, 20);
  g->setColor(0xFFFFFF);
  const auto whiteCanvas = [&] {
    g->setClip(0, 0, 800, 480);
    g->fillRect(0, 0, 800, 480);
  };
  whiteCanvas();
  const uint32_t background = at(0, 0);
  cActor* hero = actor(0, 1);
  cGame::player = hero;
  IntArray::set(cActor::heroSqueezeBounds, 3, 0xFFFF);
  const auto shaded = [&](int32_t x, int32_t y) { return at(x, y) != background; };

  struct Case {
    const char* what;
    int32_t type, cx, bottom, slope;
    bool onPath;
    IntArray* standingOn;
    IntArray* lastPlatform;
    std::vector<std::pair<int32_t, int32_t>> shadedAt, clearAt;
  };
  const Case cases[] = {
      {"a hero on flat ground", 0, 100, 383, 0, false, nullptr, nullptr,
       {{100, 385}, {61, 385}, {138, 385}}, {{100, 392}}},
      {"the shadow stops at the ledge", 0, 230, 383, 0, false, nullptr, nullptr, {{235, 385}},
       {{242, 385}, {260, 385}}},
      {"a slope is not clipped (the row is found below)", 0, 230, 383, 12, false, nullptr,
       nullptr, {}, {}},
      {"a hero on a path casts none", 0, 100, 383, 0, true, nullptr, nullptr, {}, {{100, 385}}},
      {"a narrow platform far above the ground", 0, 200, 199, 0, false,
       newBox(195, 200, 205, 210), nullptr, {}, {{200, 199}, {200, 385}}},
      {"a wide platform: clipped to it", 0, 200, 199, 0, false, newBox(180, 200, 260, 210),
       nullptr, {{200, 199}, {182, 199}}, {{178, 199}}},
      {"above the last platform", 0, 200, 300, 0, false, nullptr, newBox(170, 300, 300, 310),
       {{200, 300}, {172, 300}}, {{168, 300}}},
      {"a falling object", 39, 150, 100, 0, false, nullptr, nullptr, {{150, 385}, {112, 385}},
       {}},
      {"the timed hazard's small shadow", 67, 100, 100, 0, false, nullptr, nullptr,
       {{100, 385}}, {{75, 385}}},
  };
  for (const Case& c : cases) {
    whiteCanvas();
    setCell(4, 8, c.slope ? c.slope : 20);
    cActor* a = c.type == 0 ? hero : actor(c.type, 9);
    a->anim = 0;
    a->collisionBox = newBox(c.cx - 10, c.bottom - 40, c.cx + 10, c.bottom);
    cActor::heroOnPath = c.onPath;
    IntArray::set(cActor::heroSqueezeBounds, 3, c.standingOn ? 0 : 0xFFFF);
    a->standingOn = nullptr;
    if (c.standingOn) {
      a->standingOn = actor(47, 20);
      a->standingOn->collisionBox = c.standingOn;
    }
    cActor::lastPlatform = nullptr;
    if (c.lastPlatform) {
      cActor::lastPlatform = actor(47, 21);
      cActor::lastPlatform->collisionBox = c.lastPlatform;
    }
    cActor::paintGroundShadow(a);
    if (c.slope) {
      // Raised by the slope's depth: the shadow's top row in column 230, and
      // its middle row reaches past the ledge at 240.
      int32_t top = -1;
      for (int32_t y = 0; y < 470 && top < 0; ++y)
        if (shaded(230, y)) top = y;
      ASSERT_GE(top, 0) << c.what;
      EXPECT_TRUE(shaded(265, top + 5)) << c.what;
    }
    for (auto [x, y] : c.shadedAt) EXPECT_TRUE(shaded(x, y)) << c.what << " at " << x << "," << y;
    for (auto [x, y] : c.clearAt) EXPECT_FALSE(shaded(x, y)) << c.what << " at " << x << "," << y;
    EXPECT_EQ(g->getClipWidth(), 800) << c.what;
  }
  cActor::heroOnPath = 0;
  cActor::lastPlatform = nullptr;
  cGame::player = nullptr;
}

TEST_F(ActorPaintTest, TheHealthBar) {
  g->setColor(0x808080);
  g->fillRect(0, 0, 800, 480);
  const uint32_t grey = at(0, 0);
  const uint32_t white = (g->setColor(0xFFFFFF), g->fillRect(0, 0, 1, 1), at(0, 0));
  const uint32_t red = (g->setColor(0xFF0000), g->fillRect(0, 0, 1, 1), at(0, 0));
  const uint32_t green = (g->setColor(0x00FF00), g->fillRect(0, 0, 1, 1), at(0, 0));
  struct Case {
    int32_t health, max, frame, fill;
    uint32_t colour;
  };
  const Case cases[] = {
      {1, 300, 2, 1, red},   {1, 300, 3, 1, white}, {0, 300, 2, 0, 0},
      {250, 300, 2, 150, green}, {100, 200, 4, 90, red}, {101, 200, 4, 90, green},
  };
  for (const Case& c : cases) {
    g->setClip(0, 0, 800, 480);
    g->setColor(0x808080);
    g->fillRect(0, 0, 800, 480);
    cGame::stateFrames = c.frame;
    cActor* boss = actor(118, 7);
    boss->health = c.health;
    cActor::drawHealthBar(boss, -1, -1, -1, -1, c.max);
    // The frame: (310, 450), 181 x 5.
    EXPECT_EQ(at(310, 450), white) << c.health;
    EXPECT_EQ(at(491, 454), white) << c.health;
    EXPECT_EQ(at(492, 452), grey) << c.health;
    EXPECT_EQ(countInRow(452, 311, 491, c.fill ? c.colour : white), c.fill) << c.health;
    if (c.fill == 0) {
      EXPECT_EQ(at(311, 452), grey) << c.health;
    }
  }
  // Given a place and size.
  g->setColor(0x808080);
  g->fillRect(0, 0, 800, 480);
  cActor* boss = actor(119, 8);
  boss->health = 200;
  cActor::drawHealthBar(boss, 10, 20, 40, 6, 200);
  EXPECT_EQ(countInRow(22, 11, 51, green), 40);
  EXPECT_EQ(at(51, 20), white);
}

TEST_F(ActorPaintTest, TheKeyedPixelRead) {
  Image* image = Image::createImage(4, 2);
  Graphics* ig = image->getGraphics();
  ig->setColor(0xFF00FF);
  ig->fillRect(0, 0, 4, 2);
  ig->setColor(0x00FF00);
  ig->fillRect(1, 0, 1, 2);
  const int32_t key = static_cast<int32_t>(0xFFFF00FFu);
  IntArray* rgb = IntArray::newArray(8);
  cActor::getRGBWithKey(image, rgb, 0, 4, 0, 0, 4, 2, key);
  for (int32_t i = 0; i < 8; ++i) {
    const bool green = i % 4 == 1;
    EXPECT_EQ(IntArray::get(rgb, i) == 0, !green) << i;
  }
  // The clearing walks the array from 0 with the width as row length.
  IntArray* wide = IntArray::newArray(16);
  cActor::getRGBWithKey(image, wide, 8, 4, 0, 0, 4, 2, key);
  for (int32_t i = 8; i < 16; ++i)
    EXPECT_EQ(IntArray::get(wide, i) == 0, false) << "beyond the cleared range " << i;
}

}  // namespace
}  // namespace gametest
