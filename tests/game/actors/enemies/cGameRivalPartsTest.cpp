// The rival boss's sub-actors: the rain of rocks (its placing, the fall,
// what stops it), the trapping throw (cActor::updateRivalThrownObject and
// the ceiling test cActor::checkCeiling), the minions
// (cGame::updateRivalMinion) and the rival's fight with them; and the
// broken level records the fight meets.
#include <climits>

#include "tests/support/game/RivalTestSupport.h"

namespace gametest {
namespace {

class RivalPartsTest : public RivalTest {};

TEST_F(RivalPartsTest, TheRainHangsInARowOverTheArenaAndFallsUntilItLands) {
  makeRival(600, 50, 11);
  cameraOnRival();
  rival->animEnded = true;
  frame();
  ASSERT_EQ(rival->aiState, 51);
  ASSERT_EQ(objectCount(rival), 18);
  for (int32_t k = 0; k < 18; ++k) {
    cActor* o = ref(rival, 3 + k);
    EXPECT_EQ(o->x, 48 + 16 + 55 * k);
    EXPECT_EQ(o->y, cGame::cameraY - 50);
    EXPECT_EQ(o->aiState, 10);
    EXPECT_EQ(o->anim, 4);
    EXPECT_EQ(o->type, 67);
  }
  // A hero standing under rock 4 (x 284), a raised platform under rock 10 (x 614).
  place(hero, 284, kFeet);
  pose(hero, 0);
  hero->health = 100;
  cActor* roof = platform(614, 200, 7);
  cActor::rivalWaitFrames = 46;
  frame();
  ASSERT_EQ(rival->aiState, 60);
  ASSERT_TRUE(runUntil(69, 60));
  EXPECT_EQ(cActor::rivalReturnState, 10);
  EXPECT_LT(hero->health, 100) << "the rock on the hero hit it";
  EXPECT_EQ(roof->anim, 13) << "the rock broke the platform";
  EXPECT_LT(ref(rival, 3 + 10)->y, 200) << "stopped on the platform";
  EXPECT_GE(ref(rival, 3 + 0)->y + 20, 384) << "the others on the floor";
  for (int32_t k = 0; k < 18; ++k) EXPECT_EQ(ref(rival, 3 + k)->aiState, 0);

  // The next rain places the same eighteen again.
  cActor* first = ref(rival, 3);
  enemies::rival::placeRain(rival);
  EXPECT_EQ(ref(rival, 3), first);
  EXPECT_EQ(objectCount(rival), 18);
  EXPECT_EQ(first->aiState, 10);
}

TEST_F(RivalPartsTest, TheThrowTrapsTheHeroUntilAStrikeFreesIt) {
  makeRival(600, 10, 11);
  face(rival, true);
  cameraOnRival();
  rival->animEnded = true;
  h.takeEvents();
  frame();
  ASSERT_EQ(rival->aiState, 20);
  EXPECT_FALSE(take({Kind::Sound}).empty());
  cActor* object = ref(rival, 0);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->layer, 302);
  EXPECT_LT(object->vx, 0) << "aimed at the hero to the left";

  cActor::attachChild(hero, 32, 0, 0);
  ASSERT_TRUE(runUntil(21, 60));
  EXPECT_EQ(hero->anim, 267);
  EXPECT_EQ(cActor::powerFlag, 1);
  EXPECT_EQ(cActor::powerTimer, INT_MAX);
  EXPECT_EQ(hero->child, nullptr);
  // The stopped object goes when its animation has played.
  frames(6);
  EXPECT_EQ(ref(rival, 0), nullptr);

  // The rival walks at the trapped hero, strikes, and the strike clears
  // the flag.
  ASSERT_TRUE(runUntil(23, 200));
  pose(hero, 267);
  for (int i = 0; i < 10 && cActor::powerFlag; ++i) frame();
  EXPECT_EQ(cActor::powerFlag, 0);

