// The menus: the cursor's moves with the skip rules of each direction, the
// action of every item of every menu and of the confirmation box's answers,
// the erase of one difficulty, the quit; and the faults of the flow around
// them (the screen stack after the promotion screen's return, the credits
// cheat of the pause menu, the notice without a promotion screen, the
// records screen's missing arrows).
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/flow/VantoKM10.h"
#include "game/promo/PromoHub.h"
#include "runtime/core/Array.h"
#include "runtime/lang/String.h"
#include "tests/support/game/BootTestSupport.h"

namespace gametest {
namespace {

// A stop gets a value of its own in the same list as the sound ids, so one comparison checks both
// what was played and the order of plays and stops. It has to stay outside the range of real ids.
constexpr int32_t kStopAll = -1;

// The sounds of the events: the id of each play, kStopAll for a stop.
std::vector<int32_t> soundsOf(const std::vector<harness::Event>& events) {
  // Sound events of any other form are dropped here, so an expected list holds plays and full
  // stops only.
  std::vector<int32_t> out;
  for (const std::string& t : texts(events, {Kind::Sound})) {
    // The stop is matched as a whole text, the play only by its beginning, because the id follows
    // it. That beginning is 18 characters long with its space, which is where substr starts; stoi
    // then reads the leading number and ignores what comes after it.
    if (t == "SoundPlayer::stopAll")
      out.push_back(kStopAll);
    else if (t.rfind("SoundPlayer::play ", 0) == 0)
      out.push_back(std::stoi(t.substr(18)));
  }
  return out;
}

// Both helpers work on the record in memory. The offsets that the tests pass are absolute, and
// several are a base plus the difficulty or the level: byte 10 is base 9 for difficulty 1, byte 94
// is base 92 for level 2.
void setSave(int32_t offset, int32_t value) { cGame::setByte(cGame::saveData, offset, value); }
int32_t saveAt(int32_t offset) { return cGame::getByte(cGame::saveData, offset); }

// The text sets of a promotion file of one set.
ObjectArray* oneTextSet() {
  // One code makes one text set. The tests that open the promotion screen assign this array
  // themselves, next to the ready flag and the slots.
  ObjectArray* codes = ObjectArray::newArray(1);
  ObjectArray::set(codes, 0, String::fromCString("en"));
  return codes;
}

// Sets the flag and the slot count together, so that a case can switch the promotion item on or
// off in either direction, whatever the case before it left.
void promoReady(bool ready) {
  PromoHub::dataReady = ready;
  PromoHub::makeSlotsAvailable(ready ? 2 : 0);
}

// The menus' statics as a fresh start leaves them (the record fresh, sound
// on, no cheat, nothing on the screen stack).
void resetMenus() {
  // The record is cleared in place, so the array that the game holds stays the same object. Game
  // state, menu, cursor and pressed keys are not reset here; each test sets them afterwards.
  // Anything a case changes has to come after this call, or it is wiped.
  ByteArray* save = cGame::saveData;
  for (int32_t i = 0; i < save->length; ++i) ByteArray::set(save, i, 0);
  // The value -1 means an empty stack: the depth compared in the action cases is screenTop + 1.
  cGame::screenTop = -1;
  cGame::confirmBox = false;
  cGame::quitRequest = false;
  cGame::levelSelectMode = false;
  cGame::levelListCount = 0;
  // A start value other than 0, so that the cases which expect the list's top to return to 0
  // cannot pass by accident. The crawl offset of 9 further down serves the same purpose.
  cGame::levelListTop = 5;
  cGame::cheatUnlockAll = false;
  cGame::noSaveYet = true;
  cGame::musicEnabled = true;
  cGame::sfxEnabled = true;
  cGame::effectsOff = false;
  cGame::effectsOffAtStart = false;
  cGame::directLinkAvailable = false;
  cGame::savedOption = true;
  cGame::gameMode = 0;
  cGame::difficulty = 0;
  // No level is chosen. An action case that still expects -1 afterwards thereby checks that the
  // item started nothing.
  cGame::level = -1;
  cGame::storyCrawlOffset = 9;
  promoReady(false);
  PromoHub::dataReady = false;
}

// Puts (state, menu, cursor) screens on the stack, as the menus above them
// were entered.
struct Screen {
  // One entry of the screen stack. The cursor is the item the player went in through, and it is
  // what comes back when the entry is popped.
  int32_t state, menu, cursor;
};
// The list runs from the bottom of the stack to the top. pushScreen takes no arguments, so each
// screen is first made the current one and then pushed. The statics are therefore overwritten, and
// the caller has to set the screen under test after this call.
void stack(const std::vector<Screen>& screens) {
  for (const Screen& s : screens) {
    cGame::gameState = s.state;
    cGame::menuId = s.menu;
    cGame::menuCursor = s.cursor;
    cGame::pushScreen();
  }
}

using MenuCursor = GameTest;

// The suite is named after the alias, while the fixture behind it is GameTest; this lets several
// suites share one fixture. Each case makes a single moveMenuCursor call and checks the landing
// place and the sound.
TEST_F(MenuCursor, EachKeyMovesOverTheHiddenItemsInItsDirectionsOrder) {
  struct Case {
    const char* what;
    int32_t menu, cursor, key;
    std::function<void()> setup;
    // A negative value stands for a real count of 0, because 0 itself already means the menu's own
    // length.
    int32_t count;  // 0: the menu's length
    int32_t expected;
  };
  // Byte 9 is the progress byte of difficulty 0. With it zero, as after the reset, item 151 is
  // shown.
  auto progress = [] { setSave(9, 1); };  // hides 151
  // These three stand side by side at positions 3, 4 and 5 of the main menu, so a single press has
  // to cross all of them.
  auto hideRun = [] {                      // hides 35, 28 and 155
    setSave(9, 1);
    promoReady(false);
    cGame::directLinkAvailable = false;
  };
  // Positions are worked out on ten items, 0 to 9. Up from 1 reaches 0, finds 151 hidden and wraps
  // to 9; down from 9 wraps to 0, finds it hidden and goes on to 1. Going up, the run in the main
  // menu is met as 155, 28, 35, and going down as 35, 28, 155, so each direction needs its skips
  // in its own order; otherwise the cursor could rest on a hidden item.
  const Case cases[] = {
      {"up from 1 of the first-play menu over the hidden 151 wraps to quit", MENU_MAIN_FIRST, 1,
       GK_UP, progress, 0, 9},
      {"down from quit lands on 1 past the hidden 151", MENU_MAIN_FIRST, 9, GK_DOWN, progress, 0, 1},
      {"151 shown: up from 1 stops on it", MENU_MAIN_FIRST, 1, GK_2, {}, 0, 0},
      {"up from item 4 crosses 155, 28, 35 in one press", MENU_MAIN, 6, GK_UP, hideRun, 0, 2},
      {"down from item 3 crosses 35, 28, 155 in one press", MENU_MAIN, 2, GK_8, hideRun, 0, 6},
      {"only 28 shown: up from item 4 stops on it", MENU_MAIN, 6, GK_UP,
       [] {
         // With 28 shown, up from 6 skips only 155 at position 5 and stops at 4, in the middle of
         // the run.
         promoReady(true);
         cGame::directLinkAvailable = false;
       },
       0, 4},
      {"only 155 shown: down from item 3 crosses 35 and 28 to it", MENU_MAIN, 2, GK_DOWN,
       [] { cGame::directLinkAvailable = true; }, 0, 5},
      {"extra modes open (a level done): 35 is not skipped", MENU_MAIN, 2, GK_DOWN,
       [] { setSave(92, 1); }, 0, 3},
      {"nothing saved: down from 24 skips erase and wraps", MENU_OPTIONS, 1, GK_DOWN,
       [] { cGame::noSaveYet = true; }, 0, 0},
      {"nothing saved: up from music wraps past erase", MENU_OPTIONS, 0, GK_UP,
       [] { cGame::noSaveYet = true; }, 0, 1},
      {"a save: erase is reached", MENU_OPTIONS, 1, GK_DOWN, [] { cGame::noSaveYet = false; }, 0, 2},
      {"music off: the shop's music skipped down", MENU_SHOP, 1, GK_DOWN,
       [] { cGame::musicEnabled = false; }, 0, 3},
      {"music off: the shop's music skipped up", MENU_SHOP, 3, GK_UP,
       [] { cGame::musicEnabled = false; }, 0, 1},
      {"the level list wraps over its count", MENU_LEVEL_SELECT, 4, GK_DOWN, {}, 5, 0},
      {"the pause menu has no hidden items", MENU_PAUSE, 0, GK_UP, {}, 0, 5},
      {"no direction key: no move", MENU_MAIN_FIRST, 3, GK_FIRE, {}, 0, 3},
      {"a count of 0: no move", MENU_MAIN_FIRST, 3, GK_DOWN, {}, -1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetMenus();
    if (c.setup) c.setup();
    cGame::menuId = c.menu;
    cGame::menuCursor = c.cursor;
    // The key is put straight into the pressed state; no frame runs, so nothing but the call below
    // reacts to it.
    cGame::keysPressed = c.key;
    // The level list is the case that passes its own count, 5, since the number of levels listed
    // depends on progress. The value -1 is raised to 0 here, and the move must then leave the
    // cursor alone.
    const int32_t count = c.count == 0 ? cGame::menuItems(c.menu)->length : std::max(0, c.count);
    // Throws away whatever was recorded earlier, so that the sounds read below belong to this move
    // alone.
    h.takeEvents();
    cGame::moveMenuCursor(count);
    EXPECT_EQ(int32_t{cGame::menuCursor}, c.expected);
    // The move sound goes with a change of position: a key that leads nowhere has to stay silent.
    const bool moved = c.expected != c.cursor;
    EXPECT_EQ(soundsOf(h.takeEvents()), moved ? std::vector<int32_t>{SND_MENU_MOVE} : std::vector<int32_t>{});
  }
}

// ---- the items --------------------------------------------------------------------------

using MenuActions = GameTest;

// The situation after one handled key. The depth is the number of stacked screens, so 0 is an
// empty stack, and a level of -1 means that none was started.
struct Expect {
  int32_t state, menu, cursor, depth, mode, difficulty, level;
  std::vector<int32_t> sounds;
};

// A table test: each case sets up a screen, presses one key on one item and compares the whole
// menu state, so an unwanted side effect shows up as well as a missing one.
TEST_F(MenuActions, EveryItemOfEveryMenuLeadsWhereItShould) {
  const int32_t MM = GS_MAIN_MENU, PM = GS_PAUSE_MENU, LL = GS_LEVEL_LOADING;
  // The cursor of each of these screens rests on the item that leads deeper: 2 is the level choice
  // here, the shop in the extra modes and the options in the pause menu. A case that backs out
  // expects to find that 2 again.
  const Screen mainFirst{MM, MENU_MAIN_FIRST, 2};
  const Screen difficultyMenu{MM, MENU_DIFFICULTY, 0};
  const Screen extras{MM, MENU_EXTRAS, 2};
  const Screen pause{PM, MENU_PAUSE, 2};
  // The field below holds the stacked screens, bottom first. Setup runs after they are pushed, and
  // check, where there is one, runs last for whatever the common fields do not cover.
  struct Case {
    const char* what;
    int32_t state, menu, cursor, key;
    std::vector<Screen> below;
    std::function<void()> setup;
    Expect e;
    std::function<void()> check;
  };
  const std::vector<int32_t> confirm{SND_MENU_CONFIRM}, back{SND_MENU_BACK}, none{};
  // The order counts: the confirm sound is played first and the stop follows it. Starting from the
  // level list differs, with the stop alone.
  const std::vector<int32_t> confirmAndStop{SND_MENU_CONFIRM, kStopAll};
  // When a level starts from deeper menus, the expected menu and cursor are those of the bottom
  // screen and the depth is 0. A story level over {first menu at 2, difficulties at 0} thus ends
  // with the first menu, cursor 2, which shows that the whole stack was unwound.
  const std::vector<Case> cases = {
      // The main menus.
      {"151 first play", MM, MENU_MAIN_FIRST, 0, GK_FIRE, {}, {}, {LL, 0, 0, 0, 3, 0, 0, confirmAndStop}, {}},
      {"1 new game", MM, MENU_MAIN_FIRST, 1, GK_5, {}, {},
       {MM, MENU_DIFFICULTY, 0, 1, 0, 0, -1, confirm}, [] { EXPECT_FALSE(cGame::levelSelectMode); }},
      {"3 choose a level", MM, MENU_MAIN_FIRST, 2, GK_SOFT_LEFT, {}, {},
       {MM, MENU_DIFFICULTY, 0, 1, 0, 0, -1, confirm}, [] {
         // Items 1 and 3 open the same difficulty menu. This flag is the only thing that tells
         // them apart there, and it decides whether a difficulty lists its levels or starts a new
         // game.
         EXPECT_TRUE(cGame::levelSelectMode);
         EXPECT_EQ(int32_t{cGame::levelListTop}, 0);
       }},
      {"35 extra modes", MM, MENU_MAIN, 3, GK_FIRE, {}, {}, {MM, MENU_EXTRAS, 0, 1, 0, 0, -1, confirm}, {}},
      {"28 without the promotion screen", MM, MENU_MAIN, 4, GK_FIRE, {}, {},
       {MM, MENU_MAIN, 4, 0, 0, 0, -1, confirm}, {}},
      {"28 with the promotion screen", MM, MENU_MAIN, 4, GK_FIRE, {}, [] { promoReady(true); },
       {GS_PROMO, MENU_MAIN, 0, 1, 0, 0, -1, confirmAndStop}, [] {
         // Entering the promotion screen marks byte 0 of the record and gives up sprite 0, so the
         // menu sprites have to be loaded again on the way back.
         EXPECT_EQ(saveAt(0), 1);
         EXPECT_EQ(ObjectArray::get(cGame::sprites, 0), nullptr);
       }},
      {"155 the direct link", MM, MENU_MAIN, 5, GK_FIRE, {}, [] { cGame::directLinkAvailable = true; },
       {GS_PROMO_LINK, MENU_MAIN, 0, 1, 0, 0, -1, confirm}, [] { EXPECT_EQ(saveAt(1), 1); }},
      {"4 options", MM, MENU_MAIN, 6, GK_FIRE, {}, {}, {MM, MENU_OPTIONS, 0, 1, 0, 0, -1, confirm}, {}},
      {"6 help", MM, MENU_MAIN, 7, GK_FIRE, {}, {}, {MM, MENU_HELP, 0, 1, 0, 0, -1, confirm}, {}},
      {"7 credits", MM, MENU_MAIN, 8, GK_FIRE, {}, {}, {GS_CREDITS, MENU_MAIN, 0, 1, 0, 0, -1, confirm},
       [] { EXPECT_EQ(int32_t{cGame::creditsScrollY}, 415); }},
      {"8 quit asks", MM, MENU_MAIN, 9, GK_FIRE, {}, {}, {MM, MENU_MAIN, 9, 0, 0, 0, -1, confirm},
       [] { EXPECT_TRUE(cGame::confirmBox); }},
      {"2 continue the last difficulty", MM, MENU_MAIN, 0, GK_FIRE, {},
       [] {
         // Byte 3 holds the last difficulty, here 1, and the level to continue is read from byte 9
         // plus that difficulty, which is byte 10. Hence difficulty 1 and level 4 in the expected
         // result.
         setSave(3, 1);
         setSave(10, 4);
       },
       {LL, MENU_MAIN, 0, 0, 0, 1, 4, confirmAndStop}, {}},
      {"back in a main menu: nothing", MM, MENU_MAIN_FIRST, 3, GK_SOFT_RIGHT, {}, {},
       {MM, MENU_MAIN_FIRST, 3, 0, 0, 0, -1, none}, [] { EXPECT_EQ(int32_t{cGame::levelListTop}, 0); }},
      // The pause menu.
      {"12 resume", PM, MENU_PAUSE, 0, GK_FIRE, {}, {}, {GS_PLAY, MENU_PAUSE, 0, 0, 0, 0, -1, confirm}, {}},
      {"13 restart in the story", PM, MENU_PAUSE, 1, GK_FIRE, {}, {},
       {PM, MENU_RESTART, 0, 1, 0, 0, -1, confirm}, {}},
      {"13 restart in time trial asks", PM, MENU_PAUSE, 1, GK_FIRE, {}, [] { cGame::gameMode = 1; },
       {PM, MENU_PAUSE, 1, 0, 1, 0, -1, confirm}, [] { EXPECT_TRUE(cGame::confirmBox); }},
      {"4 the in-game options", PM, MENU_PAUSE, 2, GK_FIRE, {}, {},
       {PM, MENU_OPTIONS_INGAME, 0, 1, 0, 0, -1, confirm}, {}},
      {"6 help", PM, MENU_PAUSE, 3, GK_FIRE, {}, {}, {PM, MENU_HELP, 0, 1, 0, 0, -1, confirm}, {}},
      {"0 leave asks", PM, MENU_PAUSE, 4, GK_FIRE, {}, {}, {PM, MENU_PAUSE, 4, 0, 0, 0, -1, confirm},
       [] { EXPECT_TRUE(cGame::confirmBox); }},
      {"8 quit asks", PM, MENU_PAUSE, 5, GK_FIRE, {}, {}, {PM, MENU_PAUSE, 5, 0, 0, 0, -1, confirm},
       [] { EXPECT_TRUE(cGame::confirmBox); }},
      {"back resumes play", PM, MENU_PAUSE, 3, GK_SOFT_RIGHT, {}, {},
       {GS_PLAY, MENU_PAUSE, 3, 0, 0, 0, -1, back}, {}},
      // The level list.
      {"a story level", MM, MENU_LEVEL_SELECT, 3, GK_FIRE, {mainFirst, difficultyMenu}, {},
       {LL, MENU_MAIN_FIRST, 2, 0, 0, 0, 3, {kStopAll}}, {}},
      {"time trial: a level not done is locked", MM, MENU_LEVEL_SELECT, 2, GK_FIRE,
       {mainFirst, extras}, [] { cGame::gameMode = 1; }, {MM, MENU_LEVEL_SELECT, 2, 2, 1, 0, -1, none}, {}},
      {"time trial: a level done", MM, MENU_LEVEL_SELECT, 2, GK_FIRE, {mainFirst, extras},
       [] {
         // Time trial opens a level by its own mark, byte 92 plus the level: 94 is level 2. The
         // case before it picks the same row without the mark and gets neither a level nor a
         // sound.
         cGame::gameMode = 1;
         setSave(94, 1);
       },
       {LL, MENU_MAIN_FIRST, 2, 0, 1, 0, 2, {kStopAll}}, {}},
      {"time trial: every level with the cheat", MM, MENU_LEVEL_SELECT, 5, GK_FIRE, {mainFirst, extras},
       [] {
         // The record stays empty here, so it is the cheat alone that opens level 5.
         cGame::gameMode = 1;
         cGame::cheatUnlockAll = true;
       },
       {LL, MENU_MAIN_FIRST, 2, 0, 1, 0, 5, {kStopAll}}, {}},
      {"back from the level list", MM, MENU_LEVEL_SELECT, 4, GK_SOFT_RIGHT, {mainFirst, difficultyMenu},
       {}, {MM, MENU_DIFFICULTY, 0, 1, 0, 0, -1, back}, [] { EXPECT_EQ(int32_t{cGame::levelListTop}, 0); }},
      // The difficulties.
      {"30 in level-select mode", MM, MENU_DIFFICULTY, 0, GK_FIRE, {mainFirst},
       [] {
         // Byte 6 plus the difficulty holds how far the levels were reached. A 2 there lists
         // levels 0, 1 and 2, so the count is 3.
         cGame::levelSelectMode = true;
         setSave(6, 2);
       },
       {MM, MENU_LEVEL_SELECT, 0, 2, 0, 0, -1, confirm}, [] { EXPECT_EQ(int32_t{cGame::levelListCount}, 3); }},
      {"31 locked until difficulty 0 is done", MM, MENU_DIFFICULTY, 1, GK_FIRE, {mainFirst},
       [] { cGame::levelSelectMode = true; }, {MM, MENU_DIFFICULTY, 1, 1, 0, 1, -1, confirm}, {}},
      {"31 with the cheat lists all seven", MM, MENU_DIFFICULTY, 1, GK_FIRE, {mainFirst},
       [] {
         // Difficulty 1 is locked on an empty record, and with the cheat the count does not come
         // from the record: all seven are listed although its byte is 0. In the locked case the
         // difficulty is still set to 1, but the menu stays.
         cGame::levelSelectMode = true;
         cGame::cheatUnlockAll = true;
       },
       {MM, MENU_LEVEL_SELECT, 0, 2, 0, 1, -1, confirm}, [] { EXPECT_EQ(int32_t{cGame::levelListCount}, 7); }},
      {"32 locked until difficulty 1 is done", MM, MENU_DIFFICULTY, 2, GK_FIRE, {mainFirst},
       [] { setSave(4, 1); }, {MM, MENU_DIFFICULTY, 2, 1, 0, 2, -1, confirm}, {}},
      {"30 a new game without progress starts level 7", MM, MENU_DIFFICULTY, 0, GK_FIRE, {mainFirst}, {},
       {LL, MENU_MAIN_FIRST, 2, 0, 0, 0, 7, confirmAndStop},
       [] { EXPECT_EQ(int32_t{cGame::storyCrawlOffset}, 0); }},
      {"30 a new game over progress asks", MM, MENU_DIFFICULTY, 0, GK_FIRE, {mainFirst},
       [] { setSave(6, 2); }, {MM, MENU_DIFFICULTY, 0, 1, 0, 0, -1, confirm},
       [] { EXPECT_TRUE(cGame::confirmBox); }},
      {"back from the difficulties", MM, MENU_DIFFICULTY, 1, GK_SOFT_RIGHT, {mainFirst}, {},
       {MM, MENU_MAIN_FIRST, 2, 0, 0, 0, -1, back}, {}},
      // The options.
      {"149 music off", MM, MENU_OPTIONS, 0, GK_FIRE, {mainFirst}, {},
       {MM, MENU_OPTIONS, 0, 1, 0, 0, -1, {kStopAll}}, [] { EXPECT_FALSE(cGame::musicEnabled); }},
      {"149 music on plays the menu music", MM, MENU_OPTIONS, 0, GK_FIRE, {mainFirst},
       [] { cGame::musicEnabled = false; }, {MM, MENU_OPTIONS, 0, 1, 0, 0, -1, {SND_MENU_MUSIC}}, {}},
      {"24 sound effects off, in silence", MM, MENU_OPTIONS, 1, GK_FIRE, {mainFirst}, {},
       {MM, MENU_OPTIONS, 1, 1, 0, 0, -1, none}, [] { EXPECT_FALSE(cGame::sfxEnabled); }},
      {"24 sound effects on", MM, MENU_OPTIONS, 1, GK_FIRE, {mainFirst}, [] { cGame::sfxEnabled = false; },
       {MM, MENU_OPTIONS, 1, 1, 0, 0, -1, confirm}, {}},
      {"81 erase asks", MM, MENU_OPTIONS, 2, GK_FIRE, {mainFirst}, [] { cGame::noSaveYet = false; },
       {MM, MENU_OPTIONS, 2, 1, 0, 0, -1, confirm}, [] { EXPECT_TRUE(cGame::confirmBox); }},
      {"81 with nothing saved", MM, MENU_OPTIONS, 2, GK_FIRE, {mainFirst}, {},
       {MM, MENU_OPTIONS, 2, 1, 0, 0, -1, confirm}, [] { EXPECT_FALSE(cGame::confirmBox); }},
      {"back from the options: the main-menu choice, the cursor kept", MM, MENU_OPTIONS, 1,
       GK_SOFT_RIGHT, {{MM, MENU_MAIN_FIRST, 6}}, [] { setSave(9, 2); },
       {MM, MENU_MAIN, 6, 0, 0, 0, -1, back}, {}},
      {"149 on in the pause menu confirms with effects off", PM, MENU_OPTIONS_INGAME, 0, GK_FIRE,
       {pause},
       [] {
         // With effects off a confirm sound is still expected, as the answer to music being
         // switched on in the pause menu. In the main menu the menu music itself is that answer,
         // so its case expects only the music.
         cGame::musicEnabled = false;
         cGame::sfxEnabled = false;
       },
       {PM, MENU_OPTIONS_INGAME, 0, 1, 0, 0, -1, confirm}, {}},
      // Help.
      {"48 a help topic", MM, MENU_HELP, 1, GK_FIRE, {mainFirst}, {},
       {GS_HELP, MENU_HELP, 0, 2, 0, 0, -1, confirm}, [] { EXPECT_EQ(int32_t{cGame::helpTopic}, 1); }},
      // The extra modes.
      {"36 time trial", MM, MENU_EXTRAS, 0, GK_FIRE, {mainFirst}, [] { cGame::difficulty = 2; },
       {MM, MENU_LEVEL_SELECT, 0, 2, 1, 0, -1, confirm}, [] { EXPECT_EQ(int32_t{cGame::levelListCount}, 7); }},
      {"37 the arena locked", MM, MENU_EXTRAS, 1, GK_FIRE, {mainFirst}, {},
       {MM, MENU_EXTRAS, 1, 1, 2, 0, -1, confirm}, {}},
      {"37 the arena open", MM, MENU_EXTRAS, 1, GK_FIRE, {mainFirst},
       [] {
         // Byte 4 opens the arena, while in the difficulty menu the same byte still leaves item 32
         // locked. The wave starts at 3 so that its return to 0 is visible; the arena runs as
         // level 8.
         setSave(4, 1);
         cGame::arenaWave = 3;
       },
       {LL, MENU_MAIN_FIRST, 2, 0, 2, 0, 8, confirmAndStop}, [] { EXPECT_EQ(int32_t{cGame::arenaWave}, 0); }},
      {"94 the shop", MM, MENU_EXTRAS, 2, GK_FIRE, {mainFirst}, {}, {MM, MENU_SHOP, 0, 2, 0, 0, -1, confirm}, {}},
      // The shop's categories.
      {"96 costumes", MM, MENU_SHOP, 1, GK_FIRE, {mainFirst, extras}, {},
       {GS_SHOP_LOADING, 96, 0, 3, 0, 0, -1, confirm}, [] { EXPECT_EQ(int32_t{cGame::shopCategory}, 1); }},
      {"97 music with the music off", MM, MENU_SHOP, 2, GK_FIRE, {mainFirst, extras},
       [] { cGame::musicEnabled = false; }, {MM, MENU_SHOP, 2, 2, 0, 0, -1, confirm}, {}},
      {"97 music", MM, MENU_SHOP, 2, GK_FIRE, {mainFirst, extras}, {},
       {GS_SHOP_LOADING, 97, 0, 3, 0, 0, -1, confirm}, {}},
      {"back from the shop: the extra modes", MM, MENU_SHOP, 3, GK_SOFT_RIGHT, {mainFirst, extras}, {},
       {MM, MENU_EXTRAS, 2, 1, 0, 0, -1, back}, {}},
      // Restarts.
      {"146 asks", PM, MENU_RESTART, 0, GK_FIRE, {pause}, {}, {PM, MENU_RESTART, 0, 1, 0, 0, -1, confirm},
       [] { EXPECT_TRUE(cGame::confirmBox); }},
      {"147 asks", PM, MENU_RESTART, 1, GK_FIRE, {pause}, {}, {PM, MENU_RESTART, 1, 1, 0, 0, -1, confirm},
       [] { EXPECT_TRUE(cGame::confirmBox); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetMenus();
    // The order matters: the reset empties the stack, the pushes overwrite state, menu and cursor,
    // and only then is the screen under test put in place.
    stack(c.below);
    if (c.setup) c.setup();
    cGame::gameState = c.state;
    cGame::menuId = c.menu;
    cGame::menuCursor = c.cursor;
    cGame::keysPressed = c.key;
    h.takeEvents();
    // One call handles one press. No frame runs in between, so a case sees the state directly
    // after the action, before a loading state can move on.
    cGame::handleMenuInput(c.menu);
    EXPECT_EQ(int32_t{cGame::gameState}, c.e.state);
    EXPECT_EQ(int32_t{cGame::menuId}, c.e.menu);
    EXPECT_EQ(int32_t{cGame::menuCursor}, c.e.cursor);
    EXPECT_EQ(int32_t{cGame::screenTop} + 1, c.e.depth);
    EXPECT_EQ(int32_t{cGame::gameMode}, c.e.mode);
    EXPECT_EQ(int32_t{cGame::difficulty}, c.e.difficulty);
    EXPECT_EQ(int32_t{cGame::level}, c.e.level);
    EXPECT_EQ(soundsOf(h.takeEvents()), c.e.sounds);
    if (c.check) c.check();
  }
}

// Each item is written over the first entry of the help menu and then chosen like any other, so
// the dispatch is tested through the normal route.
TEST_F(MenuActions, TheItemsOfNoMenuStillAct) {
  // 5, 88, 99, 145 and 148 stand in no menu's table; put in one, they act.
  struct Case {
    int32_t item;
    std::function<void()> check;
  };
  const Case cases[] = {
      {5, [] { EXPECT_EQ(int32_t{cGame::gameState}, GS_MAIN_MENU); }},
      {88,
       [] {
         // The option starts as true and flips to false, and byte 2 of the record takes the
         // opposite value, 1. This item is also expected to save at once, which the loop checks
         // separately.
         EXPECT_FALSE(cGame::savedOption);
         EXPECT_EQ(saveAt(2), 1);
       }},
      {99,
       [] {
         EXPECT_EQ(int32_t{cGame::gameState}, GS_SHOP_LOADING);
         // The loop leaves one screen on the stack, so the top is at 0 and opening the shop's
         // loading pushes it to 1. Item 148 goes the other way and empties the stack.
         EXPECT_EQ(int32_t{cGame::screenTop}, 1);
       }},
      {145, [] { EXPECT_TRUE(cGame::effectsOff); }},
      {148,
       [] {
         EXPECT_EQ(int32_t{cGame::screenTop}, -1);
         EXPECT_EQ(int32_t{cGame::menuId}, MENU_MAIN_FIRST);
       }},
  };
  IntArray* help = cGame::menuItems(MENU_HELP);
  // The table belongs to the game and is edited in place, so the original entry is kept and put
  // back at the end; tests that run later would otherwise find the wrong item in the help menu.
  const int32_t kept = IntArray::get(help, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    resetMenus();
    stack({{GS_MAIN_MENU, MENU_MAIN_FIRST, 6}});
    IntArray::set(help, 0, c.item);
    cGame::gameState = GS_MAIN_MENU;
    cGame::menuId = MENU_HELP;
    cGame::menuCursor = 0;
    cGame::keysPressed = GK_FIRE;
    h.takeEvents();
    cGame::handleMenuInput(MENU_HELP);
    c.check();
    if (c.item == 88) EXPECT_EQ(texts(h.takeEvents(), {Kind::Save}).size(), 1u);
  }
  IntArray::set(help, 0, kept);
}

// While the box is open it takes the key first. Fire and '5', which choose items elsewhere, must
// change nothing, so that a repeated press cannot confirm by mistake.
TEST_F(MenuActions, TheBoxAnswersOnlyToTheSoftKeys) {
  struct Case {
    const char* what;
    int32_t state, menu, cursor, key;
    bool quitRequest;
    // Whether the box is still open after the key; it stays open for any key that is no answer.
    bool boxAfter;
    std::vector<int32_t> sounds;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"no closes the box and the quit request", GS_MAIN_MENU, MENU_MAIN, 9, GK_SOFT_RIGHT, true, false,
       {SND_MENU_BACK}, [] { EXPECT_FALSE(cGame::quitRequest); }},
      {"fire is no answer", GS_MAIN_MENU, MENU_MAIN, 9, GK_FIRE, false, true, {}, {}},
      {"'5' is no answer", GS_MAIN_MENU, MENU_MAIN, 9, GK_5, false, true, {}, {}},
      {"yes on leave: the level reset, the main menu", GS_PAUSE_MENU, MENU_PAUSE, 4, GK_SOFT_LEFT, false,
       false, {SND_MENU_CONFIRM, kStopAll, SND_MENU_MUSIC},
       [] {
         // Leaving needs the level reset as well as the change of state, which is why the objects
         // are checked too.
         EXPECT_EQ(int32_t{cGame::gameState}, GS_MAIN_MENU);
         EXPECT_EQ(cGame::levelObjects, nullptr);
       }},
      {"yes on erase: the record erased but bytes 0-1, the cursor on 24", GS_MAIN_MENU, MENU_OPTIONS, 2,
       GK_SOFT_LEFT, false, false, {SND_MENU_CONFIRM},
       [] {
         // After the erase nothing is saved and the erase item becomes hidden. A cursor left at 2
         // would rest on an item that cannot be reached, so it moves up to 1.
         EXPECT_EQ(int32_t{cGame::menuCursor}, 1);
         EXPECT_EQ(saveAt(0), 1);
         EXPECT_EQ(saveAt(1), 1);
         EXPECT_EQ(saveAt(9), 0);
         EXPECT_TRUE(cGame::noSaveYet);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetMenus();
    // Bytes 0 and 1, set by the promotion screen and the direct link, have to survive the erase.
    // Byte 9 stands for the progress that must go.
    setSave(0, 1);
    setSave(1, 1);
    setSave(9, 3);
    cGame::noSaveYet = false;
    // A small placeholder array, there only so that the level reset has something to clear;
    // without it the null check would prove nothing.
    cGame::levelObjects = ByteArray::newArray(4);
    cGame::gameState = c.state;
    cGame::menuId = c.menu;
    cGame::menuCursor = c.cursor;
    // The box is opened directly. It keeps no note of what it asks: the menu and the cursor say
    // what a yes will do, or the quit request when that is set.
    cGame::confirmBox = true;
    cGame::quitRequest = c.quitRequest;
    cGame::keysPressed = c.key;
    h.takeEvents();
    cGame::handleMenuInput(c.menu);
    EXPECT_EQ(bool{cGame::confirmBox}, c.boxAfter);
    EXPECT_EQ(soundsOf(h.takeEvents()), c.sounds);
    if (c.check) c.check();
  }
}

// The main menu to return to is chosen from the record again and not taken from the stack. The
// stacked screen is the one with progress, but the erase has cleared byte 9, so the first-play
// menu appears; only the cursor, 6, comes from the stack.
TEST_F(MenuActions, ErasingTheMenuThenBackingOutShowsTheFirstPlayMenu) {
  resetMenus();
  setSave(9, 2);
  cGame::noSaveYet = false;
  stack({{GS_MAIN_MENU, MENU_MAIN, 6}});
  cGame::gameState = GS_MAIN_MENU;
  cGame::menuId = MENU_OPTIONS;
  cGame::menuCursor = 2;
  cGame::confirmBox = true;
  cGame::keysPressed = GK_SOFT_LEFT;
  cGame::handleMenuInput(MENU_OPTIONS);
  EXPECT_EQ(int32_t{cGame::menuCursor}, 1);
  // The first key has answered the box, so a second one is needed to leave the options.
  cGame::keysPressed = GK_SOFT_RIGHT;
  cGame::handleMenuInput(MENU_OPTIONS);
  EXPECT_EQ(int32_t{cGame::menuId}, MENU_MAIN_FIRST);
  EXPECT_EQ(int32_t{cGame::menuCursor}, 6);
}

TEST_F(MenuActions, ANewGameOverProgressErasesOnlyItsDifficulty) {
  resetMenus();
  // A record with every byte set, so that an erase of the wrong byte shows.
  std::vector<uint8_t> before(512);
  // The values run from 1 to 5 and are never 0, so any erased byte differs from its old value, and
  // neighbouring bytes differ from each other.
  for (int32_t i = 0; i < 512; ++i) before[i] = static_cast<uint8_t>(1 + i % 5);
  for (int32_t i = 0; i < 512; ++i) setSave(i, before[i]);
  stack({{GS_MAIN_MENU, MENU_MAIN, 1}});
  cGame::gameState = GS_MAIN_MENU;
  cGame::menuId = MENU_DIFFICULTY;
  cGame::menuCursor = 1;
  cGame::difficulty = 1;
  // Stands for a new game chosen on difficulty 1 whose question is already on screen; the yes both
  // erases and starts.
  cGame::confirmBox = true;
  cGame::keysPressed = GK_SOFT_LEFT;
  h.takeEvents();
  cGame::handleMenuInput(MENU_DIFFICULTY);
  std::vector<uint8_t> expected = before;
  const int32_t d = 1;
  // For difficulty 1 these are bytes 7, 10 and 13, one from each group of three.
  for (int32_t b : {6 + d, 9 + d, 12 + d}) expected[b] = 0;
  for (int32_t l = 0; l < 7; ++l) {
    // Seven bytes to a difficulty, one per level: for difficulty 1 they are 22 to 28.
    expected[15 + 7 * d + l] = 0;
    // Two bytes per level: for difficulty 1 the pairs fill 141 to 154. With the three single bytes
    // and the seven above, 24 bytes change in all.
    expected[127 + 2 * (7 * d + l)] = 0;
    expected[128 + 2 * (7 * d + l)] = 0;
  }
  std::vector<uint8_t> after(512);
  for (int32_t i = 0; i < 512; ++i) after[i] = static_cast<uint8_t>(saveAt(i));
  // Comparing the whole record catches a missed byte as well as one erased too many, such as the
  // done marks from byte 92 on, which have to stay.
  EXPECT_EQ(after, expected);
  EXPECT_EQ(int32_t{cGame::gameState}, GS_LEVEL_LOADING);
  EXPECT_EQ(int32_t{cGame::level}, 7);
  EXPECT_EQ(int32_t{cGame::screenTop}, -1);
  const auto saves = texts(h.takeEvents(), {Kind::Save});
  ASSERT_EQ(saves.size(), 1u);
  // rfind with position 0 tests only the beginning of the text, so whatever the event says after
  // it does not matter.
  EXPECT_EQ(saves[0].rfind("cGame::saveOrLoad 1", 0), 0u);
}

using MenuQuit = BootTest;

// Both ways of asking to quit must end alike: one save, the application destroyed and the exit
// state reached.
TEST_F(MenuQuit, QuitAsksThenSavesAndEnds) {
  struct Case {
    const char* what;
    // One press of up from the first item wraps to the last, which is quit.
    int32_t cursorUps;  // presses of up from the first item
    bool quitRequest;
  };
  const Case cases[] = {{"the quit item", 1, false}, {"the touch quit button over another item", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The application has ended after a case, so each one boots afresh.
    startDemo();
    bootToMainMenu();
    for (int i = 0; i < c.cursorUps; ++i) pressAndRun(Key::Up);
    if (c.quitRequest) {
      cGame::confirmBox = true;
      // The cursor stays on the first item here. The request has to win over it, or the yes would
      // be taken as an answer for that item.
      cGame::quitRequest = true;
    } else {
      pressAndRun(Key::Fire);
      ASSERT_TRUE(cGame::confirmBox);
    }
    h.takeEvents();
    h.press(Key::SoftLeft);
    // The quit may need more than one frame. The loop stops as soon as frame() returns false.
    for (int i = 0; i < 2 && h.frame(); ++i) {
    }
    const auto events = h.takeEvents();
    const auto lifecycle = texts(events, {Kind::Lifecycle});
    // Both events have to be present; their order is not checked.
    EXPECT_NE(std::find(lifecycle.begin(), lifecycle.end(), "VantoKM10::destroyApp"), lifecycle.end());
    EXPECT_NE(std::find(lifecycle.begin(), lifecycle.end(), "notifyDestroyed"), lifecycle.end());
    EXPECT_EQ(texts(events, {Kind::Save}).size(), 1u);
    EXPECT_EQ(int32_t{cGame::gameState}, GS_EXIT);
  }
}

// ---- the faults around the menus ---------------------------------------------------------------

using MenuFaults = BootTest;

// Each trip pushes the main menu when it opens the promotion screen. If the return left that entry
// behind, the top would climb from -1 to 8 over nine trips, so it is checked after each one.
TEST_F(MenuFaults, NinePromotionRoundTripsLeaveTheOptionsOpen) {
  startDemo();
  bootToMainMenu();
  // Flag, slots and text set are given by hand, so the item leads to the promotion screen whatever
  // the demo data offers.
  PromoHub::dataReady = true;
  PromoHub::makeSlotsAvailable(2);
  PromoHub::textSetCodes = oneTextSet();
  for (int trip = 0; trip < 9; ++trip) {
    SCOPED_TRACE(trip);
    // Down from Play to More games (151, 1, 3, 35 hidden? 35 is, so 28 is
    // three presses down), then fire.
    cGame::menuCursor = 4;
    pressAndRun(Key::Fire);
    // An ASSERT, because the steps after it make sense only on this screen; on failure the test
    // ends here.
    ASSERT_EQ(int32_t{cGame::gameState}, GS_PROMO);
    // The promotion screen loads and is left by back; the menus load again
    // and the menu comes without the title.
    for (int i = 0; i < 20 && PromoHub::screenState != PromoHub::kStateBrowsing; ++i) frames(1);
    ASSERT_EQ(int32_t{PromoHub::screenState}, PromoHub::kStateBrowsing);
    pressAndRun(Key::SoftRight);
    for (int i = 0; i < 210 && cGame::gameState != GS_MAIN_MENU; ++i) frames(1);
    ASSERT_EQ(int32_t{cGame::gameState}, GS_MAIN_MENU);
    EXPECT_EQ(int32_t{cGame::screenTop}, -1);
  }
  // Position 6 is the options. With the stack empty beforehand, opening them brings the top to
  // exactly 0.
  cGame::menuCursor = 6;
  pressAndRun(Key::Fire);
  EXPECT_EQ(int32_t{cGame::menuId}, MENU_OPTIONS);
  EXPECT_EQ(int32_t{cGame::screenTop}, 0);
}

TEST_F(MenuFaults, TheMainMenuByStateChangeEmptiesTheStack) {
  startDemo();
  bootToMainMenu();
  // The credits left by the skip cheat: item 7 pushed, then the credits
  // leave by a state change.
  cGame::menuCursor = 8;
  pressAndRun(Key::Fire);
  ASSERT_EQ(int32_t{cGame::gameState}, GS_CREDITS);
  ASSERT_EQ(int32_t{cGame::screenTop}, 0);
  // A direct state change pops nothing by itself, so entering the main menu has to clear the entry
  // that the credits item pushed.
  cGame::setGameState(GS_MAIN_MENU);
  EXPECT_EQ(int32_t{cGame::screenTop}, -1);
}

// The cheat leads from a paused level to the credits and on to the main menu without passing the
// usual leave item, so the level has to be given up on this path too.
TEST_F(MenuFaults, ThePauseMenusCreditsCheatResetsTheLevelFirst) {
  startDemo();
  std::string why;
  ASSERT_TRUE(harness::startLevel(0, &why)) << why;
  // Waits for the loading screen to reach its 89th frame, after which fire is pressed to go into
  // play.
  for (int i = 0; i < 100 && !(cGame::gameState == GS_LEVEL_LOADING && cGame::stateFrames >= 89); ++i)
    frames(1);
  h.press(Key::Fire);
  frames(2);
  ASSERT_EQ(int32_t{cGame::gameState}, GS_PLAY);
  // Makes sure that a level with actors really exists; otherwise the null checks at the end would
  // pass without a reset.
  ASSERT_GT(int32_t{cGame::actorCount}, 0);
  cGame::setGameState(GS_PAUSE_MENU);
  frames(1);
  h.takeEvents();
  // Cheat 4: 2, 8, 4, 6, one a frame.
  for (Key k : {Key::K2, Key::K8, Key::K4, Key::K6}) pressAndRun(k);
  EXPECT_TRUE(cGame::cheatSkipCredits);
  EXPECT_EQ(cGame::levelObjects, nullptr);
  EXPECT_EQ(cGame::player, nullptr);
  // The credits ran once, skipped at once by the cheat: without the
  // promotion screen they end in the main menu.
  EXPECT_EQ(int32_t{cGame::gameState}, GS_MAIN_MENU);
}

// Sprite 0 has to be gone when the loading begins and back when the main menu returns, or the next
// level would start without it.
TEST_F(MenuFaults, TheNoticeWithoutThePromotionScreenLoadsTheMenuSpritesAgain) {
  startDemo();
  bootToMainMenu();
  // Shows that the sprite was there before the notice, so the null found later is the work of the
  // change of screen.
  ASSERT_NE(cGame::getSprite(0), nullptr);
  PromoHub::dataReady = false;  // the demo's promotion file offers no page
  cGame::setGameState(GS_NOTICE);
  frames(1);
  pressAndRun(Key::SoftLeft);
  EXPECT_EQ(int32_t{cGame::gameState}, GS_MENU_LOADING);
  EXPECT_EQ(cGame::getSprite(0), nullptr);
  // As many as 210 frames are allowed for the menu to load; the loop leaves early once it is
  // there.
  for (int i = 0; i < 210 && cGame::gameState != GS_MAIN_MENU; ++i) frames(1);
  EXPECT_EQ(int32_t{cGame::gameState}, GS_MAIN_MENU);
  ASSERT_NE(cGame::getSprite(0), nullptr);  // the hero's sprite is back for the next level
  EXPECT_GT(cGame::getSprite(0)->sprite->getFrameCount(), 0);
}

// The counterpart of the test above: with a page on offer the same key opens the promotion screen,
// and byte 0 of the record is marked just as by the menu item. One slot is enough.
TEST_F(MenuFaults, TheNoticeWithThePromotionScreenOpensIt) {
  startDemo();
  bootToMainMenu();
  PromoHub::dataReady = true;
  PromoHub::makeSlotsAvailable(1);
  PromoHub::textSetCodes = oneTextSet();
  cGame::setGameState(GS_NOTICE);
  frames(1);
  h.takeEvents();
  pressAndRun(Key::SoftLeft);
  EXPECT_EQ(int32_t{cGame::gameState}, GS_PROMO);
  EXPECT_EQ(saveAt(0), 1);
  EXPECT_TRUE(PromoHub::isOpen);
}

TEST_F(MenuFaults, TheRecordsScreenDrawsNoArrowOfAMissingAnimation) {
  startDemo();
  bootToMainMenu();
  // A HUD sprite of fewer animations than the records screen's arrows.
  cGame::hudSprite = static_cast<cSprite*>(cGame::hudSprite2);
  ASSERT_EQ(cGame::hudSprite->getAFrameCount(15), 0);
  // Gives the back key at the end a screen to return to.
  stack({{GS_MAIN_MENU, MENU_MAIN_FIRST, 0}});
  cGame::gameState = GS_SUBMENU;
  // Three frames are drawn but one message is expected, so the missing animation is reported once
  // and not on each frame.
  std::vector<std::string> log = rt::logLinesOf([&] { frames(3); });
  int lines = 0;
  // The comparison is evaluated before the addition, so each matching message adds 1 and the
  // others add 0.
  for (const std::string& l : log) lines += l.find("HUD animation 15 has no frames") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(int32_t{cGame::gameState}, GS_SUBMENU);
  // The pages turn both ways with wraps; back pops to the menu.
  cGame::recordsPage = 0;
  pressAndRun(Key::Left);
  // Going left from page 0 gives 4, so there are five pages; going right from 4 returns to 0.
  EXPECT_EQ(int32_t{cGame::recordsPage}, 4);
  pressAndRun(Key::Right);
  EXPECT_EQ(int32_t{cGame::recordsPage}, 0);
  pressAndRun(Key::SoftRight);
  EXPECT_EQ(int32_t{cGame::gameState}, GS_MAIN_MENU);
}

}  // namespace
}  // namespace gametest

namespace gametest {
namespace {

using MenuLevels = BootTest;

// Every level a menu starts (the level list's rows 0-6, the new game's 7,
// the arena's 8) is in the demo data and loads into play.
TEST_F(MenuLevels, EveryLevelTheMenusStartLoadsIntoPlay) {
  for (int32_t level = 0; level < cGame::kLevelCount; ++level) {
    SCOPED_TRACE(level);
    const std::string pack = "level" + std::to_string(level) + ".pack";
    // Checked before loading, so a level absent from the demo data is named directly and does not
    // show up as a load that failed. The const_cast is needed because pack() is not a const
    // method.
    ASSERT_TRUE(const_cast<kit::DemoSet&>(demoSet()).pack(pack)) << pack << " is not in the demo data";
    startDemo();
    std::string why;
    ASSERT_TRUE(harness::startLevel(level, &why)) << why;
    // Ends when the state changes, when 89 frames have passed, or after 120 turns at the latest.
    for (int i = 0; i < 120 && cGame::gameState == GS_LEVEL_LOADING && cGame::stateFrames < 89; ++i)
      frames(1);
    EXPECT_FALSE(cGame::levelLoadFailed);
    // The loading screen has to be still waiting: play begins with the press below, not by itself.
    ASSERT_EQ(int32_t{cGame::gameState}, GS_LEVEL_LOADING);
    h.press(Key::Fire);
    frames(2);
    EXPECT_EQ(int32_t{cGame::gameState}, GS_PLAY);
    EXPECT_NE(cGame::player, nullptr);
  }
}

}  // namespace
}  // namespace gametest

namespace gametest {
namespace {

using MenuRestarts = BootTest;

// The restart answers on a level in play: from the start (146, and 13 in
// time trial, which asks at once) or from the checkpoint (147); each ends in
// play with the screen stack empty.
TEST_F(MenuRestarts, YesRestartsTheLevelAndLeavesTheStackEmpty) {
  struct Case {
    const char* what;
    int32_t mode;
    // Position 0 restarts from the beginning and 1 from the checkpoint.
    int32_t restartItemCursor;  // in the restart menu; -1: the box opens on item 13
    int32_t restartsCounted;    // cGame::levelStats[1] afterwards
  };
  // Only the restart from the checkpoint is counted, so it alone expects 1; starting over leaves
  // the count at 0.
  const Case cases[] = {
      {"146 from the start", 0, 0, 0},
      {"147 from the checkpoint", 0, 1, 1},
      {"13 in time trial", 1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startDemo();
    std::string why;
    ASSERT_TRUE(harness::startLevel(0, &why)) << why;
    for (int i = 0; i < 120 && cGame::stateFrames < 89; ++i) frames(1);
    h.press(Key::Fire);
    frames(2);
    ASSERT_EQ(int32_t{cGame::gameState}, GS_PLAY);
    // The mode is changed once play has begun, so all three cases load the same level and differ
    // only in what the pause menu does with item 13.
    cGame::gameMode = c.mode;
    cGame::setGameState(GS_PAUSE_MENU);
    // Calls the handler directly, without a frame. The menu is read at each call, so the next
    // input goes to whichever menu the last one opened.
    auto input = [](int32_t cursor, int32_t key) {
      cGame::menuCursor = cursor;
      cGame::keysPressed = key;
      cGame::handleMenuInput(cGame::menuId);
    };
    input(1, GK_FIRE);  // item 13
    // In the story item 13 opens the restart menu first; in time trial the box is already open and
    // this step falls away.
    if (c.restartItemCursor >= 0) {
      ASSERT_EQ(int32_t{cGame::menuId}, MENU_RESTART);
      input(c.restartItemCursor, GK_FIRE);
    }
    ASSERT_TRUE(cGame::confirmBox);
    // The cursor is handed back unchanged, because the yes acts on the item beneath it.
    input(cGame::menuCursor, GK_SOFT_LEFT);
    // Play has to be reached within the same call, since no frame runs between the answer and this
    // check.
    EXPECT_EQ(int32_t{cGame::gameState}, GS_PLAY);
    EXPECT_EQ(int32_t{cGame::screenTop}, -1);
    EXPECT_EQ(IntArray::get(cGame::levelStats, 1), c.restartsCounted);
    EXPECT_NE(cGame::player, nullptr);
  }
}

}  // namespace
}  // namespace gametest

namespace gametest {
namespace {

using MenuLoadFailure = BootTest;

// A level that did not load leaves its box over the main menu; the answer
// closes it and does not act on the item under the cursor.
TEST_F(MenuLoadFailure, TheBoxOfALevelThatDidNotLoadTakesTheNextAnswer) {
  startDemo();
  bootToMainMenu();
  // The flag is set by hand in place of a real failed load, since the test is about the box and
  // its answer.
  cGame::levelLoadFailed = true;
  frames(1);
  // A fingerprint of the picture with the box drawn. After the answer one more frame is drawn
  // before comparing, so the new picture is the one measured.
  const uint64_t withBox = h.viewHash();
  pressAndRun(Key::Fire);
  EXPECT_FALSE(cGame::levelLoadFailed);
  EXPECT_EQ(int32_t{cGame::gameState}, GS_MAIN_MENU);
  frames(1);
  EXPECT_NE(h.viewHash(), withBox);
  // The next press acts again: Play starts level 0.
  pressAndRun(Key::Fire);
  EXPECT_EQ(int32_t{cGame::gameState}, GS_LEVEL_LOADING);
}

}  // namespace
}  // namespace gametest
