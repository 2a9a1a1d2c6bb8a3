// The checkpoint (type 1) on kit-built levels: the record written byte for
// byte, the snapshots of every level object and of no run-time actor, the
// removed marks kept apart from the animation, two checkpoints in turn, the
// depth test of auto-scroll levels, the retry from the level-failed screen
// back to the record, and the restart's fixed cases (the gauge's shown flag
// at bytes 21-22, a restart from the beginning reading nothing of an earlier
// checkpoint).
#include <string>
#include <vector>

#include "game/actors/mechanisms/CheckpointRecord.h"
#include "game/harness/CheckpointActions.h"
#include "game/harness/FlowActions.h"
#include "game/harness/Script.h"
#include "game/harness/ScriptRunner.h"
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using Checkpoint = CheckpointRecord;

// Level 0's ground has its top row at y 384: a settled hero stands at 383.
constexpr int32_t kGroundY = 383;
constexpr int32_t kRemoved = 157;

// Level objects, numbered in list order without the hero: 0 the settling
// checkpoint (its y above the ground), 1 an orb, 2 a soldier, 3 the
// checkpoint that places the hero exactly, 4 an orb.
constexpr const char* kLevel =
    "type=0  id=1 x=96   y=383 anim=0 flags=0\n"
    "type=1  id=2 x=600  y=300 anim=0 p7=0\n"
    "type=20 id=3 x=336  y=300 anim=0 p7=0\n"
    "type=85 id=4 x=2200 y=383 anim=0 p7=0 p17=3 p18=100 p19=1 p20=50 n=23\n"
    "type=1  id=5 x=1100 y=300 anim=0 p7=1\n"
    "type=20 id=6 x=912  y=250 anim=0 p7=0\n";

class CheckpointTest : public LevelTest {
 protected:
  void SetUp() override {
    startDemo(objects(kit::parseObjectList(kLevel)));
    loadIntoPlay(0);
  }

  static cActor* hero() { return cGame::player; }

  // The hero moved onto the actor's place (boxes following), then the
  // checkpoint's behaviour once.
  static void reach(cActor* checkpoint) {
    ASSERT_NE(checkpoint, nullptr);
    cActor* h = hero();
    h->x = checkpoint->x;
    h->y = checkpoint->y;
    h->fx = h->x << 8;
    h->fy = h->y << 8;
    cActor::updateBoxes(h);
    cActor::updateCheckpoint(checkpoint);
  }

  static std::vector<uint8_t> record() { return harness::checkpointRecordBytes(); }
  static harness::Snapshot snapshot(int32_t k) {
    harness::Snapshot s;
    std::string why;
    EXPECT_TRUE(harness::readSnapshot(k, &s, &why)) << why;
    return s;
  }
  static void fillSnapshots(uint8_t value) {
    for (int32_t i = 0; i < cGame::objectStates->length; ++i)
      ByteArray::set(cGame::objectStates, i, static_cast<int8_t>(value));
  }

  // The level-failed screen, then its confirm (the left soft key).
  void failAndRetry() {
    harness::heroDeath();
    frames(1);
    ASSERT_EQ(int32_t{cGame::gameState}, GS_LEVEL_FAILED);
    h.press(Key::SoftLeft);
    frames(2);
    ASSERT_EQ(int32_t{cGame::gameState}, GS_PLAY);
  }
};

TEST_F(CheckpointTest, WritesTheRecordByteForByte) {
  cActor* checkpoint = actorWithId(2);
  ASSERT_NE(checkpoint, nullptr);
  // Put the hero on the checkpoint first: the boxes then overlap whatever
  // the fields below say.
  cActor* h = hero();
  h->x = checkpoint->x;
  h->y = checkpoint->y;
  cActor::updateBoxes(h);
  h->facing = true;
  checkpoint->x = 0x12345;  // low 16 bits 0x2345
  checkpoint->y = -2;
  checkpoint->z = 0x10203;
  ShortArray::set(checkpoint->params, 7, 0x0102);
  IntArray::set(cGame::levelStats, 0, 70000);  // 0x11170
  IntArray::set(cGame::levelStats, 3, 300);
  IntArray::set(cGame::levelStats, 2, 59999);  // 59 whole seconds
  cGame::healthUpgrades = -3;
  cGame::levelProgress = 5;
  cGame::powerGaugeShown = 1;
  cActor::restartValueA = -1;
  cActor::restartValueB = 0x1ABCD;
  ByteArray::set(cActor::checkpoint, 22, 0x7F);  // an earlier gauge's high byte

  cActor::updateCheckpoint(checkpoint);

  const std::vector<uint8_t> golden = {
      0x02, 0x00,              // 0 id
      0x45, 0x23,              // 2 x, low bits
      0xFE, 0xFF,              // 4 y
      0x03, 0x02,              // 6 z, low bits
      0x02, 0x01,              // 8 parameter 7
      0x01, 0x00,              // 10 facing left
      0x70, 0x11,              // 12 enemies defeated, low bits
      0x2C, 0x01,              // 14 orbs
      0x3B, 0x00,              // 16 59 999 ms as 59 s
      0xFD,                    // 18 health upgrades
      0x05,                    // 19 level progress
      0x00,                    // 20 not written
      0x01, 0x00,              // 21-22 the gauge shown, whole
      0xFF, 0xFF,              // 23 restart value A
      0xCD, 0xAB,              // 25 restart value B, low bits
      0x00, 0x00, 0x00, 0x00, 0x00};  // 27-31 not used
  EXPECT_EQ(record(), golden);
  EXPECT_EQ(actorWithId(2), nullptr);  // gone, and its object marked removed
  EXPECT_EQ(ByteArray::get(cGame::objectStatus, 0), static_cast<int8_t>(kRemoved));
  EXPECT_TRUE(snapshot(0).removed);
}

