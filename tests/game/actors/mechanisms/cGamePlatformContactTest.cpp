// The platform contact, through a test platform calling it with the rows of
// its callers: landing (and the fall that kills instead), riding, stepping
// off, the edge caught from a jump, the hop up beside a tall side and its
// ends, the solid sides and the bounds they narrow, a second platform while
// the hero stands on one, the hang carried only from the side it faces
// from; under a platform the forced crouch, the crouched death, the push
// out sideways and the squeeze; the knock below from a jump; and the two
// contacts that must not outlive their platform.
#include "tests/support/game/PlatformTestSupport.h"

namespace gametest {
namespace {

using PlatformContactTest = PlatformContactTestBase;

constexpr int32_t kFalling = 24, kJumping = 5, kRunning = 1, kGuard = 97;

bool attached(const cActor* hero, const cActor* p) { return p->carrying && hero->standingOn == p; }

TEST_F(PlatformContactTest, ALandingHeroStandsOnTheTopWithThePlatformsSpeed) {
  const CallerRow rows[] = {kPathPlatform, kCrumbling, kSinking, kCrusher,
                            kCrateHeld,    kPushBlock, kCounterweight, kRampLift};
  for (const CallerRow& row : rows) {
    cActor* p = platform(20, 500, 400);  // top 400
    p->vx = 256;
    p->vy = 128;
    place(500, 405, kFalling, 128, 1024);
    contact(p, row);
    EXPECT_TRUE(attached(hero, p)) << row.caller;
    EXPECT_EQ(hero->anim, 26) << row.caller;
    EXPECT_EQ(hero->y, 401) << row.caller;  // the top + 1: the boxes keep touching
    EXPECT_EQ(hero->vx, 128 + 256) << row.caller;
    EXPECT_EQ(hero->vy, 128) << row.caller;
    cGame::removeActor(p);
    hero->standingOn = nullptr;
  }
}

TEST_F(PlatformContactTest, LandingsByTheHerosStateTheMarginAndTheCallersThatCannotCarry) {
  struct Case {
    const char* what;
    CallerRow row;
    int32_t feetY, anim;
    bool lands;
    int32_t animAfter;
  };
  const Case cases[] = {
      {"a guard animation keeps its state", kPathPlatform, 405, kGuard, true, kGuard},
      {"feet 45 px into the top: below the feet zone", kPathPlatform, 445, kFalling, false, kFalling},
      {"the ramp's slope depth lets the same feet land", kRampLift, 445, kFalling, true, 26},
      {"the ceiling block cannot be stood on", kCeilingBlock, 405, kFalling, false, kFalling},
      {"nor the crank", kCrank, 405, kFalling, false, kFalling},
      {"nor the power platform's block", kPowerBlock, 405, kFalling, false, kFalling},
  };
  for (const Case& c : cases) {
    cActor* p = platform(20, 500, 400);
    place(500, c.feetY, c.anim, 0, 1024);
    contact(p, c.row);
    EXPECT_EQ(attached(hero, p), c.lands) << c.what;
    EXPECT_EQ(hero->anim, c.animAfter) << c.what;
    if (c.lands) {
      EXPECT_EQ(hero->y, 401) << c.what;
    }
    cGame::removeActor(p);
    hero->standingOn = nullptr;
  }
}

TEST_F(PlatformContactTest, AFallOf16TilesKillsAndNothingAttaches) {
  // The crush event takes the hero's full health; the contact then stops.
  for (int32_t tiles : {15, 16}) {
    cActor* p = platform(20, 500, 400);
    place(500, 405, kFalling, 0, 1024);
    cActor::fallStartY = 405 - tiles * 48;
    hero->health = cGame::heroMaxHealth;
    contact(p, kPathPlatform);
    EXPECT_EQ(hero->health <= 0, tiles == 16) << tiles;
    EXPECT_EQ(attached(hero, p), tiles == 15) << tiles;
    EXPECT_EQ(hero->y, tiles == 15 ? 401 : 405) << tiles;
    cGame::removeActor(p);
    hero->standingOn = nullptr;
  }
}

TEST_F(PlatformContactTest, ARiddenPlatformCarriesTheHeroUntilItStepsOff) {
  cActor* p = platform(20, 500, 400);
  p->vx = 256;
  p->vy = 512;
  place(500, 405, kFalling, 0, 1024);
  contact(p, kPathPlatform);
  ASSERT_TRUE(attached(hero, p));
  for (int i = 0; i < 3; ++i) {
    // The hero's frame first: its physics step, its own speed, its bounds.
    cActor::updatePhysics(hero);
    hero->vx = 0;
    resetBounds();
    cActor::setAnim(hero, kFalling);
    cActor::updateBoxes(hero);
    platformFrame(p, kPathPlatform);
    EXPECT_EQ(hero->y, boxAt(p, 1) + 1) << i;
    EXPECT_EQ(hero->vx, 256) << i;
    EXPECT_EQ(hero->vy, 512) << i;
    EXPECT_EQ(hero->anim, 26) << i;  // a falling hero on its platform lands
    EXPECT_EQ(bound(3), hero->y) << i;
  }
  EXPECT_EQ(p->x, 503);

  // Off the side: the contact is gone, and the platform is the last one.
  struct Case {
    const char* what;
    int32_t anim;
    bool stopsY;
  };
  for (const Case& c : {Case{"walking off", 0, false}, Case{"striking off", kGuard, true}}) {
    p->carrying = true;
    hero->standingOn = p;
    cActor::lastPlatform = nullptr;
    place(650, boxAt(p, 1) + 1, c.anim, 0, 512);
    hero->ay = 64;
    contact(p, kPathPlatform);
    EXPECT_FALSE(p->carrying) << c.what;
    EXPECT_EQ(hero->standingOn, nullptr) << c.what;
    EXPECT_EQ(cActor::lastPlatform, p) << c.what;
    // A strike stops the hero's fall where it leaves the platform.
    EXPECT_EQ(hero->vy, c.stopsY ? 0 : 512) << c.what;
    EXPECT_EQ(hero->ay, c.stopsY ? 0 : 64) << c.what;
  }
}

TEST_F(PlatformContactTest, AnEdgeIsCaughtFromAJumpOnTheSideTheHeroFacesFrom) {
  // The slab: {452, 400, 548, 424}.
  struct Case {
    const char* what;
    int32_t x, y;
    bool facingLeft;
    bool caught;
    int32_t anim, xAfter;
  };
  const Case cases[] = {
      {"facing right, top below the edge: hangs", 430, 450, false, true, 27, 442},
      {"facing right, top above the edge: catches", 430, 430, false, true, 30, 442},
      {"facing left from the right: hangs", 570, 450, true, true, 27, 558},
      {"facing right from the right: no catch", 570, 450, false, false, kJumping, 570},
  };
  for (const Case& c : cases) {
    cActor* p = platform(20, 500, 400);
    place(c.x, c.y, kJumping, 512, -1024, c.facingLeft);
    contact(p, kPathPlatform);
    EXPECT_EQ(attached(hero, p), c.caught) << c.what;
    EXPECT_EQ(hero->anim, c.anim) << c.what;
    EXPECT_EQ(hero->x, c.xAfter) << c.what;
    if (c.caught) {
      EXPECT_EQ(hero->y, 400 + kHeroHeight) << c.what;  // the hero's top on the platform's
      // The catch stops the hero.
      EXPECT_EQ(hero->vx, 0) << c.what;
      EXPECT_EQ(hero->vy, 0) << c.what;
      EXPECT_EQ(hero->ax, 0) << c.what;
      EXPECT_EQ(hero->ay, 0) << c.what;
    }
    cGame::removeActor(p);
    hero->standingOn = nullptr;
  }
}

TEST_F(PlatformContactTest, TheHeroHopsUpBesideATallSideUntilTheHopEnds) {
  // The column: {476, 300, 524, 492}.
  cActor* p = platform(20, 500, 300, true);
  place(450, 480, 0, 1024, 0);
  contact(p, kCrateHeld);  // a crate gives no hop: only its sides
  EXPECT_EQ(hero->anim, 0);
  cActor::setAnim(hero, kRunning);
  contact(p, kPathPlatform);
  EXPECT_EQ(hero->anim, 9);
  EXPECT_EQ(hero->x, 476 - kHeroHalfWidth);  // flush against its left side
  EXPECT_EQ(cActor::grabbedPlatform, p);
  EXPECT_EQ(hero->vy, -4608);
  EXPECT_FALSE(p->carrying);

  // Held beside it while it hops.
  p->vx = 128;
  contact(p, kPathPlatform);
  EXPECT_EQ(hero->ay, 768);
  EXPECT_EQ(hero->vx, 128);
  EXPECT_EQ(bound(2), 476);
  EXPECT_EQ(cActor::grabbedPlatform, p);

  // Above the top: the hop is over, the edge is for a later frame.
  place(466, 310, 9);
  contact(p, kPathPlatform);
  EXPECT_EQ(cActor::grabbedPlatform, nullptr);

  // Landed: over, and pushed clear while it moves.
  cActor::grabbedPlatform = p;
  place(480, 480, 9, 256, 0);
  hero->onGround = true;
  contact(p, kPathPlatform);
  EXPECT_EQ(cActor::grabbedPlatform, nullptr);
  EXPECT_EQ(boxAt(hero, 2), 476);
  EXPECT_EQ(hero->vx, 0);
}

TEST_F(PlatformContactTest, SolidSidesHoldTheHeroOutAndNarrowItsBounds) {
  // The column: {476, 300, 524, 492}.
  struct Case {
    const char* what;
    CallerRow row;
    int32_t x, anim, vx;
    bool facingLeft;
    int32_t xAfter, minX, maxX;
  };
  const Case cases[] = {
      {"walking in from the left: flush", kCrank, 470, 0, 512, false, 466, 0, 476},
      {"walking in from the right: flush", kPushBlock, 530, 0, -512, true, 534, 524, 65535},
      {"a counterweight's side too", kCounterweight, 470, 0, 512, false, 466, 0, 476},
      {"standing inside in a guard: put clear", kCrank, 490, kGuard, 0, false, 465, 0, 476},
      {"crouching down against it: put clear", kCrank, 476, 11, 0, false, 465, 0, 476},
      {"standing inside: left alone", kCrank, 490, 0, 0, false, 490, 0, 65535},
      {"no solid sides: nothing moves", kCrumbling, 470, 0, 512, false, 470, 0, 65535},
  };
  for (const Case& c : cases) {
    cActor* p = platform(20, 500, 300, true);
    resetBounds();
    place(c.x, 480, c.anim, c.vx, 0, c.facingLeft);
    contact(p, c.row);
    EXPECT_EQ(hero->x, c.xAfter) << c.what;
    EXPECT_EQ(bound(0), c.minX) << c.what;
    EXPECT_EQ(bound(2), c.maxX) << c.what;
    EXPECT_FALSE(p->carrying) << c.what;
    cGame::removeActor(p);
  }
}

TEST_F(PlatformContactTest, OnOnePlatformOnlyTheSidesOfAnotherAct) {
  cActor* a = platform(20, 300, 400);
  place(300, 405, kFalling, 0, 1024);
  contact(a, kPathPlatform);
  ASSERT_TRUE(attached(hero, a));
  // A second slab the hero's feet reach: no landing on it, but it holds
  // the walking hero out.
  cActor* b = platform(21, 330, 395);
  hero->vx = 256;
  contact(b, kPathPlatform);
  EXPECT_FALSE(b->carrying);
  EXPECT_EQ(hero->standingOn, a);
  EXPECT_EQ(boxAt(hero, 2), boxAt(b, 0));  // flush against its left side
  EXPECT_EQ(hero->vx, 0);
}

TEST_F(PlatformContactTest, AHangingHeroIsCarriedOnlyByItsPlatformFromTheSideItFaces) {
  struct Case {
    const char* what;
    int32_t x;
    bool facingLeft, platformCarries, carried;
  };
  const Case cases[] = {
      {"facing right, left of its x", 442, false, true, true},
      {"facing left, right of its x", 558, true, true, true},
      {"facing right, right of its x", 558, false, true, false},
      {"another platform's edge", 442, false, false, false},
  };
  for (const Case& c : cases) {
    cActor* p = platform(20, 500, 400);
    p->carrying = c.platformCarries;
    p->vx = 256;
    p->vy = 512;
    place(c.x, 440, 27, 100, 0, c.facingLeft);
    contact(p, kPathPlatform);
    EXPECT_EQ(hero->y, c.carried ? 401 : 440) << c.what;
    EXPECT_EQ(hero->vx, c.carried ? 356 : 100) << c.what;
    EXPECT_EQ(hero->vy, c.carried ? 512 : 0) << c.what;
    EXPECT_EQ(hero->anim, 27) << c.what;
    cGame::removeActor(p);
  }
}

TEST_F(PlatformContactTest, UnderALoweringPlatformTheHeroCrouchesAndThenDiesUnlessItIsOut) {
  // The slab {452, 440, 548, 464} over a hero standing on its floor at 480.
  struct Case {
    const char* what;
    int32_t x, anim, platformVy;
    bool duck, under, force;
    int32_t animAfter, xAfter;
  };
  const Case cases[] = {
      {"standing: made to crouch", 500, 0, 512, true, true, true, 11, 500},
      {"still crouching down: left alone", 500, 11, 512, true, true, true, 11, 500},
      {"crouched: dies", 500, kCrouchedAnim, 512, true, true, true, 186, 480},
      {"crouched past its side: pushed out", 560, kCrouchedAnim, 512, true, true, true, kCrouchedAnim, 579},
      {"a rising platform never forces the crouch", 500, 0, -512, true, true, true, 0, 500},
      {"no ducking: crouch", 500, 0, 512, false, true, false, 11, 500},
      {"ducking but no forced crouch: dies", 500, 0, 512, true, true, false, 186, 500},
      {"neither test: nothing", 500, 0, 512, false, false, true, 0, 500},
  };
  for (const Case& c : cases) {
    cActor* p = platform(20, 500, 440);
    p->vy = c.platformVy;
    resetBounds();
    IntArray::set(cActor::heroSqueezeBounds, 3, 480);
    place(c.x, 480, c.anim);
    hero->health = 52;
    cActor::crushOrCarryHero(p, false, c.duck, c.under, c.force);
    EXPECT_EQ(hero->anim, c.animAfter) << c.what;
    EXPECT_EQ(hero->x, c.xAfter) << c.what;
    EXPECT_EQ(hero->health == 0, c.animAfter == 186) << c.what;
    cGame::removeActor(p);
  }
  // The default form: duckAllowed = underCheck = its flag, the crouch forced.
  cActor* p = platform(20, 500, 440);
  p->vy = 512;
  place(500, 480, 0);
  cActor::crushOrCarryHeroDefault(p, false, true);
  EXPECT_EQ(hero->anim, 11);
}

TEST_F(PlatformContactTest, ASqueezedHeroDies) {
  struct Case {
    const char* what;
    int32_t platformX, minX, maxX, minY, maxY;
    bool dies;
  };
  // The hero's box {490, 440, 510, 480}; the slab touches or overlaps it.
  const Case cases[] = {
      {"no room across", 500, 490, 510, 0, 65535, true},
      // Squeezed while standing on its floor under it: dead, not made to crouch.
      {"no room across, on its floor under it", 500, 490, 510, 0, 480, true},
      {"no room up and down", 500, 0, 65535, 440, 480, true},
      {"room left", 500, 480, 520, 0, 65535, false},
      {"beside it, touching, no room", 441, 490, 510, 0, 65535, true},
      {"apart, no room", 420, 490, 510, 0, 65535, false},
  };
  for (const Case& c : cases) {
    cActor* p = platform(20, c.platformX, 450);
    IntArray* b = cActor::heroSqueezeBounds;
    IntArray::set(b, 0, c.minX);
    IntArray::set(b, 1, c.minY);
    IntArray::set(b, 2, c.maxX);
    IntArray::set(b, 3, c.maxY);
    place(500, 480, 0);
    hero->health = 52;
    cActor::crushOrCarryHero(p, true, true, true, true);
    EXPECT_EQ(hero->anim == 186, c.dies) << c.what;
    EXPECT_EQ(hero->health == 0, c.dies) << c.what;
    cGame::removeActor(p);
  }
}

TEST_F(PlatformContactTest, AJumpIntoTheUndersideKnocksTheHeroBelowIt) {
  struct Case {
    const char* what;
    int32_t anim;
    bool pushed;
  };
  const Case cases[] = {{"jumping", kJumping, true}, {"a finisher strike", 136, true}, {"standing", 0, false}};
  for (const Case& c : cases) {
    cActor* p = platform(20, 500, 400);  // bottom 424
    place(500, 450, c.anim);
    EXPECT_EQ(cActor::pushHeroBelow(p), c.pushed) << c.what;
    EXPECT_EQ(boxAt(hero, 1), c.pushed ? 425 : 410) << c.what;
    cGame::removeActor(p);
  }
}

TEST_F(PlatformContactTest, AStaleGrabbedPlatformIsLetGoWhenTheHopIsOver) {
  cActor* column = platform(20, 900, 300, true);
  cActor::grabbedPlatform = column;  // its hop ended out of its own calls
  cActor* slab = platform(21, 500, 400);
  place(500, 405, kFalling, 0, 1024);
  contact(slab, kPathPlatform);
  EXPECT_EQ(cActor::grabbedPlatform, nullptr);
  EXPECT_TRUE(attached(hero, slab));

  // Still hopping (9, in the air): the other platform keeps it.
  cActor::grabbedPlatform = column;
  slab->carrying = false;
  hero->standingOn = nullptr;
  place(100, 100, 9);
  hero->onGround = false;
  contact(slab, kPathPlatform);
  EXPECT_EQ(cActor::grabbedPlatform, column);
}

TEST_F(PlatformContactTest, ARemovedOrHiddenPlatformNoLongerSupportsTheHero) {
  struct Case {
    const char* what;
    bool remove;
    bool byThePass;
  };
  const Case cases[] = {
      {"hidden, another platform's call", false, false},
      {"removed, another platform's call", true, false},
      {"hidden, the actor pass", false, true},
      {"removed, the actor pass", true, true},
  };
  for (const Case& c : cases) {
    cActor* ridden = platform(20, 500, 400);
    place(500, 405, kFalling, 0, 1024);
    contact(ridden, kPathPlatform);
    ASSERT_TRUE(attached(hero, ridden)) << c.what;
    if (c.remove)
      cGame::removeActor(ridden);
    else
      ridden->flags |= cActor::kFlagHidden;
    if (c.byThePass) {
      cGame::updateActors();
    } else {
      cActor* other = platform(21, 1500, 400);
      contact(other, kPathPlatform);
      cGame::removeActor(other);
    }
    EXPECT_EQ(hero->standingOn, nullptr) << c.what;
    EXPECT_FALSE(ridden->carrying) << c.what;
    cGame::removeActor(ridden);
  }
}

}  // namespace
}  // namespace gametest
