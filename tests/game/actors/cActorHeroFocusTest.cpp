// The hero's camera focus: the request by pose (the animation, the facing,
// the framed enemy's side, the locks and one-frame overrides, the type-47
// platform, the path, the power mode), its speed, the enemy search (the
// first type with an actor ends it, the later of two, type 136 however far,
// none in arena mode), the standing hero keeping the camera's x, and the
// scripted descent of two shafts in one level; the edge stop of the power
// walks and the ground probe under the hero's x.
#include <array>
#include <functional>

#include "tests/support/game/HeroTestSupport.h"

namespace gametest {
namespace {

// The level is 1920 pixels wide, so 960 puts the hero far from both ends; 479 is the last pixel
// above tile row 10, whose top is at 480.
constexpr int32_t kHeroX = 960, kHeroY = 479;
// No unlocked case of the pose table asks for an x of 100 or a y of 60, so either value in a
// request shows that the camera's own place was kept.
constexpr int32_t kCamX = 100, kCamY = 60;
constexpr int32_t kLead = 30;  // the x offset of the fighting stance's frames (56)

// Each test puts the hero into a pose, runs one focus call through focus() and compares the
// request it leaves; the last tests call the step check and the ground probe directly on the same
// hero.
class HeroFocus : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    cGame::levelWidth = 40 * 48;
    cGame::levelHeight = 12 * 48;
    // A view of 800 by 480 pixels with the hero in its middle: 960 - 400 = 560. The enemies that
    // the tests place outside it carry kFlagAlwaysActive.
    cGame::viewRect = newBox(560, 0, 1359, 479);
    hero->sprite = leadingHeroHandle();
    reset();
  }

  // The test hero, with its fighting stance (56) drawn kLead pixels ahead.
  static cSprite* leadingHeroHandle() {
    kit::Sprite s;
    s.flags = kit::Sprite::kFrameRects | kit::Sprite::kMeasureBounds;
    s.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF2060E0, 40, 96)};
    s.addFrame({{0, -20, -96}}, {{-20, -96, 40, 96}});
    // 300 animations cover every pose number used here, the highest being 279. Only 56 is shifted,
    // so a request 30 pixels off the plain value shows that the frame's offset was counted.
    for (int32_t a = 0; a < 300; ++a) {
      const int32_t dx = a == 56 ? kLead : 0;
      s.addAnimation({{0, 2, dx, 0}, {0, 2, dx, 0}});
    }
    return handleOf(s);
  }

  // Puts back what a case may have changed. It does not set the camera bounds or cameraFollowRamp
  // itself; the tests that depend on them set their own start values.
  void reset() {
    cGame::gameMode = 0;
    cGame::cameraX = kCamX;
    cGame::cameraY = kCamY;
    cGame::focusOverrideX = 0;
    cGame::focusOverrideY = 0;
    cGame::cameraSlowYFrames = 0;
    cActor::cameraLockX = false;
    cActor::cameraLockY = false;
    cActor::heroOnPath = 0;
    cActor::heroPowerMode = 0;
    cActor::focusScrollY = -1;
    hero->standingOn = nullptr;
    hero->facing = false;
    hero->vy = 0;
    place(hero, kHeroX, kHeroY);
    // With the last fx equal to the present one, the next focus call sees a hero that has not
    // moved and asks for speed 25 instead of the ramp.
    cGame::lastHeroFx = int32_t{hero->fx};
  }
  // The boxes depend on the animation and the facing, so they are updated after both. onGround
  // ends up true, so a case in the air has to clear it after this call.
  void pose(int32_t anim, bool facingLeft = false) {
    cActor::setAnim(hero, anim);
    hero->facing = facingLeft;
    cActor::updateBoxes(hero);
    hero->onGround = true;
  }

  // A listed actor of `type` at (x, y) with the test sprite.
  cActor* enemy(int32_t type, int32_t x, int32_t y = kHeroY, int32_t flags = 0) {
    cActor* a = actor(type, 50 + cGame::actorCount, 100);
    a->sprite = handle();
    // An animation of -1 differs from 0, so the setAnim below starts animation 0 afresh instead of
    // finding it already set.
    a->anim = -1;
    cActor::setAnim(a, 0);
    a->flags = flags;
    a->health = 1000;
    place(a, x, y);
    cGame::addActor(a);
    // The lists are built last, when the actor has its place and flags and has been added, so the
    // next focus call can find it.
    cGame::buildDisplayLists();
    return a;
  }

  // The request of one focus call: x, y, speed.
  std::array<int32_t, 3> focus(bool keepStill = false) {
    // The request starts at the camera's own x with speed 0, so a focus call that asks for nothing
    // can be told from one that does.
    cGame::resetCameraRequest();
    cActor::updateHeroFocus(hero, keepStill);
    IntArray* r = cGame::cameraRequest;
    return {IntArray::get(r, 0), IntArray::get(r, 1), IntArray::get(r, 2)};
  }
  int32_t focusX() { return focus()[0]; }
};