TEST_F(CheckpointTest, IsReachedOnlyWhenTheBoxesOverlap) {
  cActor* checkpoint = actorWithId(2);
  cActor* h = hero();
  h->x = checkpoint->x - 200;
  cActor::updateBoxes(h);
  cActor::updateCheckpoint(checkpoint);
  EXPECT_EQ(actorWithId(2), checkpoint);
  EXPECT_FALSE(Checkpoint::reached());
  // In play: on the ground, the hero walked onto it; the pass after the
  // painter has found it in view fires it.
  checkpoint->y = kGroundY;
  cActor::updateBoxes(checkpoint);
  h->x = checkpoint->x;
  h->fx = h->x << 8;
  frames(2);
  EXPECT_EQ(actorWithId(2), nullptr);
  EXPECT_EQ(Checkpoint::get(Checkpoint::kId), 2);
}

TEST_F(CheckpointTest, SnapshotsEveryLevelObjectAndNoRuntimeActor) {
  fillSnapshots(0xAA);
  cActor* orb = actorWithId(3);
  cActor* soldier = actorWithId(4);
  cGame::removeActor(actorWithId(6));  // object 4, removed before the checkpoint
  orb->x = 350;
  orb->aiState = 9;
  soldier->anim = kRemoved;  // alive in animation 157: not a removal
  soldier->frame = 2;
  soldier->x = 2100;
  soldier->flags = 0x41;
  cActor* runtime = static_cast<cActor*>(ObjectManager::newInstance(cid::cActor));
  runtime->type = 20;
  runtime->id = -1;
  runtime->x = 777;
  cGame::addActor(runtime);
  ASSERT_EQ(runtime->objectIndex, cActor::kRuntimeObject);

  reach(actorWithId(2));

  const harness::Snapshot o = snapshot(1), s = snapshot(2), c = snapshot(3);
  EXPECT_EQ(o.x, 350);
  EXPECT_EQ(o.state, 9);
  EXPECT_FALSE(o.removed);
  EXPECT_EQ(s.anim, kRemoved);
  EXPECT_EQ(s.frame, 2);
  EXPECT_EQ(s.x, 2100);
  EXPECT_EQ(s.y, 383);
  EXPECT_EQ(s.flags, 0x41);
  EXPECT_FALSE(s.removed);
  EXPECT_EQ(c.x, 1100);
  EXPECT_FALSE(c.removed);
  EXPECT_TRUE(snapshot(0).removed);  // the checkpoint itself
  EXPECT_TRUE(snapshot(4).removed);  // the orb removed before it
  // Records 0 and 4 kept their bytes (only the marks say removed); no record
  // past the level's objects was written for the run-time actor.
  EXPECT_EQ(harness::snapshotBytes(0), std::vector<uint8_t>(16, 0xAA));
  EXPECT_EQ(harness::snapshotBytes(4), std::vector<uint8_t>(16, 0xAA));
  for (int32_t k = 5; k < cGame::maxObjects; ++k)
    ASSERT_EQ(harness::snapshotBytes(k), std::vector<uint8_t>(16, 0xAA)) << k;

  // The restart from it: the soldier is back in animation 157, the removed
  // ones and the run-time actor are not.
  failAndRetry();
  ASSERT_NE(actorWithId(4), nullptr);
  EXPECT_EQ(actorWithId(4)->x, 2100);
  EXPECT_EQ(actorWithId(4)->anim, kRemoved);
  EXPECT_EQ(actorWithId(3)->x, 350);
  EXPECT_EQ(actorWithId(2), nullptr);
  EXPECT_EQ(actorWithId(6), nullptr);
  for (cActor* a : listed()) EXPECT_NE(a->x, 777) << "the run-time actor came back";
}

