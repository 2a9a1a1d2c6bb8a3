// The level results (the score, the save record written on the first
// frame, the soft keys by mode) and the level-failed screen (the failure
// the time-trial clock brings, the retry and the way back).
#include <cstdio>

#include "game/actors/mechanisms/CheckpointRecord.h"
#include "tests/support/game/FlowTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"
#include "tests/support/runtime/RuntimeContext.h"

namespace gametest {
namespace {

constexpr int32_t kStory = 0, kTrial = GAME_MODE_TIME_TRIAL, kArena = GAME_MODE_ARENA, kFirstPlay = 3;

using ResultsScoreTest = FlowTest;

TEST_F(ResultsScoreTest, TheFirstFrameScoresAndRecordsTheLevel) {
  struct Case {
    const char* what;
    int32_t mode, level, d, enemies, orbs, seconds;
    int32_t storedBest;  // the best before, in the mode's best-score field
    int32_t best;        // the best after
  } cases[] = {
      {"difficulty 0, under 180 s: the fast bonus", kStory, 0, 0, 0, 0, 179, 0, 200 + 150},
      {"180 s: the medium bonus", kStory, 1, 0, 2, 3, 180, 0, 200 + 50 * 5 + 100},
      {"difficulty 1, 299 s: medium", kStory, 2, 1, 1, 1, 299, 0, 300 + 100 * 2 + 150},
      {"300 s: the slow bonus", kFirstPlay, 3, 1, 0, 0, 300, 0, 300 + 100},
      {"difficulty 2, 599 s: slow", kStory, 4, 2, 4, 0, 599, 0, 500 + 150 * 4 + 150},
      {"600 s: no bonus", kStory, 5, 2, 0, 2, 600, 0, 500 + 150 * 2},
      {"a higher best is kept", kStory, 0, 0, 1, 0, 10, 5000, 5000},
      {"a best of a wrapped score is replaced", kStory, 0, 0, 1, 0, 10, -20000, 200 + 50 + 150},
      {"40000 points are kept as 32767", kStory, 1, 2, 266, 0, 10, 0, 32767},
      {"level 6 on difficulty 0 ends the story", kStory, 6, 0, 0, 1, 650, 0, 200 + 50},
      {"time trial: its own best", kTrial, 2, 1, 3, 2, 100, 0, 300 + 100 * 5 + 200},
      {"time trial: a higher best is kept", kTrial, 2, 1, 3, 2, 100, 1200, 1200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool story = c.mode != kTrial;
    const int32_t bonusKills[] = {1, 3, 0, 4, 5, 0, 29};
    SaveRecord before;
    before.set("money", 40).set("levelReached", c.d, 5).set("healthLevel", c.d, 1);
    if (story)
      before.set("storyScore", c.d, c.level, c.storedBest);
    else
      before.set("trialScore", c.level, c.storedBest);
    installSave(before);
    cGame::healthUpgrades = 6;
    cGame::levelProgress = 9;
    cGame::money = 40;
    setStats(c.enemies, 2, c.seconds * 1000 + 999, c.orbs);
    exitLevel(c.level, c.mode, c.d);
    h.takeEvents();
    frames(1);

    SaveRecord want(before.bytes);
    want.set("orbs", c.d, c.level, c.orbs).set("levelFinished", c.level, 1).set("money", 40 + c.orbs);
    if (story) {
      want.set("storyScore", c.d, c.level, c.best)
          .set("storyFinishedOnce", c.level, 1)
          .set("healthLevel", c.d, 6)
          .set("levelByte", c.d, c.level, 9)
          .set("lastDifficulty", c.d)
          .set("nextLevel", c.d, c.level + 1)
          .set("levelReached", c.d, std::max(5, c.level + 1));
      if (c.level == 6 && c.d == 0) want.set("storyDone0", 1);
    } else {
      want.set("trialScore", c.level, c.best).set("trialTime", c.level, c.seconds);
    }
    EXPECT_EQ(recordDifferences(recordInMemory(), want.bytes), std::vector<std::string>{});
    EXPECT_EQ(recordDifferences(recordInStore(), want.bytes), std::vector<std::string>{});
    // The screen counts the story's bonus kills; the score did not.
    EXPECT_EQ(stat(0), c.enemies + (story ? bonusKills[c.level] : 0));
    EXPECT_EQ(get("cGame::level"), story ? c.level + 1 : c.level);
    EXPECT_EQ(get("cGame::money"), 40 + c.orbs);
    EXPECT_EQ(get("cGame::gameState"), GS_LEVEL_RESULTS);
  }
}

TEST_F(ResultsScoreTest, ThePrologueGoesOnToLevel0WithoutASave) {
  exitLevel(7, kStory, 0);
  const std::vector<std::string> sounds = take({Kind::Sound});
  EXPECT_FALSE(played(sounds, SND_LEVEL_COMPLETE));  // no music on the prologue
  setStats(3, 0, 100000, 4);
  frames(1);
  EXPECT_EQ(get("cGame::gameState"), GS_LEVEL_LOADING);
  EXPECT_EQ(get("cGame::level"), 0);
  EXPECT_EQ(take({Kind::Save}), std::vector<std::string>{});
  EXPECT_EQ(recordDifferences(recordInMemory(), SaveRecord().bytes), std::vector<std::string>{});
}

using ResultsModesTest = FlowTest;

TEST_F(ResultsModesTest, TimeTrialKeepsItsBestTimeInTheStore) {
  struct Case {
    const char* what;
    int32_t stored, seconds, want;
  } cases[] = {
      {"no time yet: 0 is always replaced", 0, 200, 200},
      {"a faster one is kept", 150, 200, 150},
      {"a slower one is replaced", 250, 200, 200},
      {"slower than the limit: the limit", 0, 400, 373},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    installSave(SaveRecord().set("trialTime", 0, c.stored));
    setStats(0, 0, c.seconds * 1000, 0);
    exitLevel(0, kTrial, 0);
    h.takeEvents();
    frames(1);
    EXPECT_EQ(take({Kind::Save}), std::vector<std::string>{"cGame::saveOrLoad 1 replaced"});
    const SaveRecord stored(recordInStore());
    EXPECT_EQ(cGame::getShortLE(cGame::saveData, SaveData::trialTime(0)), c.want);
    EXPECT_EQ(stored.bytes[SaveData::trialTime(0)] | stored.bytes[SaveData::trialTime(0) + 1] << 8, c.want);
    EXPECT_EQ(stored.bytes[SaveData::levelFinished(0)], 1);
  }
}

TEST_F(ResultsModesTest, TheArenaRecordsItsRunInTheStore) {
  struct Case {
    const char* what;
    int32_t storedSurvival, storedDefeated, seconds, enemies, orbs, wave;
    bool cleared;
    int32_t survival, defeated, waveAfter;
  } cases[] = {
    {"a longer run and more enemies replace the records", 100, 5, 130, 9, 3, 2, false, 130, 9, 2},
    {"shorter and fewer keep them", 100, 5, 90, 4, 0, 2, false, 100, 5, 2},
    {"a cleared wave counts the wave on", 0, 0, 10, 1, 1, 4, true, 10, 1, 5},
    {"records past 32767 are kept as 32767", 0, 0, 40000, 40000, 0, 0, false, 32767, 32767, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    installSave(SaveRecord().set("arenaSurvival", c.storedSurvival).set("arenaDefeated", c.storedDefeated).set("money", 7));
    cGame::money = 7;
    cGame::arenaWave = c.wave;
    cGame::arenaWaveCleared = false;
    setStats(c.enemies, 0, c.seconds * 1000, c.orbs);
    cGame::level = 8;
    cGame::difficulty = 2;
    cGame::gameMode = kArena;
    if (c.cleared)
      harness::levelExit();
    else
      harness::heroDeath();  // an arena death ends in the results too
    EXPECT_EQ(get("cGame::gameState"), GS_LEVEL_RESULTS);
    frames(1);
    const SaveRecord want = SaveRecord()
                                .set("arenaSurvival", c.survival)
                                .set("arenaDefeated", c.defeated)
                                .set("arenaWave", c.waveAfter)
                                .set("money", 7 + c.orbs);
    EXPECT_EQ(recordDifferences(recordInStore(), want.bytes), std::vector<std::string>{});
    EXPECT_EQ(get("cGame::arenaWave"), c.waveAfter);
  }
}

using ResultsKeysTest = FlowTest;

TEST_F(ResultsKeysTest, TheSoftKeysGoOnOrQuitByMode) {
  enum Press { kNone, kLeft, kRight };
  // The left label the frame drew: the screen's own (text 17, go on; 0, none)
  // or, with the question open, the question's (text 15, yes).
  constexpr int32_t kGoOn = 17, kYes = 15, kNoLabel = 0;
  struct Case {
    const char* what;
    int32_t mode;
    bool cleared;
    int32_t level;  // the level finished
    bool box;
    Press key;
    int32_t state, levelAfter, leftLabel;
    bool box2, sound;
  } cases[] = {
      {"story: left goes on to the next level", kStory, false, 2, false, kLeft, GS_LEVEL_LOADING, 3, kGoOn, false, true},
      {"story after level 6: left stays", kStory, false, 6, false, kLeft, GS_LEVEL_RESULTS, 7, kNoLabel, false, true},
      {"story: right opens the question", kStory, false, 2, false, kRight, GS_LEVEL_RESULTS, 3, kGoOn, true, true},
      {"story: right closes it", kStory, false, 2, true, kRight, GS_LEVEL_RESULTS, 3, kYes, false, true},
      {"story: yes leaves for the main menu", kStory, false, 2, true, kLeft, GS_MAIN_MENU, 3, kYes, false, true},
      {"story: no key, nothing", kStory, false, 2, false, kNone, GS_LEVEL_RESULTS, 3, kGoOn, false, false},
      {"arena, wave cleared: left, the next wave", kArena, true, 8, false, kLeft, GS_LEVEL_LOADING, 8, kGoOn, false, true},
      {"arena, not cleared: left changes nothing but sounds", kArena, false, 8, false, kLeft, GS_LEVEL_RESULTS, 8, kNoLabel, false, true},
      {"arena: yes leaves for the main menu", kArena, true, 8, true, kLeft, GS_MAIN_MENU, 8, kYes, false, true},
      {"arena: right opens the question", kArena, false, 8, false, kRight, GS_LEVEL_RESULTS, 8, kNoLabel, true, true},
      {"time trial: left without the question does nothing", kTrial, false, 1, false, kLeft, GS_LEVEL_RESULTS, 1, kNoLabel, false, false},
      {"time trial: yes leaves for the main menu", kTrial, false, 1, true, kLeft, GS_MAIN_MENU, 1, kYes, false, true},
      {"time trial: right opens the question", kTrial, false, 1, false, kRight, GS_LEVEL_RESULTS, 1, kNoLabel, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cGame::sfxEnabled = true;
    setStats(1, 0, 5000, 1);
    cGame::level = c.level;
    cGame::gameMode = c.mode;
    cGame::difficulty = 0;
    cGame::arenaWaveCleared = false;
    if (c.cleared)
      harness::levelExit();
    else
      cGame::setGameState(GS_LEVEL_RESULTS);
    frames(2);  // the first frame's work; the keys of a frame are read in the next
    cGame::confirmBox = c.box;
    if (c.key == kLeft) h.press(Key::SoftLeft);
    if (c.key == kRight) h.press(Key::SoftRight);
    frames(1);  // the key is held
    h.takeEvents();
    frames(1);  // and pressed
    const std::vector<std::string> calls = take({Kind::Sound});
    EXPECT_EQ(leftLabelText({kGoOn, kYes}), c.leftLabel);
    EXPECT_EQ(get("cGame::gameState"), c.state);
    EXPECT_EQ(get("cGame::level"), c.levelAfter);
    EXPECT_EQ(get("cGame::confirmBox"), c.box2);
    EXPECT_EQ(played(calls, SND_MENU_CONFIRM), c.sound);
    cGame::confirmBox = false;
  }
}

// Level 0 of the demo data in time trial, left alone.
class LevelFailedTest : public FlowTest {
 protected:
  void playLevel0(int32_t mode) {
    cGame::gameMode = mode;
    loadIntoPlay(0);
    frames(2);
  }
};

TEST_F(LevelFailedTest, TimeTrialFailsOnTheFrameThePlayClockGives) {
  // The play clock runs after each frame's handler and adds the time played
  // once a second or more has gone by since its stamp: every ceil(1000 / 66)
  // = 16 frames of 66 ms, 1056 ms, counting from the frame that entered play
  // (its clock already counts). Level 0's limit of 373 s is passed by the
  // first step that makes more than 373 whole seconds, step ceil(374000 /
  // 1056) = 355, after play frame 355 x 16 - 1; the next play handler fails.
  const int32_t period = cGame::kFramePeriodMs;
  const int32_t framesPerStep = (1000 + period - 1) / period;
  const int32_t step = framesPerStep * period;
  const int32_t limit = 373;
  const int32_t steps = ((limit + 1) * 1000 + step - 1) / step;
  ASSERT_EQ(steps, 355);
  cGame::gameMode = kTrial;
  loadIntoPlay(0);  // its last frame entered play
  h.takeEvents();
  int32_t playFrames = 0;
  while (cGame::gameState == GS_PLAY && playFrames < steps * framesPerStep + 50) {
    ASSERT_TRUE(h.frame());
    ++playFrames;
  }
  EXPECT_EQ(playFrames, steps * framesPerStep);
  EXPECT_EQ(get("cGame::gameState"), GS_LEVEL_FAILED);
  EXPECT_EQ(stat(2), steps * step);
  const std::vector<std::string> sounds = take({Kind::Sound});
  EXPECT_TRUE(played(sounds, SND_LEVEL_FAILED));
  EXPECT_EQ(get("cGame::freezeAnimations"), 1);
}

TEST_F(LevelFailedTest, RetryRestartsByModeAndBackLeavesForTheMenu) {
  struct Case {
    const char* what;
    int32_t mode;
    Key key;
    int32_t state;
    int32_t heroX;  // after a retry
    int32_t sound;
  } cases[] = {
      {"time trial: from the level's start, past a checkpoint", kTrial, Key::SoftLeft, GS_PLAY, 96, SND_MENU_CONFIRM},
      {"story: from the checkpoint", kStory, Key::SoftLeft, GS_PLAY, 1200, SND_MENU_CONFIRM},
      {"back: the main menu", kStory, Key::SoftRight, GS_MAIN_MENU, -1, SND_MENU_BACK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startDemo();
    cGame::sfxEnabled = true;
    playLevel0(c.mode);
    // The hero reached the checkpoint at x 1200.
    CheckpointRecord::set(CheckpointRecord::kId, 2);
    CheckpointRecord::set(CheckpointRecord::kX, 1200);
    CheckpointRecord::set(CheckpointRecord::kY, 383);
    harness::heroDeath();
    frames(1);
    EXPECT_EQ(get("cGame::gameState"), GS_LEVEL_FAILED);
    h.press(c.key);
    frames(1);
    h.takeEvents();
    frames(1);
    const std::vector<std::string> sounds = take({Kind::Sound});
    EXPECT_EQ(get("cGame::gameState"), c.state);
    EXPECT_TRUE(played(sounds, c.sound));
    if (c.heroX >= 0) {
      ASSERT_NE(cGame::player, nullptr);
      EXPECT_EQ(cGame::player->x, c.heroX);
    } else {
      EXPECT_EQ(cGame::player, nullptr);  // the level was torn down
      EXPECT_EQ(get("cGame::levelObjects"), 0);
    }
  }
}

using ResultsScript = LevelTest;

// The results of level 0's dialogue scene, frame 31 (every row shown), and
// the half-shown page of its first line (tests/game/scripts/dialogue.km).
TEST_F(ResultsScript, TheDialogueSceneAndItsResultsGiveTheirCommittedHashes) {
  expectCommittedHashes(h, "dialogue", 161, {100, 161});
}

// The arena's results on difficulty 2, at the points of difficulty 0
// (arena.km).
TEST_F(ResultsScript, TheArenaResultsGiveTheirCommittedHash) { expectCommittedHashes(h, "arena", 122, {120}); }

using LevelFailedScript = LevelTest;

// The level-failed screen of level 0 in time trial (failed.km).
TEST_F(LevelFailedScript, TheTimeTrialFailureGivesItsCommittedHash) { expectCommittedHashes(h, "failed", 90, {86}); }

}  // namespace
}  // namespace gametest
