// The menus' model and their painting: the item table and its labels, the
// confirmation box, the soft keys and the title screen's banner.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/resources/TextPack.h"
#include "engine/sprite/ASprite.h"
#include "engine/sprite/SpriteLoading.h"
#include "engine/sprite/cSprite.h"
#include "game/flow/CTouch.h"
#include "game/flow/GameConstants.h"
#include "game/flow/cGame.h"
#include "game/promo/PromoHub.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Array.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "tests/support/game/MenuPaintSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using MenuPaintTest = GameTest;

// Menu items are text ids, so the table fixes both the order of the choices and their labels: item
// 1 of the pause menu is 13, and its label is text 13. A title of -1 means that the menu has none.
TEST_F(MenuPaintTest, TheMenuTableAndItsLabels) {
  struct Case {
    int32_t menu;
    std::vector<int32_t> items;
    int32_t title;
  } cases[] = {
      {MENU_MAIN_FIRST, {151, 1, 3, 35, 28, 155, 4, 6, 7, 8}, 0},
      {MENU_PAUSE, {12, 13, 4, 6, 0, 8}, -1},
      {MENU_LEVEL_SELECT, {10}, 3},
      {MENU_MAIN, {2, 1, 3, 35, 28, 155, 4, 6, 7, 8}, 0},
      {MENU_DIFFICULTY, {30, 31, 32}, 80},
      {MENU_OPTIONS, {149, 24, 81}, 4},
      {MENU_OPTIONS_INGAME, {149, 24}, -1},
      {MENU_HELP, {47, 48}, 6},
      {MENU_EXTRAS, {36, 37, 94}, 35},
      {MENU_SHOP, {95, 96, 97, 98}, 94},
      {MENU_RESTART, {146, 147}, -1},
  };
  for (const Case& c : cases) {
    IntArray* items = cGame::menuItems(c.menu);
    ASSERT_NE(items, nullptr) << c.menu;
    // An assertion, not an expectation, because the loop below indexes c.items with the table's
    // length.
    ASSERT_EQ(items->length, static_cast<int32_t>(c.items.size())) << c.menu;
    for (int32_t i = 0; i < items->length; ++i) {
      EXPECT_EQ(IntArray::get(items, i), c.items[i]) << c.menu << " " << i;
      // The label is the engine's cached String of the item's text.
      EXPECT_EQ(cGame::getMenuItemText(c.menu, i), TextPack::getString(c.items[i]));
    }
    EXPECT_EQ(IntArray::get(cGame::menuTitles, c.menu), c.title) << c.menu;
  }
  // Outside the table: no label.
  for (const auto& [menu, index] : {std::pair{-1, 0}, {11, 0}, {MENU_PAUSE, 6}, {MENU_PAUSE, -1}})
    EXPECT_EQ(cGame::getMenuItemText(menu, index), nullptr) << menu << " " << index;
}

