// World painting on level 0 of the demo data, read from the painter's step
// trace and the actors handed to the actor painter: the layers interleaved
// with the display lists, the flash, the letterbox (and its pixels), the
// endless shaft, the special power's time, the parallax, the time-trial
// clock and the pause button.
#include <algorithm>

#include "engine/tiles/TileLayer.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "tests/support/game/PlayTestSupport.h"
#include "tests/support/runtime/RuntimeContext.h"

namespace gametest {
namespace {

// The painter's steps and the actors painted ("paint ID TYPE"), in order.
std::vector<std::string> paintTrace(const std::vector<harness::Event>& events) {
  std::vector<std::string> out;
  // Only events of kind Paint are kept. The harness records other kinds in the same stream, and
  // one of them left in would break the exact comparisons below.
  for (const harness::Event& e : events)
    if (e.kind == Kind::Paint) out.push_back(e.text);
  return out;
}



// The back buffer's pixel (RGB565).
uint16_t backPixel(int32_t x, int32_t y) {
  // The pixels lie row by row, 800 to a row, so (400, 120) is element 120 * 800 + 400 = 96400. The
  // elements are signed 16-bit values; the cast to unsigned lets a colour with its top bit set,
  // such as 0x8DB5, compare equal to its constant.
  ShortArray* pixels = static_cast<javax_microedition_lcdui_Image*>(cGame::backBuffer)->getPixelArray();
  return static_cast<uint16_t>(ShortArray::get(pixels, y * 800 + x));
}

// Fixture for single frames over a hand-made cast: a test sets static fields of cGame and cActor,
// paints, and compares the step trace. Those fields outlive a test, so SetUp puts the shared ones
// back and several tests reset further ones at their end.
class WorldPaintTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    // A target above 0 would make a painted frame move the bars and clear hudVisible, so height
    // and target both start at 0.
    cGame::letterboxHeight = 0;
    cGame::letterboxTarget = 0;
    cGame::hudVisible = true;
    cGame::gameMode = 0;
  }
  std::vector<std::string> paint() {
    // Events from the set-up are dropped first, so the returned trace holds one frame and no more.
    h.takeEvents();
    cGame::paintGame();
    return paintTrace(h.takeEvents());
  }
};

// The last argument of listedActor is the layer that sorts an actor into a list: -50 lands in the
// back list, -10 in the middle one, 0 in the overlay and 400 in the front. The exact vector also
// pins the tile layers between the lists, and the HUD and pause button after them.
TEST_F(WorldPaintTest, TheLayersInterleaveWithTheDisplayLists) {
  freshCast();
  listedActor(10, 20, cActor::kFlagAlwaysActive, 0, -50);
  cActor* middle = listedActor(20, 20, cActor::kFlagAlwaysActive, 0, -10);
  // The child's own layer, 55, differs from its parent's -10, so a borrowed layer can be told from
  // its own.
  middle->child = loneActor(21, 7, cActor::kFlagAlwaysActive, 0, 55);
  listedActor(30, 20, cActor::kFlagAlwaysActive, 0, 0);
  cActor* front = listedActor(40, 140, cActor::kFlagAlwaysActive, 0, 400);
  front->child = loneActor(41, 7, cActor::kFlagAlwaysActive, 0, 55);
  // A child flagged "no paint" or out of view is left out.
  listedActor(50, 20, cActor::kFlagAlwaysActive, 0, 0)->child = loneActor(51, 7, cActor::kFlagNoPaint);
  listedActor(60, 20, cActor::kFlagAlwaysActive, 0, 0)->child = loneActor(61, 7, 0);
  // The children are painted on the layer of the list that paints them.
  std::vector<int32_t> childLayers;
  // The tap runs while the frame is being painted, the moment when the child carries its parent's
  // layer. A check after paint() would find 55 again.
  StandInTap tap([&](const std::string& call) {
    if (call == "paint 21 7") childLayers.push_back(cGame::findActorById(20)->child->layer);
    if (call == "paint 41 7") childLayers.push_back(cGame::findActorById(40)->child->layer);
  }, Kind::Paint);
  cGame::cameraX = 0;
  // The number after a list's name is its length: the overlay's 4 are actors 30, 50, 60 and the
  // hero.
  EXPECT_EQ(paint(), (std::vector<std::string>{
                         "parallax 0", "background image",              //
                         "list back 1", "paint 10 20", "layer 0",         //
                         "list middle 1", "paint 20 20", "paint 21 7",   //
                         "layer 1",                                       //
                         "list overlay 4", "paint 30 20", "paint 50 20", "paint 60 20",
                         "paint 1 0",                                     // the hero
                         "layer 2", "list front 1", "paint 40 140", "paint 41 7",  //
                         "hud", "pause button 16"}));
  EXPECT_EQ(childLayers, (std::vector<int32_t>{-10, 400}));
  EXPECT_EQ(cGame::findActorById(20)->child->layer, 55);
}

