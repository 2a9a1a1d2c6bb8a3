// The level results (GS_LEVEL_RESULTS) and the level-failed screen
// (GS_LEVEL_FAILED and GS_LEVEL_FAILED_ALT).
//
// The results' first frame scores the level and records it in the save
// record by mode: the arena's survival, defeated enemies and wave; the time
// trial's best score and time; the story's best score, the finished flags,
// the orbs, the money and the next level. Every record is saved at once
// (a time-trial or arena result is not left to the next save). A score or
// count above 32767 is stored as 32767, so that a best in the 16-bit fields
// never wraps and loses to a later, smaller one. Then every frame shows the
// rows one after another (a row every 10 frames) and waits for the soft keys:
// the left one goes on (the next story level, the next arena wave) or
// answers yes to the quit question, the right one opens and closes it.
//
// The prologue (level 7) has no results: its first frame goes on to level
// 0. Only the level that was played counts: after the last story level
// (6) the next level is 7 as well, and that screen stays.
//
// The level-failed screen offers the retry (from the checkpoint, or from
// the beginning in time trial) and the way back to the main menu.
#include <algorithm>

#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/flow/SaveData.h"
#include "game/flow/cGame.h"
#include "game/flow/cGameInternal.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "runtime/core/Log.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/lang/StringBuffer.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

constexpr int32_t kPrologue = 7;      // the prologue: no results, on to level 0
constexpr int32_t kArenaLevel = 8;    // the arena's next wave loads it again
constexpr int32_t kRowFrames = 10;    // a row appears every 10 frames
constexpr int32_t kFastSeconds = 180;
constexpr int32_t kMediumSeconds = 300;
constexpr int32_t kSlowSeconds = 600;
constexpr int32_t kArenaSecondPoints = 10;
constexpr int32_t kFieldMax = 32767;  // the largest value of a 16-bit field

// Texts (pack 0) and constant strings.
constexpr int32_t kFirstRowText = 71;  // 71-74: enemies, restarts, orbs, time
constexpr int32_t kTimeText = 74;
constexpr int32_t kTotalText = 76;
constexpr int32_t kQuitText = 77;
constexpr int32_t kGoOnText = 17;
constexpr int32_t kQuitQuestion = 14;
constexpr int32_t kWaveText = 150;
constexpr int32_t kFailedTitle = 46;
constexpr int32_t kFailedTrialText = 27;
constexpr int32_t kFailedStoryText = 156;
constexpr int32_t kRetryText = 15;
constexpr int32_t kBackText = 16;
constexpr int32_t kEmptyConstant = 1;
constexpr int32_t kMinuteSeparator = 173;
constexpr int32_t kOneZero = 19;

// The screen's pieces.
constexpr int32_t kBandFrame = 18;
constexpr int32_t kEdgeFrame = 8;
constexpr int32_t kTopBandY = 80;
constexpr int32_t kBottomBandY = 400;
constexpr int32_t kFlipY = 2;
constexpr int32_t kLabelX = 15;
constexpr int32_t kValueX = 785;
constexpr int32_t kTimeValueX = 786;
constexpr int32_t kAnchorLeftMiddle = 4 | 2;
constexpr int32_t kAnchorRightMiddle = 8 | 2;
constexpr int32_t kAnchorCentre = 1 | 2;
constexpr int32_t kFailedFrame = 608;  // of the hero's sprite (slot 0)
constexpr int32_t kFailedFrameX = 350;
constexpr int32_t kFailedFrameY = 195;
constexpr int32_t kFailedTextWidth = 798;

String* text(int32_t id) { return cGame::getString(id); }
String* constant(int32_t n) { return StaticClass::constant(n); }

int32_t stat(int32_t i) { return IntArray::get(cGame::levelStats, i); }
int32_t table(IntArray* t, int32_t i) { return IntArray::get(t, i); }
int32_t clampField(int64_t v) { return static_cast<int32_t>(std::min<int64_t>(v, kFieldMax)); }

// The play time in whole seconds.
int32_t playSeconds() { return stat(2) / 1000; }

int32_t timeBonus(int32_t d, int32_t s) {
  if (s < kFastSeconds) return table(cGame::timeBonusFast, d);
  if (s < kMediumSeconds) return table(cGame::timeBonusMedium, d);
  if (s >= kSlowSeconds) return 0;
  return table(cGame::timeBonusSlow, d);
}

