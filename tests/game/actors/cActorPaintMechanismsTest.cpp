// The mechanisms' painters: the chaser's copies by parameter 7 and its
// variants; the hook carrier's chain, end piece and clamp; the
// counterweight lift's chains and their offset; the hub's arms of links at
// 0, 45 and 90 degrees and their platforms' mode; the periodic trap's spot.
// And what they do with a missing partner or a length that would divide by
// zero.
#include <cmath>
#include <numbers>

#include "tests/support/game/PainterTestSupport.h"

namespace gametest {
namespace {

class MechanismPainters : public PainterTest {
 protected:
  void SetUp() override {
    PainterTest::SetUp();
    installCosineTable();
    cGame::actors = ObjectArray::newArray(8);
    cGame::actorCount = 0;
  }
  void add(cActor* a) { ObjectArray::set(cGame::actors, cGame::actorCount++, a); }
  // Sprite frame n of a look sprite of 2 frames per animation shows as.
  static uint32_t frameShown(int32_t n) { return shown(n / 2, n % 2); }
};

TEST_F(MechanismPainters, TheChasersCopiesAndVariants) {
  // Frames of 4 x 4 with an attack rectangle 10 wide: a copy every 10 pixels.
  const std::vector<MarkerRect> rects = {{0, 0, 0, 4, 4}, {0, 0, 0, 10, 4},
                                         {2, 0, 0, 4, 4}, {2, 0, 0, 10, 4}};
  struct Case {
    int32_t variant, param7;
    std::vector<int32_t> copies;  // x of each copy
    bool mirrored;
  };
  const Case cases[] = {{0, 0, {100}, false},
                        {0, 9, {100}, false},
                        {0, 30, {100, 110, 120, 130}, false},
                        {0, -10, {}, false},
                        {1, 30, {100}, true},
                        {2, 30, {-1}, true},
                        {3, 30, {}, false}};
  for (const Case& c : cases) {
    clear();
    g->setClip(0, 0, 50, 50);  // the painter draws past the clip and restores it
    cActor* chaser = enemy(101, 100, 200, 5, lookHandle(-1, 8, 2, 3, 0x08, {}, rects));
    setParam(chaser, 10, c.variant);
    setParam(chaser, 7, c.param7);
    cActor::paintByType(chaser);
    EXPECT_EQ(g->getClipWidth(), 50) << c.variant << " " << c.param7;
    if (c.variant == 0 || c.variant > 2) {
      EXPECT_EQ(chaser->anim, c.variant == 0 ? 0 : 5);
      for (int32_t k = 0; k < 6; ++k) {
        const bool copy = k < static_cast<int32_t>(c.copies.size());
        EXPECT_EQ(at(101 + 10 * k, 201) == shown(0, 0) || at(101 + 10 * k, 201) == shown(0, 1),
                  copy)
            << c.variant << " " << c.param7 << " copy " << k;
      }
      continue;
    }
    // The pair: the mirrored half left of the meeting point, the plain one
    // right of it.
    EXPECT_EQ(chaser->anim, 1);
    const int32_t x = c.variant == 1 ? chaser->x : IntArray::get(chaser->collisionBox, 2);
    const uint32_t left = at(x - 2, 201), right = at(x + 1, 201);
    EXPECT_TRUE(left == shown(1, 0) || left == shown(1, 1)) << c.variant;
    EXPECT_TRUE(right == shown(1, 0) || right == shown(1, 1)) << c.variant;
  }
}

TEST_F(MechanismPainters, AChaserWithoutAStrikeBoxPaintsOneCopy) {
  // No attack rectangle: a width of 0, so every copy would lie on the first.
  clear();
  cActor* chaser = enemy(101, 100, 200, 0, lookHandle(-1, 8, 2, 3));
  setParam(chaser, 7, 100);
  cActor::paintChaser(chaser);
  EXPECT_EQ(at(101, 201), shown(0, 0));
  EXPECT_FALSE(drawnIn(105, 195, 800, 210));
}

TEST_F(MechanismPainters, TheHookCarriersChain) {
  // Frame 0's rectangle is 21 high: the pitch. The anchor (id 7) 100 above.
  const std::vector<MarkerRect> rects = {{0, 0, 0, 4, 21}};
  struct Case {
    const char* what;
    int32_t carrierY, anchorY;
    std::vector<int32_t> links;
    int32_t endPiece;  // -1 none
    int32_t yAfter;
  };
  const Case cases[] = {
      {"100 below", 300, 200, {279, 258, 237, 216}, 14, 300},
      {"50 below", 250, 200, {229, 208}, 19, 250},
      {"10 below", 210, 200, {}, 17, 210},
      {"above its anchor: moved down", 150, 200, {}, 27, 200},
  };
  for (const Case& c : cases) {
    clear();
    cGame::actorCount = 0;
    cActor* anchor = enemy(39, 300, c.anchorY, 0, lookHandle());
    anchor->id = 7;
    add(anchor);
    cActor* carrier = enemy(81, 300, c.carrierY, 0, lookHandle(-1, 20, 2, 3, 0x08, {}, rects));
    setParam(carrier, 9, 7);
    cActor::paintHookCarrier(carrier);
    EXPECT_EQ(carrier->y, c.yAfter) << c.what;
    EXPECT_EQ(ObjectArray::get(carrier->refs, 0), anchor) << c.what;
    for (int32_t y : c.links) EXPECT_EQ(at(301, y + 1), shown(2, 0)) << c.what << " link " << y;
    const int32_t n = static_cast<int32_t>(c.links.size());
    EXPECT_NE(at(301, c.carrierY - 21 * (n + 1) + 1), shown(2, 0)) << c.what;
    if (c.yAfter != c.carrierY) continue;
    EXPECT_EQ(at(301, c.anchorY + 1), frameShown(c.endPiece)) << c.what;
  }
}

TEST_F(MechanismPainters, AHookCarrierWithoutAnchorOrPitch) {
  // An anchor id that names no actor: the carrier alone; the next frame
  // looks again and finds it.
  cActor* carrier = enemy(81, 300, 300, 0, lookHandle(-1, 20, 2, 3, 0x08, {}, {{0, 0, 0, 4, 21}}));
  setParam(carrier, 9, 9);
  cActor::paintHookCarrier(carrier);
  EXPECT_EQ(at(301, 301), shown(0, 0));
  EXPECT_NE(at(301, 280), shown(2, 0));
  cActor* anchor = enemy(39, 300, 258, 0);
  anchor->id = 9;
  add(anchor);
  cActor::paintHookCarrier(carrier);
  EXPECT_EQ(at(301, 280), shown(2, 0));
  // A frame without a rectangle: a pitch of 0, no chain.
  clear();
  cActor* bare = enemy(81, 300, 300, 0, lookHandle(-1, 20, 2));
  setParam(bare, 9, 9);
  cActor::paintHookCarrier(bare);
  EXPECT_EQ(at(301, 301), shown(0, 0));
  EXPECT_FALSE(drawnIn(0, 0, 800, 299));
}

TEST_F(MechanismPainters, TheCounterweightLiftsChains) {
  cSprite* weights = lookHandle(-1, 20, 2);
  struct Case {
    const char* what;
    int32_t timer, aiState, vy;
    int32_t timerAfter;
  };
  const Case cases[] = {{"moving up", 0, 1, -256, 1},   {"moving in state 4", 20, 4, 256, 0},
                        {"standing", 5, 1, 0, 5},       {"state 2", 5, 2, 256, 5},
                        {"from 19", 19, 1, 256, 20}};
  for (const Case& c : cases) {
    clear();
    cActor* lift = enemy(135, 300, 300, 0);
    lift->timer = c.timer;
    lift->aiState = c.aiState;
    lift->vy = c.vy;
    cActor* w1 = enemy(39, 200, 200, 0, weights);
    cActor* w2 = enemy(39, 400, 180, 0, weights);
    setRef(lift, 1, w1);
    setRef(lift, 2, w2);
    cActor::paintCounterweightLift(lift);
    EXPECT_EQ(lift->timer, c.timerAfter) << c.what;
    // The chain measured from y - timer (before the step) to the first
    // weight, on both weights.
    const int32_t base = 300 - c.timer;
    const int32_t d = base - 200, n = d / 21, rem = d % 21;
    for (int32_t k = 1; k <= n; ++k) {
      EXPECT_EQ(at(201, base - 21 * k + 1), shown(2, 0)) << c.what << " link " << k;
      EXPECT_EQ(at(401, base - 21 * k + 1), shown(2, 0)) << c.what << " link " << k;
    }
    EXPECT_EQ(at(201, 201), frameShown(27 - rem)) << c.what;
    EXPECT_EQ(at(401, 181), frameShown(27 - rem)) << c.what;
    EXPECT_EQ(at(301, 301), shown(0, 0)) << c.what;
  }
  // The offset runs 0 .. 20 and round again while the lift moves.
  cActor* lift = enemy(135, 300, 300, 0);
  lift->aiState = 1;
  lift->vy = 256;
  setRef(lift, 1, enemy(39, 200, 200, 0, weights));
  setRef(lift, 2, enemy(39, 400, 200, 0, weights));
  std::vector<int32_t> seen;
  for (int32_t i = 0; i < 22; ++i) {
    seen.push_back(lift->timer);
    cActor::paintCounterweightLift(lift);
  }
  EXPECT_EQ(seen.back(), 0);
  EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 20);
  // A weight under the lift: no links, the longest end piece.
  clear();
  cActor* low = enemy(135, 300, 100, 0);
  setRef(low, 1, enemy(39, 200, 200, 0, weights));
  setRef(low, 2, enemy(39, 400, 200, 0, weights));
  cActor::paintCounterweightLift(low);
  EXPECT_EQ(at(201, 201), frameShown(27));
  // One weight: its chain alone; none: the lift alone.
  clear();
  cActor* one = enemy(135, 300, 300, 0);
  setRef(one, 1, enemy(39, 200, 200, 0, weights));
  cActor::paintCounterweightLift(one);
  EXPECT_EQ(at(201, 280), shown(2, 0));
  EXPECT_EQ(at(301, 301), shown(0, 0));
  clear();
  cActor* none = enemy(135, 300, 300, 0);
  cActor::paintCounterweightLift(none);
  EXPECT_EQ(at(301, 301), shown(0, 0));
  EXPECT_FALSE(drawnIn(0, 0, 800, 290));
}

TEST_F(MechanismPainters, TheHubsArmsOfLinks) {
  // Link frame 5 (animation 2, frame 1) is 3 x 4: links 5 apart; arms of
  // 20 pixels: 4 links from the centre.
  const std::vector<MarkerSize> sizes = {{2, 1, 3, 4}};
  struct Case {
    int32_t degrees;
    std::vector<std::pair<int32_t, int32_t>> links;  // offsets from the centre, from link 1
  };
  const Case cases[] = {{0, {{5, 0}, {10, 0}, {15, 0}}},
                        {90, {{0, 5}, {0, 10}, {0, 15}}},
                        {45, {{3, 3}, {7, 7}, {10, 10}}},
                        {180, {{-5, 0}, {-10, 0}, {-15, 0}}}};
  for (const Case& c : cases) {
    for (int32_t mode : {1, 0}) {
      clear();
      cActor* hub = enemy(138, 400, 240, 0, lookHandle(-1, 4, 2, 3, 0x08, sizes));
      hub->hubArmLength = 20;
      hub->hubMode = mode;
      IntArray::set(hub->hubAngles, 0, c.degrees);
      cActor* platform = enemy(47, 600, 400, 0);
      ObjectArray::set(hub->hubActors, 0, platform);
      cActor::paintByType(hub);
      EXPECT_EQ(platform->platformMode, mode == 1 ? 2 : 1);
      IntArray* cb = hub->collisionBox;
      const int32_t cx = IntArray::get(cb, 0) + (IntArray::get(cb, 2) - IntArray::get(cb, 0)) / 2;
      const int32_t cy = IntArray::get(cb, 1) + (IntArray::get(cb, 3) - IntArray::get(cb, 1)) / 2;
      for (auto [dx, dy] : c.links)
        EXPECT_EQ(at(cx + dx + 1, cy + dy + 1), shown(2, 1)) << c.degrees << " " << dx << "," << dy;
      const auto [lx, ly] = c.links.back();
      const int32_t sx = lx == 0 ? 0 : (lx > 0 ? 1 : -1), sy = ly == 0 ? 0 : (ly > 0 ? 1 : -1);
      EXPECT_NE(at(cx + lx + 5 * sx + 1, cy + ly + 5 * sy + 1), shown(2, 1)) << c.degrees;
      // The hub over its arms.
      EXPECT_EQ(at(401, 241), shown(0, 0)) << c.degrees;
    }
  }
  // An arm that is not a platform is not drawn; a link frame of no size
  // draws no links, the hub itself still.
  clear();
  cActor* hub = enemy(138, 400, 240, 0, lookHandle(-1, 4, 2, 3, 0x08, {{2, 1, 0, 0}}));
  hub->hubArmLength = 20;
  ObjectArray::set(hub->hubActors, 1, enemy(47, 600, 400, 0));
  ObjectArray::set(hub->hubActors, 2, enemy(39, 600, 400, 0));
  cActor::paintRotationHub(hub);
  EXPECT_EQ(at(401, 241), shown(0, 0));
  EXPECT_FALSE(drawnIn(405, 200, 800, 300));
}

TEST_F(MechanismPainters, ThePeriodicTrapsSpot) {
  cActor::spotWidth = 40;
  cActor::spotHeight = 10;
  struct Case {
    const char* what;
    int32_t anim;
    bool warning;
    int32_t frames;
    bool noShadow, cutscene;
    bool spot, trap;
  };
  const Case cases[] = {
      {"warning, even frame", 0, true, 2, false, false, true, false},
      {"warning, odd frame", 0, true, 3, false, false, false, false},
      {"striking", 2, false, 3, false, false, true, true},
      {"no shadow size", 2, false, 2, true, false, false, true},
      {"a cut-scene", 2, false, 2, false, true, false, true},
  };
  for (const Case& c : cases) {
    fillCanvas(0xFFFFFF);
    cActor* trap = enemy(131, 300, 200, c.anim);
    trap->trapFlag = c.warning;
    trap->shadowW = c.noShadow ? -1 : 0;
    trap->shadowH = c.noShadow ? -1 : 0;
    cGame::stateFrames = c.frames;
    cutscene(c.cutscene);
    cActor::paintByType(trap);
    EXPECT_EQ(at(290, 200) != onScreen(0xFFFFFF), c.spot) << c.what;
    EXPECT_EQ(at(280, 195), onScreen(0xFFFFFF)) << c.what;  // the box's corner, outside the ellipse
    EXPECT_EQ(at(301, 201) == shown(c.anim, 0), c.trap) << c.what;
  }
}

}  // namespace
}  // namespace gametest