// The hero's box standing: x 940-980, y 383-479 (frame box the same).
constexpr int32_t kTop = 383, kBottom = 479, kMid = 960;

TEST_F(HeroFocus, RequestByPose) {
  enum Enemy { kNone, kRight, kLeft };
  struct Case {
    const char* what;
    int32_t anim;
    bool left;
    Enemy enemy;
    int32_t x, y;
    // Runs after reset() and pose(), so it can replace what they set, such as onGround, vy or
    // standingOn. By default it does nothing.
    std::function<void()> set = [] {};
  };
  // A camera y of 95 shows the box's bottom at screen row 479 - 95 = 384, which leaves 96 of the
  // 480 rows below the hero.
  const int32_t stand = kBottom - 480 + 96;  // 95: the box's bottom 96 over the screen's edge
  // An x is the hero's x less its wanted place on the 800-pixel screen, plus the frame's lead
  // where it counts. With an enemy to the right that place is 800 * 3 / 7 = 342: facing right
  // gives 960 - 342 + 30 = 648, and facing left, with the lead mirrored, 960 - 342 - 30 = 588.
  const Case cases[] = {
      {"fighting, no enemy, right: centred by the frame's lead", 56, false, kNone,
       kHeroX - 200 + kLead - 200, stand},
      {"fighting, no enemy, left", 56, true, kNone, kHeroX - 600 + 200, stand},
      {"fighting, enemy right: 3/7 of the screen behind", 56, false, kRight, kHeroX - 342 + kLead, stand},
      {"fighting, enemy right, facing left", 56, true, kRight, kHeroX - 342 - kLead, stand},
      {"fighting, enemy left: 4/7", 56, false, kLeft, kHeroX - 457 + kLead, stand},
      {"power mode, no enemy", 56, false, kNone, kHeroX - 342 + kLead, stand,
       [] { cActor::heroPowerMode = 2; }},
      {"hanging, no enemy: centred", 27, false, kNone, kHeroX - 400, stand},
      {"hanging, enemy left", 27, false, kLeft, kHeroX - 457, stand},
      {"climbing, enemy right: halfway to it", 67, false, kRight, kHeroX - 342, kHeroY - 240},
      {"climbing up, no enemy", 67, false, kNone, kHeroX - 400, kBottom - 320},
      {"climbing down, no enemy", 67, false, kNone, kHeroX - 400, kTop - 160,
       [this] { hero->vy = 256; }},
      {"the struggle", 93, false, kRight, kHeroX - 400, stand},
      {"124 right", 124, false, kNone, kHeroX - 200 - 100, stand},
      {"124 left", 124, true, kNone, kHeroX - 600 + 100, stand},
      {"150 right: by the box's middle", 150, false, kRight, kMid - 200, stand},
      {"150 left", 150, true, kNone, kMid - 600, stand},
      {"279 left: the box's right edge", 279, true, kNone, 980 - 400, stand},
      {"279 right: its left edge", 279, false, kNone, 940 - 400, stand},
      {"the wall slide", 5, false, kNone, kHeroX - 400, kHeroY - 320},
      {"the eye-level 50", 50, false, kNone, kHeroX - 400, kHeroY - 240},
      {"246: no enemy search", 246, false, kRight, kHeroX - 400, kHeroY - 274},
      {"platform 47 right", 56, false, kRight, kHeroX - 400 + 80, kHeroY - 320,
       [this] { hero->standingOn = actor(47, 90); }},
      {"platform 47 left, standing still pans", 0, true, kNone, kHeroX - 400 - 80, kHeroY - 320,
       [this] { hero->standingOn = actor(47, 90); }},
      {"in the air: the camera's y is the base", 56, false, kNone, kHeroX - 400 + kLead, 100,
       [this] { place(hero, kHeroX, 300); hero->onGround = false; cGame::cameraY = 100; }},
      {"in the air, the box's top 96 under the base", 15, false, kNone, kHeroX - 400, 400 - 96 - 96,
       [this] { place(hero, kHeroX, 400); hero->onGround = false; cGame::cameraY = 400; }},
      {"on the ground the base is the eye height", 15, false, kNone, kHeroX - 400, stand,
       [this] { hero->onGround = false; cGame::cameraY = 400; }},
      {"held: the frame box's top 192 under the camera", 80, false, kNone, kHeroX - 400, kTop - 192,
       [] { cGame::cameraY = 300; }},
      {"held: the camera stays", 80, false, kNone, kHeroX - 400, 150, [] { cGame::cameraY = 150; }},
      {"x locked", 56, false, kRight, kCamX, stand, [] { cActor::cameraLockX = true; }},
      {"y locked", 56, false, kNone, kHeroX - 400 + kLead, kCamY, [] { cActor::cameraLockY = true; }},
      {"x overridden", 56, false, kRight, 1234, stand, [] { cGame::focusOverrideX = 1234; }},
      {"y overridden", 56, false, kNone, kHeroX - 400 + kLead, 777, [] { cGame::focusOverrideY = 777; }},
      {"standing keeps the camera's x", 0, false, kRight, kCamX, stand},
      {"on a path: centred at the eye height", 56, false, kRight, kHeroX - 400, kHeroY - 390,
       [] { cActor::heroOnPath = 1; }},
  };
  for (const Case& c : cases) {
    cGame::removeAllActors();
    // The player is set again after the actors are removed, because a standing hero keeps the
    // camera's x only while it is the player.
    cGame::player = hero;
    reset();
    if (c.enemy != kNone) enemy(cActor::SOLDIER, c.enemy == kRight ? kHeroX + 200 : kHeroX - 200);
    cGame::buildDisplayLists();
    pose(c.anim, c.left);
    // The change comes after the pose and right before the focus call, so nothing overwrites it.
    // Overrides must be set this late too, as one focus call uses them up.
    c.set();
    const std::array<int32_t, 3> r = focus();
    EXPECT_EQ(r[0], c.x) << c.what;
    // In the held pose the y is only limited: the frame box's top allows at most 383 - 192 = 191,
    // so a camera at 300 is asked up to 191 while one at 150 stays.
    EXPECT_EQ(r[1], c.y) << c.what;
    // The cases that move the hero change only its y, so fx still equals lastHeroFx and the speed
    // is that of a hero at rest; a path asks for 50 regardless.
    EXPECT_EQ(r[2], cActor::heroOnPath ? 50 : 25) << c.what;
  }
}