  // A hurt hero (44) is not trapped: the object flies on.
  makeRival(600, 20, 0);
  cActor* again = cActor::spawn(rival, -1, 8, 4, 302);
  place(again, 300, 330);
  ObjectArray::set(rival->refs, 0, again);
  pose(hero, 44);
  cActor::powerFlag = 0;
  frame();
  EXPECT_EQ(hero->anim, 44);
  EXPECT_EQ(cActor::powerFlag, 0);
  EXPECT_EQ(again->anim, 4);
}

TEST_F(RivalPartsTest, TheThrownObjectStopsAtSolidTiles) {
  struct Row {
    const char* what;
    int32_t x, y, vx, vy;
    bool stops;
  };
  // The walls in columns 0 and 23, the floor from y 384; the box 20 x 20.
  const Row rows[] = {
      {"falling onto the floor", 600, 380, 0, 2560, true},
      {"flying left into the wall", 55, 200, -2560, 0, true},
      {"flying right into the wall", 1097, 200, 2560, 0, true},
      {"in the open", 600, 200, -2560, 1280, false},
      {"rising in the open", 600, 200, 0, -2560, false},
  };
  for (const Row& r : rows) {
    makeRival(900, 20, 0);
    cActor* o = cActor::spawn(rival, -1, 8, 4, 302);
    place(o, r.x, r.y);
    o->vx = r.vx;
    o->vy = r.vy;
    ObjectArray::set(rival->refs, 0, o);
    place(hero, 200, kFeet);
    cActor::updateBoxes(o);
    cActor::updateRivalThrownObject(o, rival);
    EXPECT_EQ(o->anim == 1, r.stops) << r.what;
    if (r.stops) {
      EXPECT_EQ(o->vx, 0) << r.what;
      EXPECT_EQ(o->vy, 0) << r.what;
    }
  }
}

TEST_F(RivalPartsTest, TheCeilingTestPutsTheTopBelowTheSolidCells) {
  // Column 5 solid (20) in rows 0-3, ground-only (10) in row 4.
  arena(24);
  std::vector<std::vector<int32_t>> cells;
  for (int32_t r = 0; r < 4; ++r) cells.push_back({5, r, 20});
  TileRows rows(10, std::vector<int32_t>(24, 0));
  for (auto& c : cells) rows[c[1]][c[0]] = c[2];
  rows[4][5] = 10;
  setTileMap(rows);
  struct Row {
    const char* what;
    int32_t x, y, threshold;
    bool hit;
    int32_t top;  // the box top afterwards
  };
  // The box is 20 x 20 around the position.
  const Row rows2[] = {
      {"the top in row 2: the rows down to 4 are solid", 260, 110, 10, true, 5 * 48 - 1},
      {"threshold 11: row 4 is free", 260, 110, 11, true, 4 * 48 - 1},
      {"the cell above the top free", 400, 110, 10, false, 100},
      {"threshold 20: the top just under the solid rows", 260, 4 * 48 + 10, 20, true, 4 * 48 - 1},
  };
  for (const Row& r : rows2) {
    cActor* a = cActor::spawn(nullptr, -1, 8, 4, 0);
    place(a, r.x, r.y);
    a->vy = -512;
    a->ay = 7;
    const bool hit = cActor::checkCeiling(a, r.threshold, 33, 1);
    EXPECT_EQ(hit, r.hit) << r.what;
    cActor::updateBoxes(a);
    EXPECT_EQ(IntArray::get(a->collisionBox, 1), r.top) << r.what;
    if (!r.hit) continue;
    EXPECT_EQ(a->aiState, 33) << r.what;
    EXPECT_EQ(a->anim, 1) << r.what;
    EXPECT_EQ(a->vy, 0) << r.what;
    EXPECT_EQ(a->ay, 0) << r.what;
    EXPECT_EQ(a->fy, a->y * 256) << r.what;
  }
  // Animation -1 keeps the animation.
  cActor* a = cActor::spawn(nullptr, -1, 8, 4, 0);
  place(a, 260, 110);
  EXPECT_TRUE(cActor::checkCeiling(a, 10, -1, -1));
  EXPECT_EQ(a->anim, 4);
}

TEST_F(RivalPartsTest, TheMinionsComeWalkStrikeAndGoWhenStruck) {
  marker(10, 250);
  marker(11, 900);
  makeRival(600, 30, 0);
  cameraOnRival();
  frame();
  ASSERT_EQ(rival->aiState, 40);
  cActor* left = ref(rival, 1);
  cActor* right = ref(rival, 2);
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(left->x, 250);
  EXPECT_EQ(right->x, 900);
  EXPECT_EQ(left->aiState, 10);
  EXPECT_EQ(left->anim, 32);
  EXPECT_EQ(left->health, 1);
  EXPECT_EQ(left->type, 118);

  // The entry over, the far one walks toward the hero (at 300).
  ASSERT_TRUE([&] {
    for (int i = 0; i < 20; ++i, frame())
      if (right->aiState == 20) return true;
    return false;
  }());
  EXPECT_EQ(right->anim, 19);
  frame();
  EXPECT_EQ(right->vx, -1024) << "from the walk's first step";
  EXPECT_EQ(right->flags & 0xFF, cActor::kFlagFacingLeft);
  // The near one strikes (gap below 55: its box 18 from the hero's).
  EXPECT_TRUE(left->aiState == 30 || left->aiState == 11) << left->aiState;

  // Struck: state 40, gone ten frames later.
  cActor::setAIStateAnim(left, 20, 19);
  face(hero, true);
  place(hero, 250, kFeet);
  place(left, 200, kFeet);
  pose(hero, 98);
  const int32_t from = cGame::stateFrames;
  frame();
  EXPECT_EQ(left->aiState, 40);
  EXPECT_EQ(left->timer, from);
  pose(hero, 0);
  frames(9);
  EXPECT_EQ(left->aiState, 40);
  frame();
  EXPECT_EQ(left->aiState, 0);
}

TEST_F(RivalPartsTest, TheMinionFightEndsWhenTheMinionsAreGoneOrTheRivalIsHit) {
  struct Row {
    const char* what;
    int32_t left, right;  // the minions' states (-1: none made)
    bool strike;          // the hero strikes the rival
    int32_t state, health;
  };
  const Row rows[] = {
      {"both gone", 0, 0, false, 69, 300},
      {"one fighting", 0, 20, false, 40, 300},
      {"none made", -1, -1, false, 69, 300},
      {"one made and gone", -1, 0, false, 69, 300},
      {"struck: hurt", 20, 20, true, 40, 260},
  };
  for (const Row& r : rows) {
    makeRival(360, 40, 0);
    face(rival, true);
    cameraOnRival();
    rival->animEnded = true;
    std::vector<cActor*> minions;
    for (int32_t i : {0, 1}) {
      const int32_t st = i == 0 ? r.left : r.right;
      if (st < 0) continue;
      cActor* m = cActor::spawn(rival, 118, 46, 0, 0);
      place(m, 900, kFeet);
      m->aiState = st;
      m->health = 1;
      ObjectArray::set(rival->refs, 1 + i, m);
      minions.push_back(m);
    }
    pose(hero, r.strike ? 98 : 0);
    cGame::updateActor(rival);
    EXPECT_EQ(rival->aiState, r.state) << r.what;
    EXPECT_EQ(rival->health, r.health) << r.what;
    if (r.state == 69) EXPECT_EQ(cActor::rivalReturnState, 50) << r.what;
    if (r.strike)
      for (cActor* m : minions) {
        EXPECT_EQ(m->aiState, 40) << r.what;
        EXPECT_EQ(m->anim, 3) << r.what;
      }
  }
}

// Broken level records: no crash, and the fight goes on as it can.
TEST_F(RivalPartsTest, BrokenRecordsGiveTheirStatedOutcome) {
  scenes("scene 3\n  track camera\n    key 0: to 0 0\n    key 40: to 0 0\n");
  struct Row {
    const char* what;
    int32_t p9, p10, p11, arenaColumns;
    int32_t minions, objects;
    bool sceneStarts;
  };
  const Row rows[] = {
      {"all as they should be", 10, 11, 3, 24, 2, 18, true},
      {"p9 names no actor", 77, 11, 3, 24, 1, 18, true},
      {"p9 and p10 name none", 77, -1, 3, 24, 0, 18, true},
      {"p10 is 0", 10, 0, 3, 24, 1, 18, true},
      {"the defeat scene missing", 10, 11, 9, 24, 2, 18, false},
      {"no defeat scene (-1)", 10, 11, -1, 24, 2, 18, false},
      // 12 columns: the arena 48-528, room for nine rocks.
      {"a narrow arena", 10, 11, 3, 12, 2, 9, true},
      // 3 columns: the arena 48-96, one rock at 64.
      {"an arena of one column", 10, 11, 3, 3, 2, 1, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    cGame::actorCount = 0;
    cGame::endAllCutscenes();
    arena(r.arenaColumns);
    marker(10, 60);
    marker(11, 80);
    place(hero, 70, kFeet);
    makeRival(75, 30, 0, r.p9, r.p10, r.p11);
    cGame::cameraX = 0;
    frame();
    ASSERT_EQ(rival->aiState, 40);
    EXPECT_EQ((ref(rival, 1) ? 1 : 0) + (ref(rival, 2) ? 1 : 0), r.minions);
    // With every minion struck (or none made) the fight goes on: state 69.
    for (int32_t i : {1, 2})
      if (cActor* m = ref(rival, i)) m->aiState = 0;
    rival->animEnded = true;
    cGame::updateActor(rival);
    EXPECT_EQ(rival->aiState, 69);

    // The rain, twice: placed where there is room, placed again without a
    // visit of the rocks never made.
    for (int pass = 0; pass < 2; ++pass) {
      cActor::setAIStateAnim(rival, 50, 11);
      rival->animEnded = true;
      cGame::updateActor(rival);
      ASSERT_EQ(rival->aiState, 51);
      EXPECT_EQ(objectCount(rival), r.objects);
      for (int32_t k = 0; k < r.objects; ++k) EXPECT_EQ(ref(rival, 3 + k)->aiState, 10);
    }
    // The rain falls and lands; the fight goes on.
    cActor::rivalWaitFrames = 46;
    cGame::updateActor(rival);
    EXPECT_EQ(rival->aiState, 60);

    // The defeat: its scene, or none.
    rival->health = 0;
    cGame::updateActor(rival);
    EXPECT_EQ(rival->aiState, 0);
    EXPECT_EQ(cGame::isCutsceneActive(), r.sceneStarts);
  }
}

}  // namespace
}  // namespace gametest
