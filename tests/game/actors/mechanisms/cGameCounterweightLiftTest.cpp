// The counterweight lift (135) on a route of two nodes over a flat floor,
// run frame by frame: the counterweight start (it goes when its weight
// shows animation 4, stops when the weight leaves it, rests at the end, or
// rests at once when the weight shows animation 1), the creature-guarded
// start (halts at two awake mount creatures, resumes at none), a lift that
// waits without its counterweight or route, the hero caught below it put
// on its top, and the mid-air hero's fall sped up by the lift, capped.
#include "tests/support/game/MechanismTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kLiftX = 400, kTopY = 160, kBottomY = 320;
constexpr int32_t kWeightReady = 4;

// The lift's body in every animation up to 11: a slab {x - 48, y, x + 48,
// y + 24}; animations 8 and 11 (the arrivals and the stop) end after 4 steps.
std::vector<uint8_t> liftSprite() { return mechanismSpriteBytes({-48, 0, 96, 24}, 12); }
// The counterweight: a block 40 x 40 over its feet, animations up to 40.
std::vector<uint8_t> weightSprite() { return mechanismSpriteBytes({-20, -40, 40, 40}, 41); }

class CounterweightLiftTest : public MechanismTest {
 protected:
  void SetUp() override {
    MechanismTest::SetUp();
    pose(0, 100, 479);
  }
  // The weight (listed first: it moves by the speed the lift gave it in
  // the frame before, as the lift does), the route and the lift in `anim`.
  void build(int32_t anim, int32_t weightAnim, bool withWeight = true, bool withRoute = true) {
    cGame::removeAllActors();
    cGame::player = hero;
    weight = nullptr;
    if (withWeight) {
      weight = mechanism(87, 420, weightAnim, kLiftX, kTopY - 1, weightSprite());
      cActor::setAnim(weight, weightAnim);
    }
    cActor* bottom = routeNode(432, kLiftX, kBottomY, nullptr, 4);
    routeNode(431, kLiftX, kTopY, bottom, 4);
    lift = mechanism(cActor::COUNTERWEIGHT_LIFT, 430, anim, kLiftX, kTopY, liftSprite(),
                     {withRoute ? 431 : 439, 420});
    lift->refs = ObjectArray::newArray(3);
    lift->data = IntArray::newArray(1);
    lift->layer = -10;
  }
  // A listed mount creature, awake (animation 5) or dormant (0).
  cActor* creature(int32_t id, int32_t anim) {
    return mechanism(cActor::MOUNT_CREATURE, id, anim, 700, 300, weightSprite());
  }
  // One frame: the hero, the display list, then the weight and the lift
  // (the nodes and creatures only stand there), each with its animation step.
  void liftFrame() {
    keys(0);
    step();
    cGame::buildDisplayLists();
    for (cActor* a : {weight, lift}) {
      if (!a) continue;
      cGame::updateActor(a);
      cActor::updateAnimation(a);
    }
  }
  int32_t runUntil(int32_t state, int limit = 80) {
    int i = 0;
    while (lift->aiState != state && i++ < limit) liftFrame();
    return i;
  }
  cActor* weight = nullptr;
  cActor* lift = nullptr;
};

TEST_F(CounterweightLiftTest, TheCounterweightStartCarriesItsWeightDownWhileItShowsAnimation4) {
  build(6, 0);
  for (int i = 0; i < 5; ++i) liftFrame();
  EXPECT_EQ(lift->aiState, 0);  // the weight is not ready
  EXPECT_EQ(lift->y, kTopY);
  EXPECT_NE(lift->flags & cActor::kFlagAlwaysActive, 0);
  cActor::setAnim(weight, kWeightReady);
  liftFrame();
  ASSERT_EQ(lift->aiState, 1);
  EXPECT_EQ(lift->anim, 7);
  EXPECT_EQ(weight->standingOn, lift);
  EXPECT_NEAR(boxAt(weight, 3), boxAt(lift, 1), 1);  // its bottom on the lift's top
  const int32_t gap = lift->y - weight->y;
  for (int i = 0; i < 10; ++i) {
    liftFrame();
    EXPECT_GT(lift->vy, 0) << i;
    EXPECT_EQ(weight->vy, lift->vy) << i;
    EXPECT_EQ(lift->y - weight->y, gap) << i;  // carried along
  }
  ASSERT_LT(runUntil(3), 80);
  EXPECT_EQ(lift->anim, 8);
  EXPECT_EQ(lift->vy, 0);
  EXPECT_EQ(weight->anim, 38);
  EXPECT_EQ(weight->aiState, 1);
  EXPECT_EQ(weight->standingOn, nullptr);
  EXPECT_GT(lift->y, kBottomY - 4);
  for (int i = 0; i < 6; ++i) liftFrame();
  EXPECT_EQ(lift->anim, 6);  // resting
  EXPECT_EQ(lift->aiState, 3);
  EXPECT_EQ(lift->flags & cActor::kFlagAlwaysActive, 0);
  const int32_t y = lift->y;
  cActor::setAnim(weight, kWeightReady);
  for (int i = 0; i < 10; ++i) liftFrame();
  EXPECT_EQ(lift->y, y);  // it never travels back
}