// A button is recognised by the colour of the pixel one in from its corner, compared with
// frameColour for the expected frame. Frame 2 is the button at rest and frame 3 the pressed one.
TEST_F(MenuPainting, TheSoftKeysDrawTheirButtonsAndLabelsAndRememberThem) {
  constexpr uint32_t kKeys = 0x10;
  struct Case {
    const char* what;
    int32_t right, left;  // text ids; -1 none (null), -2 the hidden label
    bool bars, overConfirm, confirmOpen, centred;
    uint32_t pressed;        // touch zones held
    // Texts 19 and 89 are the select labels. Outside the centred mode drawSoftKeys stores the
    // hidden label in place of either, and draws no button unless the zone is pressed.
    bool storedLeftHidden;   // cGame::leftSoftLabel is constant string 1
    int32_t leftButton, rightButton;  // frame at the corner (or centred) place, -1 none
    bool leftText, rightText;
    bool drawn;
  } cases[] = {
      {"back and yes with bars", 18, 15, true, false, false, false, 0, false, 2, 2, true, true, true},
      {"the select label is stored hidden and not shown", 18, 89, false, false, false, false, 0, true, -1, 2, false, true, true},
      {"the other select label too", 18, 19, false, false, false, false, 0, true, -1, 2, false, true, true},
      {"the hidden select label's zone pressed shows the pressed button", 18, 89, false, false, false, false, 1u << 14, true, 3, 2, false, true, true},
      {"the right zone pressed", 18, 15, false, false, false, false, 1u << 15, false, 2, 3, true, true, true},
      {"no labels", -1, -2, false, false, false, false, 0, true, -1, -1, false, false, true},
      {"the centred mode shows the select label", 18, 89, false, false, false, true, 0, true, 2, 2, true, true, true},
      {"under an open confirmation box: nothing", 18, 15, true, false, true, false, 0, false, -1, -1, false, false, false},
      {"over it when asked", 16, 15, true, true, true, false, 0, false, 2, 2, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    // The open box blocks the soft keys unless overConfirm is passed, so the last two rows differ
    // in that argument and in what gets painted.
    cGame::confirmBox = c.confirmOpen;
    CTouch::centredSoftKeys = c.centred;
    // Bit 14 is the left key's touch zone and bit 15 the right one's.
    touchtest::setZoneStates(c.pressed, c.pressed);
    // Both labels are cleared for each row, so that a label left by the row before cannot pass for
    // one stored by this call.
    cGame::leftSoftLabel = nullptr;
    cGame::rightSoftLabel = nullptr;
    auto label = [](int32_t id) { return id == -1 ? nullptr : id == -2 ? hidden() : text(id); };
    String* right = label(c.right);
    String* left = label(c.left);
    cGame::drawSoftKeys(right, left, c.bars, c.overConfirm);
    // A blocked call must leave no trace at all: no pixel is painted and the stored label stays
    // null. The place checks below do not apply then.
    if (!c.drawn) {
      EXPECT_EQ(static_cast<String*>(cGame::leftSoftLabel), nullptr);
      EXPECT_FALSE(inked(0, 0, 800, 480));
      continue;
    }
    EXPECT_EQ(static_cast<String*>(cGame::rightSoftLabel), right);
    EXPECT_EQ(static_cast<String*>(cGame::leftSoftLabel), c.storedLeftHidden ? hidden() : left);
    // Normally the keys stand in the bottom corners, at x 0 and x 620. In the centred mode they
    // are stacked at x 312, the left key at y 211 above the right one at y 276.
    const int32_t lx = c.centred ? 312 : 0, ly = c.centred ? 211 : 425;
    const int32_t rx = c.centred ? 312 : 620, ry = c.centred ? 276 : 425;
    if (c.leftButton >= 0) EXPECT_EQ(at(lx + 1, ly + 1), frameColour(c.leftButton, kKeys));
    else EXPECT_EQ(at(lx + 1, ly + 1), 0u);
    if (c.rightButton >= 0) EXPECT_EQ(at(rx + 1, ry + 1), frameColour(c.rightButton, kKeys));
    else EXPECT_EQ(at(rx + 1, ry + 1), 0u);
    if (!c.centred) {
      // The windows lie inside the buttons but away from their corners, so ink there comes from
      // the label and not from the button that was checked above.
      EXPECT_EQ(inked(30, 440, 150, 470), c.leftText);
      EXPECT_EQ(inked(650, 440, 770, 470), c.rightText);
    } else {
      EXPECT_TRUE(inked(330, 225, 470, 250));
      EXPECT_TRUE(inked(330, 288, 470, 312));
    }
  }
}

// drawSoftKeys compares pointers. Code that wants the select label hidden has to pass the String
// that TextPack hands out; an equal copy is stored and shown like other labels.
TEST_F(MenuPainting, TheSelectLabelIsRecognisedByIdentityNotByItsCharacters) {
  String* copy = String::fromCString("Select");
  ASSERT_TRUE(copy->equals(text(19)));
  cGame::drawSoftKeys(text(18), copy, false, false);
  EXPECT_EQ(static_cast<String*>(cGame::leftSoftLabel), copy);
  EXPECT_TRUE(inked(30, 440, 150, 470)) << "an equal String of its own is shown";
}

// The question depends on the item under the cursor, not on the cursor alone: cursor 1 gives 27 in
// the pause menu, where the item is 13, but 156 in the restart menu, where it is 147.
TEST_F(MenuPainting, TheConfirmationQuestionFollowsTheItemUnderTheCursor) {
  struct Case {
    int32_t menu, cursor, question;
  } cases[] = {
      {MENU_RESTART, 1, 156},     // 147: from the checkpoint
      {MENU_PAUSE, 1, 27},        // 13: restart
      {MENU_RESTART, 0, 27},      // 146
      {MENU_OPTIONS, 2, 45},      // 81: erase the save
      {MENU_DIFFICULTY, 2, 153},  // 32 = cursor + 30
      {MENU_MAIN, 9, 14},         // quit
      {MENU_PAUSE, 4, 14},        // 0: to the main menu
      {MENU_MAIN, 20, 14},        // past the menu: the touch quit request
  };
  for (const Case& c : cases) {
    cGame::menuId = c.menu;
    // Cursor 20 lies beyond the main menu's ten items. The function must answer with question 14
    // there instead of reading past the item array.
    cGame::menuCursor = c.cursor;
    EXPECT_EQ(cGame::confirmQuestionText(), c.question) << c.menu << " " << c.cursor;
  }
}

TEST_F(MenuPainting, TheConfirmationBoxIsFramedAndItsSoftKeysShowOverIt) {
  cGame::menuId = MENU_MAIN;
  cGame::menuCursor = 9;
  // With this flag set, drawSoftKeys paints nothing unless told to go over the box. The stored
  // labels below therefore show that drawConfirmBox asks for that.
  cGame::confirmBox = true;
  cGame::drawConfirmBox();
  EXPECT_EQ(at(20, 210), 0xFFFFFFu) << "the outline";
  // The outline covers x 20 to 779 and y 210 to 269, both ends included, which makes the box 760
  // by 60 pixels.
  EXPECT_EQ(at(779, 269), 0xFFFFFFu);
  EXPECT_EQ(at(780, 270), 0u) << "the clip ends the box";
  EXPECT_TRUE(inked(300, 225, 500, 255)) << "the question";
  EXPECT_EQ(static_cast<String*>(cGame::leftSoftLabel), text(15));
  EXPECT_EQ(static_cast<String*>(cGame::rightSoftLabel), text(16));
  // The band covers y 415 to 479, the bottom of the 480-pixel screen. Whatever paints next starts
  // with this clip and has to set its own to reach the rest.
  EXPECT_EQ(cGame::graphics->getClipY(), 415) << "the clip is left on the soft keys' band";
  EXPECT_EQ(cGame::graphics->getClipHeight(), 65);
}

TEST_F(MenuPainting, TheBannerRampsFromTheCentreAndItsPointerFollowsTheLabel) {
  cGame::menuId = MENU_MAIN;
  cGame::menuCursor = 1;  // "New game"
  cGame::iconAnimFrame = 0;
  cGame::drawItemBanner(333);
  // Both samples lie on the band, one at the middle of the 800-pixel screen and one 250 pixels to
  // its right. Only the red channel is compared.
  const uint32_t centre = at(400, 333), edge = at(650, 333);
  EXPECT_GT((centre >> 16) & 0xFF, (edge >> 16) & 0xFF) << "the band fades towards its ends";
  EXPECT_EQ(at(140, 333), 0u) << "nothing beyond x 146";
  EXPECT_EQ(at(660, 333), 0u);
  // The pointer: animation 26's next frame, left of the label's half width.
  EXPECT_EQ(cGame::iconAnimFrame, 1);
  const int32_t w = SpriteLoading::getStringWidth(text(1));
  // The label is centred on x 400 and the pointer stands 8 pixels left of its left edge. For a
  // label 80 wide that is 400 - 40 - 8 = 352.
  const int32_t x = 400 - w / 2 - 2 * 4;
  // The marker sprite has two frames per animation, so the second frame of animation 26 is frame
  // 53. The pointer is painted 100 pixels above the y passed in.
  EXPECT_EQ(at(x + 1, 233 + 1), frameColour(26 * 2 + 1, 0x18));
  cGame::drawItemBanner(333);
  EXPECT_EQ(cGame::iconAnimFrame, 0) << "the frame wraps at the animation's end";
}

// The rows of the full layout: y0 = 240 - 32n + 51 with n the painted row
// count, moved down 10 for each promotion item offered; left-out items take
// no row and the rest close up.
TEST_F(MenuPainting, TheMainMenuRowsStandWhereTheRowCountPutsThem) {
  constexpr uint32_t kKeys = 0x10;
  struct Case {
    const char* what;
    int32_t menu;
    bool promo, directLink, progress;
    // The cursor counts the items of the menu table, including those left out. With progress, item
    // 151 is missing, so cursor 1 highlights painted row 0.
    int32_t cursor;
    std::vector<int32_t> rows;  // y of each painted row
    int32_t highlighted;        // the row that has the highlighted box
  } cases[] = {
      {"fresh, no promotion: 151 1 3 35", MENU_MAIN_FIRST, false, false, false, 0, {99, 163, 227, 291}, 0},
      {"with the promotion and the direct link", MENU_MAIN_FIRST, true, true, false, 1,
       {87, 151, 215, 279, 343, 407}, 1},
      {"the direct link alone", MENU_MAIN_FIRST, false, true, false, 2, {109, 173, 237, 301, 365}, 2},
      {"progress leaves 151 out: no re-centring", MENU_MAIN_FIRST, false, false, true, 1, {99, 163, 227}, 0},
      {"the continue menu", MENU_MAIN, false, false, true, 3, {99, 163, 227, 291}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    // The save data is zeroed for each row and then only byte 9 is set, which is the progress that
    // takes item 151 out of the first main menu.
    for (int32_t i = 0; i < 512; ++i) ByteArray::set(cGame::saveData, i, 0);
    ByteArray::set(cGame::saveData, 9, c.progress ? 1 : 0);
    PromoHub::dataReady = c.promo;
    PromoHub::makeSlotsAvailable(c.promo ? 2 : 0);
    cGame::directLinkAvailable = c.directLink;
    cGame::menuCursor = c.cursor;
    cGame::menuScrollTop = 0;
    cGame::gameState = GS_MAIN_MENU;
    cGame::paintMenu(c.menu, 400);
    // The side buttons: help, credits, quit.
    EXPECT_EQ(at(733, 196), frameColour(14, kKeys));
    // These buttons are 88 pixels apart and keep their places in all cases, while the rows move
    // with their number.
    EXPECT_EQ(at(733, 284), frameColour(10, kKeys));
    EXPECT_EQ(at(733, 372), frameColour(12, kKeys));
    for (size_t r = 0; r < c.rows.size(); ++r) {
      const int32_t frame = static_cast<int32_t>(r) == c.highlighted ? 1 : 0;
      EXPECT_EQ(at(401, c.rows[r] + 1), frameColour(frame, kKeys)) << "row " << r;
    }
    // Rows are 64 pixels apart, so after a last row at 291 the next would start at 355. Only the
    // plain box colour is ruled out there; other painting is allowed.
    const int32_t after = c.rows.back() + 64;
    EXPECT_NE(at(401, after + 1), frameColour(0, kKeys)) << "no row past the last";
  }
  // The last case leaves this false as well; the line keeps it so for later tests when cases are
  // added or reordered.
  PromoHub::dataReady = false;
}

TEST_F(MenuPainting, TheCompactRowsOfThePauseMenuAndItsOptions) {
  constexpr uint32_t kKeys = 0x10;
  cGame::uiSprite = marker(0x20);  // every slot frame 4 high, its module at y 0
  // Boxes wider than the labels: the row box (frame 0) to x 655, the
  // highlighted box (frame 1) to x 599.
  cGame::softKeySprite = marker(kKeys, {{0, 0, 250, 4}, {0, 1, 200, 4}});
  struct Case {
    int32_t menu, cursor;
    int32_t rowOffset;  // yr - yj
  } cases[] = {{MENU_PAUSE, 2, 30}, {MENU_OPTIONS_INGAME, 1, 0}, {MENU_RESTART, 0, 30}};
  cGame::gameState = GS_PAUSE_MENU;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menu);
    clear();
    cGame::menuCursor = c.cursor;
    cGame::paintMenu(c.menu, 400);
    const int32_t length = cGame::menuItems(c.menu)->length;
    for (int32_t j = 0; j < length; ++j) {
      // The rows start at 2 + 240 - 70 = 172 and are 15 apart. With the pause menu's offset of 30
      // the first box is at y 202 and the one under cursor 2 at y 232.
      const int32_t yj = 4 / 2 + 240 + 0 - 70 + 15 * j;
      const int32_t yr = yj + c.rowOffset;
      // The highlighted box (at x 400) lies over the row box (at x 406).
      EXPECT_EQ(at(650, yr + 1), frameColour(0, kKeys)) << j;
      // The row box is 250 wide from x 406, so 655 is its last pixel and 656 must be empty.
      EXPECT_EQ(at(656, yr + 1), 0u) << j;
      // x 590 lies inside both boxes, so its colour tells which one was painted last. The
      // highlighted box has to come after the row box or it would be covered.
      if (j == c.cursor) EXPECT_EQ(at(590, yr + 1), frameColour(1, kKeys)) << j;
      else EXPECT_EQ(at(590, yr + 1), frameColour(0, kKeys)) << j;
    }
    // All three menus have -1 as their title in the menu table.
    EXPECT_FALSE(inked(0, 0, 800, 40)) << "no title in the pause menu";
  }
}