TEST_F(CheckpointTest, TwoCheckpointsInTurn) {
  IntArray::set(cGame::levelStats, 3, 4);
  reach(actorWithId(2));
  EXPECT_EQ(Checkpoint::get(Checkpoint::kId), 2);
  actorWithId(3)->x = 340;
  IntArray::set(cGame::levelStats, 3, 9);
  reach(actorWithId(5));
  EXPECT_EQ(Checkpoint::get(Checkpoint::kId), 5);
  EXPECT_EQ(Checkpoint::get(Checkpoint::kX), 1100);
  EXPECT_EQ(Checkpoint::get(Checkpoint::kOrbs), 9);
  EXPECT_TRUE(snapshot(0).removed);
  EXPECT_TRUE(snapshot(3).removed);
  EXPECT_EQ(snapshot(1).x, 340);

  failAndRetry();
  EXPECT_EQ(actorWithId(2), nullptr);  // the earlier one stays removed
  EXPECT_EQ(actorWithId(5), nullptr);
  EXPECT_EQ(hero()->x, 1100);
  EXPECT_EQ(hero()->y, 300);  // parameter 7 = 1: exactly there
  EXPECT_EQ(IntArray::get(cGame::levelStats, 3), 9);
  EXPECT_EQ(actorWithId(3)->x, 340);
}

TEST_F(CheckpointTest, AnObjectBackAfterARestartIsKeptByTheNextCheckpoint) {
  // The orb is removed after the first checkpoint: the restart brings it
  // back, though its status byte still says removed; the next checkpoint
  // finds it listed and keeps it.
  reach(actorWithId(2));
  cGame::removeActor(actorWithId(3));
  failAndRetry();
  ASSERT_NE(actorWithId(3), nullptr);
  ASSERT_EQ(ByteArray::get(cGame::objectStatus, 1), static_cast<int8_t>(kRemoved));
  reach(actorWithId(5));
  EXPECT_FALSE(snapshot(1).removed);
  failAndRetry();
  EXPECT_NE(actorWithId(3), nullptr);
}