// During the flash the trace has no tile layer and no back, middle or front list. The overlay list
// still runs, but of its 5 members only the type 103 actor, the quick-time target and the hero
// come through.
TEST_F(WorldPaintTest, AFlashShowsOnlyTheHeroType103AndTheQuickTimeTargetOnBlack) {
  freshCast();
  listedActor(10, 20, cActor::kFlagAlwaysActive, 0, -50);
  listedActor(30, 20);
  listedActor(31, 103);
  cActor* target = listedActor(32, 85);
  listedActor(33, 103, cActor::kFlagAlwaysActive, 0, -100);  // under the floor
  listedActor(40, 20, cActor::kFlagAlwaysActive, 0, 400);
  // Type 85 earns no place in the flash by itself; this pointer is what keeps actor 32 visible.
  cActor::quickTimeTarget = target;
  cGame::screenFlash = true;
  cGame::screenFlashTime = 4;
  // back: 33 sorts first and takes the back list's one place; 10 moves on.
  EXPECT_EQ(paint(), (std::vector<std::string>{"parallax 0", "background image", "flash",
                                               "list overlay 5", "paint 31 103", "paint 32 85",
                                               "paint 1 0", "hud", "pause button 16"}));
  EXPECT_EQ(backPixel(400, 120), 0);  // clear of the HUD and the touch controls
  // Without a quick-time target the enemy is left out too.
  cActor::quickTimeTarget = nullptr;
  EXPECT_FALSE(contains(paint(), "paint 32 85"));
  cGame::screenFlash = false;
}

// A restart needs both conditions at once: the hold reaching 0 and a flash time of 0. The first
// row goes from hold 1 to 0 with time 0, so the time jumps to -10. The second still has hold 1
// left and the third has time 3, so both keep their time.
TEST_F(WorldPaintTest, TheFlashRestartsWhenItsHoldRunsOutAfterItFaded) {
  struct Case {
    const char* what;
    int32_t hold, time;
    bool restarted;
  } cases[] = {
      {"the hold runs out after the fade", 1, 0, true},
      {"the hold still runs", 2, 0, false},
      {"the flash has not faded", 1, 3, false},
  };
  for (const Case& c : cases) {
    freshCast();
    cGame::screenFlash = true;
    cGame::screenFlashTime = c.time;
    // An arbitrary value that must survive: the restart sets the time and leaves the fade alone.
    cGame::screenFlashFade = 0x123456;
    cActor::screenFlashHold = c.hold;
    cGame::paintOverlayList();
    EXPECT_EQ(int32_t{cActor::screenFlashHold}, c.hold - 1) << c.what;
    EXPECT_EQ(int32_t{cGame::screenFlashTime}, c.restarted ? -10 : c.time) << c.what;
    EXPECT_EQ(int32_t{cGame::screenFlashFade}, 0x123456) << c.what;
  }
  cGame::screenFlash = false;
}

