// The demo data against the actor update's dispatch: every type that has a
// behaviour is placed on one of the demo levels, or is made at run time by
// a type that is placed (a shooter's bolt, a pursuer's or the rival's
// dropped hazards, an enemy's death effect). A behaviour that no level can
// reach would never be played. And the demo sprites against the levels:
// every animation the painter swaps for a pre-shrunk copy has its copies.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "game/actors/ActorTypeTable.h"
#include "kit/ObjectList.h"
#include "kit/SpriteBuilder.h"
#include "tests/support/game/ActorTestSupport.h"
#include "tests/support/game/PlayTestSupport.h"

namespace gametest {
namespace {

using DispatchCoverage = ActorTest;

// The types the dispatch runs a behaviour for, as its tap hears them.
std::set<int32_t> dispatchedTypes() {
  std::set<int32_t> out;
  DispatchTap tap([&](int32_t type, int32_t) { out.insert(type); });
  for (int32_t type = -3; type <= 150; ++type) {
    cActor* a = newObject<cActor>();
    a->type = type;
    a->id = 5;
    a->health = 100;
    if (type == cActor::HERO) cGame::player = a;
    cGame::updateActor(a);
    cGame::player = nullptr;
  }
  return out;
}

// The records of every demo level's object list, from the level sources,
// with the level's folder name.
std::vector<std::pair<std::string, kit::ObjectRecord>> demoLevelRecords() {
  std::vector<std::pair<std::string, kit::ObjectRecord>> out;
  const std::filesystem::path levels = std::filesystem::path(KM_SOURCE_DIR) / "data" / "levels";
  for (const auto& dir : std::filesystem::directory_iterator(levels)) {
    std::ifstream in(dir.path() / "objects.txt");
    if (!in) continue;
    std::stringstream text;
    text << in.rdbuf();
    for (const kit::ObjectRecord& r : kit::parseObjectList(text.str()))
      out.emplace_back(dir.path().filename().string(), r);
  }
  return out;
}

// The types placed on each demo level.
std::map<int32_t, std::set<std::string>> placedTypes() {
  std::map<int32_t, std::set<std::string>> out;
  for (const auto& [level, r] : demoLevelRecords())
    if (!r.params.empty()) out[r.params[0]].insert(level);
  return out;
}

TEST_F(DispatchCoverage, EveryDispatchedTypeIsPlacedOrMadeByOneThatIs) {
  // Made at run time, by the types that make them.
  const std::map<int32_t, std::vector<int32_t>> madeBy = {
      {cActor::PROJECTILE, {cActor::DIVING_ENEMY, cActor::HERO}},  // enemy and hero bolts
      {cActor::TIMED_HAZARD, {cActor::RUNNER_PURSUER, cActor::RIVAL}},
      {cActor::EFFECT, {cActor::SOLDIER, cActor::HERO}},
      {cActor::ATTACHED_ICON, {cActor::HERO}},
      {cActor::DEATH_EFFECT, {cActor::SOLDIER, cActor::WEAK_SOLDIER, cActor::PATROL_SOLDIER}},
  };
  const std::set<int32_t> dispatched = dispatchedTypes();
  const std::map<int32_t, std::set<std::string>> placed = placedTypes();
  ASSERT_GT(dispatched.size(), 60u);
  ASSERT_FALSE(placed.empty());
  for (int32_t type : dispatched) {
    if (placed.count(type)) continue;
    bool made = false;
    if (auto it = madeBy.find(type); it != madeBy.end())
      for (int32_t maker : it->second) made = made || placed.count(maker) > 0;
    EXPECT_TRUE(made) << "type " << type << " is neither placed on a demo level nor made by a placed type";
  }
}

// The play-through checks that each of these types ran; its list is the
// dispatch's (tests/game/scripts/playthrough.types).
TEST_F(DispatchCoverage, ThePlayThroughsListIsTheDispatchedTypes) {
  std::ifstream in(std::string(KM_GAME_SCRIPTS) + "/playthrough.types");
  std::set<int32_t> listed;
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') listed.insert(std::stoi(line));
  const std::set<int32_t> dispatched = dispatchedTypes();
  std::string text;
  for (int32_t t : dispatched) text += std::to_string(t) + "\n";
  EXPECT_EQ(listed, dispatched) << "the dispatched types, one a line:\n" << text;
}

// The demo data against cActor::getScaledAnim: every animation a demo level
// gives a pickup, a box hazard, a moving hazard or a jump obstacle, and every
// one their behaviours move them to, has each of its pre-shrunk copies in the
// type's sprite, with as many frames as the plain one (the painter draws the
// copy at the plain animation's frame index). A missing copy is drawn as the
// plain animation and logged, which the demo levels must never do.
TEST(ScaledAnimationCoverage, EveryAnimationOfTheScaledTypesHasItsPreShrunkCopies) {
  struct ScaledType {
    int32_t type;
    int32_t step;                 // the copies lie step, 2 x step, ... past the plain one
    int32_t copies;               // k = 1 .. copies
    std::set<int32_t> behaviour;  // the animations its behaviour moves it to
  };
  const ScaledType types[] = {
      {cActor::PICKUP, 2, 2, {}},
      {cActor::RUNNER_BOX_HAZARD, 4, 5, {}},
      {cActor::RUNNER_MOVING_HAZARD, 4, 5, {1, 2}},
      {cActor::RUNNER_JUMP_OBSTACLE, 4, 5, {1, 2, 3, 4, 5}},
  };
  std::map<int32_t, std::set<int32_t>> placed;  // type: its starting animations (parameter 5)
  for (const auto& [level, r] : demoLevelRecords())
    if (r.params.size() > 5) placed[r.params[0]].insert(r.params[5]);
  for (const ScaledType& st : types) {
    SCOPED_TRACE("type " + std::to_string(st.type));
    ASSERT_TRUE(placed.count(st.type)) << "not placed on any demo level";
    std::set<int32_t> anims = placed[st.type];
    anims.insert(st.behaviour.begin(), st.behaviour.end());
    const int32_t slot = actortypes::kSpriteSlots[st.type];
    ASSERT_GT(slot, 0);
    char name[16];
    std::snprintf(name, sizeof name, "%02d.json", slot);
    const kit::Sprite sprite = kit::buildSprite(
        (std::filesystem::path(KM_SOURCE_DIR) / "data" / "sprites" / "game" / name).string());
    const int32_t count = static_cast<int32_t>(sprite.anims.size());
    for (int32_t base : anims) {
      ASSERT_GE(base, 0);
      ASSERT_LT(base, count) << "slot " << slot << " has no animation " << base;
      for (int32_t k = 1; k <= st.copies; ++k) {
        const int32_t a = base + st.step * k;
        ASSERT_LT(a, count) << "slot " << slot << ": animation " << base << " at k " << k;
        EXPECT_GE(sprite.anims[a].aframeCount, sprite.anims[base].aframeCount)
            << "slot " << slot << ": copy " << a << " of animation " << base;
      }
    }
  }
}

}  // namespace
}  // namespace gametest