// What the level scores: the base, the defeated enemies and the orbs, the
// time bonus (64 bits: the counters are the level's ints).
int64_t levelScore(int32_t d, int32_t s) {
  return int64_t{table(cGame::scoreBase, d)} +
         int64_t{table(cGame::scorePerUnit, d)} * (int64_t{stat(0)} + stat(3)) + timeBonus(d, s);
}

// The s16 at `at` becomes `value` (clamped) when that is larger.
void keepLarger(ByteArray* save, int32_t at, int64_t value) {
  if (value > cGame::getShortLE(save, at)) cGame::setShortLE(save, at, clampField(value));
}

// The orbs of the run into the record and the money.
void recordOrbs(ByteArray* save, int32_t at) {
  const int32_t orbs = stat(3);
  cGame::setShortLE(save, at, clampField(orbs));
  cGame::money = actors::jadd(cGame::money, orbs);
  cGame::setIntLE(save, SaveData::kMoney, cGame::money);
}

bool hasLevelRecord(int32_t level, int32_t d, const char* mode) {
  if (level >= 0 && level < SaveData::kStoryLevels && d >= 0 && d < SaveData::kDifficulties) return true;
  Log::print("cGame::updateResults: %s results of level %d on difficulty %d have no record; "
             "nothing is recorded",
             mode, level, d);
  return false;
}

void recordArena(int32_t s) {
  ByteArray* save = cGame::saveData;
  keepLarger(save, SaveData::kArenaSurvival, s);
  keepLarger(save, SaveData::kArenaDefeated, stat(0));
  if (cGame::arenaWaveCleared) cGame::arenaWave = actors::jadd(cGame::arenaWave, 1);
  cGame::setByte(save, SaveData::kArenaWave, cGame::arenaWave);
  cGame::money = actors::jadd(cGame::money, stat(3));
  cGame::setIntLE(save, SaveData::kMoney, cGame::money);
  cGame::saveOrLoad(true);
}

void recordTimeTrial(int32_t level, int32_t d, int32_t s, int64_t score) {
  if (!hasLevelRecord(level, d, "time-trial")) return;
  ByteArray* save = cGame::saveData;
  keepLarger(save, SaveData::trialScore(level), score);
  const int32_t t = std::min(s, table(cGame::TIME_TRIAL_LIMITS, level));
  const int32_t best = cGame::getShortLE(save, SaveData::trialTime(level));
  if (best == 0 || best > t) cGame::setShortLE(save, SaveData::trialTime(level), t);
  recordOrbs(save, SaveData::orbs(d, level));
  cGame::setByte(save, SaveData::levelFinished(level), 1);
  cGame::saveOrLoad(true);
}

void recordStory(int32_t level, int32_t d, int64_t score) {
  if (!hasLevelRecord(level, d, "story")) return;
  keepLarger(cGame::saveData, SaveData::storyScore(d, level), score);
  cgame::recordStoryLevel(level, d);
  cGame::level = level + 1;
}

// The first frame's work: the level torn down, scored and recorded.
void scoreLevel() {
  const int32_t level = cGame::level, d = cGame::difficulty, s = playSeconds();
  cGame::resetLevel();
  const int64_t score = levelScore(d, s);
  switch (cGame::gameMode) {
    case GAME_MODE_ARENA:
      recordArena(s);
      break;
    case GAME_MODE_TIME_TRIAL:
      recordTimeTrial(level, d, s, score);
      break;
    default:
      recordStory(level, d, score);
      break;
  }
}

void clearScreen(Graphics* g) {
  g->setClip(0, 0, cGame::kScreenW, cGame::kScreenH);
  g->setColor(0);
  g->fillRect(0, 0, cGame::kScreenW, cGame::kScreenH);
}

String* number(int32_t n) {
  StringBuffer* b = newObject<StringBuffer>();
  if (!b) return nullptr;
  b->append(constant(kEmptyConstant));
  b->append(n);
  return b->toString();
}

// Whole minutes, the separator, the seconds (led by a zero below 10).
String* playTime(int32_t s) {
  StringBuffer* b = newObject<StringBuffer>();
  if (!b) return nullptr;
  b->append(s / 60);
  b->append(constant(kMinuteSeparator));
  if (s % 60 < 10) b->append(constant(kOneZero));
  b->append(s % 60);
  return b->toString();
}