// The height moves toward its target by at most 20 a call: 0 goes to 20, 300 closes to 280, and 90
// goes to 100 because only 10 are left. The edge lines depend on the new height, not the old one:
// from 230 they are drawn at 240 but not at 250.
TEST_F(WorldPaintTest, TheLetterboxMovesBy20AndDrawsItsEdgesUpTo240) {
  // The edge colour packed as 5-6-5: 0x8C >> 3 is 17, 0xB5 >> 2 is 45 and 0xAD >> 3 is 21, which
  // together give 0x8DB5.
  constexpr uint16_t kEdge = ((0x8C >> 3) << 11) | ((0xB5 >> 2) << 5) | (0xAD >> 3);
  struct Case {
    const char* what;
    int32_t height, target, after;
    bool lines;
  } cases[] = {
      {"opening from nothing", 0, 100, 20, true},
      {"the last step is the rest", 90, 100, 100, true},
      {"closing", 300, 0, 280, false},
      {"up to 240 with edges", 230, 240, 240, true},
      {"past 240 without", 230, 300, 250, false},
      {"closed", 10, 0, 0, false},
  };
  for (const Case& c : cases) {
    freshCast();
    cGame::letterboxHeight = c.height;
    cGame::letterboxTarget = c.target;
    // Set before each call, so that a 0 afterwards can only come from drawLetterbox, and the fully
    // closed row shows that it is left at 1.
    cGame::hudVisible = true;
    h.takeEvents();
    cGame::drawLetterbox();
    const std::vector<std::string> steps = paintTrace(h.takeEvents());
    EXPECT_EQ(get("cGame::letterboxHeight"), c.after) << c.what;
    EXPECT_EQ(get("cGame::hudVisible"), c.after > 0 ? 0 : 1) << c.what;
    if (c.after > 0) {
      EXPECT_EQ(steps, std::vector<std::string>{"letterbox " + std::to_string(c.after) +
                                                (c.lines ? " lines" : "")})
          << c.what;
      // At height 100 the top bar covers rows 0 to 99, and rows 100 and 480 - 100 = 380 hold the
      // edges. Past 240 the bars overlap: at 250, row 250 lies in the bottom bar and row 230 in
      // the top one, so both are black.
      EXPECT_EQ(backPixel(400, c.after - 1), 0) << c.what;
      EXPECT_EQ(backPixel(400, c.after), c.lines ? kEdge : 0) << c.what;
      EXPECT_EQ(backPixel(400, 480 - c.after), c.lines ? kEdge : 0) << c.what;
    } else {
      EXPECT_TRUE(steps.empty()) << c.what;
    }
  }
  // In a scene the bars keep the HUD away from the next frames too.
  freshCast();
  runningScene();
  cGame::hudVisible = true;
  // Height equals target, so the bars stand still during the next two frames.
  cGame::letterboxHeight = 100;
  cGame::letterboxTarget = 100;
  // The HUD is painted before the bars clear hudVisible, so the first frame still has it and the
  // second goes without.
  EXPECT_TRUE(contains(paint(), "hud"));
  EXPECT_FALSE(contains(paint(), "hud"));
  cGame::cutsceneStates = nullptr;
  cGame::letterboxTarget = 0;
  cGame::letterboxHeight = 0;
  // The HUD was hidden up to here, so one frame passes unchecked before it is expected back.
  paint();
  EXPECT_TRUE(contains(paint(), "hud"));
}

