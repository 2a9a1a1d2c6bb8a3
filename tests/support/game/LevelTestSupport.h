// The level tests: the game started through the frame harness on the demo
// data set, which the data kit builds from data/ for each test (a test may
// change the set first: break a pack entry, replace the object list), and
// helpers that load a level and read what the loader left.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/actors/cActor.h"
#include "game/harness/LevelActions.h"
#include "kit/DataRoot.h"
#include "kit/DemoSet.h"
#include "kit/ObjectList.h"
#include "tests/support/game/GameTestSupport.h"

namespace gametest {

// The demo data set as its sources give it, read once.
inline const kit::DemoSet& demoSet() {
  static const kit::DemoSet set = kit::loadDemoSet(std::string(KM_SOURCE_DIR) + "/data", {});
  return set;
}

using SetChange = std::function<void(kit::DemoSet&)>;

class LevelTest : public GameTest {
 protected:
  static constexpr const char* kLevelPack = "level0.pack";

  void SetUp() override { startDemo(); }

  // (Re)starts the game on the demo set, changed by `change`.
  void startDemo(const SetChange& change = {}) {
    if (h.started()) h.stop();
    kit::DemoSet set = demoSet();
    if (change) change(set);
    startOn([&](const std::string& root) {
      kit::installArchive(root, kit::buildArchive(kit::demoArchiveFiles(set)));
    });
  }

  // What `do start-level N` does: the start-up stand-in, then the loading.
  void startLevel(int32_t level = 0) {
    std::string why;
    ASSERT_TRUE(harness::startLevel(level, &why)) << why;
  }
  // Frames until every load step has run (the handler has run step 87),
  // at most `limit`.
  void loadSteps(int limit = 100) {
    for (int i = 0; i < limit && !(cGame::gameState == GS_LEVEL_LOADING && cGame::stateFrames >= 87);
         ++i)
      ASSERT_TRUE(h.frame());
  }
  // Level 0 (or `level`) loaded and in play: the steps, a press of FIRE
  // once play may start, and the frame that starts it.
  void loadIntoPlay(int32_t level = 0) {
    startLevel(level);
    loadSteps();
    while (cGame::gameState == GS_LEVEL_LOADING && cGame::stateFrames < 88) frames(1);
    h.press(Key::Fire);
    frames(2);
    ASSERT_EQ(int32_t{cGame::gameState}, GS_PLAY);
  }

  // Level 0 with `cast` as its objects and `sprite` in sprite slot `slot`,
  // loaded and in play (the actors stay where the cast puts them until play
  // starts); *player the player then.
  void playCast(const std::vector<kit::ObjectRecord>& cast, int32_t slot,
                const std::vector<uint8_t>& sprite, cActor** player) {
    const SetChange objectList = objects(cast);
    startDemo([&](kit::DemoSet& set) {
      objectList(set);
      set.pack("sprites.pack")->entries[slot].data = sprite;
    });
    startLevel();
    loadSteps();
    while (cGame::gameState == GS_LEVEL_LOADING && cGame::stateFrames < 88) ASSERT_TRUE(h.frame());
    h.press(Key::Fire);
    while (cGame::gameState != GS_PLAY) ASSERT_TRUE(h.frame());
    *player = cGame::player;
  }

  // The listed actors (slot order).
  static std::vector<cActor*> listed() {
    std::vector<cActor*> out;
    for (int32_t i = 0; i < cGame::actorCount; ++i)
      if (Object* o = ObjectArray::get(cGame::actors, i)) out.push_back(static_cast<cActor*>(o));
    return out;
  }
  // Whether `a` is in the actor list now.
  static bool listedNow(const cActor* a) {
    for (cActor* l : listed())
      if (l == a) return true;
    return false;
  }
  static cActor* actorWithId(int32_t id) { return cGame::findActorById(id); }

  // The set's level 0 objects replaced by these records.
  static SetChange objects(std::vector<kit::ObjectRecord> records) {
    return [records](kit::DemoSet& s) { s.pack(kLevelPack)->entries[0].data = kit::encodeObjectList(records); };
  }
  // The set's level 0 objects followed by these records.
  static SetChange moreObjects(std::vector<kit::ObjectRecord> records) {
    return [records](kit::DemoSet& s) {
      std::vector<uint8_t>& bytes = s.pack(kLevelPack)->entries[0].data;
      const std::vector<uint8_t> more = kit::encodeObjectList(records);
      bytes.insert(bytes.end(), more.begin(), more.end());
    };
  }
};

}  // namespace gametest
