// A fixture for the boss fight on level 6 of the demo set: the level in
// play (its objects as the data has them, or changed by the test), the boss
// woken as the rival's defeat scene wakes it, play frames with the hero kept
// alive, and the boss's sub-actors and thrown object at hand (the poses,
// places and seeds of the soldiers' fixture).
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/actors/ActorSupport.h"
#include "game/flow/DEFG.h"
#include "kit/ObjectList.h"
#include "tests/support/game/SoldierKindsTestSupport.h"

namespace gametest {

class BossFightTest : public SoldierKindsTest {
 protected:
  static constexpr int32_t kBossId = 5, kRivalId = 4;
  static constexpr int32_t kFloor = 383;  // the feet on level 6's floor

  // Level 6's objects as the data's text has them, with each pair of
  // `edits` (a text and its replacement) applied.
  static SetChange level6Objects(const std::vector<std::pair<std::string, std::string>>& edits) {
    std::ifstream in(std::string(KM_SOURCE_DIR) + "/data/levels/level6/objects.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    for (const auto& [from, to] : edits) {
      const size_t at = s.find(from);
      EXPECT_NE(at, std::string::npos) << from;
      if (at != std::string::npos) s.replace(at, from.size(), to);
    }
    const std::vector<uint8_t> bytes = kit::encodeObjectList(kit::parseObjectList(s));
    return [bytes](kit::DemoSet& set) { set.pack("level6.pack")->entries[0].data = bytes; };
  }

  // Level 6 in play; the hero, the boss and the rival taken.
  void playLevel6(const SetChange& change = {}) {
    startDemo(change);
    loadIntoPlay(6);
    hero = cGame::player;
    boss = actorWithId(kBossId);
    rival = actorWithId(kRivalId);
    ASSERT_TRUE(hero && boss);
    keptHealth = hero->health;
  }

  // What the rival's defeat scene does to the boss: shown, always updated,
  // its animation 1.
  void wake() {
    boss->flags = (boss->flags & ~cActor::kFlagHidden) | cActor::kFlagAlwaysActive;
    cActor::setAnim(boss, 1);
  }

  // One play frame; the hero's health restored first (the fight's hits
  // would end the level).
  void frame() {
    if (cGame::player) cGame::player->health = keptHealth;
    ASSERT_TRUE(h.frame());
  }
  // Play frames until the boss reaches `phase` (at most `limit`); the frames run.
  int untilPhase(int32_t phase, int limit = 3000) {
    int n = 0;
    while (n < limit && boss->aiState != phase) {
      frame();
      ++n;
    }
    EXPECT_EQ(boss->aiState, phase) << "after " << n << " frames";
    return n;
  }

  static cActor* sub(cActor* b, int32_t i) { return actors::elementAs<cActor>(b->refs, i); }
  static void setArena(int32_t l, int32_t t, int32_t r, int32_t b) {
    IntArray* a = cActor::bossArena;
    IntArray::set(a, 0, l);
    IntArray::set(a, 1, t);
    IntArray::set(a, 2, r);
    IntArray::set(a, 3, b);
  }
  static std::vector<int32_t> box(IntArray* b) {
    return {IntArray::get(b, 0), IntArray::get(b, 1), IntArray::get(b, 2), IntArray::get(b, 3)};
  }

  // The thrown object as the rival's throw makes it, at (x, y), flying to
  // `target` (the boss, the hero or null) at (vx, vy).
  cActor* throwObject(int32_t x, int32_t y, cActor* target, int32_t vx, int32_t vy) {
    cActor* t = cActor::spawn(boss, -1, 8, 4, 302);
    cActor::lastSpawned = nullptr;
    t->refs = ObjectArray::newArray(1);
    ObjectArray::set(t->refs, 0, target);
    t->data = IntArray::newArray(3);
    IntArray::set(t->data, 0, x << 8);
    IntArray::set(t->data, 1, y << 8);
    place(t, x, y);
    t->vx = vx;
    t->vy = vy;
    ObjectArray::set(boss->refs, 12, t);
    return t;
  }

  cActor* boss = nullptr;
  cActor* rival = nullptr;
  int32_t keptHealth = 0;
};

}  // namespace gametest