void row(ASprite* font, String* label, String* value, int32_t y, int32_t valueX = kValueX) {
  Graphics* g = cGame::graphics;
  if (label) font->drawStringFlags(g, label, kLabelX, y, kAnchorLeftMiddle, false);
  if (value) font->drawStringFlags(g, value, valueX, y, kAnchorRightMiddle, false);
}

bool shownFrom(int32_t frame) { return cGame::stateFrames >= frame; }

void drawArenaRows(ASprite* font, int32_t s) {
  int64_t total = int64_t{stat(0)} * table(cGame::scorePerUnit, 0);
  row(font, text(kFirstRowText), number(stat(0)), 140);
  if (shownFrom(1 + kRowFrames)) {
    row(font, text(kTimeText), playTime(s), 180, kTimeValueX);
    total += int64_t{kArenaSecondPoints} * s;
  }
  if (shownFrom(1 + 2 * kRowFrames)) row(font, text(kWaveText), number(cGame::arenaWave), 220);
  row(font, text(kTotalText), cGame::formatNumber(static_cast<int32_t>(total)), 300);
}

void drawLevelRows(ASprite* font, int32_t d, int32_t s) {
  for (int32_t i = 0; i < 4; ++i)
    if (cGame::stateFrames > kRowFrames * i) row(font, text(kFirstRowText + i), nullptr, 100 + 40 * i);
  const int32_t perUnit = table(cGame::scorePerUnit, d);
  int64_t total = table(cGame::scoreBase, d);
  row(font, nullptr, number(stat(0)), 100);
  total += int64_t{stat(0)} * perUnit;
  if (shownFrom(1 + kRowFrames)) row(font, nullptr, number(stat(1)), 140);
  if (shownFrom(1 + 2 * kRowFrames)) {
    row(font, nullptr, number(stat(3)), 180);
    total += int64_t{stat(3)} * perUnit;
  }
  if (shownFrom(1 + 3 * kRowFrames)) {
    row(font, nullptr, playTime(s), 220, kTimeValueX);
    total += timeBonus(d, s);
  }
  row(font, text(kTotalText), cGame::formatNumber(static_cast<int32_t>(total)), 340);
}

// The player can go on: the next arena wave, or a story level to come.
bool canGoOn() {
  if (cGame::gameMode == GAME_MODE_ARENA) return cGame::arenaWaveCleared;
  if (cGame::gameMode == GAME_MODE_TIME_TRIAL) return false;
  return cGame::level < kPrologue;
}

void toMainMenu() {
  cGame::menuCursor = 0;
  cGame::setGameState(GS_MAIN_MENU);
  cGame::confirmBox = false;
}

void resultsKeys() {
  const bool arena = cGame::gameMode == GAME_MODE_ARENA;
  bool taken = true;
  if (arena || cGame::gameMode == GAME_MODE_TIME_TRIAL) {
    if (cGame::isKeyPressed(GK_SOFT_LEFT) && (arena || cGame::confirmBox)) {
      if (cGame::confirmBox) {
        toMainMenu();
      } else if (arena && cGame::arenaWaveCleared) {
        cGame::level = kArenaLevel;
        cGame::setGameState(GS_LEVEL_LOADING);
      }
    } else if (cGame::isKeyPressed(GK_SOFT_RIGHT)) {
      cGame::confirmBox = !cGame::confirmBox;
    } else {
      taken = false;
    }
  } else {
    if (cGame::isKeyPressed(GK_SOFT_LEFT)) {
      if (cGame::confirmBox)
        toMainMenu();
      else if (cGame::level < kPrologue)
        cGame::setGameState(GS_LEVEL_LOADING);
    } else if (cGame::isKeyPressed(GK_SOFT_RIGHT)) {
      cGame::confirmBox = !cGame::confirmBox;
      if (Graphics* g = cGame::graphics) g->setClip(0, 0, cGame::kScreenW, cGame::kScreenH);
    } else {
      taken = false;
    }
  }
  if (taken) cGame::playSfx(SND_MENU_CONFIRM, 1);
}

}  // namespace