// A level record can put the hero's box anywhere: the box's middle wraps
// as the game's ints do (the sanitizer builds stop on an overflow).
TEST_F(HeroFocus, ABoxFarOutCentresAsJavasInts) {
  pose(150, true);
  // The box is replaced after pose(), which would otherwise compute it again from the sprite.
  hero->collisionBox = newBox(2147483000, kTop, 2147483600, kBottom);
  // The sum is taken unsigned so that the test itself does not overflow: 4294966600 becomes -696
  // as a signed int, half of it is -348, and the request is -348 - 600 = -948.
  const int32_t wrapped = static_cast<int32_t>(2147483000u + 2147483600u) / 2;
  EXPECT_EQ(focusX(), wrapped - 600);
}

TEST_F(HeroFocus, OverridesAreUsedOnceAndTheBoundsOpen) {
  pose(56);
  // Narrowed bounds, so that the checks below can see them opened to the whole level, 1920 by 576
  // pixels.
  cGame::cameraMinX = 300;
  cGame::cameraMaxY = 200;
  cGame::focusOverrideX = 1234;
  cGame::focusOverrideY = 777;
  EXPECT_EQ(focus()[0], 1234);
  EXPECT_EQ(int32_t{cGame::focusOverrideX}, 0);
  EXPECT_EQ(int32_t{cGame::focusOverrideY}, 0);
  EXPECT_EQ(int32_t{cGame::cameraSlowYFrames}, 10) << "the hero's y speed is 0";
  // With the override back at 0 the same pose gives the usual centred request, 960 - 400 + 30 =
  // 590.
  EXPECT_EQ(focus()[0], kHeroX - 400 + kLead);
  EXPECT_EQ(int32_t{cGame::cameraMinX}, 0);
  EXPECT_EQ(int32_t{cGame::cameraMaxX}, 40 * 48);
  EXPECT_EQ(int32_t{cGame::cameraMaxY}, 12 * 48);

  // Falling: no slow vertical follow.
  cGame::cameraSlowYFrames = 0;
  // With a y speed of 512 the same y override must leave the counter at 0; only the hero without
  // vertical speed got the 10 slow frames above.
  hero->vy = 512;
  cGame::focusOverrideY = 777;
  focus();
  EXPECT_EQ(int32_t{cGame::cameraSlowYFrames}, 0);
}

