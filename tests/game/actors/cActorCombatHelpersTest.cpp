// The enemy combat helpers over small fixtures: facing, the gap and the
// zone, the overlap sides, strikes (empty boxes, dead enemies), who gives
// way, the finisher offer by kind, and the projectiles that hit, carry or
// come back.
#include "tests/support/game/EventTestSupport.h"
#include "tests/support/runtime/RuntimeContext.h"

namespace gametest {
namespace {

// Drives the static combat functions of cActor and cGame directly on hand-built actors. The
// fixture supplies a hero, enemies and bolts with plain boxes and parameters. The tests then walk
// through tables whose rows mostly sit just on either side of a limit, and the row's text in the
// failure message tells which one broke. Walls, difficulty, the maximum health table and the two
// projectile slots are static state, so a test has to set what its rule reads before the call.
class CombatHelpersTest : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    cActor* h = hero();
    // The hero is 20 columns wide with both edges counted; the gap test relies on 390 and 409. The
    // attack box has no extent, so the hero strikes nothing until a test gives him one.
    h->collisionBox = newBox(390, 260, 409, 299);
    h->attackBox = newBox(0, 0, 0, 0);
    // The walls are static and WhoGivesWayToTheHero ends with both set, so they are cleared before
    // each test.
    cActor::wallLeft = 0;
    cActor::wallRight = 0;
  }

  // An enemy of `type` by hand at (x, 300) with a 20 x 40 body, full health,
  // level parameters 0-11 (p2 its x) and parameter 7, 8 as given.
  cActor* enemy(int32_t type = cActor::SOLDIER, int32_t x = 500, int32_t p7 = 0,
                int32_t p8 = -1, int32_t id = 30) {
    cActor* e = actor(type, id);
    e->x = x;
    e->y = 300;
    e->health = 1000;
    // Edges at x - 10 and x + 10: the default x of 500 gives 490..510, the numbers that the
    // strike, finisher and bolt rows are built around.
    e->collisionBox = newBox(x - 10, 260, x + 10, 299);
    e->attackBox = newBox(0, 0, 0, 0);
    e->params = ShortArray::newArray(23);
    ShortArray::set(e->params, 0, static_cast<int16_t>(type));
    // Parameter 2 repeats x because the zone is measured from the parameter, not from the actor's
    // present position.
    ShortArray::set(e->params, 2, static_cast<int16_t>(x));
    ShortArray::set(e->params, 7, static_cast<int16_t>(p7));
    ShortArray::set(e->params, 8, static_cast<int16_t>(p8));
    return e;
  }

  // A bolt (type -2, in no list) whose three probe points lie at (x, y).
  static cActor* bolt(int32_t x, int32_t y, int32_t aiState) {
    cActor* b = newObject<cActor>();
    b->type = cActor::PROJECTILE;
    b->id = -1;
    b->aiState = aiState;
    // A speed unlike an enemy's resting 0 in both directions, so the projectile test can see it
    // handed over to a carried enemy.
    b->vx = 1536;
    b->vy = -256;
    b->refs = ObjectArray::newArray(1);
    b->data = IntArray::newArray(14);
    // The probe points are x, y pairs at indices 8-9, 10-11 and 12-13. With the three on one spot
    // a bolt is either wholly inside a box or wholly outside.
    for (int32_t i = 8; i < 14; i += 2) {
      IntArray::set(b->data, i, x);
      IntArray::set(b->data, i + 1, y);
    }
    return b;
  }
};

TEST_F(CombatHelpersTest, FacingTheHeroAndTheHeroFacingTheEnemy) {
  cActor* h = cGame::player;
  // faceHero / faceActor: 1 when the other is at or right of the actor.
  for (int32_t hx : {499, 500, 501}) {
    h->x = hx;
    cActor* e = enemy();
    // Starts from the wrong direction, so faceHero has to change the flag to pass.
    e->facing = hx < 500;
    cActor::faceHero(e);
    EXPECT_EQ(e->facing, hx >= 500) << hx;
    cActor* other = enemy(cActor::SOLDIER, hx);
    cActor::faceActor(e, other);
    EXPECT_EQ(e->facing, hx >= 500) << hx;
  }
  // isHeroFacing about the box centre (box 490..511: centre 500).
  struct Row {
    int32_t heroX;
    bool heroFacing, facing;
  };
  // On the centre itself both directions count as facing. Left of it the hero needs flag 0 and
  // right of it flag 1, so his flag 1 means looking left, while an enemy's flag 1 means looking
  // right.
  const Row rows[] = {
      {499, false, true}, {499, true, false}, {500, false, true},
      {500, true, true},  {501, true, true},  {501, false, false},
  };
  for (const Row& r : rows) {
    cActor* e = enemy();
    // The edges add up to 1001, so the halved centre drops to 500. Rounding up to 501 would turn
    // the row with the hero at 501 and flag 0 into a facing one.
    e->collisionBox = newBox(490, 260, 511, 299);
    h->x = r.heroX;
    h->facing = r.heroFacing;
    EXPECT_EQ(cActor::isHeroFacing(e), r.facing) << r.heroX << " " << r.heroFacing;
  }
  // Equal flags face each other: an enemy turned to the hero and a hero
  // looking at the enemy have the same flag, on either side.
  for (int32_t hx : {300, 700}) {
    h->x = hx;
    h->facing = hx > 500;  // looking toward x 500
    cActor* e = enemy();
    cActor::faceHero(e);
    EXPECT_TRUE(cActor::isHeroFacing(e)) << hx;
    EXPECT_EQ(e->facing, h->facing) << hx;
  }
}