// Each frame adds 10 to the offset. The view's place is cameraY + offset: 990 is above the bottom
// at 1000 and needs one pass, 1100 is below it and needs two. 1490 is also past 1000 + 480, so the
// offset, stepped to 1000, wraps to -380. With shaftEnding set, the same point stops the fall
// instead and the offset stays at 1000.
TEST_F(WorldPaintTest, TheShaftRepeatsBelowItsBottomWrapsAndEnds) {
  struct Case {
    const char* what;
    int32_t cameraY, offset;
    bool ending;
    int32_t worlds;  // world paints
    int32_t offsetAfter;
    bool falling;
  } cases[] = {
      {"above the bottom: once", 0, 990, false, 1, 1000, true},
      {"past the bottom: twice", 500, 600, false, 2, 610, true},
      {"past the screen below: a wrap", 500, 990, false, 2, 1000 - 1000 - 480 + 100, true},
      {"the wrap of an ending fall ends it", 500, 990, true, 2, 1000, false},
  };
  for (const Case& c : cases) {
    freshCast();
    // Two actors of type 98 that differ in their anim: when the fall ends, the one at 11 is hidden
    // and loses kFlagAlwaysActive, while the one at 3 keeps its flags.
    cActor* falling = listedActor(70, 98);
    falling->anim = 11;
    cActor* resting = listedActor(71, 98);
    resting->anim = 3;
    // Set so that the end of the fall can be seen to release it.
    cActor::cameraLockX = true;
    cGame::levelHeight = 4000;
    cGame::cameraY = c.cameraY;
    cGame::shaftFall = true;
    cGame::shaftEnding = c.ending;
    cGame::shaftTop = 100;
    cGame::shaftBottom = 1000;
    cGame::shaftOffset = c.offset;
    const std::vector<std::string> steps = paint();
    // A pass over the world draws tile layer 0 once, so counting that step counts the passes.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "layer 0"), c.worlds) << c.what;
    // The trace shows the place before this frame's step of 10, hence c.offset and not
    // c.offsetAfter.
    EXPECT_TRUE(contains(steps, "shaft " + std::to_string(c.cameraY + c.offset))) << c.what;
    EXPECT_EQ(get("cGame::shaftOffset"), c.offsetAfter) << c.what;
    EXPECT_EQ(get("cGame::shaftFall"), c.falling ? 1 : 0) << c.what;
    EXPECT_EQ(get("cGame::cameraY"), c.cameraY) << c.what;  // given back
    if (!c.falling) {
      EXPECT_EQ(falling->flags & (cActor::kFlagHidden | cActor::kFlagAlwaysActive), cActor::kFlagHidden);
      EXPECT_EQ(resting->flags, cActor::kFlagAlwaysActive);
      EXPECT_EQ(get("cGame::shaftEnding"), 0);
      EXPECT_EQ(get("cActor::cameraLockX"), 0);
    }
  }
  cGame::shaftFall = false;
}

// The limit is powerSeconds * 15 painted frames. The frame that ends the power is counted in the
// loop too, so 2 seconds take 31 paints, of which 30 leave it active; with 0 seconds the first
// paint ends it.
TEST_F(WorldPaintTest, ThePowerEndsAfterItsSecondsTimes15Frames) {
  struct Case {
    const char* what;
    int32_t seconds;
    bool scene;
    int32_t activeFrames;  // painted frames before the one that ends it
  } cases[] = {
      {"two seconds", 2, false, 30},
      {"one second, whatever the scenes", 1, true, 15},
      {"no time: at once without a scene", 0, false, 0},
  };
  for (const Case& c : cases) {
    freshCast();
    if (c.scene) runningScene();
    cActor::powerActive = 1;
    cActor::powerEnded = 0;
    cActor::powerTint = -10;
    cGame::powerSeconds = c.seconds;
    cGame::powerFrames = 0;
    int32_t frames = 0;
    // The bound of 100 keeps a power that does not end from hanging the test. The gradient is
    // expected in the ending frame as well.
    while (cActor::powerActive != 0 && frames < 100) {
      const std::vector<std::string> steps = paint();
      EXPECT_TRUE(contains(steps, "power gradient")) << c.what;
      ++frames;
    }
    EXPECT_EQ(frames - 1, c.activeFrames) << c.what;
    EXPECT_EQ(int32_t{cActor::powerEnded}, 1) << c.what;
    cGame::cutsceneStates = nullptr;
  }
  // With no time it lasts while a scene runs.
  freshCast();
  runningScene();
  cActor::powerActive = 1;
  cGame::powerSeconds = 0;
  // Without the scene, the limit of 0 would end the power on the first of these frames.
  for (int i = 0; i < 5; ++i) paint();
  EXPECT_EQ(int32_t{cActor::powerActive}, 1);
  cGame::cutsceneStates = nullptr;
  paint();
  EXPECT_EQ(int32_t{cActor::powerActive}, 0);

  // A hidden HUD still drains the gauge while the power runs.
  cActor::powerActive = 1;
  // Ten seconds are 150 frames, so the power cannot run out in the one frame measured.
  cGame::powerSeconds = 10;
  cGame::powerGaugeShown = 1;
  cGame::powerFrames = 0;
  cGame::powerGauge = 5;
  cGame::powerGaugeStep = 0;
  cGame::hudVisible = false;
  runningScene();  // keeps the HUD hidden
  paint();
  EXPECT_EQ(int32_t{cGame::powerGaugeStep}, 1);
  EXPECT_EQ(int32_t{cGame::powerGauge}, 4);
  cGame::cutsceneStates = nullptr;
  cActor::powerActive = 0;
}