namespace cgame {

// The completed story level into the save record, then saved: the bonus
// kills (counted on the screen, not in the score), the finished flags, the
// orbs and the money, the carried bytes, the next level and the unlocks.
void recordStoryLevel(int32_t level, int32_t d) {
  ByteArray* save = cGame::saveData;
  IntArray* stats = cGame::levelStats;
  if (!save || !stats) return;
  IntArray::set(stats, 0, actors::jadd(IntArray::get(stats, 0), IntArray::get(cGame::levelBonusKills, level)));
  cGame::setShortLE(save, SaveData::storyFinishedOnce(level), 1);
  recordOrbs(save, SaveData::orbs(d, level));
  cGame::setByte(save, SaveData::levelFinished(level), 1);
  cGame::setByte(save, SaveData::healthLevel(d), cGame::healthUpgrades);
  cGame::setByte(save, SaveData::levelByte(d, level), cGame::levelProgress);
  const int32_t next = level + 1;
  cGame::setByte(save, SaveData::kLastDifficulty, d);
  cGame::setByte(save, SaveData::nextLevel(d), next);
  if (cGame::getByte(save, SaveData::levelReached(d)) < next) cGame::setByte(save, SaveData::levelReached(d), next);
  if (next >= SaveData::kLevelsPlayedAll) {
    if (d == 0) cGame::setByte(save, SaveData::kStoryDone0, 1);
    if (d == 1) cGame::setByte(save, SaveData::kStoryDone1, 1);
  }
  cGame::saveOrLoad(true);
}

}  // namespace cgame

void cGame::initResults() {
  scoreBase = cgame::intArrayOf({200, 300, 500});
  scorePerUnit = cgame::intArrayOf({50, 100, 150});
  timeBonusFast = cgame::intArrayOf({150, 200, 300});
  timeBonusMedium = cgame::intArrayOf({100, 150, 200});
  timeBonusSlow = cgame::intArrayOf({50, 100, 150});
  levelBonusKills = cgame::intArrayOf({1, 3, 0, 4, 5, 0, 29});
}

void cGame::updateResults() {
  Graphics* g = graphics;
  if (!nullCheck(g)) return;
  // The prologue is the level that was played (the first frame's level):
  // the last story level's results make the level 7 too, and stay.
  if (stateFrames == 1 && level == kPrologue) {
    clearScreen(g);
    resetLevel();
    level = 0;
    setGameState(GS_LEVEL_LOADING);
    return;
  }
  if (stateFrames == 1) scoreLevel();

  clearScreen(g);
  if (cSprite* ui = uiSprite) {
    ui->paintFrame(g, kBandFrame, 0, kBottomBandY, kFlipY, 0, 0);
    ui->paintFrame(g, kBandFrame, 0, kTopBandY, 0, 0, 0);
    ui->paintFrame(g, kEdgeFrame, 0, kTopBandY, kFlipY, 0, 0);
    ui->paintFrame(g, kEdgeFrame, 0, kBottomBandY, 0, 0, 0);
  }
  const int32_t s = playSeconds();
  if (ASprite* font = SpriteLoading::fontSprite()) {
    font->setCurrentPalette(0);
    if (gameMode == GAME_MODE_ARENA)
      drawArenaRows(font, s);
    else
      drawLevelRows(font, difficulty, s);
  }
  drawSoftKeys(text(kQuitText), canGoOn() ? text(kGoOnText) : nullptr, true, false);
  if (confirmBox) drawFramedTextYesNo(text(kQuitQuestion), 0, true, true);
  resultsKeys();
}

void cGame::updateLevelFailed() {
  Graphics* g = graphics;
  if (!nullCheck(g)) return;
  clearScreen(g);
  if (ASprite* font = SpriteLoading::fontSprite()) {
    font->setCurrentPalette(1);
    font->drawStringFlags(g, text(kFailedTitle), kScreenW / 2, 120, kAnchorCentre, false);
    font->setCurrentPalette(0);
    font->drawTextBox(g, text(gameMode != 0 ? kFailedTrialText : kFailedStoryText), kScreenW / 2,
                      kScreenH / 2, kFailedTextWidth, kAnchorCentre);
  }
  drawSoftKeys(text(kBackText), text(kRetryText), true, false);
  if (cSprite* hero = getSprite(0)) hero->paintFrame(g, kFailedFrame, kFailedFrameX, kFailedFrameY, 0, 0, 0);
  if (isKeyPressed(GK_SOFT_RIGHT)) {
    resetLevel();
    setGameState(GS_MAIN_MENU);
    playSfx(SND_MENU_BACK, 1);
  } else if (isKeyPressed(GK_SOFT_LEFT)) {
    startLevel(gameMode != GAME_MODE_TIME_TRIAL);
    playSfx(SND_MENU_CONFIRM, 1);
  }
}
