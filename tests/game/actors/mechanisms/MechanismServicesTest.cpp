// The mechanisms' seam: the checkpoint record's layout, the kill trap's
// restamp on entering play, and the behaviours by type, each a recorded
// stand-in that changes nothing.
#include "game/actors/mechanisms/CheckpointRecord.h"
#include "game/actors/mechanisms/MechanismServices.h"
#include "runtime/lang/java_lang_System.h"
#include "tests/support/game/ActorTestSupport.h"

namespace gametest {
namespace {

using MechanismServicesTest = ActorTest;
using Checkpoint = CheckpointRecord;

std::vector<int32_t> recordBytes() {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < Checkpoint::kBytes; ++i) out.push_back(ByteArray::get(cActor::checkpoint, i) & 0xFF);
  return out;
}

TEST_F(MechanismServicesTest, TheCheckpointRecordKeepsItsLayout) {
  struct Field {
    Checkpoint::Field field;
    int32_t written, read;
  };
  const Field fields[] = {
      {Checkpoint::kId, 0x1FFFE, 0xFFFE},  // u16
      {Checkpoint::kX, 70000, 70000 - 65536},
      {Checkpoint::kY, -2, -2},
      {Checkpoint::kZ, 0x1234, 0x1234},
      {Checkpoint::kParameter7, 1, 1},
      {Checkpoint::kFacingLeft, 1, 1},
      {Checkpoint::kEnemiesDefeated, 300, 300},
      {Checkpoint::kOrbs, 45, 45},
      {Checkpoint::kPlaySeconds, 59, 59},
      {Checkpoint::kHealthUpgrades, 0x1F3, -13},  // signed byte
      {Checkpoint::kLevelProgress, 255, -1},
      {Checkpoint::kPowerGaugeShown, 1, 1},
      {Checkpoint::kRestartValueA, -1, -1},
      {Checkpoint::kRestartValueB, 0x7FFF, 0x7FFF},
  };
  for (const Field& f : fields) Checkpoint::set(f.field, f.written);
  for (const Field& f : fields) EXPECT_EQ(Checkpoint::get(f.field), f.read) << f.field;
  EXPECT_EQ(recordBytes(), (std::vector<int32_t>{0xFE, 0xFF, 0x70, 0x11, 0xFE, 0xFF, 0x34, 0x12, 1,    0,    1,
                                                 0,    0x2C, 0x01, 45,   0,    59,   0,    0xF3, 0xFF, 0,    1,
                                                 0,    0xFF, 0xFF, 0xFF, 0x7F, 0,    0,    0,    0,    0}));
  EXPECT_TRUE(Checkpoint::reached());
  Checkpoint::clearId();
  EXPECT_FALSE(Checkpoint::reached());
  EXPECT_EQ(Checkpoint::get(Checkpoint::kX), 70000 - 65536);  // only bytes 0-1
}

TEST_F(MechanismServicesTest, EnteringPlayRestampsARunningKillTrap) {
  struct Case {
    const char* what;
    int64_t stamp;
    bool restamped;
  };
  const Case cases[] = {{"a trap whose cycle runs", 1234, true}, {"a trap not started (0)", 0, false}};
  for (const Case& c : cases) {
    cActor* trap = actor(cActor::KILL_TRAP, 7);
    trap->trapStamp = c.stamp;
    cActor::realTimeTrap = trap;
    cGame::gameState = GS_LEVEL_LOADING;
    cGame::setGameState(GS_PLAY);
    EXPECT_EQ(trap->trapStamp, c.restamped ? java_lang_System::currentTimeMillis() : 0) << c.what;
  }
  cActor::realTimeTrap = nullptr;  // none: nothing to do
  cGame::setGameState(GS_PLAY);
}

TEST_F(MechanismServicesTest, EachMechanismTypeHasItsOwnBehaviour) {
  // Types that are no mechanism's: the hero, the soldiers, the projectile.
  for (int32_t type : {0, 85, 119, -2, 37, 200}) EXPECT_EQ(mechanisms::behaviourOf(type), nullptr) << type;
  // The trigger zone and the checkpoint are real (cGameTriggerZonesTest.cpp,
  // cActorCheckpointTest.cpp).
  EXPECT_EQ(mechanisms::behaviourOf(2), &cGame::updateTriggerZone);
  EXPECT_EQ(mechanisms::behaviourOf(1), &cActor::updateCheckpoint);
  // So are the lifts and the moving platform (cGameLiftsTest.cpp).
  EXPECT_EQ(mechanisms::behaviourOf(47), &cGame::updateMovingPlatform);
  EXPECT_EQ(mechanisms::behaviourOf(83), &cGame::updateLift);
  // So are the crusher, the counterweight lift and the rotation hub.
  EXPECT_EQ(mechanisms::behaviourOf(102), &cGame::updateCrusherPlatform);
  EXPECT_EQ(mechanisms::behaviourOf(135), &cGame::updateCounterweightLift);
  EXPECT_EQ(mechanisms::behaviourOf(138), &cGame::updateRotationHub);
  EXPECT_EQ(mechanisms::behaviourOf(117), &cGame::updateLift);
  // So are the timed hazards (cGameTimedHazardsTest.cpp).
  EXPECT_EQ(mechanisms::behaviourOf(67), &cGame::updateTimedHazard);
  EXPECT_EQ(mechanisms::behaviourOf(99), &cActor::updateKillTrap);
  EXPECT_EQ(mechanisms::behaviourOf(101), &cActor::updateChaser);
  EXPECT_EQ(mechanisms::behaviourOf(131), &cGame::updatePeriodicTrap);
  // So are the floors (cGameFloorsTest.cpp), the crate, the push block and
  // the block switch (cGameCratesTest.cpp).
  EXPECT_EQ(mechanisms::behaviourOf(21), &cGame::updatePushableCrate);
  EXPECT_EQ(mechanisms::behaviourOf(42), &cGame::updatePowerPlatform);
  EXPECT_EQ(mechanisms::behaviourOf(98), &cGame::updateCrumblingPlatform);
  EXPECT_EQ(mechanisms::behaviourOf(133), &cGame::updatePushBlock);
  EXPECT_EQ(mechanisms::behaviourOf(137), &cActor::updateBlockSwitch);
  EXPECT_EQ(mechanisms::behaviourOf(139), &cGame::updateSinkingSurface);
  // So are the camera zone, the hint trigger and the cut-scene trigger
  // (cActorCameraZonesTest.cpp, cActorHintTriggersTest.cpp).
  EXPECT_EQ(mechanisms::behaviourOf(32), &cActor::updateCameraZone);
  EXPECT_EQ(mechanisms::behaviourOf(113), &cActor::updateHintTrigger);
  EXPECT_EQ(mechanisms::behaviourOf(145), &cActor::updateCutsceneTrigger);
  // So are the breakables and the swinging obstacle (cGameBreakablesTest.cpp,
  // cGameSwingingObstacleTest.cpp).
  EXPECT_EQ(mechanisms::behaviourOf(92), &cGame::updateBreakable);
  EXPECT_EQ(mechanisms::behaviourOf(114), &cActor::updateBreakableWall);
  EXPECT_EQ(mechanisms::behaviourOf(134), &cGame::updateSwingingObstacle);
}

}  // namespace
}  // namespace gametest