TEST_F(HeroFocus, SpeedRampsWhileTheHeroMovesAndIs25WhileItStays) {
  pose(56);
  cGame::cameraFollowRamp = 0;
  EXPECT_EQ(focus()[2], 25);
  std::vector<int32_t> speeds;
  for (int i = 0; i < 3; ++i) {
    // The focus call compares fx with the value of the call before, so the hero has to move before
    // each call to stay on the ramp.
    hero->fx += 256;
    speeds.push_back(focus()[2]);
  }
  EXPECT_EQ(speeds, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(focus()[2], 25) << "stopped";
  hero->fx += 256;
  // The call at rest returned 25 without advancing or clearing the ramp, so the next moving call
  // continues after 3 with 4.
  EXPECT_EQ(focus()[2], 4) << "the ramp goes on where it was";
  cActor::heroOnPath = 1;
  hero->fx += 256;
  EXPECT_EQ(focus()[2], 50);
}

// In these four standing poses keepStill decides: false asks for the camera's own x, true frames
// the enemy at 960 - 342 = 618. None of them has the lead of pose 56.
TEST_F(HeroFocus, StandingKeepsTheCameraAndKeepStillPans) {
  enemy(cActor::SOLDIER, kHeroX + 200);
  for (int32_t anim : {0, 2, 101, 112}) {
    pose(anim);
    EXPECT_EQ(focus(false)[0], kCamX) << anim;
    EXPECT_EQ(focus(true)[0], kHeroX - 342) << anim;
  }
  // Another actor than the player is never held.
  cActor* other = makeHero(kHeroX, kHeroY);
  cGame::player = actor(0, 77);
  cActor::setAnim(other, 0);
  cActor::updateHeroFocus(other, false);
  EXPECT_EQ(IntArray::get(cGame::cameraRequest, 0), kHeroX - 342);
}

TEST_F(HeroFocus, TheEnemySearch) {
  struct Spot {
    int32_t type, x, y, flags;
  };
  struct Case {
    const char* what;
    std::vector<Spot> spots;
    int32_t x;
  };
  // 590, 648 and 533: three different values, so the x alone tells whether no enemy, one to the
  // right or one to the left was framed.
  const int32_t none = kHeroX - 400 + kLead, right = kHeroX - 342 + kLead, left = kHeroX - 457 + kLead;
  const int32_t always = cActor::kFlagAlwaysActive;
  // The order of types is not that of the numbers or of the list: 121 is taken before 110 although
  // it was added later. An 85 out of range ends the search, so the 110 behind it gives 590 and not
  // 533; a hidden 85 or one at the hero's place lets the search go on.
  const Case cases[] = {
      {"one soldier right", {{85, 1100, kHeroY, 0}}, right},
      {"of two soldiers the later one", {{85, 1100, kHeroY, 0}, {85, 800, kHeroY, 0}}, left},
      {"the later one again", {{85, 800, kHeroY, 0}, {85, 1100, kHeroY, 0}}, right},
      {"an earlier type first", {{110, 800, kHeroY, 0}, {121, 1100, kHeroY, 0}}, right},
      {"85 at 800 px is framed", {{85, kHeroX + 800, kHeroY, always}}, right},
      {"85 at 801 px is not, and no later type is tried",
       {{85, kHeroX + 801, kHeroY, always}, {110, 800, kHeroY, 0}}, none},
      {"480 px above is framed", {{85, 1100, kHeroY - 480, always}}, right},
      {"481 px above is not", {{85, 1100, kHeroY - 481, always}}, none},
      {"136 far off is framed", {{136, kHeroX - 1500, kHeroY, always}}, left},
      {"hidden: skipped", {{85, 1100, kHeroY, cActor::kFlagHidden | always}, {110, 800, kHeroY, 0}}, left},
      {"at the hero's very place: not taken", {{85, kHeroX, kHeroY, 0}, {110, 1100, kHeroY, 0}}, right},
      {"type 140 at rest: skipped", {{140, 800, kHeroY, 0}}, none},
      {"not a framed type", {{39, 1100, kHeroY, 0}}, none},
  };
  for (const Case& c : cases) {
    cGame::removeAllActors();
    cGame::player = hero;
    reset();
    // The actors are added in the order of the spots, which decides between two of the same type.
    for (const Spot& s : c.spots) enemy(s.type, s.x, s.y, s.flags);
    pose(56);
    EXPECT_EQ(focusX(), c.x) << c.what;
  }

  // Arena mode frames no enemy: the hero is centred.
  cGame::removeAllActors();
  cGame::player = hero;
  reset();
  enemy(85, 1100);
  pose(56);
  // Set after reset(), which puts the mode back to 0. The soldier at 1100 would otherwise give
  // 648.
  cGame::gameMode = 2;
  EXPECT_EQ(focusX(), none);
}

TEST_F(HeroFocus, NothingForADeadOrHiddenHero) {
  pose(186);
  // Clears what an earlier call may have left, so the camera's x and speed 0 below mean that the
  // focus call wrote no request of its own.
  cGame::resetCameraRequest();
  cActor::updateHeroFocus(hero, false);
  EXPECT_EQ(IntArray::get(cGame::cameraRequest, 0), kCamX);
  EXPECT_EQ(IntArray::get(cGame::cameraRequest, 2), 0);
}

// Two shafts in one level: the descent's y starts from the second shaft's
// own place, not from where the first one ended.
TEST_F(HeroFocus, TwoShaftsInOneLevel) {
  // Runs one whole descent: 235 takes its y from the hero's box, and each of the four poses after
  // it adds 6 to the y before. From 300 that is 12, then 18, 24, 30 and 36.
  auto descend = [&](int32_t y) {
    std::vector<int32_t> ys;
    place(hero, kHeroX, y);
    pose(235);
    hero->onGround = false;
    ys.push_back(focus()[1]);
    for (int32_t anim : {236, 237, 238}) {
      pose(anim);
      hero->onGround = false;
      ys.push_back(focus()[1]);
    }
    pose(263);
    hero->onGround = false;
    ys.push_back(focus()[1]);
    return ys;
  };
  // The box's middle is 48 over the feet.
  EXPECT_EQ(descend(300), (std::vector<int32_t>{300 - 48 - 240, 18, 24, 30, 36}));
  EXPECT_EQ(int32_t{cActor::focusScrollY}, 36);
  pose(0);
  // One focus call outside the descent is needed to put focusScrollY back to -1; changing the pose
  // alone does not run the code that clears it.
  focus();
  EXPECT_EQ(int32_t{cActor::focusScrollY}, -1) << "the hero left the descent";
  EXPECT_EQ(descend(470), (std::vector<int32_t>{470 - 48 - 240, 188, 194, 200, 206}));

  // Entering the descent in 236 starts from the camera.
  pose(0);
  focus();
  cGame::cameraY = 140;
  pose(236);
  hero->onGround = false;
  // No descent was under way, so the first step counts from the camera's y: 140 + 6 = 146.
  EXPECT_EQ(focus()[1], 146);
}

// The edge stop of the power walks.
TEST_F(HeroFocus, TheStepCheck) {
  struct Case {
    const char* what;
    int32_t ground, middle, vx;
    bool kept;
  };
  const Case cases[] = {
      {"ground 20 ahead", 20, 0, 4096, true},
      {"ground 19 ahead", 19, 0, 4096, true},
      {"left, ground 20", 20, 0, -4096, true},
      {"a slope ahead stops", 12, 0, 4096, false},
      {"ground only (10) stops", 10, 0, 4096, false},
      {"a gap stops", 0, 0, 4096, false},
      {"a wall at the middle stops", 20, 8, 4096, false},
      {"left, a gap", 0, 0, -4096, false},
  };
  for (const Case& c : cases) {
    // The column ahead: 980 + 16 moving right, 940 - 16 moving left.
    const int32_t column = c.vx > 0 ? (980 + 16) / 48 : (940 - 16) / 48;
    // The ground value fills rows 10 and 11 below the feet. Row 8 spans y 384 to 431 and so holds
    // the middle of the box, (383 + 479) / 2 = 431.
    floor({{column, 10, c.ground}, {column, 11, c.ground}, {column, 8, c.middle}});
    reset();
    pose(125);
    hero->vx = c.vx;
    cActor::checkHeroStep(hero, false);
    EXPECT_EQ(hero->vx, c.kept ? c.vx : 0) << c.what;
  }
}

TEST_F(HeroFocus, TheStepCheckOnAPlatform) {
  struct Case {
    const char* what;
    int32_t left, right, pvx, upper;
    bool keep, kept;
  };
  // The hero's box moved by 16 pixels must stay within the platform moved by its own speed. The
  // right edge reaches 996, past 990 but within 990 + 10 = 1000; the left edge reaches 956, short
  // of 950 + 10 = 960.
  const Case cases[] = {
      {"within the platform", 900, 1100, 0, 0, false, true},
      {"over its right edge", 900, 990, 0, 0, false, false},
      {"the platform moves along", 900, 990, 2560, 0, false, true},
      {"the platform moves away", 950, 1100, 2560, 0, false, false},
      {"a wall at head height", 900, 1100, 0, 8, false, false},
      {"keepOnPlatform keeps any move", 900, 990, 0, 8, true, true},
  };
  for (const Case& c : cases) {
    // Rows 10 and 11 are empty, so only the platform can carry the hero.
    floor({{20, 8, c.upper}, {20, 10, 0}, {20, 11, 0}});
    reset();
    pose(172);
    cActor* p = actor(40, 90);
    p->collisionBox = newBox(c.left, kBottom, c.right, kBottom + 20);
    p->vx = c.pvx;
    // Set after reset(), which clears standingOn.
    hero->standingOn = p;
    hero->vx = 4096;
    cActor::checkHeroStep(hero, c.keep);
    EXPECT_EQ(hero->vx, c.kept ? 4096 : 0) << c.what;
  }
}

TEST_F(HeroFocus, TheGroundProbeUnderTheHerosX) {
  for (int32_t value : {0, 9, 10, 20}) {
    floor({{kHeroX / 48, 10, value}});
    // The flag starts as the opposite of what is expected, so the check below fails if the probe
    // leaves it alone. Values above 9 count as ground.
    hero->onGround = value <= 9;
    EXPECT_EQ(cActor::checkGroundAtX(hero), value);
    EXPECT_EQ(hero->onGround, value > 9) << value;
  }
}

}  // namespace
}  // namespace gametest
