// The state machine: setGameState's entry actions and common steps, the
// screen stack, level loading's entry, the screen fade and the darkened menu
// backdrop.
#include <gtest/gtest.h>

#include <functional>

#include "game/flow/cGame.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Array.h"
#include "tests/support/game/GameTestSupport.h"

namespace gametest {
namespace {

using GameStateTest = GameTest;
using Image = javax_microedition_lcdui_Image;

// Zeroes the first 512 save bytes before it writes the given {index, value} pairs, so a case
// starts from a record it states in full and inherits nothing from the case before. Values are
// narrowed to signed bytes: -20 stays -20.
void saveBytes(std::initializer_list<std::pair<int32_t, int32_t>> bytes) {
  for (int32_t i = 0; i < 512; ++i) ByteArray::set(cGame::saveData, i, 0);
  for (const auto& [i, v] : bytes) ByteArray::set(cGame::saveData, i, static_cast<int8_t>(v));
}

// One static to look up by its text name through get(), and the number it must hold. A cleared
// reference is expected as 0, as with the title logo after level loading.
struct Expected {
  const char* name;
  int64_t value;
};

// All rows run one after another on the same fixture. The loop resets only a few statics before
// each row; whatever else a row depends on has to come from its own setup.
TEST_F(GameStateTest, EntryActions) {
  struct Case {
    const char* what;
    // The from state is written straight into gameState, so its own entry actions do not run; the
    // to state goes through setGameState.
    int32_t from, to;
    std::function<void()> setup;
    // Compared as a whole list: an empty one demands that the change makes no recorded call at
    // all.
    std::vector<std::string> calls;  // stand-in and sound calls, in order
    // Only the named statics are checked, so an empty list still leaves the common checks at the
    // end of the loop.
    std::vector<Expected> after;     // statics after the change
  };
  const std::function<void()> none = [] {};
  const std::vector<Case> cases = {
      {"main menu from the title keeps the music: the continue menu",
       GS_TITLE,
       GS_MAIN_MENU,
       [] {
         // Byte 3 holds the last difficulty, and the rows here fit a per-difficulty count at index
         // 9 plus that value. Here 9 + 1 = 10 holds 4, a record that can be continued, so the menu
         // is MENU_MAIN.
         saveBytes({{3, 1}, {10, 4}});
       },
       {},
       {{"cGame::menuId", MENU_MAIN}, {"cGame::menuCursor", 0}}},
      {"main menu from the results starts the menu music",
       GS_LEVEL_RESULTS,
       GS_MAIN_MENU,
       [] {
         // Byte 3 is left at 0, so the count that matters is at 9 + 0 = 9.
         saveBytes({{9, 2}});
       },
       {"SoundPlayer::stopAll", "SoundPlayer::play 0 1 started DummyPlayer"},
       {{"cGame::menuId", MENU_MAIN}, {"cGame::menuCursor", 0}}},
      {"main menu with every level of the difficulty played",
       GS_MAIN_MENU,
       GS_MAIN_MENU,
       [] {
         // Difficulty 2 puts the count at 9 + 2 = 11. With 7 there nothing is left to continue,
         // and the other main menu opens with its cursor on 1.
         saveBytes({{3, 2}, {11, 7}, {9, 7}});
       },
       {},
       {{"cGame::menuId", MENU_MAIN_FIRST}, {"cGame::menuCursor", 1}}},
      {"main menu on an empty record",
       GS_BOOT,
       GS_MAIN_MENU,
       [] { saveBytes({}); },
       {"SoundPlayer::stopAll", "SoundPlayer::play 0 1 started DummyPlayer"},
       {{"cGame::menuId", MENU_MAIN_FIRST}, {"cGame::menuCursor", 0}}},
      {"main menu with difficulty 0 done",
       GS_CREDITS,
       GS_MAIN_MENU,
       [] {
         // Byte 4 alone moves the cursor to 1; the empty record of the row before leaves it on 0.
         saveBytes({{4, 1}});
       },
       {},
       {{"cGame::menuId", MENU_MAIN_FIRST}, {"cGame::menuCursor", 1}}},
      {"main menu with the music off",
       GS_PLAY,
       GS_MAIN_MENU,
       [] {
         saveBytes({});
         // The loop switches the music on before each setup, so this lasts for one row. The old
         // sound is still stopped; only the play call drops out.
         cGame::musicEnabled = false;
       },
       {"SoundPlayer::stopAll"},
       {}},
      {"main menu with a last difficulty far outside the levels reads 0 there",
       GS_SHOP,
       GS_MAIN_MENU,
       [] {
         // 9 + -20 = -11 lies before the record. The count then reads as 0, so the menu is
         // MENU_MAIN_FIRST even though byte 9 holds 3.
         saveBytes({{3, -20}, {9, 3}});
       },
       {"SoundPlayer::stopAll", "SoundPlayer::play 0 1 started DummyPlayer"},
       {{"cGame::menuId", MENU_MAIN_FIRST}, {"cGame::menuCursor", 1}}},
      {"credits", GS_MAIN_MENU, GS_CREDITS, none, {}, {{"cGame::creditsScrollY", 415}}},
      {"credits again", GS_MAIN_MENU, GS_CREDITS_ALT, none, {}, {{"cGame::creditsScrollY", 415}}},
      {"promotion screen: the visit is saved, noSaveYet kept",
       GS_MAIN_MENU,
       GS_PROMO,
       [] {
         // Byte 0 starts at 0, so the 1 expected afterwards must have been written by the state
         // change.
         saveBytes({});
         cGame::noSaveYet = true;
       },
       {"SoundPlayer::stopAll"},
       {{"cGame::saveData[0]", 1}, {"cGame::noSaveYet", 1}}},
      {"play after level loading resumes the music of an auto-scroll level",
       GS_LEVEL_LOADING,
       GS_PLAY,
       [] { cGame::level = 2; },
       {"SoundPlayer::play 12 1 started DummyPlayer"},
       {{"cGame::stateFrames", 0}, {"cGame::freezeAnimations", 0}}},
      {"play after the pause menu goes on counting",
       GS_PAUSE_MENU,
       GS_PLAY,
       [] { cGame::savedStateFrames = 77; },
       {},
       {{"cGame::stateFrames", 77}}},
      {"play after the pause menu in the arena starts again",
       GS_PAUSE_MENU,
       GS_PLAY,
       [] {
         // The same saved count as in the row before. Only the game mode differs, so the expected
         // 0 shows that the arena ignores the saved count.
         cGame::savedStateFrames = 77;
         cGame::gameMode = GAME_MODE_ARENA;
       },
       {},
       {{"cGame::stateFrames", 0}}},
      {"level loading empties the level's records",
       GS_MAIN_MENU,
       GS_LEVEL_LOADING,
       [] {
         // High indexes are marked in these three arrays, so clearing only their beginnings would
         // not pass.
         ByteArray::set(cGame::objectStates, 9599, 5);
         ByteArray::set(cGame::objectStatus, 599, 5);
         ByteArray::set(cGame::checkpointRemoved, 599, 5);
         ByteArray::set(cActorStatics::checkpoint, 1, 5);
         // Slot 2 is marked like slot 1 but must keep its 5: clearing the checkpoint's id is
         // enough, and the rest of the record stays.
         ByteArray::set(cActorStatics::checkpoint, 2, 5);
         cGame::titleLogo = Image::createImage(4, 4);
         cGame::menuBackground = Image::createImage(4, 4);
         IntArray::set(cGame::levelStats, 0, 7);
         // Slot 5 does not restart at zero like slot 0: the 2 put here must become 31.
         IntArray::set(cGame::levelStats, 5, 2);
       },
       {"SoundPlayer::stopAll"},
       {{"cGame::levelStats[0]", 0},  // the level's counters start again
        {"cGame::levelStats[5]", 31},
        {"cGame::objectStates[9599]", 0},
        {"cGame::objectStatus[599]", 0},
        {"cGame::checkpointRemoved[599]", 0},
        {"cActor::checkpoint[1]", 0},  // the id: no checkpoint reached
        {"cActor::checkpoint[2]", 5},
        {"cGame::titleLogo", 0},
        {"cGame::menuBackground", 0}}},
      {"level failed",
       GS_PLAY,
       GS_LEVEL_FAILED,
       none,
       {"SoundPlayer::stopAll", "SoundPlayer::play 13 1 started DummyPlayer"},
       {{"cGame::freezeAnimations", 1}}},
      {"level failed too",
       GS_PLAY,
       GS_LEVEL_FAILED_ALT,
       none,
       {"SoundPlayer::stopAll", "SoundPlayer::play 13 1 started DummyPlayer"},
       {{"cGame::freezeAnimations", 1}}},
      {"pause menu keeps play's frame count and paints the world",
       GS_PLAY,
       GS_PAUSE_MENU,
       [] { cGame::stateFrames = 42; },
       {"SoundPlayer::stopAll"},
       {{"cGame::savedStateFrames", 42}, {"cGame::menuId", MENU_PAUSE}, {"cGame::stateFrames", 0}}},
      {"results",
       GS_PLAY,
       GS_LEVEL_RESULTS,
       [] { cGame::level = 3; },
       {"SoundPlayer::stopAll", "SoundPlayer::play 14 1 started DummyPlayer"},
       {}},
      {"results of the last level have no jingle",
       GS_PLAY,
       GS_LEVEL_RESULTS,
       [] { cGame::level = 7; },
       {"SoundPlayer::stopAll"},
       {}},
      {"dialogue",
       GS_PLAY,
       GS_DIALOGUE,
       [] {
         // Both slots start nonzero, so the expected zeros can only come from entering the
         // dialogue.
         IntArray::set(cGame::dialogueState, 0, 3);
         IntArray::set(cGame::dialogueState, 1, 4);
       },
       {},
       {{"cGame::dialogueState[0]", 0},
        {"cGame::dialogueState[1]", 0},
        {"cGame::freezeAnimations", 1}}},
      {"dialogue after level loading resumes the music of an auto-scroll level",
       GS_LEVEL_LOADING,
       GS_DIALOGUE,
       [] { cGame::level = 5; },
       {"SoundPlayer::play 12 1 started DummyPlayer"},
       {}},
      {"interstitial",
       GS_PLAY,
       GS_INTERSTITIAL,
       [] { cGame::levelObjects = ByteArray::newArray(4); },
       {"SoundPlayer::stopAll", "SoundPlayer::play 0 1 started DummyPlayer"},
       {{"cGame::levelObjects", 0},  // the level is torn down
        {"cGame::fadeFrames", 10},
        {"cGame::fadeDone", 0},
        {"cGame::fadeDirection", 0},
        {"cGame::fadeFrame", 0},
        {"cGame::creditsScrollY", 415}}},
      {"a state without entry actions", GS_TITLE, GS_SOUND_QUESTION, none, {}, {}},
  };
  // The order in the loop matters: defaults first, then the row's setup, which may override them,
  // then the held input, and last the state change under test.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cGame::gameState = c.from;
    cGame::musicEnabled = true;
    cGame::gameMode = 0;
    cGame::level = 0;
    // A nonzero count, so a row that expects 0 or 77 frames cannot pass on a value left alone.
    cGame::stateFrames = 9;
    cGame::hudVisible = false;  // the world's paint: the touch controls alone
    c.setup();
    // A held key and a hero input are put in place before the change, so that there is something
    // for it to clear.
    h.keyDown(Key::Fire);
    cActorStatics::heroInput = 3;
    // The recorder covers just the state change; calls made by the setup or the key press do not
    // count.
    EXPECT_EQ(callsOf([&] { cGame::setGameState(c.to); }), c.calls);
    for (const Expected& e : c.after) EXPECT_EQ(get(e.name), e.value) << e.name;
    EXPECT_EQ(get("cGame::gameState"), c.to);
    EXPECT_EQ(get("cGame::prevGameState"), c.from);
    // The OR of the three is 0 only if each is 0, so one check covers the keys down, the keys held
    // and the hero's input.
    EXPECT_EQ(get("cGame::keysDown") | get("cGame::keysHeld") | get("cActor::heroInput"), 0);
    // Releases the key so that the next row's press is a new one.
    h.keyUp(Key::Fire);
  }
}

TEST_F(GameStateTest, TheChangeIsRecordedAndItsFirstFrameCountsOne) {
  cGame::setGameState(GS_TITLE);
  // The record names both ends of the change by number and name; the fixture starts in GS_BOOT,
  // state 0.
  EXPECT_EQ(take({Kind::State}), std::vector<std::string>{"setGameState 0 GS_BOOT -> 16 GS_TITLE"});
  frames(1);
  EXPECT_EQ(get("cGame::stateFrames"), 1);
  // The same state again starts it again.
  cGame::setGameState(GS_TITLE);
  // A change to the current state is not skipped: the count falls from 1 back to 0, and the
  // previous state becomes GS_TITLE itself.
  EXPECT_EQ(get("cGame::stateFrames"), 0);
  EXPECT_EQ(get("cGame::prevGameState"), GS_TITLE);
}

// Two screens are pushed and popped in reverse order. Each entry keeps the state, the menu id and
// the cursor, so all three get different values before each push.
TEST_F(GameStateTest, ScreenStack) {
  cGame::gameState = GS_MAIN_MENU;
  cGame::menuId = MENU_MAIN;
  cGame::menuCursor = 4;
  cGame::pushScreen();
  // The push stores cursor 4 and then zeroes the live one, so the next screen starts at its top
  // entry.
  EXPECT_EQ(get("cGame::menuCursor"), 0);
  cGame::gameState = GS_HELP;
  cGame::menuId = MENU_HELP;
  cGame::menuCursor = 1;
  cGame::pushScreen();
  cGame::gameState = GS_CREDITS;
  // A nonzero count, to show that the pop restarts it instead of leaving it.
  cGame::stateFrames = 30;
  cGame::popScreen();
  EXPECT_EQ(get("cGame::gameState"), GS_HELP);
  EXPECT_EQ(get("cGame::menuId"), MENU_HELP);
  EXPECT_EQ(get("cGame::menuCursor"), 1);
  EXPECT_EQ(get("cGame::stateFrames"), 0);
  cGame::popScreen();
  EXPECT_EQ(get("cGame::gameState"), GS_MAIN_MENU);
  EXPECT_EQ(get("cGame::menuId"), MENU_MAIN);
  EXPECT_EQ(get("cGame::menuCursor"), 4);
  // The index of the top entry, so -1 means an empty stack.
  EXPECT_EQ(get("cGame::screenTop"), -1);
  // Only the two pops appear, since the test assigns gameState directly. They are recorded as
  // popScreen, not as setGameState.
  EXPECT_EQ(take({Kind::State}),
            (std::vector<std::string>{"popScreen 6 GS_CREDITS -> 5 GS_HELP",
                                      "popScreen 5 GS_HELP -> 2 GS_MAIN_MENU"}));
}

TEST_F(GameStateTest, ANinthPushIsRefusedAndAnEmptyPopGoesToTheMainMenu) {
  const auto pushLog = rt::logLinesOf([&] {
    for (int32_t i = 0; i < 9; ++i) {
      // Each push gets its own number, 100 to 108, so the pops below can tell which entries were
      // kept. The ninth, 108, is the one refused.
      cGame::gameState = 100 + i;
      cGame::menuCursor = 3;
      cGame::pushScreen();
      // The cursor is zeroed even by the push that is refused.
      EXPECT_EQ(get("cGame::menuCursor"), 0);
    }
  });
  // Eight entries occupy indexes 0 to 7.
  EXPECT_EQ(get("cGame::screenTop"), 7);
  ASSERT_EQ(pushLog.size(), 1u);
  EXPECT_EQ(pushLog[0],
            "cGame::pushScreen: the screen stack is full (8 screens); state 108 is not kept");
  // The pops return 107 down to 100, so the refused push has not overwritten the top entry.
  for (int32_t i = 7; i >= 0; --i) {
    cGame::popScreen();
    EXPECT_EQ(get("cGame::gameState"), 100 + i);
  }
  cGame::gameState = GS_HELP;
  const auto popLog = rt::logLinesOf([] { cGame::popScreen(); });
  EXPECT_EQ(get("cGame::gameState"), GS_MAIN_MENU);
  EXPECT_EQ(get("cGame::screenTop"), -1);
  // Only the first line is fixed; going back to the main menu may log more.
  ASSERT_FALSE(popLog.empty());
  EXPECT_EQ(popLog[0], "cGame::popScreen: the screen stack is empty; back to the main menu");
}

TEST_F(GameStateTest, StartingALevelDropsTheMenuImages) {
  cGame::titleLogo = Image::createImage(4, 4);
  cGame::menuBackground = Image::createImage(4, 4);
  const auto calls = callsOf([] { cGame::startLevelLoading(5); });
  EXPECT_EQ(get("cGame::level"), 5);
  EXPECT_EQ(get("cGame::gameState"), GS_LEVEL_LOADING);
  // The sum is 0 when both image references have been dropped.
  EXPECT_EQ(get("cGame::titleLogo") + get("cGame::menuBackground"), 0);
  EXPECT_EQ(calls.front(), "SoundPlayer::stopAll");
}

// The fade level: the top byte of cGame::fadeColor.
int32_t fadeLevel() {
  // The shift is done unsigned: a level of 128 or more sets the sign bit, and a signed shift would
  // give -1 where 255 is meant.
  return static_cast<int32_t>(static_cast<uint32_t>(int32_t{cGame::fadeColor}) >> 24);
}

TEST_F(GameStateTest, ScreenFade) {
  struct Case {
    const char* what;
    int32_t frames, direction;
    int steps;
    // Each step moves by 255 / 10 = 25 in whole numbers. Ten steps cover 250, leaving 5 or
    // reaching 250, and the eleventh is held at the end value, 0 or 255.
    std::vector<int32_t> levels;  // after each step
    bool done;
  };
  const Case cases[] = {
      {"toward clear over 10 frames: 11 steps",
       10,
       1,
       11,
       {230, 205, 180, 155, 130, 105, 80, 55, 30, 5, 0},
       true},
      {"toward opaque keeps stepping and never reports done",
       10,
       0,
       12,
       {25, 50, 75, 100, 125, 150, 175, 200, 225, 250, 255, 255},
       false},
      {"toward clear of no length jumps to its end", 0, 1, 1, {0}, true},
      {"toward opaque of a negative length jumps to its end", -3, 0, 2, {255, 255}, false},
      {"another direction leaves the level", 10, 2, 2, {0x12, 0x12}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cGame::fadeFrames = c.frames;
    cGame::fadeDirection = c.direction;
    cGame::fadeFrame = 0;
    cGame::fadeDone = false;
    // Starts at level 0x12, which an unknown direction must leave alone, with a distinct colour in
    // the low 24 bits that no step may touch.
    cGame::fadeColor = 0x12ABCDEF;
    std::vector<int32_t> levels;
    for (int i = 0; i < c.steps; ++i) {
      cGame::stepFade();
      levels.push_back(fadeLevel());
      EXPECT_EQ(cGame::fadeColor & 0xFFFFFF, 0xABCDEF);
    }
    EXPECT_EQ(levels, c.levels);
    EXPECT_EQ(bool{cGame::fadeDone}, c.done);
    if (c.done) {
      // Finishing sets the frame counter back to 0; in the unfinished rows it has counted every
      // step, even when the level did not move.
      EXPECT_EQ(get("cGame::fadeFrame"), 0);
      // Done: nothing more.
      cGame::stepFade();
      EXPECT_EQ(fadeLevel(), 0);
    } else {
      EXPECT_EQ(get("cGame::fadeFrame"), c.steps);
    }
  }
}

TEST_F(GameStateTest, AFadeOfNoLengthIsLoggedOnce) {
  const auto lines = rt::logLinesOf([] {
    // The fade is set up anew each round, so all three calls jump to the end; the exact match
    // below allows the message just once.
    for (int i = 0; i < 3; ++i) {
      cGame::fadeFrames = 0;
      cGame::fadeDirection = 1;
      cGame::fadeFrame = 0;
      cGame::fadeDone = false;
      cGame::stepFade();
    }
  });
  EXPECT_EQ(lines,
            std::vector<std::string>{"cGame::stepFade: a fade of 0 frames jumps to its end"});
}

TEST_F(GameStateTest, TheBackdropIsDarkenedOnceAndDrawn) {
  // No backdrop yet: it is built (blank on this data root, which has no UI
  // pack) and drawn darkened.
  cGame::drawDimmedBackdrop();
  EXPECT_NE(cGame::menuBackground, nullptr);
  EXPECT_TRUE(cGame::backdropDimmed);
  // A white image stands in for the backdrop so that darkening can be measured. The flag is
  // cleared along with it, because a set flag would leave the new image undarkened.
  Image* backdrop = Image::createImage(800, 480);
  javax_microedition_lcdui_Graphics* g = backdrop->getGraphics();
  g->setColor(0xFFFFFF);
  g->fillRect(0, 0, 800, 480);
  cGame::menuBackground = backdrop;
  cGame::backdropDimmed = false;
  // Reads one pixel and drops its alpha, leaving plain RGB to compare.
  auto pixel = [](Image* image, int x, int y) {
    IntArray* px = IntArray::newArray(1);
    image->getRGB(px, 0, 1, x, y, 1, 1);
    return IntArray::get(px, 0) & 0xFFFFFF;
  };
  EXPECT_TRUE(callsOf([] { cGame::drawDimmedBackdrop(); }).empty());
  const int32_t dimmed = pixel(backdrop, 10, 10);
  EXPECT_LT(dimmed & 0xFF, 0x80) << std::hex << dimmed;
  // The opposite corner has the same colour, so the darkening covers the whole image.
  EXPECT_EQ(pixel(backdrop, 799, 479), dimmed);
  EXPECT_TRUE(cGame::backdropDimmed);
  EXPECT_EQ(pixel(cGame::backBuffer, 400, 240), dimmed);
  // Later frames reuse it as it is.
  cGame::drawDimmedBackdrop();
  // Darkening the image again would make this pixel darker still; an equal value shows that the
  // flag prevented it.
  EXPECT_EQ(pixel(backdrop, 10, 10), dimmed);
}

}  // namespace
}  // namespace gametest
