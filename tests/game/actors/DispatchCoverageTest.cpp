// The demo data against the actor update's dispatch: every type that has a
// behaviour is placed on one of the demo levels, or is made at run time by
// a type that is placed (a shooter's bolt, a pursuer's or the rival's
// dropped hazards, an enemy's death effect). A behaviour that no level can
// reach would never be played.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "kit/ObjectList.h"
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

// The types placed on each demo level, from the level sources.
std::map<int32_t, std::set<std::string>> placedTypes() {
  std::map<int32_t, std::set<std::string>> out;
  const std::filesystem::path levels = std::filesystem::path(KM_SOURCE_DIR) / "data" / "levels";
  for (const auto& dir : std::filesystem::directory_iterator(levels)) {
    std::ifstream in(dir.path() / "objects.txt");
    if (!in) continue;
    std::stringstream text;
    text << in.rdbuf();
    for (const kit::ObjectRecord& r : kit::parseObjectList(text.str()))
      if (!r.params.empty()) out[r.params[0]].insert(dir.path().filename().string());
  }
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

}  // namespace
}  // namespace gametest