// The gradient lies between the background and tile layer 0: it shows where
// the world's layers leave the screen open (here layers 0 and 1 hidden, as
// on a level whose sky has no tiles), translucent blue at the top and black
// at the bottom, and only while the power runs in its gradient mode (-10),
// from the column the loading of levels 1 and 3 builds.
TEST_F(WorldPaintTest, ThePowerGradientChangesThePixelsTheWorldLeavesOpen) {
  freshCast();
  // The top colour's alpha of 0x99 is 153 out of 255, so the background shows through, while 0xFF
  // at the bottom is opaque. Both values exceed the positive range of int32_t, hence the casts.
  cGame::fillGradient(cGame::graphics, 0, 0, 800, 480, static_cast<int32_t>(0x99007CFFu),
                      static_cast<int32_t>(0xFF000000u), false);
  cGame::cameraX = 0;
  // The layer parameters are shared, so the end of the test makes both layers visible again.
  for (int32_t layer : {0, 1}) IntArray::set(TileLayer::layerParams(layer), TileLayer::kVisible, 0);
  struct Shot {
    uint16_t top, low;
  };
  // Each shot restarts the frame count with a 10 second limit, so the power cannot end in between,
  // and reads a high and a low pixel of the same column.
  auto shot = [&](int32_t active, int32_t tint) {
    cActor::powerActive = active;
    cActor::powerTint = tint;
    cGame::powerSeconds = 10;
    cGame::powerFrames = 0;
    paint();
    return Shot{backPixel(400, 100), backPixel(400, 400)};
  };
  // The tint -50 is a running power outside the gradient mode: its pixels have to equal those
  // painted without the power.
  const Shot off = shot(0, -10), gradient = shot(1, -10), plain = shot(1, -50);
  EXPECT_NE(gradient.top, off.top);
  EXPECT_NE(gradient.low, off.low);
  EXPECT_EQ(plain.top, off.top);
  EXPECT_EQ(plain.low, off.low);
  cActor::powerActive = 0;
  for (int32_t layer : {0, 1}) IntArray::set(TileLayer::layerParams(layer), TileLayer::kVisible, 1);
}

// The rows fit x = -cameraX * (backgroundWidth - 800) / (levelWidth - 800): for 560 that is 560 *
// 800 / 1120 = 400 to the left. A camera at 1 gives a quotient below 1, which truncates to 0. At a
// level width of 800 the divisor would be 0, so such levels are pinned to 0.
TEST_F(WorldPaintTest, TheParallaxMeetsTheLevelsRightEdgeAndANarrowLevelKeepsItAt0) {
  struct Case {
    const char* what;
    int32_t levelW, backgroundW, cameraX, x;
  } cases[] = {
      {"the left edge", 1920, 1600, 0, 0},
      {"half way", 1920, 1600, 560, -400},
      {"the right edges meet", 1920, 1600, 1120, -800},
      {"truncating", 1920, 1600, 1, 0},
      {"a level as wide as the screen", 800, 1600, 0, 0},
      {"a narrower one", 600, 1600, -200, 0},
  };
  // The log is gathered around the whole loop: the rows 800 and 600 wide are both narrow, yet the
  // message may appear once in all.
  const std::vector<std::string> log = rt::logLinesOf([&] {
    for (const Case& c : cases) {
      freshCast();
      cGame::levelWidth = c.levelW;
      cGame::backgroundWidth = c.backgroundW;
      cGame::cameraX = c.cameraX;
      EXPECT_TRUE(contains(paint(), "parallax " + std::to_string(c.x))) << c.what;
    }
  });
  // Auto-scroll levels scroll the background a third as fast, from the
  // left of its whole tiles (floor division: -5 / 3 is -2).
  struct AutoScroll {
    // From -792 at camera 0, a camera at 480 moves the background by 480 / 3 = 160, to -952.
    int32_t cameraX, x;
  } autoScroll[] = {{480, -952}, {0, -792}, {-5, -791}};
  for (const AutoScroll& c : autoScroll) {
    freshCast();
    cGame::level = 2;
    cGame::backgroundWidth = 1600;
    cGame::cameraX = c.cameraX;
    const std::vector<std::string> steps = paint();
    EXPECT_TRUE(contains(steps, "parallax " + std::to_string(c.x))) << c.cameraX;
    EXPECT_TRUE(contains(steps, "sky"));
    EXPECT_FALSE(contains(steps, "layer 2"));
  }
  cGame::level = 0;
  // The narrow levels are logged once.
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) {
                            return l.find("no wider than the screen") != std::string::npos;
                          }),
            1);
  cGame::levelWidth = 1920;
  cGame::cameraX = 0;
}

