// The switching logic over small listed fixtures: the state relay's delay
// (parameter 14 ms as frames of the frame counter), its drop at once and
// its kept delay start, its inputs; the lever's transitions from each
// position, its spring-back, the pull lever's side, facing, footing and
// fresh action press, its sound; the puzzle's element turns and the
// climbing it allows.
#include "game/actors/mechanisms/MechanismServices.h"
#include "game/flow/GameConstants.h"
#include "tests/support/game/MechanismTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kInert = 87;  // a type without behaviour
constexpr int32_t kSwitchSound = 37;

// A body 40 x 40 on its feet.
const std::vector<int32_t> kBody = {-20, -40, 40, 40};

class SwitchingTest : public MechanismTest {
 protected:
  // No actor listed; the hero still the player.
  void clearActors() {
    cGame::removeAllActors();
    cGame::player = hero;
  }
  cActor* inert(int32_t id, int32_t anim, int32_t x = 1200) {
    return mechanism(kInert, id, anim, x, 479, mechanismSpriteBytes(kBody, 12));
  }
  cActor* relay(int32_t id, std::initializer_list<int32_t> from7) {
    cActor* r = mechanism(cActor::STATE_RELAY, id, 0, 0, 0, mechanismSpriteBytes(kBody, 1), from7);
    r->refs = ObjectArray::newArray(3);
    r->data = IntArray::newArray(1);
    return r;
  }
  static int32_t output(cActor* r) { return IntArray::get(r->data, 0); }
  // One relay frame at frame counter n.
  static void at(int32_t n, cActor* r) {
    cGame::frameCounter = n;
    cGame::updateActor(r);
  }
};

using RelayTest = SwitchingTest;

