// The hook carrier (81) and the hanging carrier (109) on a vertical route
// of test nodes over a flat floor, frame by frame (the hero's update, then
// the carrier's): the route's switch, the catch of an airborne hero and the
// grounded hero left alone, the ride with the hero's y speed following,
// the drop (parameter 10) or the hang at the destination, the return
// (parameter 11), the hero letting go on the way, a route without a next
// node, set-up ids that name no actor, and the hanging carrier's grip, its
// climb-off keys and its drop of a passive hero 26 frames after arrival.
#include "game/flow/GameConstants.h"
#include "tests/support/game/MechanismTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kCarrierX = 600, kStartY = 200, kEndY = 120;  // 80 px up, 4 a frame
constexpr int32_t kHooked = 79, kHanging = 80, kHangingOn = 157, kFalling = 24;

class CarrierTest : public HeroTest {
 protected:
  // The carrier's body: 48 x 24 hanging from its position, {x - 24, y,
  // x + 24, y + 24}; animations 0 and 1 of one frame of four steps.
  static cSprite* carrierSprite() { return spriteHandle(mechanismSpriteBytes({-24, 0, 48, 24}, 2)); }
  void SetUp() override {
    HeroTest::SetUp();
    cGame::frameCounter = 1000;
    end = node(412, kCarrierX, kEndY);
    start = node(411, kCarrierX, kStartY, end);
  }
  // A route node (type 87) with its speed (pixels a frame) and its gate.
  static cActor* node(int32_t id, int32_t x, int32_t y, cActor* next = nullptr, int32_t gate = 0) {
    cActor* n = actor(87, id, 0);
    n->params = ShortArray::newArray(16);
    ShortArray::set(n->params, 9, 4);
    n->data = IntArray::newArray(1);
    IntArray::set(n->data, 0, gate);
    place(n, x, y);
    n->linked = next;
    cGame::addActor(n);
    return n;
  }
  cActor* carrier(int32_t type, int32_t p7, int32_t p8 = 0, int32_t p9 = -1, int32_t p10 = 0,
                  int32_t p11 = 0) {
    cActor* c = actor(type, 410, 0);
    c->params = ShortArray::newArray(12);
    const int32_t p[] = {p7, p8, p9, p10, p11};
    for (int32_t i = 0; i < 5; ++i) ShortArray::set(c->params, 7 + i, static_cast<int16_t>(p[i]));
    if (type == cActor::HOOK_CARRIER) c->refs = ObjectArray::newArray(1);
    if (type == cActor::HANGING_CARRIER) c->data = IntArray::newArray(1);
    c->sprite = carrierSprite();
    c->flags = cActor::kFlagAlwaysActive;
    place(c, kCarrierX, kStartY);
    cActor::setAnim(c, 0);
    cActor::updateBoxes(c);
    cGame::addActor(c);
    return c;
  }
  void switchOn(bool on) { IntArray::set(end->data, 0, on ? 1 : 0); }
  // The hero in the air under the carrier (its head in the carrier's box).
  void jumpInto() {
    cActor::setAnim(hero, kFalling);
    place(hero, kCarrierX, kStartY + 100);
    hero->vy = 0;
    settle();
  }
  void frame(cActor* c, int32_t heldMask = 0, int32_t pressedMask = 0) {
    keys(heldMask, pressedMask);
    cGame::frameCounter = cGame::frameCounter + 1;
    step();
    cGame::updateActor(c);
    cActor::updateAnimation(c);
  }
  // Frames until the carrier's state is `state` (at most n); whether it got there.
  bool until(cActor* c, int32_t state, int n = 60) {
    for (int i = 0; i < n && c->aiState != state; ++i) frame(c);
    return c->aiState == state;
  }
  int32_t heroTop() const { return IntArray::get(hero->collisionBox, 1); }
  static int32_t bottomOf(cActor* a) { return IntArray::get(a->collisionBox, 3); }

  cActor* start = nullptr;
  cActor* end = nullptr;
};