TEST_F(CheckpointTest, TheRetryFromTheFailedScreenGoesBackToTheRecord) {
  struct Case {
    const char* what;
    int32_t checkpointId;
    int32_t gameMode;
    int32_t x, y;  // the hero after the retry
    int32_t restarts;
  };
  const Case cases[] = {
      {"parameter 7 = 0: settled on the ground", 2, 0, 600, kGroundY, 1},
      {"parameter 7 = 1: exactly there", 5, 0, 1100, 300, 1},
      {"time trial: from the level's beginning", 2, 1, 96, kGroundY, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startDemo(objects(kit::parseObjectList(kLevel)));
    cGame::gameMode = c.gameMode;
    loadIntoPlay(0);
    IntArray::set(cGame::levelStats, 0, 2);
    IntArray::set(cGame::levelStats, 2, 12345);
    hero()->facing = true;
    reach(actorWithId(c.checkpointId));
    hero()->facing = false;
    IntArray::set(cGame::levelStats, 0, 5);
    failAndRetry();
    EXPECT_EQ(hero()->x, c.x);
    EXPECT_EQ(hero()->y, c.y);
    EXPECT_EQ(hero()->anim, 0);
    EXPECT_EQ(IntArray::get(cGame::levelStats, 1), c.restarts);
    if (c.gameMode == 0) {
      EXPECT_TRUE(hero()->facing);
      EXPECT_EQ(IntArray::get(cGame::levelStats, 0), 2);
      EXPECT_EQ(IntArray::get(cGame::levelStats, 2), 12000);
      EXPECT_EQ(actorWithId(c.checkpointId), nullptr);
    } else {
      EXPECT_FALSE(Checkpoint::reached());  // the beginning clears the id
      EXPECT_NE(actorWithId(c.checkpointId), nullptr);
    }
  }
}

TEST_F(CheckpointTest, TheRestartKeepsTheGaugeAndTheBeginningReadsNoEarlierCheckpoint) {
  // Level 0 shows the gauge only when the checkpoint's record says it was.
  cGame::powerGaugeShown = 1;
  IntArray::set(cGame::levelStats, 5, 12);
  reach(actorWithId(2));
  EXPECT_EQ(Checkpoint::get(Checkpoint::kPowerGaugeShown), 1);
  failAndRetry();
  EXPECT_EQ(IntArray::get(cGame::levelStats, 5), 31);  // full, not the flag's 1
  EXPECT_EQ(get("cGame::powerGaugeShown"), 1);

  // From the beginning: the level's own choice (hidden on level 0), and a
  // later restart from the checkpoint starts from the beginning too.
  cGame::startLevel(false);
  EXPECT_EQ(get("cGame::powerGaugeShown"), 0);
  EXPECT_FALSE(Checkpoint::reached());
  EXPECT_NE(actorWithId(2), nullptr);
  cGame::powerGaugeShown = 1;
  cGame::startLevel(true);
  EXPECT_EQ(hero()->x, 96);
  EXPECT_EQ(get("cGame::powerGaugeShown"), 0);
}

// Level 2 is an auto-scroll level: a record's y is its depth.
constexpr const char* kRunnerLevel =
    "type=37 id=1 x=480 y=1000 anim=0 flags=0\n"
    "type=1  id=2 x=900 y=1200 anim=0 p7=0\n";

TEST_F(CheckpointTest, OnAnAutoScrollLevelTheDepthAloneCounts) {
  startDemo([](kit::DemoSet& s) {
    s.pack("level2.pack")->entries[0].data = kit::encodeObjectList(kit::parseObjectList(kRunnerLevel));
  });
  loadIntoPlay(2);
  cActor* checkpoint = actorWithId(2);
  ASSERT_NE(checkpoint, nullptr);
  ASSERT_EQ(checkpoint->z, 1200);
  cActor* h = hero();
  ASSERT_EQ(h->type, 37);
  h->x = 100;  // nowhere near it on the screen
  cActor::updateBoxes(h);
  h->z = 1199;
  cActor::updateCheckpoint(checkpoint);
  EXPECT_FALSE(Checkpoint::reached());
  h->z = 1200;
  cActor::updateCheckpoint(checkpoint);
  EXPECT_EQ(Checkpoint::get(Checkpoint::kId), 2);
  EXPECT_EQ(Checkpoint::get(Checkpoint::kZ), 1200);
  EXPECT_EQ(actorWithId(2), nullptr);

  failAndRetry();
  EXPECT_EQ(hero()->z, 1200);
  EXPECT_EQ(hero()->anim, 199);
}

// The committed script of level 3's checkpoint
// (tests/game/scripts/checkpoint.km): a soldier killed, another moved, the
// checkpoint reached, the hero's death and the retry at the checkpoint with
// the objects as they were there.
using CheckpointScript = LevelTest;

TEST_F(CheckpointScript, TheHeroRestartsAtLevel3sCheckpointWithTheObjectsAsTheyWere) {
  const std::string folder = KM_GAME_SCRIPTS;
  harness::Script script;
  std::string error;
  ASSERT_TRUE(harness::parseScript(readScriptFile(folder + "/checkpoint.km"), "checkpoint.km", folder,
                                   &script, &error))
      << error;
  const harness::RunResult result = harness::runScript(h, script, {});
  for (const harness::Failure& f : result.failures) ADD_FAILURE() << f.text;
}

TEST_F(CheckpointScript, TheActionsAreRefusedWithTheirUsage) {
  for (const char* bad : {"@1 do checkpoint x", "@1 do checkpoint width 3", "@1 do snapshot 2 anim",
                          "@1 do snapshot a anim 0", "@1 do retry now", "@1 do checkpoint-trace 1"}) {
    harness::Script script;
    std::string error;
    EXPECT_FALSE(harness::parseScript(bad, "t.km", ".", &script, &error)) << bad;
    EXPECT_NE(error.find("takes"), std::string::npos) << error;
  }
  // In play, without the failed screen, the retry fails its line; a field
  // that does not hold names both values.
  harness::Script script;
  std::string error;
  ASSERT_TRUE(harness::parseScript("@1 set cGame::gameState GS_PLAY\n@1 do retry\n@2 do checkpoint x 5\n"
                                   "@2 do snapshot 0 x 7\n",
                                   "t.km", ".", &script, &error))
      << error;
  const harness::RunResult result = harness::runScript(h, script, {});
  ASSERT_EQ(result.failures.size(), 3u);
  EXPECT_NE(result.failures[0].text.find("the level-failed screen is not up"), std::string::npos)
      << result.failures[0].text;
  EXPECT_NE(result.failures[1].text.find("x is 0, not 5"), std::string::npos) << result.failures[1].text;
  EXPECT_NE(result.failures[2].text.find("snapshot 0's x is 0, not 7"), std::string::npos)
      << result.failures[2].text;
}

}  // namespace
}  // namespace gametest
