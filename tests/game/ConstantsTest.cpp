// The game's constants: DEF's layout derived from 800 x 480 at 15 frames per
// second, the configuration, DEFG and DBG, cGame's static initialiser, the
// start-up order of the initialisers, and the map of the game's static words
// with its budget.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>

#include "game/flow/DBG.h"
#include "game/flow/GameWords.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "tests/support/game/GameTestSupport.h"

namespace gametest {
namespace {

// Looks up static words by name, through the shared get helper or the word map, and compares them
// with figures written out here. The fixture tests read the started game's statics, mostly as rows
// of name and value handed to expectAll. The two ConstantsWordMap tests use no fixture: they walk
// the tables of rows, runs and aliases and hold them against the reference words StaticClass
// declares. The last test joins both sides, comparing the started store's reference count with the
// declared one.
struct Expected {
  // Besides a plain static, the name may be an element such as cGame::levelKinds[2] or an array's
  // size such as cGame::actors.length.
  const char* name;
  int64_t value;
};

// Uses EXPECT, so one wrong row does not hide those after it. Every row fails at the same source
// line, which is why the name is streamed into the message.
void expectAll(std::initializer_list<Expected> table) {
  for (const Expected& e : table) EXPECT_EQ(get(e.name), e.value) << e.name;
}

using ConstantsTest = GameTest;

// The figures follow from three inputs in whole-number arithmetic: 1000 / 15 gives 66 ms, (800 -
// 760) / 2 gives 20, 480 * 5 / 6 gives 400, and 2 * 15 + 65 gives 95. A change of screen size or
// frame rate therefore moves many rows at once.
TEST_F(ConstantsTest, DefFollowsTheScreenAndTheFrameRate) {
  expectAll({
      {"DEF::SCREEN_WIDTH", 800},
      {"DEF::SCREEN_WIDTH_2", 800},
      {"DEF::SCREEN_HEIGHT", 480},
      {"DEF::FRAME_MS", 66},
      {"DEF::HALF_WIDTH", 400},
      {"DEF::HALF_HEIGHT", 240},
      {"DEF::H_MINUS_90", 390},
      {"DEF::W_MINUS_80", 720},
      {"DEF::H_MINUS_45", 435},
      {"DEF::W_MINUS_400_HALF", 200},
      {"DEF::W_MINUS_400_HALF_PLUS_200", 400},
      {"DEF::W_MINUS_760_HALF", 20},
      {"DEF::H_MINUS_60_HALF", 210},
      {"DEF::HALF_H_MINUS_30", 210},
      {"DEF::HALF_H_PLUS_60", 300},
      {"DEF::W_MINUS_17", 783},
      {"DEF::W_MINUS_20", 780},
      {"DEF::W_MINUS_60", 740},
      {"DEF::H_MINUS_25", 455},
      {"DEF::H_MINUS_42", 438},
      {"DEF::FIVE_SIXTHS_H", 400},
      {"DEF::W_MINUS_10", 790},
      // Computed before cGame's initialiser gives the fixed-point one 256.
      {"DEF::QUARTER_FIXED_ONE", 0},
      {"DEF::FPS", 15},
      {"DEF::TWO_F", 30},
      {"DEF::THREE_F", 45},
      {"DEF::FIVE_F", 75},
      {"DEF::SIX_F", 90},
      {"DEF::THREE_F_2", 45},
      {"DEF::TWO_F_PLUS_65", 95},
      {"DEF::TWO_F_PLUS_120", 150},
      {"DEF::QUARTER_W", 200},
      {"DEF::H_MINUS_55", 425},
      {"DEF::W_MINUS_180", 620},
      {"DEF::W_MINUS_68", 732},
      {"DEF::H_MINUS_197", 283},
      {"DEF::W_MINUS_73", 727},
      {"DEF::HALF_W_MINUS_50", 350},
      {"DEF::HALF_W_PLUS_150", 550},
      {"DEF::HALF_W_MINUS_40", 360},
      {"DEF::HALF_W_PLUS_110", 510},
      {"DEF::HALF_H_PLUS_10", 250},
      {"DEF::RISING_STEP", 52},
  });
  // Arrays need their own row type because their lengths differ, here from 4 to 22 values.
  struct Table {
    const char* name;
    std::vector<int32_t> values;
  };
  const Table tables[] = {
      {"DEF::TIME_TRIAL_LIMITS", {373, 375, 145, 465, 435, 231, 430, 300, 510}},
      {"DEF::MOUNT_OFFSETS", {-100, -50, 50, 100}},
      {"DEF::SOLDIER_STEPS",
       {0, 0, 0, 0, 0, 0, 0, 5, 5, 10, 10, 10, 20, 25, 40, 60, 100, 100, 100, 100, 100, 100}},
      {"DEF::HERO_ENEMY_TYPES", {85, 110, 100, 84, 86, 115, 130}},
  };
  // The length is compared as well as the elements: a longer array with the same beginning would
  // otherwise pass.
  for (const Table& t : tables) {
    // ASSERT leaves the whole test here, so no element past the end of a short array is asked for,
    // and the tables after it are not checked either.
    ASSERT_EQ(get(std::string(t.name) + ".length"), int64_t(t.values.size())) << t.name;
    // Builds the element's name for get: for DEF::MOUNT_OFFSETS and i = 2 it asks for
    // DEF::MOUNT_OFFSETS[2] and expects 50.
    for (size_t i = 0; i < t.values.size(); ++i)
      EXPECT_EQ(get(std::string(t.name) + "[" + std::to_string(i) + "]"), t.values[i])
          << t.name << i;
  }
}

TEST_F(ConstantsTest, ConfigurationDefgAndDbg) {
  expectAll({
      {"VTLibConfiguration::SCREEN_WIDTH", 800},
      {"VTLibConfiguration::SCREEN_HEIGHT", 480},
      {"VTLibConfiguration::FPS", 15},
      {"VTLibConfiguration::KEY_SOFT_LEFT", -6},
      {"VTLibConfiguration::KEY_SOFT_RIGHT", -7},
      {"VTLibConfiguration::KEY_FIRE", -5},
      {"VTLibConfiguration::KEY_UP", -1},
      {"VTLibConfiguration::KEY_DOWN", -2},
      {"VTLibConfiguration::KEY_LEFT", -3},
      {"VTLibConfiguration::KEY_RIGHT", -4},
      {"VTLibConfiguration::TIME_1", 75000},
      {"VTLibConfiguration::TIME_2", 40000},
      {"VTLibConfiguration::TIME_3", 700},
      {"VTLibConfiguration::VALUE_15", 15},
      {"VTLibConfiguration::VALUE_2", 2},
      {"DEFG::VALUE_5120", 5120},
      {"DEFG::TWO_F_PLUS_120", 150},
      {"DBG::profileNames.length", 17},
      {"DBG::profileStarts.length", 17},
      {"DBG::profileTotals.length", 24},
  });
  // The names are constant strings 80-95; the seventeenth has none.
  ObjectArray* names = DBG::profileNames;
  // The elements are read straight from the array below, so a null array has to end the test
  // first.
  ASSERT_NE(names, nullptr);
  for (int32_t i = 0; i < 16; ++i) {
    // The array hands out its elements without their class, and this cast checks nothing; it
    // relies on the slots holding strings.
    auto* s = reinterpret_cast<String*>(ObjectArray::get(names, i));
    ASSERT_NE(s, nullptr) << i;
    EXPECT_EQ(String::toNativeString(s), "profile " + std::to_string(i));
  }
  EXPECT_EQ(ObjectArray::get(names, 16), nullptr);
  ObjectArray* counts = DBG::profileCounts;
  // Index 1 is read and dereferenced next, which needs the outer array to have both its entries.
  ASSERT_EQ(counts->length, 2);
  // The inner array has the same 24 entries as DBG::profileTotals above.
  EXPECT_EQ(static_cast<Array*>(ObjectArray::get(counts, 1))->length, 24);
}

// Several sizes hang together and have to change together: 600 objects give 600 * 16 = 9600 object
// states, and 600 + 10 + 1 = 611 draw list entries. The angle words are quarters of a 256-unit
// turn: 64, 128, 192 and 256.
TEST_F(ConstantsTest, StaticInitialiserStartValues) {
  // The constructor has set the state words again since; these it leaves.
  expectAll({
      {"cGame::screenWidth", 800},
      {"cGame::screenHeight", 480},
      {"cGame::framePeriod", 66},
      {"cGame::fixedOne", 256},
      {"cGame::angleUnitsPerTurn", 256},
      {"cGame::angleQuarter", 64},
      {"cGame::angleHalf", 128},
      {"cGame::angleThreeQuarters", 192},
      {"cGame::angleFull", 256},
      {"cGame::angleUnitsPerDegree", 182},
      {"cGame::inputBlockFrames", 2},
      {"cGame::slowMotion", 0},
      {"cGame::slowMotionPeriod", 4},
      {"cGame::scrollSpeed", 768},
      {"cGame::viewRect.length", 4},
      {"cGame::cameraRequest.length", 5},
      {"cGame::levelKinds.length", 9},
      {"cGame::levelKinds[2]", 2},
      {"cGame::levelKinds[3]", 4},
      {"cGame::levelKinds[8]", 1},
      {"cGame::level", 0},
      {"cGame::difficulty", 0},
      {"cGame::gameMode", 0},
      {"cGame::money", 0},
      {"cGame::levelStats.length", 6},
      {"cGame::arenaWave", 0},
      {"cGame::menuId", 0},
      {"cGame::menuCursor", 0},
      {"cGame::menus.length", 11},
      {"cGame::screenStates.length", 8},
      {"cGame::screenMenus.length", 8},
      {"cGame::screenCursors.length", 8},
      {"cGame::screenTop", -1},
      {"cGame::maxObjects", 600},
      {"cGame::actors.length", 600},
      {"cGame::drawLists.length", 611},  // the list, the cut-scene actors, the hero
      {"cGame::freeSlots.length", 600},
      {"cGame::freeSlotCount", 0},
      {"cGame::cutsceneActorMax", 10},
      {"cGame::cutsceneActors.length", 10},
      {"cGame::objectStates.length", 9600},
      {"cGame::objectStatus.length", 600},
      {"cGame::saveData.length", 512},
      {"cGame::sfxEnabled", 1},
      {"cGame::musicEnabled", 1},
      {"cGame::cutsceneSkippable", 1},
      {"cGame::savedOption", 1},
      {"cGame::fadeDone", 1},
      {"cGame::fadeDirection", -1},
      {"cGame::dialogueState.length", 2},
      {"cGame::stripWidth", 800},
      {"cGame::stripBuffer.length", 800 * 48},
      {"cGame::gradientHeight", 480},
      {"cGame::spriteIdsKeepData[1]", 47},
      {"cGame::cheatSequences.length", 5},
  });
  // The map turns the name into a word number and the store turns that number into the object, so
  // the string's text can be compared rather than a number.
  EXPECT_EQ(String::toNativeString(StaticClass::getInstance()->getObject<String>(
                gamewords::find("cGame::textEncoding")->word)),
            "UTF-8");
  javax_microedition_lcdui_Image* back = cGame::backBuffer;
  // Its size is read through the pointer next, so a missing buffer ends the test here.
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getWidth(), 800);
  EXPECT_EQ(back->getHeight(), 480);
  EXPECT_NE(static_cast<javax_microedition_lcdui_Graphics*>(cGame::backBufferGraphics), nullptr);
}

// Only the presence of an initialiser at each listed order is checked, not what it sets; orders
// left out of the list, such as 3 or 8, are not looked at.
TEST_F(ConstantsTest, TheGameRegistersItsInitialisersAtTheirOrders) {
  // The game's own, and the engine's that the game links in.
  for (int order : {2, 4, 5, 6, 7, 10, 13, 14, 15})
    EXPECT_NE(StaticClass::initializer(order), nullptr) << order;
}

// ---- the map of static words ---------------------------------------------------------------

TEST(ConstantsWordMap, RowsKeepToTheirRunsAndDeclareTheirReferences) {
  int count = 0;
  const gamewords::Word* words = gamewords::words(&count);
  // Maps each word number to the first row that took it, so that a clash can name both rows.
  std::map<int, std::string> taken;
  std::set<std::string_view> names;
  for (int i = 0; i < count; ++i) {
    const gamewords::Word& w = words[i];
    EXPECT_TRUE(names.insert(w.name).second) << "two rows named " << w.name;
    // Rows not owned by the game must sit on a reserved word or on word 0. They skip the remaining
    // checks and are not entered in taken, so two of them may name the same word.
    if (w.owner != gamewords::Owner::Game) {
      EXPECT_TRUE(gamewords::isReservedWord(w.word) || w.word == 0) << w.name;
      continue;
    }
    EXPECT_FALSE(gamewords::isReservedWord(w.word)) << w.name << " uses word " << w.word;
    const gamewords::Run* run = gamewords::runOf(w.word);
    // The run is dereferenced below; a word that lies in no run ends the test with the row's name.
    ASSERT_NE(run, nullptr) << w.name;
    // The class is the part before the first double colon: cGame::money gives cGame.
    const std::string_view cls = w.name.substr(0, w.name.find("::"));
    // A row has to lie in the run of its own class, with one exception: cActor rows may also lie
    // in the run of cActorBehaviours.
    EXPECT_TRUE(run->owner == cls || (cls == "cActor" && run->owner == "cActorBehaviours"))
        << w.name << " lies in the run of " << run->owner;
    // A long fills two neighbouring words, so one at word 40 also takes 41, and a row placed on 41
    // has to be reported.
    const int span = w.kind == gamewords::Kind::Long ? 2 : 1;
    for (int k = 0; k < span; ++k) {
      // When the word is already taken, emplace changes nothing and returns the earlier entry,
      // which supplies the other name for the message.
      const auto [it, fresh] = taken.emplace(w.word + k, std::string(w.name));
      EXPECT_TRUE(fresh) << w.name << " and " << it->second << " share word " << w.word + k;
    }
    // Checked in both directions: a reference row on an undeclared word fails, and so does a
    // number on a declared one.
    EXPECT_EQ(StaticClass::isDeclaredReferenceWord(w.word), w.kind == gamewords::Kind::Ref)
        << w.name;
  }
  int aliasCount = 0;
  const gamewords::Alias* aliases = gamewords::aliases(&aliasCount);
  for (int i = 0; i < aliasCount; ++i) EXPECT_NE(gamewords::find(aliases[i].alias), nullptr);
  // Compares row pointers, so the alias has to lead to the very same row and not to a second one
  // with equal contents.
  EXPECT_EQ(gamewords::find("cGame::frameGraphics"), gamewords::find("cGame::screenGraphics"));
  EXPECT_EQ(gamewords::find("cGame::nothing"), nullptr);
}

TEST(ConstantsWordMap, TheReferenceTableHoldsEveryDeclaredWord) {
  int declared = 0;
  for (int w = 0; w < StaticClass::kFieldWords; ++w)
    declared += StaticClass::isDeclaredReferenceWord(w);
  // The table has a fixed size, so each new reference word uses up one of its entries.
  EXPECT_LE(declared, StaticClass::kReferenceTableSize);

  // The budget, as figures in the test's output.
  int count = 0, runCount = 0;
  const gamewords::Word* words = gamewords::words(&count);
  const gamewords::Run* runs = gamewords::runs(&runCount);
  int used = 0, gameRefs = 0, available = 0;
  std::printf("static words, by run (used / size):\n");
  for (int r = 0; r < runCount; ++r) {
    int inRun = 0;
    for (int i = 0; i < count; ++i) {
      // Rows of other owners take nothing from the game's budget.
      if (words[i].owner != gamewords::Owner::Game) continue;
      const int span = words[i].kind == gamewords::Kind::Long ? 2 : 1;
      // A row is placed by its first word and a long then counts as two, so the figures are words
      // and not rows.
      if (words[i].word >= runs[r].first && words[i].word <= runs[r].last) inRun += span;
    }
    // Both ends belong to the run: 10-19 would be 10 words.
    const int size = runs[r].last - runs[r].first + 1;
    // The temporary string gives printf a terminated text and lives until the call has returned.
    std::printf("  %-20s %4d-%4d  %3d / %3d\n", std::string(runs[r].owner).c_str(), runs[r].first,
                runs[r].last, inRun, size);
    used += inRun;
    available += size;
  }
  for (int i = 0; i < count; ++i)
    gameRefs += words[i].owner == gamewords::Owner::Game && words[i].kind == gamewords::Kind::Ref;
  std::printf("game words: %d used of %d (%d free)\n", used, available, available - used);
  std::printf("reference table: %d of %d declared (%d by the game rows), %d free\n", declared,
              StaticClass::kReferenceTableSize, gameRefs,
              StaticClass::kReferenceTableSize - declared);
  // Comes to 881 words. The printed use and free figures fail nothing by themselves, but resizing,
  // adding or dropping a run so that the total moves fails here.
  EXPECT_EQ(available, 1176 - 1 - 280 - 2 - 12);
}

TEST_F(ConstantsTest, TheStartedStoreListsEveryReferenceWord) {
  int declared = 0;
  for (int w = 0; w < StaticClass::kFieldWords; ++w)
    declared += StaticClass::isDeclaredReferenceWord(w);
  // Compares counts only. It needs the fixture's started game, while the declared words can be
  // counted without one.
  EXPECT_EQ(StaticClass::getInstance()->referenceCount(), declared);
}

}  // namespace
}  // namespace gametest