TEST_F(CounterweightLiftTest, ItStopsWhenTheWeightLeavesAnimation4AndGoesOnWhenItIsBack) {
  build(6, kWeightReady);
  for (int i = 0; i < 5; ++i) liftFrame();
  ASSERT_EQ(lift->aiState, 1);
  cActor::setAnim(weight, 2);
  liftFrame();
  EXPECT_EQ(lift->aiState, 2);
  EXPECT_EQ(lift->anim, 8);
  EXPECT_EQ(lift->vy, 0);
  EXPECT_EQ(weight->vy, 0);
  const int32_t y = lift->y;
  for (int i = 0; i < 6; ++i) liftFrame();
  EXPECT_EQ(lift->aiState, 0);
  EXPECT_EQ(lift->anim, 6);
  EXPECT_EQ(lift->y, y);
  cActor::setAnim(weight, kWeightReady);
  liftFrame();
  EXPECT_EQ(lift->aiState, 1);
  for (int i = 0; i < 3; ++i) liftFrame();
  EXPECT_GT(lift->y, y);
}

TEST_F(CounterweightLiftTest, AWeightShowingAnimation1RestsTheLiftAtOnce) {
  build(6, 1);
  liftFrame();
  EXPECT_EQ(lift->aiState, 3);
  EXPECT_EQ(lift->anim, 6);
  EXPECT_EQ(weight->aiState, 2);
  EXPECT_EQ(weight->anim, 0);
  EXPECT_EQ(weight->standingOn, nullptr);
  for (int i = 0; i < 10; ++i) liftFrame();
  EXPECT_EQ(lift->y, kTopY);
}

TEST_F(CounterweightLiftTest, WithoutItsCounterweightOrItsRouteTheLiftWaits) {
  struct Case {
    const char* what;
    bool withWeight, withRoute;
    int32_t state;  // where it is put
  };
  const Case cases[] = {
      {"no counterweight, at the start", false, true, 0},
      {"no counterweight, descending", false, true, 1},
      {"no route, descending", true, false, 1},
  };
  for (const Case& c : cases) {
    build(6, kWeightReady, c.withWeight, c.withRoute);
    lift->aiState = c.state;
    if (c.state == 1) {
      cActor::setAnim(lift, 7);
      lift->vy = 512;
    }
    for (int i = 0; i < 10; ++i) liftFrame();
    EXPECT_EQ(lift->aiState, c.state) << c.what;
    EXPECT_EQ(lift->vy, 0) << c.what;
    EXPECT_LE(lift->y, kTopY + 2) << c.what;
  }
}

TEST_F(CounterweightLiftTest, TheCreatureGuardedLiftHaltsAtTwoAwakeCreaturesAndGoesOnAtNone) {
  build(9, 0, false);
  cActor* a = creature(440, 5);
  liftFrame();
  EXPECT_EQ(lift->aiState, 4);
  EXPECT_EQ(lift->anim, 10);
  for (int i = 0; i < 3; ++i) liftFrame();
  EXPECT_EQ(lift->aiState, 4);  // one creature does not halt it
  EXPECT_GT(lift->y, kTopY);
  cActor* b = creature(441, 5);
  liftFrame();
  EXPECT_EQ(lift->aiState, 5);
  EXPECT_EQ(lift->vy, 0);
  const int32_t y = lift->y;
  struct Step {
    int32_t animA, animB;
    int32_t state;
  };
  // A dormant creature (animation 0) is not listed; one awake is not none.
  for (const Step& s : {Step{5, 0, 5}, Step{0, 0, 4}}) {
    cActor::setAnim(a, s.animA);
    cActor::setAnim(b, s.animB);
    liftFrame();
    EXPECT_EQ(lift->aiState, s.state) << s.animA << " " << s.animB;
    EXPECT_EQ(lift->y, y);
  }
  ASSERT_LT(runUntil(6), 80);
  EXPECT_EQ(lift->anim, 11);
  EXPECT_GT(lift->y, kBottomY - 4);
  for (int i = 0; i < 6; ++i) liftFrame();
  EXPECT_EQ(lift->anim, 9);
  EXPECT_EQ(lift->flags & cActor::kFlagAlwaysActive, 0);
}

TEST_F(CounterweightLiftTest, AHeroCaughtBelowTheLiftIsPutOnItsTop) {
  build(6, 0);
  liftFrame();
  // The hero's feet 10 pixels below the lift's bottom, its body through it.
  pose(0, kLiftX, kTopY + 34);
  cGame::updateActor(lift);
  EXPECT_NEAR(hero->y, kTopY, 1);  // lifted, then landed on the top
  EXPECT_EQ(hero->standingOn, lift);
}

TEST_F(CounterweightLiftTest, AHeroInMidAirBesideTheDescendingLiftFallsFasterCapped) {
  struct Case {
    int32_t vy;
    bool capped;
  };
  for (const Case& c : {Case{1000, false}, Case{7600, true}}) {
    build(6, kWeightReady);
    for (int i = 0; i < 4; ++i) liftFrame();
    ASSERT_EQ(lift->aiState, 1);
    pose(24, 200, 300);  // falling, in the air beside the lift
    hero->onGround = false;
    hero->vy = c.vy;
    hero->ay = 300;
    cGame::updateActor(lift);
    ASSERT_GT(lift->vy, 0);
    EXPECT_EQ(hero->vy, c.capped ? 7680 : c.vy + lift->vy) << c.vy;
    EXPECT_EQ(hero->ay, c.capped ? 0 : 300) << c.vy;
  }
}

}  // namespace
}  // namespace gametest