// The trial starts with 373 seconds. After 372500 ms, 372 whole seconds are gone and 1 is left;
// from 373000 ms on the end text replaces the number, so no zero or negative time is shown.
TEST_F(WorldPaintTest, TheTimeTrialShowsTheTimeLeftOrTheEndText) {
  struct Case {
    const char* what;
    int32_t mode, playMs;
    const char* clock;  // null: none
  } cases[] = {
      {"the start of a trial", GAME_MODE_TIME_TRIAL, 0, "clock 373"},
      {"the last second", GAME_MODE_TIME_TRIAL, 372500, "clock 1"},
      {"time up", GAME_MODE_TIME_TRIAL, 373000, "clock up"},
      {"past it", GAME_MODE_TIME_TRIAL, 400000, "clock up"},
      {"a story level has none", 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    freshCast();
    cGame::gameMode = c.mode;
    cGame::hudVisible = true;
    // Element 2 of levelStats is the play time in milliseconds from which the clock is worked out.
    IntArray::set(cGame::levelStats, 2, c.playMs);
    const std::vector<std::string> steps = paint();
    // Matching the prefix catches the number as well as the end text, so the story row proves that
    // no clock step of either form was painted.
    const bool any = std::any_of(steps.begin(), steps.end(),
                                 [](const std::string& s) { return s.rfind("clock", 0) == 0; });
    if (c.clock)
      EXPECT_TRUE(contains(steps, c.clock)) << c.what;
    else
      EXPECT_FALSE(any) << c.what;
  }
}

TEST_F(WorldPaintTest, TheCheatsLabelTheFrameLast) {
  struct Case {
    const char* what;
    bool debug, noDamage;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {"no cheat", false, false, {}},
      {"the debug cheat", true, false, {"debug label 170"}},
      {"no damage", false, true, {"debug label 171"}},
      {"both, debug first", true, true, {"debug label 170", "debug label 171"}},
  };
  for (const Case& c : cases) {
    freshCast();
    cGame::cheatDebug = c.debug;
    cGame::cheatNoDamage = c.noDamage;
    const std::vector<std::string> trace = paint();
    std::vector<std::string> labels;
    // The labels keep their painted order, so the row with both cheats also checks that 170 comes
    // before 171.
    for (const std::string& t : trace)
      if (t.rfind("debug label", 0) == 0) labels.push_back(t);
    EXPECT_EQ(labels, c.labels) << c.what;
    // Nothing is painted after them.
    if (!c.labels.empty()) EXPECT_EQ(trace.back(), c.labels.back()) << c.what;
  }
  cGame::cheatDebug = false;
  cGame::cheatNoDamage = false;
}

// A painted frame shows the damage frame once and takes one off damageFlash, so 2 lasts for two
// frames. At 0 the count stays put and does not go negative.
TEST_F(WorldPaintTest, TheDamageFrameShowsForAsManyFramesAsItsCount) {
  freshCast();
  cGame::damageFlash = 2;
  auto shown = [&] {
    const std::vector<std::string> trace = paint();
    return std::count(trace.begin(), trace.end(), "damage frame");
  };
  EXPECT_EQ(shown(), 1);
  EXPECT_EQ(cGame::damageFlash, 1);
  EXPECT_EQ(shown(), 1);
  EXPECT_EQ(cGame::damageFlash, 0);
  EXPECT_EQ(shown(), 0);
  EXPECT_EQ(cGame::damageFlash, 0);
}

// Each row starts from the same open play and changes what it names. Outside the arena a letterbox
// target of 100 is enough to hide the button; in the arena it is not, but a skippable scene still
// is.
TEST_F(WorldPaintTest, ThePauseButtonShowsOnlyInOpenPlay) {
  struct Case {
    const char* what;
    int32_t mode;
    std::function<void()> setup;
    bool shown;
  } cases[] = {
      {"open play", 0, [] {}, true},
      {"a scene's freeze",
       0,
       [] {
         runningScene();
         // The scene is unskippable, so the freeze is what hides the button; the next row drops
         // the freeze and the button is back.
         cGame::cutsceneSkippable = 0;
         cGame::cutsceneFreeze = 1;
       },
       false},
      {"an unskippable scene without a freeze",
       0,
       [] {
         runningScene();
         cGame::cutsceneSkippable = 0;
       },
       true},
      {"the bars closing in", 0, [] { cGame::letterboxTarget = 100; }, false},
      {"a skippable scene", 0, [] { runningScene(); }, false},
      {"another state", 0, [] { cGame::gameState = GS_PAUSE_MENU; }, false},
      {"arena: the bars do not hide it", GAME_MODE_ARENA, [] { cGame::letterboxTarget = 100; }, true},
      {"arena: a skippable scene does", GAME_MODE_ARENA, [] { runningScene(); }, false},
  };
  for (const Case& c : cases) {
    freshCast();
    cGame::gameState = GS_PLAY;
    cGame::gameMode = c.mode;
    cGame::cutsceneFreeze = 0;
    cGame::letterboxTarget = 0;
    // Skippable by default, so the rows that merely start a scene get a skippable one.
    cGame::cutsceneSkippable = 1;
    // The row's setup runs last, or the resets above would undo it.
    c.setup();
    EXPECT_EQ(contains(paint(), "pause button 16"), c.shown) << c.what;
    cGame::cutsceneStates = nullptr;
    cGame::gameState = GS_PLAY;
  }
}

}  // namespace
}  // namespace gametest

