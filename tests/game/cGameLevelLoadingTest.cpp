// Level loading on the demo data: level 0 through the harness a step a
// frame (kept sprites already loaded cost no frame), play that waits for
// frame 89 and a release of FIRE, the actors, snapshots and hero it leaves;
// the collision lookup at the map's edges; and the broken level packs,
// each of which ends the loading in the main menu with the failure flag.
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "engine/resources/TextPack.h"
#include "engine/sprite/SpriteLoading.h"
#include "game/actors/mechanisms/CheckpointRecord.h"
#include "kit/TileLayer.h"
#include "tests/support/game/LevelTestSupport.h"

namespace gametest {
namespace {

using LevelLoadingTest = LevelTest;

constexpr int32_t kSecondSpritePack = 184;

bool loaded(int32_t slot) { return cGame::getSprite(slot) != nullptr; }
bool levelSprite(int32_t i) { return ObjectArray::get(cGame::levelSprites, i) != nullptr; }
int32_t needed(int32_t slot) { return IntArray::get(cGame::neededSprites, slot); }

// The step each frame of the loading state showed (its frame count when its
// handler ran, which draws the screen first): the handler wrapped.
int32_t gStepShown = -1;
cGame::Handler gLoadingHandler = nullptr;
void showingLoadingHandler() {
  gStepShown = cGame::stateFrames;
  gLoadingHandler();
}

TEST_F(LevelLoadingTest, Level0RunsAStepAFrame) {
  // What each step leaves, checked after every frame.
  const std::map<int32_t, std::function<bool()>> marks = {
      {2, [] { return TextPack::getString(TextPack::textId(4, 0)) != nullptr; }},
      {4, [] { return levelSprite(0) && levelSprite(1) && levelSprite(3); }},
      {5, [] { return cGame::mapWidth == 134 && cGame::mapHeight == 20 && cGame::levelWidth == 6432; }},
      {8, [] { return cGame::levelObjects != nullptr && cGame::cutsceneStates != nullptr; }},
      {9, [] { return get("cGame::backgroundImage") != 0; }},
      {10, [] { return needed(1) == 1 && needed(18) == 1 && needed(40) == 1 && needed(5) == 0; }},
      {77, [] { return SpriteLoading::currentSpritePack() == StaticClass::constant(kSecondSpritePack); }},
      {80, [] { return loaded(2) && levelSprite(7) && cActor::effectPool != nullptr; }},
      {86, [] { return cGame::player != nullptr && cGame::actorCount == 25; }},
  };
  startLevel(0);
  std::set<int32_t> residentAtStart;
  for (int32_t s = 0; s < 66; ++s)
    if (loaded(s)) residentAtStart.insert(s);

  std::vector<int32_t> shown, after;  // per frame: the step shown, stateFrames after it
  std::map<int32_t, int32_t> markFrame;
  std::vector<int32_t> slotLoadedOn(66, 0);
  gLoadingHandler = cGame::replaceStateHandler(GS_LEVEL_LOADING, &showingLoadingHandler);
  struct Restore {
    ~Restore() { cGame::replaceStateHandler(GS_LEVEL_LOADING, gLoadingHandler); }
  } restore;
  for (int32_t f = 1; f <= 76; ++f) {
    gStepShown = -1;
    ASSERT_TRUE(h.frame());
    shown.push_back(gStepShown);
    after.push_back(cGame::stateFrames);
    for (const auto& [step, holds] : marks)
      if (!markFrame.count(step) && holds()) markFrame[step] = f;
    for (int32_t s = 0; s < 66; ++s)
      if (!slotLoadedOn[s] && loaded(s) && !residentAtStart.count(s)) slotLoadedOn[s] = f;
  }
  // Steps 1-10 on frames 1-10; each mark appears on its step's frame.
  for (int32_t f = 1; f <= 10; ++f) EXPECT_EQ(shown[f - 1], f);
  for (const auto& [step, holds] : marks) {
    ASSERT_TRUE(markFrame.count(step)) << "step " << step;
    const int32_t f = markFrame[step];
    EXPECT_EQ(shown[f - 1], step) << "step " << step << " came on frame " << f;
  }
  // Steps 11-75: one slot a frame, the kept slots that were loaded skipped.
  const std::set<int32_t> keptLoaded = {0, 1, 3, 4, 23, 24, 28, 34, 40, 59, 60};
  std::vector<int32_t> slotsAFrame, expected;
  int32_t f = 11;
  for (; after[f - 1] <= 75; ++f) slotsAFrame.push_back(after[f - 1] - 11);
  for (int32_t s = 0; s < 65; ++s)
    if (!keptLoaded.count(s)) expected.push_back(s);
  EXPECT_EQ(slotsAFrame, expected);
  // The slots the level needs and the four every level loads came on their frames.
  for (int32_t s : {18, 29, 31, 32}) {
    ASSERT_NE(slotLoadedOn[s], 0) << s;
    EXPECT_EQ(after[slotLoadedOn[s] - 1] - 11, s);
  }
  EXPECT_FALSE(loaded(65));  // no object needs the second pack's sprite
  // Then 76-87, one a frame.
  for (int32_t step = 76; step <= 87; ++step, ++f) EXPECT_EQ(shown[f - 1], step);
  EXPECT_EQ(SpriteLoading::currentSpritePack(), nullptr);  // step 79
  EXPECT_EQ(int32_t{cGame::gameState}, GS_LEVEL_LOADING);
}

TEST_F(LevelLoadingTest, PlayWaitsForFrame89AndAReleaseOfFire) {
  startLevel(0);
  // A release before frame 89 of the state starts nothing.
  while (cGame::stateFrames < 84) frames(1);
  h.press(Key::Fire);
  frames(3);
  EXPECT_EQ(int32_t{cGame::gameState}, GS_LEVEL_LOADING);
  // Neither does holding it past frame 89.
  h.keyDown(Key::Fire);
  while (cGame::stateFrames < 95) frames(1);
  EXPECT_EQ(int32_t{cGame::gameState}, GS_LEVEL_LOADING);
  // The release does.
  h.keyUp(Key::Fire);
  frames(1);
  EXPECT_EQ(int32_t{cGame::gameState}, GS_LEVEL_LOADING);  // released in this frame's key step
  h.takeEvents();
  frames(1);
  EXPECT_EQ(int32_t{cGame::gameState}, GS_PLAY);
  EXPECT_EQ(take({Kind::StandIn, Kind::State}),
            (std::vector<std::string>{"level loading 9 GS_LEVEL_LOADING -> 8 GS_PLAY"}));
  EXPECT_EQ(get("cGame::prevGameState"), GS_LEVEL_LOADING);
  EXPECT_EQ(get("cGame::stateFrames"), 0);
  EXPECT_EQ(get("cGame::inputBlockFrames"), 2);
  EXPECT_EQ(get("cGame::keysHeld") | get("cGame::keysPressed") | get("cGame::keysReleased"), 0);
  EXPECT_EQ(get("cGame::letterboxHeight"), 300);
  EXPECT_EQ(get("cGame::powerGauge"), 31);
  EXPECT_EQ(get("cGame::hudVisible"), 1);
  EXPECT_GT(get("cGame::backgroundWidth"), 0);
  EXPECT_GT(get("cGame::backgroundHeight"), 0);
  // The first two play frames ignore the keys.
  h.press(Key::K5);
  frames(1);
  EXPECT_EQ(get("cGame::inputBlockFrames"), 1);
  EXPECT_EQ(get("cGame::keysPressed"), 0);
}

TEST_F(LevelLoadingTest, Level0MakesItsActorsSnapshotsAndHero) {
  loadIntoPlay(0);
  cActor* hero = cGame::player;
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->type, 0);
  EXPECT_EQ(hero->id, 1);
  EXPECT_EQ(hero->x, 96);
  EXPECT_EQ(hero->y, 383);
  struct Listed {
    int32_t type, id, objectIndex, x, y, anim;
  };
  const std::vector<Listed> want = {
      {1, 2, 0, 1200, 383, 0},  {2, 3, 1, 6096, 720, 4}, {2, 4, 2, 2304, 912, 11},
      {20, 5, 3, 336, 300, 0},  {20, 6, 4, 384, 300, 0}, {20, 7, 5, 912, 250, 0},
      {20, 8, 6, 1224, 170, 0}, {20, 9, 7, 1272, 170, 0}, {1, 10, 8, 1560, 383, 0},
      {47, 11, 9, 696, 100, 1},
      // The actor framework's block (after the path objects, which are no
      // level objects): the soldier, the icon, 91 and 96, the route.
      {85, 30, 10, 1440, 383, 0}, {7, 31, 11, 1392, 300, 0}, {91, 32, 12, 1488, 300, 0},
      {96, 33, 13, 1536, 300, 0},  {82, 42, 14, 1100, 120, 0}, {87, 41, 15, 1000, 120, 0},
      {87, 40, 16, 900, 120, 0},   {47, 43, 17, 900, 120, 0},
      {21, 50, 18, 6360, 815, 0},  // the crate at the wall past the exit
      {4, 70, 19, 20, 383, 36},  // the dialogue trigger, at the left edge
      {100, 62, 20, 1920, 383, 11},  // the heavy soldier (gone: it stays put)
      // The trigger zones' block: switch, strobe, move, wait.
      {2, 80, 21, 480, 288, 0}, {2, 81, 22, 960, 288, 3}, {2, 82, 23, 1296, 288, 17},
      {2, 83, 24, 1392, 288, 15},
  };
  const std::vector<cActor*> actors = listed();
  ASSERT_EQ(actors.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(actors[i]->type, want[i].type);
    EXPECT_EQ(actors[i]->id, want[i].id);
    EXPECT_EQ(actors[i]->objectIndex, want[i].objectIndex);
    // Snapshot k is the object's state as it was made.
    const int32_t at = 16 * want[i].objectIndex;
    EXPECT_EQ(cGame::getByte(cGame::objectStates, at) & 0xFF, want[i].anim);
    EXPECT_EQ(cGame::getShortLE(cGame::objectStates, at + 2), want[i].x);
    EXPECT_EQ(cGame::getShortLE(cGame::objectStates, at + 4), want[i].y);
    EXPECT_EQ(cGame::getIntLE(cGame::objectStates, at + 6), actors[i]->aiState);
    EXPECT_EQ(cGame::getIntLE(cGame::objectStates, at + 10), actors[i]->flags);
    EXPECT_EQ(get("cGame::objectStatus[" + std::to_string(want[i].objectIndex) + "]"), 0);
  }
  EXPECT_EQ(actorWithId(11)->aiState, 1);  // the platform moves (its p5 is 1)
  EXPECT_EQ(actorWithId(11)->vx, 0);  // no speed of its own (p11 0)
  EXPECT_EQ(cGame::getIntLE(cGame::objectStates, 16 * 9 + 6), 1);
  EXPECT_EQ(cGame::getShortLE(cGame::objectStates, 16 * 25 + 2), 0);  // no object 25
}

TEST_F(LevelLoadingTest, CollisionCellsAtTheMapsEdges) {
  // A 3 x 2 map: 1 2 255 / 40 -56 9.
  ByteArray* size = ByteArray::newArray(4);
  cGame::setShortLE(size, 0, 3);
  cGame::setShortLE(size, 2, 2);
  ByteArray* cells = ByteArray::newArray(6);
  const int8_t values[] = {1, 2, -1, 40, -56, 9};
  for (int32_t i = 0; i < 6; ++i) ByteArray::set(cells, i, values[i]);
  ASSERT_TRUE(cGame::takeLevelMap(size, cells));
  struct Case {
    int32_t level, tx, ty, value;
  };
  const Case cases[] = {
      {0, 0, 0, 1},   {0, 1, 0, 2},    {0, 2, 0, 0},  // 255 reads 0
      {0, 0, 1, 40},  {0, 1, 1, -56},  {0, 2, 1, 9},  // signed bytes
      {0, -1, 0, 20}, {0, 3, 0, 20},   {0, 0, 2, 20}, {0, 0, -1, 20}, {0, -5, -5, 20},
      {2, 0, -1, 0},  {2, 3, -1, 20},  {2, 1, 1, -56}, {2, 0, 2, 20},  // auto-scroll
  };
  for (const Case& c : cases) {
    cGame::level = c.level;
    EXPECT_EQ(cGame::getCollisionCell(c.tx, c.ty), c.value)
        << "level " << c.level << " (" << c.tx << ", " << c.ty << ")";
  }
  EXPECT_EQ(cGame::getCollisionCellNoLadder(2, 1), 0);
  EXPECT_EQ(cGame::getCollisionCellNoLadder(0, 1), 40);
  // Without a map every cell is outside.
  cGame::clearCollisionMap();
  EXPECT_EQ(cGame::getCollisionCell(0, 0), 20);
}

// ---- broken level packs -------------------------------------------------------------------

SetChange levelEntry(int32_t entry, std::function<void(kit::PackEntry&)> f) {
  return [entry, f](kit::DemoSet& s) { f(s.pack("level0.pack")->entries.at(entry)); };
}

std::vector<int32_t> orb(int32_t id) { return {20, id, 400, 300, 0, 4, 0, 0}; }

TEST_F(LevelLoadingTest, ABrokenLevelEndsInTheMainMenuWithTheFailureShown) {
  struct Case {
    const char* what;
    SetChange change;
    const char* logged;
  };
  std::vector<kit::ObjectRecord> many;
  for (int32_t i = 0; i < 601; ++i) many.push_back({orb(100 + i)});
  const Case cases[] = {
      {"a record of 31 parameters", moreObjects({{std::vector<int32_t>(31, 20)}}), "more than the 30"},
      {"a record of no parameters", levelEntry(0, [](kit::PackEntry& e) { e.data.push_back(0); }),
       "has 0 parameters"},
      {"a record of a negative count",
       levelEntry(0, [](kit::PackEntry& e) { e.data.insert(e.data.begin(), 0xF0); }), "has -16 parameters"},
      {"a record cut short", levelEntry(0, [](kit::PackEntry& e) { e.data.pop_back(); }), "is cut short"},
      {"a trigger zone shorter than it reads", moreObjects({{{2, 20, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 96, 96}}}),
       "cGame::updateTriggerZone reads 20"},
      {"a record of type 59", moreObjects({{{59, 20, 0, 0, 0, 0, 0}}}), "no sprite slot"},
      {"a record of type -4", moreObjects({{{-4, 20, 0, 0, 0, 0, 0}}}), "no sprite slot"},
      {"601 numbered objects", objects(many), "more than 600"},
      {"no object list", levelEntry(0, [](kit::PackEntry& e) { e = kit::PackEntry::none(); }),
       "has no object list"},
      {"no map size", levelEntry(11, [](kit::PackEntry& e) { e = kit::PackEntry::none(); }), "no map size"},
      {"a map of no width", levelEntry(11, [](kit::PackEntry& e) { e.data = kit::encodeMapSize(0, 10); }),
       "a map of 0 x 10 tiles"},
      {"a map of negative height",
       levelEntry(11, [](kit::PackEntry& e) { e.data = kit::encodeMapSize(40, -10); }), "a map of 40 x -10"},
      {"no collision map", [](kit::DemoSet& s) { s.pack("level0.pack")->entries.resize(12); },
       "the collision map has -1 bytes"},
      {"a collision map one byte short", levelEntry(12, [](kit::PackEntry& e) { e.data.pop_back(); }),
       "the collision map has 2679 bytes, not 134 x 20"},
      {"a sprite slot that does not load",
       [](kit::DemoSet& s) { s.pack("sprites.pack")->entries.at(18).data.resize(9); },
       "sprite slot 18 does not load"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startDemo(c.change);
    startLevel(0);
    const std::vector<std::string> lines = rt::logLinesOf([&] {
      for (int i = 0; i < 90 && cGame::gameState == GS_LEVEL_LOADING; ++i) frames(1);
    });
    bool named = false;
    for (const std::string& l : lines) named = named || l.find(c.logged) != std::string::npos;
    EXPECT_TRUE(named) << ::testing::PrintToString(lines);
    EXPECT_EQ(int32_t{cGame::gameState}, GS_MAIN_MENU);
    EXPECT_EQ(get("cGame::levelLoadFailed"), 1);
    EXPECT_EQ(get("cGame::levelObjects"), 0);  // torn down
    EXPECT_EQ(get("cGame::actorCount"), 0);
    EXPECT_EQ(get("cGame::player"), 0);
  }
}

TEST_F(LevelLoadingTest, TheSpawnerKeepsPathRecordsAndLeavesSomeObjectsFresh) {
  // After level 0's objects: a path start and its point, a lift in
  // animation 20, an object of type 65.
  startDemo(moreObjects({{{93, 50, 100, 200, 7, 51}},
                         {{94, 51, 300, 400, 8, -1}},
                         {{83, 60, 500, 300, 0, 20, 0, 0, 0, 0}},
                         {{65, 61, 700, 300, 0, 0, 0}}}));
  startLevel(0);
  h.takeEvents();
  loadSteps();
  // Level 0's three paths, then the two records' path of one point (8
  // ints): property 7, no segments, the point (300, 400), its bounds 144
  // pixels about it.
  EXPECT_EQ(get("cGame::pathNodeCount"), 0);
  EXPECT_EQ(get("cGame::pathNodes"), 0);
  ASSERT_EQ(get("cActor::pathCount"), 4);
  EXPECT_EQ(get("cActor::pathIds[0]"), 20);
  EXPECT_EQ(get("cActor::pathIds[1]"), 23);
  EXPECT_EQ(get("cActor::pathIds[2]"), 200);
  EXPECT_EQ(get("cActor::pathIds[3]"), 50);
  EXPECT_EQ(cActor::getPathTableValue(0), -32768);
  EXPECT_EQ(cActor::getPathValue(0, 0), 1);  // its one segment, from the first point
  IntArray* path = static_cast<IntArray*>(ObjectArray::get(cActor::pathList, 3));
  ASSERT_NE(path, nullptr);
  std::vector<int32_t> values;
  for (int32_t i = 0; i < path->length; ++i) values.push_back(IntArray::get(path, i));
  EXPECT_EQ(values, (std::vector<int32_t>{7, 0, 156 << 8, 256 << 8, 444 << 8, 544 << 8, 300 << 8,
                                          400 << 8}));
  // The path objects are no level objects: the lift is object 25, type 65 object 26
  // (after level 0's own 25).
  cActor* lift = actorWithId(60);
  cActor* marker = actorWithId(61);
  ASSERT_NE(lift, nullptr);
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(lift->objectIndex, 25);
  EXPECT_EQ(marker->objectIndex, 26);
  EXPECT_EQ(cGame::getShortLE(cGame::objectStates, 16 * 25 + 2), 0);    // the lift has no snapshot
  EXPECT_EQ(cGame::getShortLE(cGame::objectStates, 16 * 26 + 2), 700);  // type 65 has one
  // A restart from the checkpoint leaves both fresh.
  CheckpointRecord::set(CheckpointRecord::kId, 2);
  cGame::setShortLE(cGame::objectStates, 16 * 25 + 2, 999);
  cGame::setShortLE(cGame::objectStates, 16 * 26 + 2, 999);
  cGame::startLevel(true);
  EXPECT_EQ(actorWithId(60)->x, 500);
  EXPECT_EQ(actorWithId(61)->x, 700);
  EXPECT_EQ(actorWithId(5)->x, 336);  // restored from its snapshot
}

TEST_F(LevelLoadingTest, TheHerosProgressBytesComeFromTheModeTheSaveOrTheCheckpoint) {
  loadIntoPlay(0);
  cGame::difficulty = 1;
  ByteArray::set(cGame::saveData, 13, 7);  // 12 + difficulty
  ByteArray::set(cGame::saveData, 22, -3);  // 15 + level + 7 x difficulty
  CheckpointRecord::set(CheckpointRecord::kHealthUpgrades, 4);
  CheckpointRecord::set(CheckpointRecord::kLevelProgress, 5);
  struct Case {
    const char* what;
    int32_t mode;
    bool fromCheckpoint;
    int32_t checkpointId, health, progress;
    int32_t letterbox;  // -1: kept
  };
  const Case cases[] = {
      {"story, fresh", 0, false, 2, 7, -3, 300},
      {"story, from the checkpoint", 0, true, 2, 4, 5, -1},
      {"story, from no checkpoint", 0, true, 0, 7, -3, 300},
      {"time trial", 1, true, 2, 0, -1, 300},
      {"arena", 2, false, 0, 0, -1, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cGame::gameMode = c.mode;
    CheckpointRecord::set(CheckpointRecord::kId, c.checkpointId);
    cGame::letterboxHeight = 17;
    cGame::removeAllActors();
    cGame::spawnLevelObjects(c.fromCheckpoint);
    EXPECT_EQ(get("cGame::healthUpgrades"), c.health);
    EXPECT_EQ(get("cGame::levelProgress"), c.progress);
    EXPECT_EQ(get("cGame::letterboxHeight"), c.letterbox < 0 ? 17 : c.letterbox);
  }
}

TEST_F(LevelLoadingTest, ALevelWithoutAHeroLoadsWithNoPlayer) {
  startDemo(objects({{orb(5)}, {orb(6)}}));
  loadIntoPlay(0);
  EXPECT_EQ(cGame::player, nullptr);
  EXPECT_EQ(cGame::actorCount, 2);
  EXPECT_EQ(get("cGame::levelLoadFailed"), 0);
}

}  // namespace
}  // namespace gametest