TEST_F(MenuPainting, TheLevelListShowsThreeRowsOrOneInTimeTrialAndScrollsOneRowAFrame) {
  constexpr uint32_t kKeys = 0x10;
  for (int32_t i = 0; i < 512; ++i) ByteArray::set(cGame::saveData, i, 0);
  // Nine levels keep at least one level below each cursor used here, the highest being 5, which is
  // why the down arrow is expected in each case.
  cGame::levelListCount = 9;
  cGame::gameState = GS_MAIN_MENU;
  struct Case {
    const char* what;
    // One paint moves the list by at most one row. With cursor 5 and the top at 1 the top becomes
    // 2, so rows 2 to 4 show and the cursor's row is still out of sight.
    int32_t mode, cursor, topBefore, topAfter;
    std::vector<int32_t> rows;
  } cases[] = {
      {"story: three rows", 0, 1, 0, 0, {151, 239, 327}},
      {"the cursor below the rows: one row down", 0, 5, 1, 2, {151, 239, 327}},
      {"above them: one row up", 0, 0, 2, 1, {151, 239, 327}},
      {"time trial: one row, 20 higher", 1, 0, 0, 0, {219}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    cGame::gameMode = c.mode;
    cGame::menuCursor = c.cursor;
    cGame::levelListTop = c.topBefore;
    // Painting also does the scrolling: levelListTop changes inside this call, so the checks below
    // use the new top.
    cGame::paintMenu(MENU_LEVEL_SELECT, 400);
    // The arrows: up while a level lies above the cursor, down while one lies below.
    EXPECT_EQ(at(374, 51) == frameColour(6, kKeys), c.cursor > 0);
    EXPECT_EQ(at(374, 371), frameColour(8, kKeys));
    EXPECT_EQ(get("cGame::levelListTop"), c.topAfter);
    for (size_t k = 0; k < c.rows.size(); ++k) {
      // In the first case the top is 0 and the cursor 1, so the middle row gets frame 5 and the
      // other two frame 4. While the list is still catching up, no row is highlighted.
      const bool under = c.topAfter + static_cast<int32_t>(k) == c.cursor;
      EXPECT_EQ(at(44, c.rows[k] - 40 + 1), frameColour(under ? 5 : 4, kKeys)) << k;
    }
  }
  // The last case leaves time trial on, so story mode is put back here.
  cGame::gameMode = 0;
}

TEST_F(MenuPainting, EachMenuShowsItsSoftKeysAndTheLockedChoicesHelp) {
  // An empty save is what locks the arena and difficulty 2 and leaves the level not completed.
  for (int32_t i = 0; i < 512; ++i) ByteArray::set(cGame::saveData, i, 0);
  cGame::levelListCount = 3;
  cGame::levelListTop = 0;
  // With this on, the locked rows of the table could be open and would show the select key.
  cGame::cheatUnlockAll = false;
  // Select stands for the stored hidden label and None for null. A locked arena or difficulty has
  // None and the help; a time trial level not yet completed has None without help.
  enum Left { Select, None };
  struct Case {
    const char* what;
    int32_t menu, cursor, mode;
    bool right;  // text 18
    Left left;
    bool help;   // the framed help above the soft keys
  } cases[] = {
      {"main menu", MENU_MAIN_FIRST, 1, 0, false, Select, false},
      {"options on erase", MENU_OPTIONS, 2, 0, true, Select, false},
      {"options on music", MENU_OPTIONS, 0, 0, true, Select, false},
      {"extras on the locked arena", MENU_EXTRAS, 1, 0, true, None, true},
      {"extras on time trial", MENU_EXTRAS, 0, 0, true, Select, false},
      {"difficulty 0 is open", MENU_DIFFICULTY, 0, 0, true, Select, false},
      {"difficulty 2 is locked", MENU_DIFFICULTY, 2, 0, true, None, true},
      {"the level list", MENU_LEVEL_SELECT, 0, 0, true, Select, false},
      {"time trial on a level not completed", MENU_LEVEL_SELECT, 0, 1, true, None, false},
      {"help", MENU_HELP, 0, 0, true, Select, false},
      {"the shop", MENU_SHOP, 0, 0, true, Select, false},
  };
  cGame::gameState = GS_MAIN_MENU;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    cGame::gameMode = c.mode;
    cGame::menuCursor = c.cursor;
    cGame::menuScrollTop = 0;
    cGame::paintMenu(c.menu, 400);
    EXPECT_EQ(static_cast<String*>(cGame::rightSoftLabel), c.right ? text(18) : nullptr);
    EXPECT_EQ(static_cast<String*>(cGame::leftSoftLabel), c.left == Select ? hidden() : nullptr);
    // The strip lies just above the soft keys, which start at y 425. Comparing with c.help also
    // catches help painted where none is due.
    EXPECT_EQ(inked(0, 395, 800, 424), c.help) << "the framed help";
  }
  cGame::gameMode = 0;
}

using MenuPaintScript = LevelTest;

// The main menus fresh and with progress, the promotion on and off, the
// direct link, a locked difficulty, both level lists, the options, the
// confirmation boxes of one to three lines, the pause menu and its options,
// the shop by category, and the loading screens of levels 0, 7 and 8.
TEST_F(MenuPaintScript, TheMenusAndScreensGiveTheirCommittedHashes) {
  // A hash only tells that a screen differs, not where; the tests above check single places. An
  // intended change to these screens needs the committed "menus" hashes renewed along with it.
  expectCommittedHashes(h, "menus", 300, {70, 79, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95,
                                          96, 97, 185, 285});
}

}  // namespace
}  // namespace gametest