namespace gametest {
namespace {

// The story text of the final level (level 7 of the demo data).
class WorldPaintStoryTest : public LevelTest {
 protected:
  // The base set-up has to come before the level is loaded. The test then starts in play on a
  // loaded level, not on a hand-made cast.
  void SetUp() override {
    LevelTest::SetUp();
    loadIntoPlay(7);
  }
};

// Ten painted frames at speed 3 move the offset by 30. An offset of 100000 lies past the end and
// stays as it is. The text is painted in each frame of all three rows, even where it does not
// move.
TEST_F(WorldPaintStoryTest, TheStoryTextCrawlsUpUnderTheBarsUntilItHasPassed) {
  struct Case {
    const char* what;
    bool crawl;
    int32_t speed, offset, after;
  } cases[] = {
      {"crawling", true, 3, 0, 30},
      {"not started", false, 3, 0, 0},
      {"past its end it stops", true, 3, 100000, 100000},
  };
  for (const Case& c : cases) {
    cGame::storyCrawl = c.crawl ? 1 : 0;
    cGame::storyCrawlSpeed = c.speed;
    cGame::storyCrawlOffset = c.offset;
    // Cleared so that the 100 found afterwards must come from the paint, which asks for the bars
    // even while the crawl stands still.
    cGame::letterboxTarget = 0;
    h.takeEvents();
    for (int i = 0; i < 10; ++i) cGame::paintGame();
    const std::vector<std::string> steps = paintTrace(h.takeEvents());
    EXPECT_EQ(get("cGame::storyCrawlOffset"), c.after) << c.what;
    EXPECT_EQ(get("cGame::letterboxTarget"), 100) << c.what;
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "story crawl"), 10) << c.what;
  }
}

}  // namespace
}  // namespace gametest