TEST_F(CombatHelpersTest, TheGapToTheHeroAndTheZone) {
  cActor* h = cGame::player;  // box 390..409
  struct Row {
    const char* what;
    int32_t heroX, x, gap;
  };
  // The gap runs between the two edges that look at each other and goes negative on overlap: 395 -
  // 409 = -14 for an enemy at 405. At equal x there is no nearer side, and the result is 0
  // although the boxes overlap.
  const Row rows[] = {
      {"enemy right, apart", 400, 500, 490 - 409},
      {"enemy left, apart", 400, 300, 390 - 310},
      {"enemy right, overlapping", 400, 405, 395 - 409},
      {"enemy left, overlapping", 400, 395, 390 - 405},
      {"equal x, boxes overlapping", 400, 400, 0},
  };
  for (const Row& r : rows) {
    h->x = r.heroX;
    cActor* e = enemy(cActor::SOLDIER, r.x);
    // A value no row expects, so a call that left the field alone would fail even where the gap is
    // 0.
    e->targetGap = 1234;
    cActor::measureHeroGap(e);
    EXPECT_EQ(e->targetGap, r.gap) << r.what;
  }
  // The zone: parameter 2 + parameter 10 to that + parameter 11, ends inside.
  cActor* e = enemy(cActor::SOLDIER, 600);
  // 600 - 100 puts the left end at 500. Parameter 11 is a width counted from there, not from x, so
  // the right end is 500 + 200 = 700 rather than 800.
  ShortArray::set(e->params, 10, -100);
  ShortArray::set(e->params, 11, 200);
  for (auto [x, outside] : {std::pair{499, true}, {500, false}, {600, false}, {700, false},
                            {701, true}})
    EXPECT_EQ(cActor::isOutsideZone(e, x), outside) << x;
}

TEST_F(CombatHelpersTest, OverlapSidesAddUp) {
  struct Row {
    const char* what;
    std::vector<int32_t> a, b;
    int32_t sides;
  };
  const std::vector<int32_t> a = {100, 100, 200, 200};
  // The bits tell where the second box sticks out of the first: 16 left, 8 right, 4 top, 2 bottom.
  // Shared edges still overlap, so a box starting at 200, 200 gives 8 + 2 = 10, while one starting
  // at 201 is apart. 128 stands alone for apart, which keeps it distinct from 0, fully inside.
  const Row rows[] = {
      {"apart", a, {300, 100, 400, 200}, 128},
      {"inside", a, {120, 120, 180, 180}, 0},
      {"same box", a, a, 0},
      {"out on the left", a, {50, 120, 180, 180}, 16},
      {"out on the right", a, {120, 120, 250, 180}, 8},
      {"out at the top", a, {120, 50, 180, 180}, 4},
      {"out at the bottom", a, {120, 120, 180, 250}, 2},
      {"around", a, {50, 50, 250, 250}, 16 + 8 + 4 + 2},
      {"edges shared", a, {200, 200, 300, 300}, 8 + 2},
      {"below, apart", a, {120, 201, 180, 250}, 128},
  };
  for (const Row& r : rows) {
    IntArray* ba = newBox(r.a[0], r.a[1], r.a[2], r.a[3]);
    IntArray* bb = newBox(r.b[0], r.b[1], r.b[2], r.b[3]);
    EXPECT_EQ(cActor::getOverlapSides(ba, bb), r.sides) << r.what;
  }
}

