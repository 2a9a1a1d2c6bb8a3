// The attack coordinator (type 108) on level 0 with a squad of sword
// soldiers: the list built once (members told to wait, one without data not
// counted), idle until a member engages, the dead taken out in order, one
// pick per interval on the game's clock, and its removal once empty, also
// when the last two die in one update.
#include "runtime/lang/java_lang_System.h"
#include "tests/support/game/SoldierKindsTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kCoordinatorId = 9;
constexpr int32_t kFirst = 20;  // the members' ids: 20, 21, ...
constexpr int32_t kInterval = 1000;

kit::ObjectRecord soldier(int32_t id, int32_t x) {
  std::vector<int32_t> r = {85, id, x, 383, 0, 0, 1, 0, -1, -1, -100, 200};
  r.resize(25, 0);
  return kit::ObjectRecord{r};
}

class AttackCoordinatorTest : public SoldierKindsTest {
 protected:
  // Level 0 with the hero far from the squad (its soldiers idle), the
  // soldiers of `ids` (0: none) and the coordinator naming `members`.
  void start(const std::vector<int32_t>& ids, const std::vector<int32_t>& members,
             int32_t interval = kInterval, std::vector<kit::ObjectRecord> more = {}) {
    std::vector<kit::ObjectRecord> cast = {kit::ObjectRecord{{0, kHeroId, 200, kGround, 0, 0, 0}}};
    for (size_t i = 0; i < ids.size(); ++i) cast.push_back(soldier(ids[i], 2400 + 100 * int32_t(i)));
    for (const kit::ObjectRecord& r : more) cast.push_back(r);
    std::vector<int32_t> c = {108, kCoordinatorId, 2600, kGround, 0, 0, 0, interval};
    for (int32_t m : members) c.push_back(m);
    c.resize(16, 0);
    cast.push_back(kit::ObjectRecord{c});
    startDemo(objects(cast));
    loadIntoPlay();
    co = cGame::findActorById(kCoordinatorId);
  }
  static cActor* m(int32_t i) { return cGame::findActorById(kFirst + i); }
  int32_t count() const { return IntArray::get(co->data, 0); }
  cActor* ref(int32_t i) const { return static_cast<cActor*>(ObjectArray::get(co->refs, i)); }
  static int32_t permission(cActor* a) { return IntArray::get(a->data, 3); }
  static void engage(cActor* a) { a->flags |= cActor::kFlagAlwaysActive; }
  void run() { cActor::updateAttackCoordinator(co); }
  // The last pick as long ago as `ms`.
  void pickedAgo(int64_t ms) {
    Long64Array::set(co->timeStamps, 0, java_lang_System::currentTimeMillis() - ms);
  }
  static void waitAll(std::initializer_list<int32_t> members) {
    for (int32_t i : members) IntArray::set(m(i)->data, 3, 2);
  }
  // The members that may attack now.
  static std::vector<int32_t> attackers(std::initializer_list<int32_t> members) {
    std::vector<int32_t> out;
    for (int32_t i : members)
      if (permission(m(i)) == 1) out.push_back(i);
    return out;
  }
  cActor* co = nullptr;
};

