// SaveData: the layout of the game's save record, the 512 little-endian bytes
// of cGame::saveData that record 1 of the game's record store holds. Every
// offset the game reads or writes is named here; screens use these names,
// never a literal offset. Fields are read through the byte codec
// (cGameByteCodec.h): u8 and s8 with cGame::getByte (s8 as it reads, u8
// masked with 0xFF), s16 with cGame::getShortLE, s32 with cGame::getIntLE.
//
// d is a difficulty 0..2, L a story level 0..6 (level 7, the prologue, and 8,
// the arena, have no per-level fields), i an item of a shop category.
//
//   offset        width    field
//   0             u8       promotion screen visited (kept by the erase)
//   1             u8       the promotion screen's direct link used (kept by the erase)
//   2             u8       cGame::savedOption stored inverted: 0 = on
//   3             s8       difficulty of the last story level finished
//   4, 5          s8       story finished on difficulty 0, on difficulty 1 (1 = yes)
//   6 + d         s8 x3    highest level index reached (0..7)
//   9 + d         s8 x3    next story level (7 after the last)
//   12 + d        s8 x3    hero health level (cGame::healthStat)
//   15 + L + 7d   s8 x21   per-level byte (cGame::levelSaveByte)
//   36 + 2(L+7d)  s16 x21  best story score
//   78 + 2L       s16 x7   best time-trial score
//   92 + L        u8 x7    level finished in story or time trial (1 = yes)
//   99 + 2L       s16 x7   best time-trial time, whole seconds (0 = none yet)
//   113 + 2L      s16 x7   level finished at least once in story mode (1)
//   127 + 2(L+7d) s16 x21  orbs of the last finished story or time-trial run
//   169, 171      s16      arena: longest survival (seconds), most enemies defeated
//   173           u8       arena: cGame::arenaWave after the last arena results
//   175           s32      money (cGame::money)
//   179 + i       u8 x8    shop item i of the first category (0 for sale, 1 bought, 2 locked)
//   187 + i       u8 x4    costume i, the second category (0 not bought, 1 bought)
//   192           u8       the chosen costume, 0..3; 4 = none
//   174, 191, 193..511     not used (0)
//
// The shop fields follow from the shop's table sizes (8 items, 4 costumes),
// which are therefore part of the format. Header-only and free of the
// runtime, so that the data kit reads and writes records by these names.
#pragma once

#include <cstdint>

struct SaveData {
  static constexpr int32_t kSize = 512;
  static constexpr int32_t kDifficulties = 3;
  static constexpr int32_t kStoryLevels = 7;
  static constexpr int32_t kShopItems = 8;
  static constexpr int32_t kCostumes = 4;
  static constexpr int32_t kLevelsPlayedAll = 7;  // levelReached and nextLevel after the last level
  static constexpr int32_t kNoCostume = 4;

  // ---- single fields ------------------------------------------------------------------
  static constexpr int32_t kPromoVisited = 0;
  static constexpr int32_t kDirectLinkUsed = 1;
  static constexpr int32_t kOptionOff = 2;
  static constexpr int32_t kLastDifficulty = 3;
  static constexpr int32_t kStoryDone0 = 4;
  static constexpr int32_t kStoryDone1 = 5;
  static constexpr int32_t kArenaSurvival = 169;
  static constexpr int32_t kArenaDefeated = 171;
  static constexpr int32_t kArenaWave = 173;
  static constexpr int32_t kMoney = 175;
  static constexpr int32_t kChosenCostume = 192;

  // ---- fields by difficulty and level --------------------------------------------------
  static constexpr int32_t kLevelReached = 6;
  static constexpr int32_t kNextLevel = 9;
  static constexpr int32_t kHealthLevel = 12;
  static constexpr int32_t kLevelByte = 15;
  static constexpr int32_t kStoryScore = 36;
  static constexpr int32_t kTrialScore = 78;
  static constexpr int32_t kLevelFinished = 92;
  static constexpr int32_t kTrialTime = 99;
  static constexpr int32_t kStoryFinishedOnce = 113;
  static constexpr int32_t kOrbs = 127;
  static constexpr int32_t kShopItem = 179;
  static constexpr int32_t kCostume = 187;