TEST_F(CombatHelpersTest, StrikesNeedAStrikeAnAttackBoxAndHealth) {
  cActor* h = cGame::player;
  struct Row {
    const char* what;
    int32_t heroAnim;
    std::vector<int32_t> attack;
    int32_t health;
    bool hit;
  };
  // Touching edges count: an attack box ending at 490 meets the enemy's left edge and one ending
  // at 489 misses. Equal left and right edges make a box empty, even when it lies within the
  // enemy. Health 1 can still be hit, 0 cannot.
  const Row rows[] = {
      {"strike 97 over the enemy", 97, {480, 270, 495, 280}, 1000, true},
      {"strike 265", 265, {480, 270, 495, 280}, 1000, true},
      {"strike on the edge", 98, {470, 270, 490, 280}, 1, true},
      {"strike beside", 97, {470, 270, 489, 280}, 1000, false},
      {"not a strike (60)", 60, {480, 270, 495, 280}, 1000, false},
      {"empty attack box inside the enemy", 97, {495, 270, 495, 290}, 1000, false},
      {"dead enemy", 97, {480, 270, 495, 280}, 0, false},
  };
  for (const Row& r : rows) {
    cActor* e = enemy();  // box 490..510
    e->health = r.health;
    h->anim = r.heroAnim;
    h->attackBox = newBox(r.attack[0], r.attack[1], r.attack[2], r.attack[3]);
    // The bodies overlap in each row, so the rows that expect no hit also show that touching the
    // hero's body is not enough; only the attack box counts.
    h->collisionBox = newBox(485, 260, 505, 299);  // the hero stands in the enemy
    EXPECT_EQ(cActor::isHitByHeroStrike(e), r.hit) << r.what;
    // Another actor's strike: animation 2 instead of the hero's strikes.
    cActor* other = enemy(cActor::SOLDIER, 470, 0, -1, 31);
    // The same row is replayed for an ordinary actor, whose strike is animation 2. The row with 60
    // becomes 3, a non-strike, so the expected result holds for both calls.
    other->anim = r.heroAnim == 60 ? 3 : 2;
    other->attackBox = h->attackBox;
    EXPECT_EQ(cActor::isHitByActorStrike(e, other), r.hit) << r.what;
  }
}

TEST_F(CombatHelpersTest, WhoGivesWayToTheHero) {
  cActor* h = cGame::player;
  struct Row {
    const char* what;
    int32_t type;
    bool canAdvance;
    int32_t anim, vx, heroAnim;
    bool heroFacing;
    int8_t wallLeft, wallRight;
    bool yields;
  };
  // Room comes first: without canAdvance a soldier stays put whatever else holds. With room,
  // moving counts except in animations 6, 7 and 8, but a hero in 97, 98 or 60 makes even a soldier
  // in 8 yield. A wall counts only at the hero's back: flag 0 looks right, so wallLeft matters and
  // wallRight does not. Type 136 needs nothing but room, and types 86 and 100 refuse even with
  // everything in favour.
  const Row rows[] = {
      {"soldier, no room", 85, false, 3, 1280, 97, false, 1, 1, false},
      {"soldier standing", 85, true, 5, 0, 0, false, 0, 0, false},
      {"soldier walking", 85, true, 3, 1280, 0, false, 0, 0, true},
      {"soldier striking, moving", 85, true, 6, 1280, 0, false, 0, 0, false},
      {"soldier in 7, moving", 85, true, 7, -1280, 0, false, 0, 0, false},
      {"soldier in 8, moving", 85, true, 8, 1280, 0, false, 0, 0, false},
      {"hero striking", 85, true, 8, 0, 98, false, 0, 0, true},
      {"hero countering", 85, true, 5, 0, 60, false, 0, 0, true},
      {"hero facing 0, wall left", 85, true, 5, 0, 0, false, 1, 0, true},
      {"hero facing 0, wall right", 85, true, 5, 0, 0, false, 0, 1, false},
      {"hero facing 1, wall right", 85, true, 5, 0, 0, true, 0, 1, true},
      {"hero facing 1, wall left", 85, true, 5, 0, 0, true, 1, 0, false},
      {"patrol soldier walking", 130, true, 3, 1280, 0, false, 0, 0, true},
      {"patrol soldier, no room", 130, false, 3, 1280, 60, false, 0, 0, false},
      {"elite soldier with room", 136, true, 5, 0, 0, false, 0, 0, true},
      {"elite soldier, no room", 136, false, 3, 1280, 97, false, 1, 1, false},
      {"weak soldier", 86, true, 3, 1280, 97, false, 1, 1, false},
      {"heavy soldier", 100, true, 3, 1280, 97, false, 1, 1, false},
  };
  for (const Row& r : rows) {
    cActor* e = enemy(r.type);
    e->canAdvance = r.canAdvance;
    e->anim = r.anim;
    e->vx = r.vx;
    h->anim = r.heroAnim;
    h->facing = r.heroFacing;
    cActor::wallLeft = r.wallLeft;
    cActor::wallRight = r.wallRight;
    EXPECT_EQ(cActor::yieldsToHero(e), r.yields) << r.what;
  }
}