TEST_F(AttackCoordinatorTest, TheListIsBuiltOnceAndEveryMemberWaits) {
  // Ids 0, -1 and 77 (unknown) name none; a member without data (the
  // checkpoint, 30) is not counted and the next one takes its place.
  start({20, 21, 22}, {0, 20, -1, 30, 21, 77, 22},
        kInterval, {kit::ObjectRecord{{1, 30, 1800, kGround, 0, 0, 0, 0, 0, 0}}});
  ASSERT_TRUE(co);
  ASSERT_EQ(cGame::findActorById(30)->data, nullptr);
  for (int32_t i = 0; i < 3; ++i) IntArray::set(m(i)->data, 3, 0);
  run();
  EXPECT_EQ(count(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(ref(i), m(i)) << i;
    EXPECT_EQ(permission(m(i)), 2) << i;
  }
  EXPECT_TRUE(BoolArray::get(co->switches, 0));
  // Built once: the permissions are not set again.
  IntArray::set(m(1)->data, 3, 0);
  run();
  EXPECT_EQ(permission(m(1)), 0);
}

TEST_F(AttackCoordinatorTest, IdleUntilAMemberEngagesThenOnePickPerInterval) {
  start({20, 21, 22}, {20, 21, 22});
  run();
  for (int32_t f = 0; f < 3; ++f) {
    run();
    EXPECT_TRUE(attackers({0, 1, 2}).empty());
  }
  EXPECT_EQ(Long64Array::get(co->timeStamps, 0), 0);
  // The first update after an engagement picks at once (the stamp is 0).
  engage(m(2));
  run();
  EXPECT_EQ(attackers({0, 1, 2}).size(), 1u);
  EXPECT_EQ(Long64Array::get(co->timeStamps, 0), java_lang_System::currentTimeMillis());
  struct Row {
    int64_t ago;
    bool picks;
  };
  for (const Row& r : {Row{0, false}, Row{kInterval - 1, false}, Row{kInterval, false}, Row{kInterval + 1, true}}) {
    waitAll({0, 1, 2});
    pickedAgo(r.ago);
    run();
    EXPECT_EQ(attackers({0, 1, 2}).size(), r.picks ? 1u : 0u) << r.ago;
  }
  // On the game's clock: one pick in each interval's frames.
  int picks = 0;
  for (int32_t f = 0; f < 48; ++f) {  // 48 frames of 66 ms: a pick after each 16th
    const int64_t before = Long64Array::get(co->timeStamps, 0);
    frames(1);
    engage(m(2));
    run();
    if (Long64Array::get(co->timeStamps, 0) != before) ++picks;
  }
  EXPECT_EQ(picks, 3);
}

TEST_F(AttackCoordinatorTest, WithIntervalZeroEachUpdateOnANewMillisecondPicks) {
  start({20, 21}, {20, 21}, 0);
  engage(m(0));
  run();
  for (const int64_t ago : {0, 1, 66}) {
    waitAll({0, 1});
    pickedAgo(ago);
    run();
    EXPECT_EQ(attackers({0, 1}).size(), ago > 0 ? 1u : 0u) << ago;
  }
}

TEST_F(AttackCoordinatorTest, TheDeadAreTakenOutInOrderAndOnlySurvivorsArePicked) {
  start({20, 21, 22, 23, 24}, {20, 21, 22, 23, 24});
  run();
  engage(m(0));
  m(1)->health = 0;
  m(3)->health = -5;
  for (int32_t s = 0; s < 12; ++s) {
    seed(s);
    waitAll({0, 2, 4});
    pickedAgo(kInterval + 1);
    run();
    ASSERT_EQ(count(), 3);
    EXPECT_EQ(ref(0), m(0));
    EXPECT_EQ(ref(1), m(2));
    EXPECT_EQ(ref(2), m(4));
    for (int32_t i = 3; i < 8; ++i) EXPECT_EQ(ref(i), nullptr) << i;
    EXPECT_EQ(attackers({0, 2, 4}).size(), 1u) << s;
    EXPECT_EQ(permission(m(1)), 2);  // the dead hear nothing more
    EXPECT_EQ(permission(m(3)), 2);
  }
}

TEST_F(AttackCoordinatorTest, RemovedOnceEmptyAlsoWhenTheLastTwoDieTogether) {
  // None of its ids found: gone on its first update.
  start({20}, {55, 56});
  run();
  EXPECT_EQ(cGame::findActorById(kCoordinatorId), nullptr);

  start({20, 21}, {20, 21});
  run();
  engage(m(1));
  m(0)->health = 0;
  m(1)->health = 0;
  waitAll({0, 1});
  pickedAgo(kInterval + 1);
  const int64_t stamp = Long64Array::get(co->timeStamps, 0);
  run();
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(ref(0), nullptr);
  EXPECT_TRUE(attackers({0, 1}).empty());  // no pick into the empty list
  EXPECT_EQ(Long64Array::get(co->timeStamps, 0), stamp);
  EXPECT_EQ(cGame::findActorById(kCoordinatorId), co);
  run();
  EXPECT_EQ(cGame::findActorById(kCoordinatorId), nullptr);
}

}  // namespace
}  // namespace gametest