TEST_F(RelayTest, TheOutputComesOnAfterTheDelayAndDropsAtOnce) {
  // Watched actor 610 in animation 3 is the condition; 400 ms are 6 frames.
  struct Case {
    const char* what;
    int32_t delay;
    std::vector<int32_t> anims;  // the watched animation from frame 100 on
    std::vector<int32_t> outputs;
  };
  const Case cases[] = {
      {"no delay", 0, {3, 3, 1, 3}, {1, 1, 0, 1}},
      {"a delay of 6 frames", 400, {3, 3, 3, 3, 3, 3, 3, 3, 1, 3}, {0, 0, 0, 0, 0, 0, 1, 1, 0, 0}},
      {"a delay under a frame", 50, {3, 3, 3}, {0, 1, 1}},
      // The delay start is kept through the drop: the next hold past it is
      // on at once.
      {"a brief show", 400, {3, 3, 1, 1, 1, 1, 1, 1, 3}, {0, 0, 0, 0, 0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    clearActors();
    cActor* watched = inert(610, c.anims[0]);
    cActor* r = relay(600, {0, 0, 0, 0, 610, 3, 0, c.delay});
    for (size_t i = 0; i < c.anims.size(); ++i) {
      watched->anim = c.anims[i];
      at(100 + static_cast<int32_t>(i), r);
      EXPECT_EQ(output(r), c.outputs[i]) << c.what << ", frame " << i;
    }
  }
}

TEST_F(RelayTest, WithoutAWatchedActorTheConditionHoldsAndAnInputThatIsOnIsLinked) {
  cActor* a = relay(601, {});
  cActor* b = relay(602, {});
  cActor* r = relay(600, {601, 0, 0, 0, 0, 0, 0, 0, 602});
  at(5, r);
  EXPECT_EQ(output(r), 1);
  EXPECT_EQ(r->linked, nullptr);
  IntArray::set(b->data, 0, 1);
  at(6, r);
  EXPECT_EQ(r->linked, b);
  IntArray::set(a->data, 0, 1);
  at(7, r);
  EXPECT_EQ(r->linked, a) << "input A first";
  // A watched id naming no actor: the condition fails.
  cActor* lost = relay(603, {0, 0, 0, 0, 699, 3});
  at(8, lost);
  EXPECT_EQ(output(lost), 0);
}

// ---- the lever ----------------------------------------------------------------------------------

class LeverTest : public SwitchingTest {
 protected:
  // A lever at (600, 479) in its rest animation, its box 580..620.
  cActor* lever(int32_t rest, int32_t springBack = -1, int32_t second = 0) {
    cActor* l = mechanism(cActor::LEVER, 620, rest, 600, 479, mechanismSpriteBytes(kBody, 12),
                          {rest, springBack, second});
    l->layer = 99;
    return l;
  }
  void leverFrame(cActor* l) {
    cGame::updateActor(l);
    cActor::updateAnimation(l);
  }
  // Runs the lever until it leaves its transition (at most 20 frames).
  void settleLever(cActor* l) {
    for (int i = 0; i < 20 && ((l->anim & 1) != 0 || l->anim > 10); ++i) leverFrame(l);
  }
  // The hero standing with its feet at x, facing, on the ground.
  void heroAt(int32_t x, bool facingLeft) {
    pose(0, x, 479, facingLeft);
    hero->onGround = true;
  }
};

TEST_F(LeverTest, EachPositionTakesItsTransitionToTheOther) {
  struct Case {
    int32_t from;
    int32_t heroX;
    bool facingLeft, action;
    int32_t transition, to;  // -1: it does not move
  };
  const Case cases[] = {
      {2, 600, false, false, 1, 0},  {10, 600, false, false, 9, 8},
      {0, 600, false, false, -1, 0}, {8, 600, false, false, -1, 8},  // the hero does not push back
      {6, 570, false, true, 5, 4},   {4, 630, true, true, 7, 6},
  };
  for (const Case& c : cases) {
    clearActors();
    cActor* l = lever(c.from);
    heroAt(c.heroX, c.facingLeft);
    keys(0, c.action ? GK_ACTION : 0);
    leverFrame(l);
    keys(0);
    if (c.transition < 0) {
      EXPECT_EQ(l->anim, c.from) << c.from;
      continue;
    }
    EXPECT_EQ(l->anim, c.transition) << c.from;
    EXPECT_EQ(hero->anim, c.from == 4 || c.from == 6 ? 147 : 0) << c.from;
    settleLever(l);
    EXPECT_EQ(l->anim, c.to) << c.from;
  }
}

TEST_F(LeverTest, APullLeverIsWorkedFromItsSideFacingItStandingWithAFreshPress) {
  struct Case {
    const char* what;
    int32_t anim, heroX;
    bool facingLeft, onGround, action, works;
  };
  const Case cases[] = {
      {"6 from the left facing right", 6, 570, false, true, true, true},
      {"6 from the right", 6, 630, true, true, true, false},
      {"6 from the left facing left", 6, 570, true, true, true, false},
      {"4 from the right facing left", 4, 630, true, true, true, true},
      {"4 from the left", 4, 570, false, true, true, false},
      {"4 in the air", 4, 630, true, false, true, false},
      {"4 without a press", 4, 630, true, true, false, false},
      {"4 out of reach", 4, 700, true, true, true, false},
  };
  for (const Case& c : cases) {
    clearActors();
    cActor* l = lever(c.anim);
    heroAt(c.heroX, c.facingLeft);
    hero->onGround = c.onGround;
    keys(0, c.action ? GK_ACTION : 0);
    const bool works = cActor::leverUse(l, hero);
    EXPECT_EQ(works, c.works) << c.what;
    if (works) {
      EXPECT_EQ(hero->x, 600) << c.what << ": it stands at the lever";
      EXPECT_EQ(hero->facing, c.anim == 4) << c.what;
      EXPECT_EQ(hero->linked, l) << c.what;
      EXPECT_FALSE(cGame::isKeyPressed(GK_ACTION)) << c.what << ": the keys are cleared";
    }
  }
  // Standing at the side without the press shows the action icon over it.
  clearActors();
  cActor* l = lever(4);
  heroAt(630, true);
  keys(0);
  EXPECT_FALSE(cActor::leverUse(l, hero));
  ASSERT_NE(l->child, nullptr);
  EXPECT_EQ(l->child->anim, 32);
  heroAt(900, true);
  cActor::leverUse(l, hero);
  EXPECT_EQ(l->child, nullptr) << "released once the hero walks off";
}

TEST_F(LeverTest, ItSpringsBackAfterParameter8SecondsUnlessStillWorked) {
  // A contact switch resting at 2, put to 0: back through 3 after 3 s (45
  // frames), but not while the hero (or the second actor) still touches it.
  for (int32_t toucher : {0, 1, 2}) {  // none, the hero, the second actor
    clearActors();
    cActor* second = inert(625, 0, toucher == 2 ? 600 : 1200);
    cActor* l = lever(2, 3, 625);
    cActor::setAnim(l, 0);
    heroAt(toucher == 1 ? 600 : 200, false);
    for (int i = 0; i < 44; ++i) leverFrame(l);
    EXPECT_EQ(l->anim, 0) << toucher;
    leverFrame(l);
    EXPECT_EQ(l->anim, toucher == 0 ? 3 : 0) << toucher;
    EXPECT_EQ(l->timer, 0) << toucher;
    settleLever(l);
    EXPECT_EQ(l->anim, toucher == 0 ? 2 : 0) << toucher;
    (void)second;
  }
}

TEST_F(LeverTest, ItsTransitionSoundsButNotAtItsCreation) {
  cActor* l = lever(2);
  heroAt(200, false);
  l->anim = -1;
  l->prevAnim = -1;
  cActor::setAnim(l, 1);  // made in its transition
  l->prevAnim = -1;
  cActor::updateAnimation(l);
  EXPECT_EQ(soundsOf([&] { cGame::updateActor(l); }), std::vector<std::string>{});
  cActor::setAnim(l, 2);
  heroAt(600, false);
  leverFrame(l);
  EXPECT_EQ(l->anim, 1);
  EXPECT_EQ(soundsOf([&] { cGame::updateActor(l); }),
            std::vector<std::string>{"SoundPlayer::play 37"});
  (void)kSwitchSound;
}

// ---- the puzzle ---------------------------------------------------------------------------------

class PuzzleTest : public SwitchingTest {
 protected:
  // A controller whose box is 200 x 200 from (500, 300), elements by id.
  cActor* controller(std::initializer_list<int32_t> ids) {
    std::vector<int32_t> from7 = {200, 200};
    from7.insert(from7.end(), ids.begin(), ids.end());
    cActor* c = actor(cActor::PUZZLE_CONTROLLER, 640, 100);
    c->params = ShortArray::newArray(static_cast<int32_t>(7 + from7.size()));
    for (size_t i = 0; i < from7.size(); ++i)
      ShortArray::set(c->params, static_cast<int32_t>(7 + i), static_cast<int16_t>(from7[i]));
    c->refs = ObjectArray::newArray(4);
    c->viewRange = 2;
    place(c, 500, 300);
    cGame::addActor(c);
    return c;
  }
  cActor* element(int32_t id, int32_t anim) {
    return mechanism(cActor::PUZZLE_ELEMENT, id, anim, 1200, 479, mechanismSpriteBytes(kBody, 10));
  }
};

TEST_F(PuzzleTest, ElementsTurnFrom2To8To0AndFrom4To9To5) {
  cActor* e[4] = {element(641, 2), element(642, 4), element(643, 0), element(644, 5)};
  cActor* c = controller({641, 642, 643, 644});
  cActor::powerActive = 1;
  cGame::updateActor(c);
  EXPECT_EQ(e[0]->anim, 2) << "not while the power runs";
  cActor::powerActive = 0;
  cGame::updateActor(c);
  const int32_t turned[4] = {8, 9, 0, 5};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(e[i]->anim, turned[i]) << i;
  for (cActor* x : e) {
    x->flags = cActor::kFlagHidden;
    x->animEnded = true;
    cGame::updateActor(x);
    EXPECT_EQ(x->flags, cActor::kFlagAlwaysActive);
  }
  const int32_t rest[4] = {0, 5, 0, 5};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(e[i]->anim, rest[i]) << i;
}

TEST_F(PuzzleTest, ClimbingOverItsBoxWaitsForEveryElementItHas) {
  struct Case {
    const char* what;
    std::vector<int32_t> anims;  // the elements 641.. present
    std::initializer_list<int32_t> ids;
    bool heroInside;
    int8_t allowed;
  };
  const Case cases[] = {
      {"one at rest", {8, 9, 8, 5}, {641, 642, 643, 644}, true, 0},
      {"none at rest", {8, 9, 8, 1}, {641, 642, 643, 644}, true, 1},
      {"one at rest, hero outside", {0, 9, 8, 9}, {641, 642, 643, 644}, false, 1},
      // Fewer than four: the missing ones do not block.
      {"two elements set", {8, 9}, {641, 642}, true, 1},
      {"two ids, one missing", {7}, {641, 699}, true, 1},
      {"two ids, one missing, one at rest", {0}, {641, 699}, true, 0},
  };
  for (const Case& c : cases) {
    clearActors();
    for (size_t i = 0; i < c.anims.size(); ++i) element(641 + static_cast<int32_t>(i), c.anims[i]);
    cActor* ctl = controller(c.ids);
    pose(0, c.heroInside ? 600 : 1000, 479);
    cActor::climbAllowed = 7;
    cGame::updateActor(ctl);
    EXPECT_EQ(cActor::climbAllowed, c.allowed) << c.what;
  }
  // No element at all: nothing is decided.
  clearActors();
  cActor* none = controller({});
  cActor::climbAllowed = 7;
  cGame::updateActor(none);
  EXPECT_EQ(cActor::climbAllowed, 7);
}

}  // namespace
}  // namespace gametest