TEST_F(CombatHelpersTest, TheFinisherOfferByKind) {
  cActor* h = cGame::player;
  // Kind 2: closer than 50 and below 80 % of the maximum (800), alive.
  struct GapRow {
    int32_t gap, health, difficulty;
    bool starts;
  };
  // The table is indexed by difficulty. Only entry 1 changes, so rows at difficulty 0 keep the
  // limit of 800 while those at 1 get 80 % of 500 = 400; health 399 passes and 400 does not.
  IntArray::set(cActor::enemyMaxHealth, 1, 500);  // 400 at difficulty 1
  for (const GapRow& r : {GapRow{49, 799, 0, true}, GapRow{50, 799, 0, false},
                          GapRow{49, 800, 0, false}, GapRow{-30, 1, 0, true},
                          GapRow{49, 0, 0, false}, GapRow{49, 399, 1, true},
                          GapRow{49, 400, 1, false}}) {
    cGame::difficulty = r.difficulty;
    cActor* e = enemy(cActor::SOLDIER, 500, 0, 2);
    e->targetGap = r.gap;
    e->health = r.health;
    EXPECT_EQ(cActor::canStartFinisher(2, e), r.starts)
        << r.gap << " " << r.health << " " << r.difficulty;
  }
  // Difficulty and table are static and outlive the loop, so the box rows below and later code
  // would otherwise see the altered values.
  cGame::difficulty = 0;
  IntArray::set(cActor::enemyMaxHealth, 1, 1000);
  // Kinds 3 and 4: the hero's box meets the box 36 px wider on each side
  // and 20 px lower at the top (454..546, 280..299) and ends above its
  // bottom; not while the enemy is down (24).
  struct BoxRow {
    const char* what;
    std::vector<int32_t> heroBox;
    int32_t anim;
    bool starts;
  };
  // Edges count as touching: a hero box ending at 454 reaches the widened box, 453 does not, and
  // one starting at 547 is just past 546. Feet must be strictly above 299, so 298 starts and 299
  // is refused.
  const BoxRow rows[] = {
      {"in reach, above the bottom", {440, 250, 470, 298}, 0, true},
      {"in reach on the right", {530, 250, 560, 298}, 5, true},
      {"feet at the bottom", {440, 250, 470, 299}, 0, false},
      {"feet below", {440, 250, 470, 320}, 0, false},
      {"just in reach", {420, 250, 454, 298}, 0, true},
      {"out of reach", {420, 250, 453, 298}, 0, false},
      {"out of reach on the right", {547, 250, 580, 298}, 0, false},
      {"above the box", {480, 200, 520, 279}, 0, false},
      {"enemy knocked down", {440, 250, 470, 298}, 24, false},
  };
  for (int32_t kind : {3, 4})
    for (const BoxRow& r : rows) {
      // Health stays at the full 1000, which kind 2 would refuse, so these rows also show that
      // kinds 3 and 4 have no such health limit.
      cActor* e = enemy(cActor::SOLDIER, 500, 0, kind);
      e->anim = r.anim;
      h->collisionBox = newBox(r.heroBox[0], r.heroBox[1], r.heroBox[2], r.heroBox[3]);
      EXPECT_EQ(cActor::canStartFinisher(kind, e), r.starts) << kind << " " << r.what;
    }
}

