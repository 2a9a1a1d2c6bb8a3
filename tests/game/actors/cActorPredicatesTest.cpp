// The actor predicates and helpers: the animation sets, the death tests,
// ranges, rectangles and distances, the scaled animations, damage intake,
// crush damage, the cut-scene command, the line and path-segment crossings,
// the two painters and the helpers that nothing in the game calls.
#include <set>

#include "runtime/core/Application.h"
#include "tests/support/game/ActorTestSupport.h"

namespace gametest {
namespace {

using ActorPredicatesTest = ActorTest;
using Image = javax_microedition_lcdui_Image;

// Both ends are included, so range(97, 100) holds four values; from greater than to gives an empty
// set.
std::set<int32_t> range(int32_t from, int32_t to) {
  std::set<int32_t> s;
  for (int32_t v = from; v <= to; ++v) s.insert(v);
  return s;
}
// Merges the parts into one set; a value listed in two parts is kept once, so overlapping ranges
// do no harm.
std::set<int32_t> join(std::initializer_list<std::set<int32_t>> parts) {
  std::set<int32_t> s;
  for (const auto& p : parts) s.insert(p.begin(), p.end());
  return s;
}

TEST_F(ActorPredicatesTest, AnimationSetsHoldTheirMembersOnly) {
  const std::set<int32_t> guard =
      join({range(97, 100), {119, 136}, range(149, 152), range(193, 195), {233, 252, 265}});
  const std::set<int32_t> airborne = join({range(5, 10),
                                           range(15, 17),
                                           range(20, 25),
                                           {37, 41, 43, 52, 54, 71, 84, 89, 103, 109, 140, 148}});
  const std::set<int32_t> fall = {15, 16, 17, 25};
  const std::set<int32_t> death =
      join({range(15, 17), {21, 24, 56, 80, 81, 116, 123, 153, 156, 158}});
  // The sweep starts below zero and ends past 265, the largest listed member, so a predicate that
  // accepts an extra number fails just as one that misses a member does.
  for (int32_t a = -2; a <= 300; ++a) {
    EXPECT_EQ(cActor::isGuardAnim(a), guard.count(a) == 1) << a;
    EXPECT_EQ(cActor::isAirborneAnim(a), airborne.count(a) == 1) << a;
    EXPECT_EQ(cActor::isFallAnim(a), fall.count(a) == 1) << a;
    EXPECT_EQ(cActor::isDeathAnim(nullptr, a), death.count(a) == 1) << a;
  }
  const std::set<int32_t> slope = join({range(12, 17), range(24, 33)});
  // The sample test is narrower than isSlopeTile: 24 to 27 count as slope tiles there but not
  // here.
  const std::set<int32_t> slopeSample = join({range(12, 17), range(28, 33)});
  for (int32_t v = 0; v <= 40; ++v) {
    EXPECT_EQ(cActor::isSlopeTile(nullptr, v), slope.count(v) == 1) << v;
    // isSlopeSample takes no argument and reads this static, so it must be set before the call.
    cActor::tileFeet = v;
    EXPECT_EQ(cActor::isSlopeSample(), slopeSample.count(v) == 1) << v;
  }
}

TEST_F(ActorPredicatesTest, DeadOrHiddenByTypeAndAnimation) {
  struct Case {
    int32_t type, anim, flags;
    bool dead;
  };
  // The rows pair the same animation with different types because the answer depends on both: 186
  // is dead for type 0 but not for 118, and 24 is dead for 85 but not for 0, 39 or 100. Flag 0x20
  // gives true in an animation that is otherwise false.
  const Case cases[] = {
      {0, 186, 0, true},   {0, 240, 0, true},    {0, 293, 0, true},  {0, 294, 0, true},
      {0, 24, 0, false},   {39, 0, 0x20, true},  {0, 0, 0x20, true}, {85, 24, 0, true},
      {86, 158, 0, true},  {110, 15, 0, true},   {132, 56, 0, true}, {85, 8, 0, false},
      {100, 6, 0, true},   {100, 8, 0, true},    {100, 11, 0, true}, {100, 24, 0, false},
      {130, 17, 0, true},  {130, 24, 0, false},  {121, 8, 0, true},  {140, 8, 0, true},
      {140, 24, 0, false}, {136, 7, 0, true},    {136, 8, 0, false}, {137, 3, 0, true},
      {39, 24, 0, false},  {118, 186, 0, false},
  };
  for (const Case& c : cases) {
    cActor* a = actor(c.type);
    a->anim = c.anim;
    a->flags = c.flags;
    EXPECT_EQ(cActor::isDeadOrHidden(a), c.dead) << c.type << " in " << c.anim;
  }
  // The enemy test by itself: the soldier types' own sets, else the deaths.
  cActor* heavy = actor(100);
  heavy->anim = 24;
  EXPECT_FALSE(cActor::isEnemyDeadAnim(heavy));
  // Only the type changes; animation 24 stays. Type 39 now counts as dead here, while the table
  // above expects isDeadOrHidden to be false for the same pair, so the two predicates are not
  // interchangeable.
  heavy->type = 39;
  EXPECT_TRUE(cActor::isEnemyDeadAnim(heavy));
}

TEST_F(ActorPredicatesTest, RangesRectanglesAndDistances) {
  // The value comes first and the two bounds may come in either order; both bounds are inside.
  EXPECT_TRUE(cActor::isBetween(5, 9, 5));
  EXPECT_TRUE(cActor::isBetween(5, 5, 9));
  EXPECT_FALSE(cActor::isBetween(4, 5, 9));
  EXPECT_FALSE(cActor::isBetween(10, 9, 5));
  // The last argument widens the range on both sides: 5 to 9 with margin 3 accepts 2 to 12, so 1
  // and 13 are the first values outside.
  EXPECT_TRUE(cActor::isNearRange(2, 5, 9, 3));
  EXPECT_TRUE(cActor::isNearRange(12, 9, 5, 3));
  EXPECT_FALSE(cActor::isNearRange(13, 9, 5, 3));
  EXPECT_FALSE(cActor::isNearRange(1, 5, 9, 3));

  // The box is left, top, right, bottom, and the point tests below count its edges as inside.
  IntArray* r = newBox(10, 20, 30, 40);
  EXPECT_TRUE(cActor::isPointInRect(10, 40, r));
  EXPECT_TRUE(cActor::isPointInRect(30, 20, r));
  EXPECT_FALSE(cActor::isPointInRect(31, 30, r));
  EXPECT_FALSE(cActor::isPointInRect(20, 19, r));
  EXPECT_TRUE(cActor::boxesOverlapX(r, newBox(30, 0, 50, 0)));  // touching edges
  // Only the x spans are compared: this box covers y 100 to 200, far from r's 20 to 40, and still
  // overlaps because both contain x 10.
  EXPECT_TRUE(cActor::boxesOverlapX(r, newBox(0, 100, 10, 200)));
  EXPECT_FALSE(cActor::boxesOverlapX(r, newBox(31, 20, 50, 40)));
  EXPECT_FALSE(cActor::boxesOverlapX(r, nullptr));
  EXPECT_FALSE(cActor::boxesOverlapX(nullptr, r));

  struct Distance {
    int32_t dx, dy, octagon, fast;
  };
  // The octagon column fits (246 * larger + 102 * smaller) >> 8: for 100, 100 that is 34800 >> 8 =
  // 135. The fast column is the sum less a half and a quarter of the smaller side plus a sixteenth
  // of it, each part rounded down: for 48, 48 it is 96 - 24 - 12 + 3 = 63. Signs do not matter.
  const Distance distances[] = {
      {0, 0, 0, 0},       {100, 0, 96, 100}, {-100, 100, 135, 131},  // 200 - 50 - 25 + 6
      {3, -4, 5, 6},  // (984 + 306) >> 8; 7 - 1 - 0 + 0
      {-48, -48, 65, 63},
  };
  for (const Distance& d : distances) {
    EXPECT_EQ(cActor::approxDistance(d.dx, d.dy), d.octagon) << d.dx << "," << d.dy;
    EXPECT_EQ(cActor::approxDistanceFast(d.dx, d.dy), d.fast) << d.dx << "," << d.dy;
  }
  // The smallest int: Java's |MIN| is MIN and the products wrap; no fault.
  EXPECT_EQ(cActor::approxDistance(INT32_MIN, 0), 0);
  // No value is expected here; the call only has to return. The 0 expected above comes from
  // wrapping: an even weight times 2^31 is a multiple of 2^32.
  cActor::approxDistanceFast(INT32_MIN, INT32_MIN);

  // The locks are stored as 0 or 1, whatever nonzero value is passed, negative ones included. Each
  // call sets both axes, so the second call also releases x.
  cActor::setCameraLocks(5, 0);
  EXPECT_EQ(get("cActor::cameraLockX"), 1);
  EXPECT_EQ(get("cActor::cameraLockY"), 0);
  cActor::setCameraLocks(0, -1);
  EXPECT_EQ(get("cActor::cameraLockX"), 0);
  EXPECT_EQ(get("cActor::cameraLockY"), 1);
}

TEST_F(ActorPredicatesTest, ScaledAnimationsOfPickupsAndHazards) {
  struct Case {
    int32_t type, scaleX, anim, painted;
  };
  // A smaller scale adds a larger offset to the animation. Type 20 gets +4 up to 35%, +2 up to 50%
  // and nothing above. Types 54, 57 and 62 go from +20 at 60% down to +0 at 111%, in steps of 4:
  // type 62 at 90% in animation 1 paints 1 + 8 = 9. Types 41 and 106 keep their animation even at
  // 10%.
  const Case cases[] = {
      {20, 35, 0, 4},  {20, 36, 0, 2},  {20, 50, 1, 3},  {20, 51, 1, 1},  {62, 65, 2, 18},
      {54, 60, 0, 20}, {57, 61, 0, 16}, {57, 70, 0, 12}, {57, 71, 0, 8},  {62, 90, 1, 9},
      {62, 110, 1, 5}, {62, 111, 1, 1}, {41, 10, 3, 3},  {106, 10, 2, 2},
  };
  for (const Case& c : cases) {
    cActor* a = actor(c.type);
    a->sprite = newObject<cSprite>();
    // The scale is read from the actor's sprite, so each row needs one before the call.
    a->sprite->scaleX = c.scaleX;
    a->anim = c.anim;
    EXPECT_EQ(cActor::getScaledAnim(a), c.painted) << c.type << " at " << c.scaleX << "%";
  }
}

// The predicate has a side effect: once animEnded is set it also moves the frame to the last one.
// Before that it leaves the frame alone.
TEST_F(ActorPredicatesTest, AFinishedAnimationParksOnItsLastFrame) {
  cActor* a = actor();
  a->sprite = handle();
  a->anim = 0;
  a->frame = 0;
  EXPECT_FALSE(cActor::isAnimFinished(a));
  EXPECT_EQ(a->frame, 0);
  a->animEnded = true;
  EXPECT_TRUE(cActor::isAnimFinished(a));
  EXPECT_EQ(a->frame, 2);  // animation 0 has three frames
}

TEST_F(ActorPredicatesTest, DamageByModeDifficultyLevelKindWaveCheatsAndWho) {
  enum Who { kHero, kRival, kOther };
  enum Cheat { kNone, kNoDamage, kDebug };
  struct Case {
    int32_t mode, difficulty;
    bool autoScroll;
    int32_t wave;
    Cheat cheat;
    Who who;
    // The multipliers follow from the 3 points: in story mode the hero takes 8 times the damage at
    // difficulty 1 (24), twice with auto-scroll (6), and 100 times at difficulty 2 (300). In the
    // arena wave 3 gives 3 * 3 = 9, while wave 0 leaves the damage at 3 and does not cancel it.
    int32_t lost;  // of 3 points of damage
  };
  const Case cases[] = {
      // Story: the hero's difficulty scaling, by level kind; the rival's.
      {0, 0, false, 0, kNone, kHero, 3},
      {0, 1, false, 0, kNone, kHero, 24},
      {0, 1, true, 0, kNone, kHero, 6},
      {0, 2, false, 0, kNone, kHero, 300},
      {0, 2, true, 0, kNone, kHero, 300},
      {0, 1, false, 0, kNone, kRival, 24},
      {0, 2, true, 0, kNone, kRival, 30},
      {0, 0, false, 0, kNone, kRival, 3},
      {0, 1, false, 0, kNone, kOther, 3},
      {0, 2, false, 0, kNone, kOther, 3},
      {0, 2, false, 3, kNone, kHero, 300},  // the wave counts in the arena only
      // The cheats keep the hero's health, nobody else's.
      {0, 1, false, 0, kNoDamage, kHero, 0},
      {0, 1, false, 0, kDebug, kHero, 0},
      {0, 1, false, 0, kNoDamage, kOther, 3},
      {2, 0, false, 3, kDebug, kHero, 0},
      // Time trial: no scaling at all.
      {1, 2, false, 0, kNone, kHero, 3},
      {1, 1, false, 0, kNone, kRival, 3},
      // Arena: the wave multiplies the hero's damage; no difficulty scaling.
      {2, 1, false, 0, kNone, kHero, 3},
      {2, 1, false, 3, kNone, kHero, 9},
      {2, 2, true, 3, kNone, kHero, 9},
      {2, 1, false, 3, kNone, kOther, 3},
      {2, 1, false, 3, kNone, kRival, 3},
  };
  for (const Case& c : cases) {
    cGame::gameMode = c.mode;
    cGame::difficulty = c.difficulty;
    autoScroll(c.autoScroll);
    cGame::arenaWave = c.wave;
    cGame::cheatNoDamage = c.cheat == kNoDamage;
    cGame::cheatDebug = c.cheat == kDebug;
    // Cleared for each row, so the 20 expected below must come from this hit and not from the row
    // before.
    cGame::damageFlash = 0;
    cActor* a = actor(c.who == kRival ? 118 : c.who == kHero ? 0 : 85);
    // For the rows that are not the hero, another actor with id 99 stands as the player, so the
    // damaged actor is not cGame::player.
    cGame::player = c.who == kHero ? a : actor(0, 99);
    a->health = 1000;
    // lastHealth starts at a wrong value to show that it is overwritten with the health before the
    // hit. recentDamage starts at 5 to show that it accumulates: a loss of 24 leaves 29.
    a->lastHealth = 7;
    a->recentDamage = 5;
    cActor::takeDamage(a, 3);
    const std::string row = "mode " + std::to_string(c.mode) + " difficulty " +
                            std::to_string(c.difficulty) + (c.autoScroll ? " auto-scroll" : "") +
                            " wave " + std::to_string(c.wave) + " cheat " +
                            std::to_string(c.cheat) + " who " + std::to_string(c.who);
    EXPECT_EQ(a->health, 1000 - c.lost) << row;
    EXPECT_EQ(a->recentDamage, 5 + c.lost) << row;
    EXPECT_EQ(a->lastHealth, 1000) << row;
    // The flash is expected in every row, even when a cheat keeps the health or the damaged actor
    // is not the hero.
    EXPECT_EQ(get("cGame::damageFlash"), 20) << row;
  }
  // Health may go below zero; the products wrap as Java's do.
  cGame::gameMode = 0;
  cGame::difficulty = 2;
  cGame::cheatNoDamage = false;
  cGame::cheatDebug = false;
  cActor* hero = actor(0);
  cGame::player = hero;
  hero->health = 10;
  // One point at difficulty 2 costs 100, so 10 becomes -90: health is not clamped at zero.
  cActor::takeDamage(hero, 1);
  EXPECT_EQ(hero->health, -90);
  // 2147483647 * 100 wraps to -100 in 32 bits. No resulting health is asserted; the call only has
  // to return.
  cActor::takeDamage(hero, INT32_MAX);
}

// The limit is 768 pixels, 16 tiles of 48, measured from fallStartY with y growing downward. 767
// is still harmless, and ending 800 pixels above the start does not count as a fall.
TEST_F(ActorPredicatesTest, CrushDamageAfterSixteenTiles) {
  cActor* hero = actor(0, 1);
  cGame::player = hero;
  cGame::heroMaxHealth = 52;
  struct Case {
    int32_t fall;
    bool crushed;
  };
  for (const Case c :
       {Case{720, false}, Case{767, false}, Case{768, true}, Case{2000, true}, Case{-800, false}}) {
    cActor::fallStartY = 1000;
    hero->y = 1000 + c.fall;
    // Health and animation are restored for each row, since a crushed row leaves the hero at 0
    // health in animation 186.
    hero->health = 52;
    hero->anim = 0;
    EXPECT_EQ(cGame::sendCrushDamage(hero), c.crushed) << c.fall;
    // Event 21 with the hero's maximum health: dying.
    EXPECT_EQ(hero->health, c.crushed ? 0 : 52) << c.fall;
    EXPECT_EQ(hero->anim, c.crushed ? 186 : 0) << c.fall;
  }
}

TEST_F(ActorPredicatesTest, TheCutsceneActorCommand) {
  struct Case {
    int32_t command, value, flagsBefore;
    int32_t layer, flags;
  };
  // Command 0 adds the value to the layer, so -5 turns 100 into 95. Command 1 works on the flags:
  // value 0 sets 0x20, value 1 clears it and keeps the other bits (0x21 becomes 0x01), and value 2
  // adds 0x10. Value 3 and the commands 3 and -1 change nothing.
  const Case cases[] = {
      {0, 0, 0, 100, 0},       {0, -5, 0, 95, 0},       {0, 7, 0, 107, 0},
      {1, 1, 0x21, 100, 0x01}, {1, 0, 0x01, 100, 0x21}, {1, 2, 0x20, 100, 0x30},
      {1, 3, 0x20, 100, 0x20}, {3, 5, 0x20, 100, 0x20}, {-1, 5, 0, 100, 0},
  };
  for (const Case& c : cases) {
    cActor* a = actor(39, 1, 100);
    a->flags = c.flagsBefore;
    cActor::applyScriptCommand(a, c.command, c.value);
    EXPECT_EQ(a->layer, c.layer) << c.command << " " << c.value;
    EXPECT_EQ(a->flags, c.flags) << c.command << " " << c.value;
  }
  // Command 2 removes the actor from the list.
  cActor* a = actor(39, 3);
  cGame::addActor(a);
  // Links the actor to an entry of objectStatus, so that the removal can be seen there as -99. The
  // x of 50 below likewise makes the reset to 0 visible.
  a->objectIndex = 4;
  a->x = 50;
  cActor::applyScriptCommand(a, 2, 0);
  EXPECT_EQ(cGame::findActorById(3), nullptr);
  EXPECT_EQ(a->x, 0);
  EXPECT_EQ(get("cGame::objectStatus[4]"), -99);
}

TEST_F(ActorPredicatesTest, LineCrossings) {
  struct Case {
    int32_t a, b, c, d, e, f, g, h;
    bool crosses;
    int32_t x, y;
  };
  // Each row gives two points of one line and two of the other. The lines are treated as endless,
  // so a crossing beyond the given points counts. In the last row the lines meet near (0.5, 0.5),
  // which truncates to 0, 0.
  const Case cases[] = {
      {0, 0, 0, 10, 5, 0, 5, 10, false, 0, 0},  // two vertical lines
      {3, 0, 3, 10, 0, 4, 8, 4, true, 3, 4},    // vertical and horizontal
      {3, 0, 3, 10, 5, 4, 8, 4, true, 3, 4},    // the lines cross beside the pieces
      {0, 5, 10, 5, 4, 0, 4, 9, true, 4, 5},    // horizontal and vertical
      {0, 0, 10, 10, 0, 10, 10, 0, true, 5, 5},
      {0, 0, 10, 10, 0, 1, 10, 11, false, 0, 0},  // parallel
      {0, 0, 3, 1, -1, 5, -1, -5, true, -1, 0},   // y = -1/3 truncates toward zero
      {0, 0, 3, -1, -1, 5, -1, -5, true, -1, 0},  // y = 1/3
      // Far apart: the products need more than 64 bits.
      {-2000000000, 0, 2000000000, 1, 0, -2000000000, 1, 2000000000, true, 0, 0},
  };
  for (const Case& c : cases) {
    // A marker that matches no expected coordinate, so a point left over from the row before
    // cannot pass for a result.
    IntArray::set(cActor::crossingPoint, 0, 77);
    IntArray::set(cActor::crossingPoint, 1, 77);
    EXPECT_EQ(cActor::lineCrossing(c.a, c.b, c.c, c.d, c.e, c.f, c.g, c.h), c.crosses)
        << c.a << "," << c.b << " " << c.e << "," << c.f;
    if (c.crosses) {
      EXPECT_EQ(get("cActor::crossingPoint[0]"), c.x) << c.a << "," << c.b << " " << c.e;
      EXPECT_EQ(get("cActor::crossingPoint[1]"), c.y) << c.a << "," << c.b << " " << c.e;
    }
  }
}

TEST_F(ActorPredicatesTest, MovesAcrossAPathSegment) {
  struct Case {
    const char* what;
    int32_t x0, y0, x1, y1;  // the segment, pixels
    int32_t ax, ay, dx, dy;  // the move, pixels
    bool crosses;
    int32_t cx, cy;  // the crossing point, 24.8
  };
  // The move's line is crossed with the segment's line first and the limits are tested after, so
  // the crossing point is stored even when the answer is false. From (190, 99) a move of (10, 1)
  // meets y 100 at x 200, the inclusive end; (11, 1) meets it at 201 and misses.
  const Case cases[] = {
      {"down through a flat segment", 0, 100, 200, 100, 100, 99, 0, 2, true, 100 << 8, 100 << 8},
      {"onto a flat segment's end point", 0, 100, 200, 100, 190, 99, 10, 1, true, 200 << 8,
       100 << 8},
      {"past a flat segment's end", 0, 100, 200, 100, 190, 99, 11, 1, false, 201 << 8, 100 << 8},
      {"down through a slope", 0, 0, 100, 100, 50, 40, 0, 20, true, 50 << 8, 50 << 8},
      {"short of a slope", 0, 0, 100, 100, 50, 40, 0, 5, false, 50 << 8, 50 << 8},
      {"beside a slope's end", 0, 0, 100, 100, 120, 110, 0, 20, false, 120 << 8, 120 << 8},
  };
  for (const Case& c : cases) {
    // The segment is segment 0 of a path of two points, path 0 of the level.
    IntArray* path = IntArray::newArray(12);
    // Slot 1 holds the index of the last point, 1 for two points. The points follow from slot 6 as
    // x, y pairs in 24.8 fixed point, hence the shifts by 8.
    IntArray::set(path, 1, 1);
    IntArray::set(path, 6, c.x0 << 8);
    IntArray::set(path, 7, c.y0 << 8);
    IntArray::set(path, 8, c.x1 << 8);
    IntArray::set(path, 9, c.y1 << 8);
    ObjectArray::set(cActor::pathList, 0, path);
    cActor::pathCount = 1;
    bool crosses = false;
    const std::vector<std::string> calls = callsOf([&] {
      crosses = cActor::collidesWithMargin(c.ax << 8, c.ay << 8, 0, 0, c.dx << 8, c.dy << 8);
    });
    EXPECT_TRUE(calls.empty()) << c.what;
    EXPECT_EQ(crosses, c.crosses) << c.what;
    EXPECT_EQ(get("cActor::crossingPoint[0]"), c.cx) << c.what;
    EXPECT_EQ(get("cActor::crossingPoint[1]"), c.cy) << c.what;
    // The end points are left in pixels.
    EXPECT_EQ(get("cActor::currentSegmentX1"), c.x1) << c.what;
    EXPECT_EQ(get("cActor::currentSegmentY1"), c.y1) << c.what;
  }
  // More than 384 pixels from the segment: rejected before anything else
  // (path -1 selects nothing: the segment stays as set here).
  cActor::currentSegmentX0 = 0;
  cActor::currentSegmentY0 = 100 << 8;
  cActor::currentSegmentX1 = 200 << 8;
  cActor::currentSegmentY1 = 100 << 8;
  IntArray::set(cActor::crossingPoint, 0, 5);
  // The start is at y 485, 385 pixels below the segment. The move of -390 would end at y 95 and so
  // cross y 100, which means that only the early distance test can make this false.
  EXPECT_FALSE(cActor::collidesWithMargin(100 << 8, (100 + 385) << 8, -1, -1, 0, -(390 << 8)));
  EXPECT_EQ(get("cActor::crossingPoint[0]"), 5);
  // Still in 24.8 and not shifted down to pixels as in the rows above: the rejection comes before
  // that conversion.
  EXPECT_EQ(get("cActor::currentSegmentY0"), 100 << 8);
}

TEST_F(ActorPredicatesTest, TheRopeHangsFromItsStartHeightToTheCarrier) {
  Image* screen = Image::createImage(200, 300);
  cActor::paintGraphics = screen->getGraphics();
  // With the camera at 100, 50 the carrier's x 150 lands on screen column 50 and the rope's start,
  // y 70, on screen row 20.
  cGame::cameraX = 100;
  cGame::cameraY = 50;
  cActor* carrier = fromParams(record(109, 1, 150, 200, 0, 0, {}));
  // Replaces the 200 given in the record, so the rope's start height comes from the parameters
  // while its end follows the carrier's current y.
  ShortArray::set(carrier->params, 3, 70);  // the rope starts at y 70
  carrier->sprite = handle();
  carrier->y = 150;
  carrier->aiState = 1;
  cActor::paintRope(carrier);
  EXPECT_EQ(pixel(screen, 52, 60), 0u);  // states 0 and 1 paint nothing
  carrier->aiState = 2;
  cActor::paintRope(carrier);
  // Pieces of 6 x 16 from y 70 (screen 20) while above the carrier (y 150).
  // Pieces of 6 x 16 at y 70, 86, ..., 134 (screen 20-99): the last one
  // starts above the carrier at 150.
  EXPECT_NE(pixel(screen, 50, 20), 0u);
  EXPECT_NE(pixel(screen, 55, 60), 0u);
  EXPECT_NE(pixel(screen, 55, 99), 0u);
  // The next piece would start at y 150, level with the carrier and no longer above it, so screen
  // row 100 stays empty.
  EXPECT_EQ(pixel(screen, 55, 100), 0u);
  EXPECT_EQ(pixel(screen, 50, 19), 0u);
  EXPECT_EQ(pixel(screen, 56, 60), 0u);
  javax_microedition_lcdui_Graphics* g = cActor::paintGraphics;
  EXPECT_EQ(g->getClipX(), 0);  // the whole screen again
  EXPECT_EQ(g->getClipY(), 0);
  EXPECT_EQ(g->getClipWidth(), 200);
  EXPECT_EQ(g->getClipHeight(), 300);

  // A rope frame without height paints nothing (and does not loop).
  Image* other = Image::createImage(200, 300);
  // A fresh image, so that pixels of the first rope cannot be mistaken for this one.
  cActor::paintGraphics = other->getGraphics();
  carrier->sprite = handle(-1, true);
  const std::vector<std::string> log = rt::logLinesOf([&] { cActor::paintRope(carrier); });
  EXPECT_EQ(pixel(other, 50, 20), 0u);
  // Stops the test here when nothing was logged, because the next line reads log[0].
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log[0].find("no rope painted"), std::string::npos) << log[0];
}

TEST_F(ActorPredicatesTest, TheDroppedPickupPaintsItsFrameAtItsPosition) {
  Image* screen = Image::createImage(200, 200);
  cActor::paintGraphics = screen->getGraphics();
  cGame::cameraX = 1000;
  cGame::cameraY = 500;
  cActor* pickup = actor(106);
  cSprite* h = handle();
  pickup->sprite = h;
  pickup->anim = 3;
  pickup->frame = 1;
  pickup->x = 1050;
  pickup->y = 600;
  h->loaded = 0;  // the handle's own painting would draw nothing
  cActor::paintDroppedPickup(pickup);
  // Frame 1 (green, 10 x 20 above its origin) at screen (50, 100).
  EXPECT_NE(pixel(screen, 45, 80) & 0x00FF00u, 0u);
  // Red and blue must be zero, which tells the green frame 1 from another frame painted at the
  // same place.
  EXPECT_EQ(pixel(screen, 45, 80) & 0xFF00FFu, 0u);
  EXPECT_NE(pixel(screen, 54, 99), 0u);
  // The 10 pixels of width are centred on screen x 50 and cover 45 to 54, so 55 is the first
  // column outside. Row 100, the origin's own, is outside too.
  EXPECT_EQ(pixel(screen, 55, 99), 0u);
  EXPECT_EQ(pixel(screen, 50, 100), 0u);
}

TEST_F(ActorPredicatesTest, HelpersNothingCalls) {
  cActor* a = actor(39, 4);
  // The fraction is dropped by rounding down: 2760 becomes 10 and -769 becomes -4, where a
  // division truncating toward zero would give -3.
  cActor::setPositionFixed(a, (10 << 8) + 200, -(3 << 8) - 1);
  EXPECT_EQ(a->x, 10);
  EXPECT_EQ(a->y, -4);
  cActor::setPosition(a, 25, 504);
  EXPECT_EQ(a->fx, 25 << 8);
  EXPECT_EQ(a->fy, 504 << 8);
  // Moves y to the last pixel of its 48-pixel tile row: 504 lies in 480 to 527. The fixed-point
  // copy must follow.
  cActor::snapToTileEdge(a);
  EXPECT_EQ(a->y, 527);
  EXPECT_EQ(a->fy, 527 << 8);

  EXPECT_FALSE(cActor::isHeroInFinisherAnim());  // no hero
  cActor* hero = actor(0);
  cGame::player = hero;
  for (int32_t anim : {136, 194, 195, 265, 193, 0}) {
    hero->anim = anim;
    EXPECT_EQ(cActor::isHeroInFinisherAnim(), anim != 193 && anim != 0) << anim;
  }
  cActor::heroInput = 0x30;
  cActor::clearHeroInput();
  EXPECT_EQ(get("cActor::heroInput"), 0);
  cActor::startStrobe(6);
  EXPECT_EQ(get("cActor::strobeActive"), 1);
  EXPECT_EQ(get("cActor::strobePeriod"), 6);
  // Stopping clears only the active flag; the period of 6 stays stored.
  cActor::stopStrobe();
  EXPECT_EQ(get("cActor::strobeActive"), 0);
  EXPECT_EQ(get("cActor::strobePeriod"), 6);

  // The dividend is shifted by 8 before the division: 768 / 2 = 384.
  EXPECT_EQ(cActor::divToFixed(3, 2), 384);
  EXPECT_EQ(cActor::divToFixed(-3, 2), -384);
  EXPECT_EQ(cActor::divToFixed(0x01000000, 1), 0);  // the shift wraps on ints
  // The wide form keeps the bits that the 32-bit shift above loses: 2^24 * 256 / 256 gives 2^24
  // back.
  EXPECT_EQ(cActor::divToFixedWide(0x01000000, 256), 0x01000000);
  EXPECT_EQ(cActor::divToFixed(1, 0), 0);
  EXPECT_NE(Application::getPendingException(), nullptr);
  // The division by zero returned 0 and left an exception pending; it is cleared so that it does
  // not carry over into the steps that follow.
  Application::setPendingException(nullptr);

  hero->z = 40;
  a->z = 10;
  // The hero's depth is a lower bound: 10 is raised to 40 in both z and fz, while 50, tested next,
  // stays.
  cActor::clampDepthToHero(a);
  EXPECT_EQ(a->z, 40);
  EXPECT_EQ(a->fz, 40 << 8);
  a->z = 50;
  cActor::clampDepthToHero(a);
  EXPECT_EQ(a->z, 50);

  // A path of 3 points: lengths at 12, 13, properties at 14, 15.
  IntArray* path = IntArray::newArray(16);
  IntArray::set(path, 1, 2);
  ObjectArray::set(cActor::pathList, 5, path);
  // Six header slots and three x, y pairs put the lengths at 12, so segment 1 is at 13. Two
  // lengths later, at 14, the properties begin. A path index of -1 gives 0.
  EXPECT_EQ(cActor::pathLengthIndex(5, 1), 13);
  EXPECT_EQ(cActor::pathPropertyIndex(5, 0), 14);
  EXPECT_EQ(cActor::pathLengthIndex(-1, 1), 0);
  a->pathIndex = 5;
  cActor::resetPath(a);
  EXPECT_EQ(a->pathIndex, -1);

  cActor* child = actor(7, 9);
  child->x = 5;
  a->child = child;
  // Clears the parent's link and resets the child as well, which is why the test checks x through
  // its own pointer.
  cActor::releaseChild(a);
  EXPECT_EQ(a->child, nullptr);
  EXPECT_EQ(child->x, 0);

  // The boss gauges are the framed health bar at its default place (fill
  // row 452 from x 311), full at 300 for the rival and 200 for the boss.
  Image* canvas = Image::createImage(800, 480);
  cActor::paintGraphics = canvas->getGraphics();
  // Counts the painted columns of the 180-pixel bar: 150 of 300 health fills 90, and 50 of 200
  // fills 45.
  const auto filled = [&] {
    int32_t n = 0;
    for (int32_t x = 311; x < 491; ++x) n += pixel(canvas, x, 452) != 0 ? 1 : 0;
    return n;
  };
  // Each gauge is painted over the last, so without clearing the canvas the 45 columns of the boss
  // would be hidden among the rival's 90.
  const auto wipe = [&] {
    cActor::paintGraphics->setColor(0);
    cActor::paintGraphics->fillRect(0, 0, 800, 480);
  };
  cActor *rival = actor(118, 20), *boss = actor(119, 21), *other = actor(85, 22);
  rival->health = 150;
  boss->health = 50;
  cActor::drawBossGauge(rival);
  EXPECT_EQ(filled(), 90);
  wipe();
  cActor::drawBossGauge(boss);
  EXPECT_EQ(filled(), 45);
  wipe();
  cActor::drawBossGauge(other);
  EXPECT_EQ(pixel(canvas, 310, 450), 0u);
  // The kept gauge takes its actor from this static, not from an argument. Nothing was painted
  // since the last wipe, so the 45 columns counted next are its own.
  cGame::bossBarActor = boss;
  cActor::drawKeptBossGauge();
  EXPECT_EQ(filled(), 45);
  cActor::paintGraphics = nullptr;
  // The target activation without a drop speed: a lever (the player here,
  // which findActorById answers first) swaps its animation.
  cActor* lever = actor(cActor::LEVER, 12);
  lever->anim = 6;
  // The real player is kept aside and put back after the activation, since the lever takes its
  // place only for the lookup by id.
  cActor* player = cGame::player;
  cGame::player = lever;
  cActor::activateTargetOf(a, 12, 3);
  cGame::player = player;
  EXPECT_EQ(lever->anim, 4);
  EXPECT_EQ(lever->aiState, 1);
}

}  // namespace
}  // namespace gametest
