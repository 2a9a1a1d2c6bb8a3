// The level start on the demo data's level 0: restarts from the beginning
// and from the checkpoint record (position, facing, counters, the hero's
// animation, the tile-map settle, objects with and without their state,
// removed objects, links, the power gauge), the level reset that releases
// the level's sprite slots and the world reset of the level-wide statics.
#include <algorithm>
#include <functional>

#include "engine/tiles/TileLayer.h"
#include "game/actors/mechanisms/CheckpointRecord.h"
#include "tests/support/game/LevelTestSupport.h"

namespace gametest {
namespace {

using LevelStartTest = LevelTest;
using Checkpoint = CheckpointRecord;

// The checkpoint record as the checkpoint behaviour writes it.
void writeCheckpoint(int32_t id, int32_t x, int32_t y, int32_t parameter7, bool facingLeft,
                     int32_t enemies, int32_t orbs, int32_t seconds, int32_t powerShown) {
  // The fields are set directly, so a case needs no hero standing at a checkpoint. The id decides
  // whether a restart uses the record: once a start from the beginning has cleared it to 0, the
  // next checkpoint restart begins at x 96 again.
  Checkpoint::set(Checkpoint::kId, id);
  Checkpoint::set(Checkpoint::kX, x);
  Checkpoint::set(Checkpoint::kY, y);
  Checkpoint::set(Checkpoint::kZ, 0);
  Checkpoint::set(Checkpoint::kParameter7, parameter7);
  Checkpoint::set(Checkpoint::kFacingLeft, facingLeft ? 1 : 0);
  Checkpoint::set(Checkpoint::kEnemiesDefeated, enemies);
  Checkpoint::set(Checkpoint::kOrbs, orbs);
  Checkpoint::set(Checkpoint::kPlaySeconds, seconds);
  Checkpoint::set(Checkpoint::kPowerGaugeShown, powerShown);
  // These two values differ from each other and from -1, which the world reset gives both statics,
  // so the settling case can tell that each one came from the record and that they were not
  // swapped.
  Checkpoint::set(Checkpoint::kRestartValueA, 12);
  Checkpoint::set(Checkpoint::kRestartValueB, -7);
}

// The list must hold at least six values, because values[i] is read without a bounds check. The
// existing counter array is filled in place, not replaced.
void setStats(std::vector<int32_t> values) {
  for (int32_t i = 0; i < 6; ++i) IntArray::set(cGame::levelStats, i, values[i]);
}
// Copies the counters out so that one EXPECT_EQ compares them all. The cases below show the order:
// element 0 is enemies defeated, 1 restarts, 2 play time in milliseconds, 3 orbs and 5 the power
// gauge, which is full at 31.
std::vector<int32_t> stats() {
  std::vector<int32_t> v;
  for (int32_t i = 0; i < 6; ++i) v.push_back(IntArray::get(cGame::levelStats, i));
  return v;
}
// The snapshot of level object k, field at `offset`.
void setSnapshotInt(int32_t k, int32_t offset, int32_t v) { cGame::setIntLE(cGame::objectStates, 16 * k + offset, v); }
// A snapshot takes 16 bytes and k is the object's index, not its id. Object 9 starts at byte 144,
// so offset 2 writes its x at bytes 146 and 147, and the actor is later found under id 11.
void setSnapshotShort(int32_t k, int32_t offset, int32_t v) {
  cGame::setShortLE(cGame::objectStates, 16 * k + offset, v);
}
// The whole string has to match; a call recorded with further text after its name would not be
// found.
bool has(const std::vector<std::string>& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}
// The hero settles on the tile map when it is made, and again at a restart
// at a checkpoint of parameter 7 = 0: level 0's ground under x 1200 and
// x 1560 has its top row at y 384.
constexpr int32_t kGroundY = 383;

// Each case loads level 0 afresh, lets `before` spoil or prepare the state, restarts once and lets
// `after` check what is special to it. The checks that hold for both kinds of restart follow in
// the loop.
TEST_F(LevelStartTest, RestartsFromTheBeginningAndFromTheCheckpoint) {
  struct Case {
    const char* what;
    // Passed straight to startLevel. True asks for the checkpoint, but without a recorded one the
    // level still starts from its beginning, as the first case shows.
    bool fromCheckpoint;
    std::function<void()> before;
    std::function<void(const std::vector<std::string>& calls)> after;
  };
  const Case cases[] = {
      {"from the checkpoint before any is reached", true,
       [] {
         // Facing, position and counters are all moved off their start values, so an old hero or
         // an old counter that survived the restart would show.
         cGame::player->facing = true;
         cGame::player->x = 500;
         setStats({5, 2, 9000, 7, 1, 4});
       },
       [](const std::vector<std::string>& calls) {
         // Only the restart counter lives on: it goes from 2 to 3, while the spoiled 5, 9000, 7
         // and 1 become 0 and the gauge goes from 4 to 31.
         EXPECT_EQ(stats(), (std::vector<int32_t>{0, 3, 0, 0, 0, 31}));
         EXPECT_FALSE(cGame::player->facing);
         EXPECT_EQ(cGame::player->x, 96);  // made afresh
         EXPECT_EQ(cGame::player->y, kGroundY);
         EXPECT_EQ(get("cGame::powerGaugeShown"), 0);
       }},
      {"from a checkpoint that settles the hero", true,
       [] {
         // The record stands above the ground on purpose, at y 300 against 383, and parameter 7 is
         // 0, so the hero has to drop 83 pixels to settle.
         writeCheckpoint(2, 1200, 300, 0, true, 3, 4, 59, 1);
         setStats({0, 1, 0, 0, 0, 0});
       },
       [](const std::vector<std::string>&) {
         cActor* hero = cGame::player;
         EXPECT_EQ(hero->x, 1200);
         EXPECT_EQ(hero->y, kGroundY);  // dropped from 300 onto the ground
         // fx and fy hold the position with 8 fraction bits and must agree with x and y after
         // settling: 383 << 8 is 98048 and 1200 << 8 is 307200.
         EXPECT_EQ(hero->fy, kGroundY << 8);
         EXPECT_EQ(hero->fx, 1200 << 8);
         EXPECT_TRUE(hero->facing);
         EXPECT_EQ(hero->anim, 0);
         // Enemies and orbs come from the record, the 59 seconds return as 59000 milliseconds, and
         // the restart count goes from 1 to 2 instead of being taken from the record.
         EXPECT_EQ(stats(), (std::vector<int32_t>{3, 2, 59000, 4, 0, 31}));  // the gauge full
         EXPECT_EQ(get("cGame::powerGaugeShown"), 1);                      // level 0: bytes 21-22
         EXPECT_EQ(get("cActor::restartValueA"), 12);
         EXPECT_EQ(get("cActor::restartValueB"), -7);
         EXPECT_EQ(get("cActor::checkpoint[0]"), 2);  // the record stays
       }},
      {"from a checkpoint that places the hero exactly", true,
       [] { writeCheckpoint(10, 1560, 300, 1, false, 0, 0, 0, 0); },
       [](const std::vector<std::string>&) {
         EXPECT_EQ(cGame::player->x, 1560);
         EXPECT_EQ(cGame::player->y, 300);  // not settled
         EXPECT_FALSE(cGame::player->facing);
         EXPECT_EQ(get("cGame::powerGaugeShown"), 0);
       }},
      {"from a checkpoint on an auto-scroll level", true,
       [] {
         writeCheckpoint(2, 1200, 0, 0, false, 0, 0, 0, 0);
         // Only the level number changes; the map and objects of level 0 stay loaded. That is
         // enough here because a checkpoint restart does not load the map again.
         cGame::level = 2;
       },
       [](const std::vector<std::string>&) {
         EXPECT_EQ(cGame::player->anim, 199);
         EXPECT_EQ(cGame::player->x, 1200);
         EXPECT_EQ(cGame::player->y, 0);  // no settling on auto-scroll levels
       }},
      {"objects with their state and without", true,
       [] {
         // Parameter 7 is 1 and y is already the ground's 383, so the hero plays no part in this
         // case and only the objects' snapshots matter.
         writeCheckpoint(2, 1200, 383, 1, false, 0, 0, 0, 0);
         setSnapshotShort(9, 2, 650);  // the platform (type 47): with its state
         setSnapshotInt(9, 6, 0);
         // Offset 14 holds the id of the linked object. The restart has to turn that id back into
         // a pointer, which the check on `linked` below compares with the actor found under id 10.
         setSnapshotShort(9, 14, 10);
         setSnapshotShort(3, 2, 111);  // an orb: without
         // The 55 at offset 6 must not come back. An orb takes its position from the snapshot but
         // starts with aiState 0, unlike the platform, whose state is restored.
         setSnapshotInt(3, 6, 55);
       },
       [](const std::vector<std::string>&) {
         cActor* platform = cGame::findActorById(11);
         EXPECT_EQ(platform->x, 650);
         EXPECT_EQ(platform->aiState, 0);
         EXPECT_EQ(platform->linkedId, 10);
         EXPECT_EQ(platform->linked, cGame::findActorById(10));  // linked again
         EXPECT_EQ(cGame::findActorById(5)->x, 111);
         EXPECT_EQ(cGame::findActorById(5)->aiState, 0);
       }},
      {"objects removed before and after the checkpoint", true,
       [] {
         writeCheckpoint(2, 1200, 383, 1, false, 0, 0, 0, 0);
         // The order matters: actor 5 is gone when the snapshots are saved and so stays gone after
         // the restart, while actor 6 is removed after the save and has to return.
         cGame::removeActor(cGame::findActorById(5));
         cGame::saveCheckpointSnapshots();
         cGame::removeActor(cGame::findActorById(6));
       },
       [](const std::vector<std::string>&) {
         EXPECT_EQ(cGame::findActorById(5), nullptr);
         EXPECT_NE(cGame::findActorById(6), nullptr);
         EXPECT_EQ(cGame::actorCount, 24);
       }},
      {"from the beginning", false,
       [] {
         // A complete checkpoint record is set up although the restart is from the beginning, to
         // show that its position, counters and gauge flag are ignored and that the record itself
         // is cleared.
         writeCheckpoint(2, 1200, 383, 0, true, 3, 4, 59, 1);
         setStats({5, 2, 9000, 7, 1, 4});
         setSnapshotShort(3, 2, 111);
         cGame::removeActor(cGame::findActorById(6));
       },
       [](const std::vector<std::string>& calls) {
         // A start from the beginning is not counted as a restart: element 1 goes from 2 to 0,
         // where the checkpoint cases add one.
         EXPECT_EQ(stats(), (std::vector<int32_t>{0, 0, 0, 0, 0, 31}));
         // The two values are joined with OR, so the result is 0 only when both are 0.
         EXPECT_EQ(get("cActor::checkpoint[0]") | get("cActor::checkpoint[1]"), 0);
         EXPECT_EQ(get("cGame::powerGaugeShown"), 0);  // bytes 21-22 are not read
         EXPECT_EQ(cGame::player->x, 96);
         EXPECT_EQ(cGame::findActorById(5)->x, 336);  // snapshots written afresh
         EXPECT_NE(cGame::findActorById(6), nullptr);
         // Object 4 is the actor with id 6 that was removed above, just as object 3 is id 5; its
         // removal must be forgotten.
         EXPECT_EQ(get("cGame::objectStatus[4]"), 0);
         EXPECT_EQ(get("cGame::inputBlockFrames"), 2);
         EXPECT_EQ(cGame::mapWidth, 134);  // the map is loaded again
         EXPECT_EQ(cGame::player->y, kGroundY);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startDemo();
    loadIntoPlay(0);
    // Kept from before the restart so that the pointers can be compared at the end. A reload gives
    // a new array even when its contents are the same.
    ByteArray* map = cGame::collisionMap;
    c.before();
    // From here to cutsceneFollowUp, values that a restart must overwrite are put in place, each
    // different from the value expected afterwards.
    cGame::stateFrames = 30;
    cGame::endCountdown = 5;
    cGame::inputBlockFrames = 0;
    cActor::quickTimeKind = 3;
    cGame::cutsceneFollowUp = 3;
    // Only calls made inside startLevel are recorded, so a sound stop during the loading above
    // cannot satisfy the stopAll check.
    const std::vector<std::string> calls = callsOf([&] { cGame::startLevel(c.fromCheckpoint); });
    c.after(calls);
    EXPECT_EQ(int32_t{cGame::gameState}, GS_PLAY);
    EXPECT_EQ(get("cGame::prevGameState"), GS_PLAY);
    EXPECT_EQ(get("cGame::stateFrames"), 0);
    EXPECT_EQ(get("cGame::endCountdown"), 0);
    EXPECT_EQ(get("cActor::quickTimeKind"), -1);
    EXPECT_EQ(get("cActor::quickTimeBusy"), -1);
    EXPECT_EQ(get("cGame::powerGauge"), 31);
    EXPECT_TRUE(has(calls, "SoundPlayer::stopAll"));
    EXPECT_EQ(cGame::player->health, int32_t{cGame::heroMaxHealth});  // the health reset
    EXPECT_EQ(get("cGame::cutsceneFollowUp"), -1);  // the scenes were reset
    EXPECT_EQ(get("cGame::cameraMaxX"), get("cGame::levelWidth"));  // the focus of the camera set-up
    // A restart from the checkpoint keeps the map as it was.
    if (c.fromCheckpoint) {
      EXPECT_EQ(cGame::collisionMap, map);
      EXPECT_EQ(get("cGame::inputBlockFrames"), 0);
    } else {
      EXPECT_NE(cGame::collisionMap, map);
    }
  }
}

TEST_F(LevelStartTest, TheRestartsAreCountedAndThePauseMenuKeepsItsFrameCount) {
  loadIntoPlay(0);
  cGame::startLevel(true);
  cGame::startLevel(true);
  EXPECT_EQ(IntArray::get(cGame::levelStats, 1), 2);
  // When the restart comes from the pause menu, stateFrames is taken from savedStateFrames, hence
  // 40 below, where a restart during play gives 0.
  cGame::savedStateFrames = 40;
  cGame::gameState = GS_PAUSE_MENU;
  cGame::startLevel(true);
  EXPECT_EQ(get("cGame::stateFrames"), 40);
  EXPECT_EQ(get("cGame::prevGameState"), GS_PAUSE_MENU);
  // A restart from the beginning clears the checkpoint: the next one from
  // the checkpoint starts from the beginning again.
  Checkpoint::set(Checkpoint::kId, 2);
  cGame::startLevel(false);
  // Moves the hero away from the start, so that the 96 below proves the second restart placed him
  // again.
  cGame::player->x = 700;
  cGame::startLevel(true);
  EXPECT_EQ(cGame::player->x, 96);
}

TEST_F(LevelStartTest, TheLevelResetReleasesTheLevelsSprites) {
  loadIntoPlay(0);
  // The slots are checked before the reset, because a slot that was never filled would also be
  // null afterwards. Of these, 18, 29 and 31 are released, while 2 and 32 are kept.
  for (int32_t s : {2, 18, 29, 31, 32}) ASSERT_NE(cGame::getSprite(s), nullptr) << s;
  cGame::buildDisplayLists();
  ASSERT_GT(cGame::drawCount, 0);
  // Taken before the reset, which empties the draw list. The actor is read again afterwards to see
  // that it no longer points to a released sprite.
  cActor* drawn = static_cast<cActor*>(ObjectArray::get(cGame::drawLists, 0));
  cGame::cutsceneStates = ShortArray::newArray(2);
  cGame::endCountdown = 4;
  cGame::shakeAmplitude = 6;
  cActor::arenaBoundsOn = 1;
  cActor::arenaLimitB = 9;
  cGame::cameraMaxX = 1920;
  cGame::focusOverrideY = 5;
  cGame::resetLevel();
  // The level's own slots go; the resident and the kept slots stay.
  for (int32_t s : {18, 29, 31}) EXPECT_EQ(cGame::getSprite(s), nullptr) << s;
  for (int32_t s : {0, 1, 2, 3, 4, 24, 32, 40, 59, 60}) EXPECT_NE(cGame::getSprite(s), nullptr) << s;
  for (int32_t i = 0; i <= 5; ++i) EXPECT_EQ(ObjectArray::get(cGame::levelSprites, i), nullptr) << i;
  EXPECT_NE(ObjectArray::get(cGame::levelSprites, 7), nullptr);
  EXPECT_EQ(get("cGame::backgroundImage"), 0);
  EXPECT_EQ(ObjectArray::get(cGame::drawLists, 0), nullptr);
  EXPECT_EQ(drawn->sprite, nullptr);
  // References and numbers share one loop because get reads a null reference as 0.
  for (const char* name : {"cGame::levelObjects", "cGame::collisionMap", "cGame::player", "cGame::cutsceneStates",
                           "cGame::cutsceneData", "cGame::actorCount", "cGame::endCountdown",
                           "cGame::shakeAmplitude", "cActor::arenaBoundsOn", "cActor::arenaLimitB",
                           "cGame::cameraMaxX", "cGame::focusOverrideY", "cGame::drawCount"})
    EXPECT_EQ(get(name), 0) << name;
  // The tile layers are released: empty records, nothing painted.
  for (int32_t layer = 0; layer < 3; ++layer) EXPECT_EQ(TileLayer::layerParam(layer, TileLayer::kEnabled), 0);
}

TEST_F(LevelStartTest, TheWorldResetGivesTheLevelWideStaticsTheirStartValues) {
  struct Word {
    const char* name;
    // The dirty value differs from the start value in each row; otherwise a static that the reset
    // left alone would pass.
    int64_t dirty, start;
  };
  const Word words[] = {
      {"cActor::mashMeter", 5, 0},          {"cActor::heroPowerMode", 2, 0},
      {"cActor::heroPowerTime", 9, 0},      {"cActor::cameraLockX", 1, 0},
      {"cActor::cameraLockY", 1, 0},        {"cActor::pathCount", 3, 0},
      {"cActor::heroOnPath", 1, 0},         {"cActor::jumpDirection", 2, -1},
      {"cActor::turnGraceFrames", 4, 0},    {"cActor::heroControlLock", 1, 0},
      {"cActor::heroJumpBlock", 1, 0},      {"cActor::mountAttackEnabled", 1, 0},
      {"cActor::quickTimeKind", 3, -1},     {"cActor::quickTimeBusy", 1, -1},
      {"cActor::focusScrollY", 80, -1},     {"cActor::strobeActive", 1, 0},
      {"cActor::strobePeriod", 4, 0},       {"cActor::powerPointReady", 1, 0},
      {"cActor::restartValueA", 3, -1},     {"cActor::restartValueB", 3, -1},
      {"cActor::lastSpawnerId", 42, 0},     {"cGame::pathNodeCount", 2, 0},
  };
  for (const Word& w : words) put(w.name, w.dirty);
  cGame::player = newObject<cActor>();
  cActor::lastSpawned = newObject<cActor>();
  cActor::heroProjectile = newObject<cActor>();
  cActor::enemyProjectile = newObject<cActor>();
  cActor::grabbedPlatform = newObject<cActor>();
  cActor::aimTarget = newObject<cActor>();
  cActor::lastPlatform = newObject<cActor>();
  cGame::pathNodes = ObjectArray::newArray(600);
  // The path list itself outlives the reset and only its entries are cleared, so one entry far
  // into the list is filled to show that the clearing gets there.
  ObjectArray::set(cActor::pathList, 99, IntArray::newArray(8));
  cGame::resetWorld();
  for (const Word& w : words) EXPECT_EQ(get(w.name), w.start) << w.name;
  for (const char* ref : {"cGame::player", "cActor::lastSpawned", "cActor::heroProjectile",
                          "cActor::enemyProjectile", "cActor::grabbedPlatform", "cActor::aimTarget",
                          "cActor::lastPlatform", "cGame::pathNodes"})
    EXPECT_EQ(get(ref), 0) << ref;
  EXPECT_EQ(ObjectArray::get(cActor::pathList, 99), nullptr);
  EXPECT_NE(get("cActor::pathIds"), 0);  // the ids stay
}

}  // namespace
}  // namespace gametest