TEST_F(CombatHelpersTest, ParameterEightOtherThanTwoThreeOrFourOffersNoFinisher) {
  // The kinds 1, 5, 6 and 9 in parameter 8 are taken as none (logged once
  // per actor), so no finisher would restart every frame against them.
  for (int32_t p8 : {1, 5, 6, 9}) {
    // Each value gets its own id (41, 45, 46, 49), so the four actors stay distinct for a message
    // that is logged once per actor.
    cActor* e = enemy(cActor::SOLDIER, 500, 0, p8, 40 + p8);
    // Gap 0 and health 100 would satisfy kind 2, so the refusal below can only come from the kind
    // itself.
    e->targetGap = 0;
    e->health = 100;
    // The capture spans three calls on the same actor, yet a single line is expected; a message
    // per call would flood the log when asked each frame.
    std::vector<std::string> lines = rt::logLinesOf([&] {
      EXPECT_EQ(cActor::offeredFinisherKind(e), -1) << p8;
      EXPECT_FALSE(cActor::canStartFinisher(p8, e)) << p8;
      EXPECT_EQ(cActor::offeredFinisherKind(e), -1) << p8;
    });
    // ASSERT leaves the test here on a wrong count, which keeps lines[0] below from reading an
    // empty vector.
    ASSERT_EQ(lines.size(), 1u) << p8;
    EXPECT_NE(lines[0].find("is not a finisher kind"), std::string::npos) << lines[0];
  }
  // The accepted kinds come back unchanged, and -1 is the ordinary way to say none, so it must not
  // be logged either.
  for (int32_t p8 : {-1, 2, 3, 4}) {
    cActor* e = enemy(cActor::SOLDIER, 500, 0, p8, 50);
    std::vector<std::string> lines =
        rt::logLinesOf([&] { EXPECT_EQ(cActor::offeredFinisherKind(e), p8); });
    EXPECT_TRUE(lines.empty()) << p8;
  }
  // The default enemy has -1 in parameter 8, so a match between the asked kind and the parameter
  // is not enough to start one.
  EXPECT_FALSE(cActor::canStartFinisher(-1, enemy()));
}

TEST_F(CombatHelpersTest, ProjectilesHitCarryOrComeBack) {
  struct Row {
    const char* what;
    bool heroBolt;
    int32_t boltX, aiState, p7, health;
    bool hit, removed, carried;
  };
  // Bit 0x02 of parameter 7 turns a hero bolt's hit into a carry; the other bits do not matter, as
  // 0x1A = 0x10 + 0x08 + 0x02 shows. An enemy bolt hits in state 3 but not in 0, and is used up
  // even with the bit set. Health 0 or below stops either kind.
  const Row rows[] = {
      {"hero bolt", true, 500, 4, 0, 1000, true, true, false},
      {"hero bolt, carried", true, 500, 4, 0x02, 1000, true, false, true},
      {"hero bolt, carried (more bits)", true, 495, 4, 0x1A, 1000, true, false, true},
      {"hero bolt beside", true, 520, 4, 0, 1000, false, false, false},
      {"hero bolt, dead enemy", true, 500, 4, 0, 0, false, false, false},
      {"enemy bolt struck back", false, 500, 3, 0, 1000, true, true, false},
      {"enemy bolt struck back, bit 0x02", false, 500, 3, 0x02, 1000, true, true, false},
      {"enemy bolt flying", false, 500, 0, 0, 1000, false, false, false},
      {"enemy bolt, dead enemy", false, 500, 3, 0, -5, false, false, false},
  };
  for (const Row& r : rows) {
    cActor* e = enemy(cActor::SOLDIER, 500, r.p7);
    e->health = r.health;
    cActor* b = bolt(r.boltX, 280, r.aiState);
    // Only one slot is filled, so a hit can be put down to the bolt of that row and not to one
    // left by the row before.
    cActor::heroProjectile = r.heroBolt ? b : nullptr;
    cActor::enemyProjectile = r.heroBolt ? nullptr : b;
    EXPECT_EQ(cGame::checkHeroProjectileHit(e), r.hit) << r.what;
    // A used-up bolt is seen by its slot becoming null. A carrying bolt keeps its slot, so hit and
    // removed have to be checked apart.
    cActor* left = r.heroBolt ? cActor::heroProjectile : cActor::enemyProjectile;
    EXPECT_EQ(left == nullptr, r.removed) << r.what;
    EXPECT_EQ(e->freeze, r.carried) << r.what;
    // Carrying ties the two together: the bolt holds the enemy in reference 0, and the enemy is
    // frozen and takes over the bolt's speed. After a plain hit or a miss none of this may show.
    EXPECT_EQ(ObjectArray::get(b->refs, 0) == e, r.carried) << r.what;
    EXPECT_EQ(e->vx, r.carried ? 1536 : 0) << r.what;
    EXPECT_EQ(e->vy, r.carried ? -256 : 0) << r.what;
  }
  // With no bolt at all nothing hits.
  cActor::heroProjectile = nullptr;
  // The last row misses, so its bolt is still in this slot and has to be taken out by hand.
  cActor::enemyProjectile = nullptr;
  EXPECT_FALSE(cGame::checkHeroProjectileHit(enemy()));
}

}  // namespace
}  // namespace gametest