  static constexpr int32_t levelReached(int32_t d) { return kLevelReached + d; }
  static constexpr int32_t nextLevel(int32_t d) { return kNextLevel + d; }
  static constexpr int32_t healthLevel(int32_t d) { return kHealthLevel + d; }
  static constexpr int32_t levelByte(int32_t d, int32_t level) {
    return kLevelByte + level + kStoryLevels * d;
  }
  static constexpr int32_t storyScore(int32_t d, int32_t level) {
    return kStoryScore + 2 * (level + kStoryLevels * d);
  }
  static constexpr int32_t trialScore(int32_t level) { return kTrialScore + 2 * level; }
  static constexpr int32_t levelFinished(int32_t level) { return kLevelFinished + level; }
  static constexpr int32_t trialTime(int32_t level) { return kTrialTime + 2 * level; }
  static constexpr int32_t storyFinishedOnce(int32_t level) {
    return kStoryFinishedOnce + 2 * level;
  }
  static constexpr int32_t orbs(int32_t d, int32_t level) {
    return kOrbs + 2 * (level + kStoryLevels * d);
  }
  static constexpr int32_t shopItem(int32_t i) { return kShopItem + i; }
  static constexpr int32_t costume(int32_t i) { return kCostume + i; }

  // ---- the fields as a table ---------------------------------------------------------------
  // A field of `rows` x `columns` values of `width` bytes (1, 2 or 4); value
  // (r, c) lies at first + width * (c + columns * r). Named "name",
  // "name[c]" (one row) or "name[r][c]".
  struct Field {
    const char* name;
    int32_t first;
    int32_t width;
    bool isSigned;
    int32_t rows;
    int32_t columns;

    constexpr int32_t count() const { return rows * columns; }
    constexpr int32_t offset(int32_t r, int32_t c) const {
      return first + width * (c + columns * r);
    }
    constexpr int32_t end() const { return first + width * count(); }
  };

  static constexpr Field kFields[] = {
      {"promoVisited", kPromoVisited, 1, false, 1, 1},
      {"directLinkUsed", kDirectLinkUsed, 1, false, 1, 1},
      {"optionOff", kOptionOff, 1, false, 1, 1},
      {"lastDifficulty", kLastDifficulty, 1, true, 1, 1},
      {"storyDone0", kStoryDone0, 1, true, 1, 1},
      {"storyDone1", kStoryDone1, 1, true, 1, 1},
      {"levelReached", kLevelReached, 1, true, 1, kDifficulties},
      {"nextLevel", kNextLevel, 1, true, 1, kDifficulties},
      {"healthLevel", kHealthLevel, 1, true, 1, kDifficulties},
      {"levelByte", kLevelByte, 1, true, kDifficulties, kStoryLevels},
      {"storyScore", kStoryScore, 2, true, kDifficulties, kStoryLevels},
      {"trialScore", kTrialScore, 2, true, 1, kStoryLevels},
      {"levelFinished", kLevelFinished, 1, false, 1, kStoryLevels},
      {"trialTime", kTrialTime, 2, true, 1, kStoryLevels},
      {"storyFinishedOnce", kStoryFinishedOnce, 2, true, 1, kStoryLevels},
      {"orbs", kOrbs, 2, true, kDifficulties, kStoryLevels},
      {"arenaSurvival", kArenaSurvival, 2, true, 1, 1},
      {"arenaDefeated", kArenaDefeated, 2, true, 1, 1},
      {"arenaWave", kArenaWave, 1, false, 1, 1},
      {"money", kMoney, 4, true, 1, 1},
      {"shopItem", kShopItem, 1, false, 1, kShopItems},
      {"costume", kCostume, 1, false, 1, kCostumes},
      {"chosenCostume", kChosenCostume, 1, false, 1, 1},
  };

  // ---- the load's repairs ------------------------------------------------------------------
  // Bytes the game uses as indexes: at load a value outside [min, max]
  // (signed bytes as s8, unsigned as u8) becomes `replacement`, each with a
  // log line. A difficulty outside 0..2 or a level outside 0..7 would index
  // past the game's tables; a chosen costume above 4 past its looks.
  struct Repair {
    const char* field;
    int32_t first;
    int32_t count;
    bool isSigned;
    int32_t min, max, replacement;
  };
  static constexpr Repair kRepairs[] = {
      {"lastDifficulty", kLastDifficulty, 1, true, 0, kDifficulties - 1, 0},
      {"levelReached", kLevelReached, kDifficulties, true, 0, kLevelsPlayedAll, 0},
      {"nextLevel", kNextLevel, kDifficulties, true, 0, kLevelsPlayedAll, 0},
      {"chosenCostume", kChosenCostume, 1, false, 0, kNoCostume, kNoCostume},
  };
};

static_assert(SaveData::levelByte(2, 6) == 35 && SaveData::storyScore(2, 6) == 76);
static_assert(SaveData::trialTime(6) == 111 && SaveData::orbs(2, 6) == 167);
static_assert(SaveData::kShopItem + SaveData::kShopItems == SaveData::kCostume);
static_assert(SaveData::kChosenCostume == 180 + SaveData::kShopItems + SaveData::kCostumes);