TEST_F(CarrierTest, BothWaitForTheSwitchAndLeaveAGroundedHeroAlone) {
  struct Case {
    const char* what;
    int32_t type;
    bool switchOn, grounded, caught;
  };
  const Case cases[] = {
      {"hook, switch off", cActor::HOOK_CARRIER, false, false, false},
      {"hook, grounded hero", cActor::HOOK_CARRIER, true, true, false},
      {"hook, airborne hero", cActor::HOOK_CARRIER, true, false, true},
      {"hanging, switch off", cActor::HANGING_CARRIER, false, false, false},
      {"hanging, grounded hero", cActor::HANGING_CARRIER, true, true, false},
      {"hanging, airborne hero", cActor::HANGING_CARRIER, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cActor* k = carrier(c.type, 411);
    switchOn(c.switchOn);
    frame(k);  // set-up
    EXPECT_EQ(k->linked, start);
    if (c.grounded) {
      cActor::setAnim(hero, 0);
      place(k, kCarrierX, 400);  // low over a standing hero
      place(hero, kCarrierX, 479);
      settle();
    } else {
      jumpInto();
    }
    cGame::updateActor(k);
    const int32_t want = c.type == cActor::HOOK_CARRIER ? kHooked : kHangingOn;
    EXPECT_EQ(hero->anim == want, c.caught);
    EXPECT_EQ(k->aiState, c.caught ? 4 : 1);
    if (c.caught) {  // held under the carrier's centre
      cActor::updateBoxes(hero);
      EXPECT_EQ(heroTop(), bottomOf(k));
      EXPECT_EQ(hero->x, kCarrierX);
    }
    cGame::removeActor(k);
    cActor::setAnim(hero, 0);
  }
}

TEST_F(CarrierTest, TheHookCarriesTheHeroUpAndDropsOrHoldsItByParameter10) {
  for (int32_t p10 : {0, 1}) {
    SCOPED_TRACE(p10);
    cActor* k = carrier(cActor::HOOK_CARRIER, 411, 0, -1, p10);
    switchOn(true);
    frame(k);
    jumpInto();
    frame(k);
    ASSERT_EQ(hero->anim, kHooked);
    ASSERT_TRUE(until(k, 2, 10));  // the hook's animation played out
    frame(k);
    EXPECT_LT(k->vy, 0);
    EXPECT_EQ(hero->vy, k->vy);  // the hero goes with it
    ASSERT_TRUE(until(k, 3));
    EXPECT_EQ(k->y, kEndY);
    EXPECT_EQ(k->linked, end);
    EXPECT_EQ(hero->vy, 0);
    if (p10 == 1) {
      EXPECT_EQ(hero->anim, kFalling);
      EXPECT_EQ(cActor::fallStartY, hero->y);
    } else {
      EXPECT_EQ(hero->anim, kHanging);
      EXPECT_EQ(hero->y, bottomOf(k) + 96 - 4);  // held under it, 4 px up
    }
    EXPECT_TRUE(until(k, 1, 10));  // no parameter 11: it stays there
    for (int i = 0; i < 10; ++i) frame(k);
    EXPECT_EQ(k->aiState, 1);
    EXPECT_EQ(k->y, kEndY);
    cGame::removeActor(k);
  }
}

TEST_F(CarrierTest, WithParameter11TheHookReturnsOnceTheHeroLetsGo) {
  IntArray::set(start->data, 0, 1);  // the way back is open
  end->linked = start;
  cActor* k = carrier(cActor::HOOK_CARRIER, 411, 0, -1, 0, 1);
  switchOn(true);
  frame(k);
  jumpInto();
  ASSERT_TRUE(until(k, 3));
  ASSERT_TRUE(until(k, 7, 10));
  for (int i = 0; i < 5; ++i) frame(k);
  EXPECT_EQ(k->aiState, 7);  // waits while the hero hangs still
  EXPECT_EQ(hero->anim, kHanging);
  frame(k, GK_DOWN, GK_DOWN);  // the hero lets go (0)
  EXPECT_EQ(k->aiState, 8);
  ASSERT_TRUE(until(k, 1));
  EXPECT_EQ(k->y, kStartY);
  EXPECT_EQ(k->linked, start);
}

TEST_F(CarrierTest, AHeroThatLetsGoOnTheWayLeavesTheHookToTravelAlone) {
  cActor* k = carrier(cActor::HOOK_CARRIER, 411, 0, -1, 1);
  switchOn(true);
  frame(k);
  jumpInto();
  ASSERT_TRUE(until(k, 2, 10));
  frame(k);
  cActor::setAnim(hero, kFalling);
  frame(k);
  EXPECT_EQ(k->aiState, 6);
  ASSERT_TRUE(until(k, 3));
  EXPECT_EQ(k->y, kEndY);
}

TEST_F(CarrierTest, AHookWhoseNodeHasNoNextNodeKeepsTheHeroHooked) {
  // The switch is read from the next node: without one it stays off, so the
  // hero is hooked by hand and the hook can go nowhere.
  cActor* k = carrier(cActor::HOOK_CARRIER, 411);
  frame(k);
  start->linked = nullptr;
  k->aiState = 4;
  cActor::setAnim(hero, kHooked);
  for (int i = 0; i < 12; ++i) frame(k);
  EXPECT_EQ(k->aiState, 4);
  EXPECT_EQ(k->y, kStartY);
  EXPECT_NE(hero->vy, 0);  // the hook's wobble
}

TEST_F(CarrierTest, SetUpIdsThatNameNoActorAreSkipped) {
  cActor* anchor = node(413, 50, 20);
  struct Case {
    const char* what;
    int32_t p7, p8, p9;
    bool linked;
    int32_t y;
    bool anchored;
  };
  const Case cases[] = {
      {"both found; parameter 8 starts it at the node", 412, 1, 413, true, kEndY, true},
      {"no first node: it waits unlinked where it is", 499, 1, 413, false, kStartY, true},
      {"no anchor", 411, 0, 498, true, kStartY, false},
      {"none at all", -1, 1, -1, false, kStartY, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    place(anchor, 50, 20);
    cActor* k = carrier(cActor::HOOK_CARRIER, c.p7, c.p8, c.p9);
    switchOn(true);
    frame(k);
    EXPECT_EQ(k->aiState, 1);
    EXPECT_EQ(k->linked != nullptr, c.linked);
    EXPECT_EQ(k->y, c.y);
    EXPECT_EQ(ObjectArray::get(k->refs, 0) == anchor, c.anchored);
    EXPECT_EQ(anchor->x == kCarrierX, c.anchored);
    jumpInto();
    frame(k);
    EXPECT_EQ(hero->anim == kHooked, c.linked && c.p7 == 411);  // a switch behind it
    cGame::removeActor(k);
    cActor::setAnim(hero, 0);
  }
}

TEST_F(CarrierTest, TheHangingCarrierGripsRidesAndDropsAPassiveHero26FramesAfterArrival) {
  cActor* k = carrier(cActor::HANGING_CARRIER, 411);
  switchOn(true);
  frame(k);
  jumpInto();
  frame(k);
  ASSERT_EQ(hero->anim, kHangingOn);
  for (int i = 0; i < 3; ++i) frame(k);
  EXPECT_EQ(k->aiState, 4);  // the grip lasts 4 frames
  frame(k);
  EXPECT_EQ(k->aiState, 2);
  frame(k);
  EXPECT_EQ(hero->vy, k->vy);
  ASSERT_TRUE(until(k, 3));
  EXPECT_EQ(k->y, kEndY);
  EXPECT_EQ(hero->vy, 0);
  for (int i = 0; i < 25; ++i) frame(k);
  EXPECT_EQ(hero->anim, kHangingOn);
  frame(k);
  EXPECT_EQ(hero->anim, kFalling);
  EXPECT_EQ(k->aiState, 5);
}

TEST_F(CarrierTest, AtTheEndOfTheRideOneOrThreeClimbsOffTheHangingCarrier) {
  for (int32_t key : {GK_1, GK_3}) {
    SCOPED_TRACE(key);
    cActor* k = carrier(cActor::HANGING_CARRIER, 411);
    switchOn(true);
    frame(k);
    jumpInto();
    ASSERT_TRUE(until(k, 3));
    frame(k, key, key);
    EXPECT_EQ(hero->anim, 84);
    EXPECT_EQ(hero->facing, key == GK_1);
    frame(k);
    EXPECT_EQ(k->aiState, 5);
    cGame::removeActor(k);
    place(start, kCarrierX, kStartY);
    place(end, kCarrierX, kEndY);
  }
}

}  // namespace
}  // namespace gametest
