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
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Array.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "tests/support/game/PaintTestSupport.h"
#include "tests/support/game/PlayTestSupport.h"

namespace gametest {
namespace {

using MenuPaintTest = GameTest;

// Level 0 of the demo data (its fonts), with marker sprites (4 x 4
// rectangles of a colour per frame, two frames per animation) as the soft
// keys' and the HUD's sprites, so that a pixel tells which frame was painted.
class MenuPainting : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    cGame::softKeySprite = marker(0x10);
    cGame::hudSprite = marker(0x18);
    cGame::confirmBox = false;
    CTouch::resetStandInAnswers();
    clear();
  }
  void TearDown() override {
    CTouch::resetStandInAnswers();
    PlayTest::TearDown();
  }
  static cSprite* marker(uint32_t tag) {
    const std::vector<uint8_t> bytes = markerSpriteBytes(30, 2, 4, 4, tag);
    ByteArray* data = ByteArray::newArray(static_cast<int32_t>(bytes.size()));
    std::memcpy(data->elements(), bytes.data(), bytes.size());
    ASprite* s = newObject<ASprite>();
    EXPECT_TRUE(s->load(data, 0));
    cSprite* h = newObject<cSprite>();
    h->sprite = s;
    h->loaded = 1;
    return h;
  }
  static void clear() {
    cGame::graphics->setClip(0, 0, 800, 480);
    cGame::graphics->setColor(0);
    cGame::graphics->fillRect(0, 0, 800, 480);
  }
  static uint32_t at(int32_t x, int32_t y) {
    IntArray* out = IntArray::newArray(1);
    cGame::backBuffer->getRGB(out, 0, 1, x, y, 1, 1);
    return static_cast<uint32_t>(IntArray::get(out, 0)) & 0xFFFFFFu;
  }
  // The colour of frame n of a marker sprite as painted (frame n is
  // animation n / 2, its frame n % 2).
  static uint32_t frameColour(int32_t n, uint32_t tag) {
    javax_microedition_lcdui_Image* one = javax_microedition_lcdui_Image::createImage(1, 1);
    javax_microedition_lcdui_Graphics* g = one->getGraphics();
    g->setColor(static_cast<int32_t>(markerColour(n / 2, n % 2, tag)));
    g->fillRect(0, 0, 1, 1);
    IntArray* out = IntArray::newArray(1);
    one->getRGB(out, 0, 1, 0, 0, 1, 1);
    return static_cast<uint32_t>(IntArray::get(out, 0)) & 0xFFFFFFu;
  }
  // Whether any pixel of the rectangle is not black.
  static bool inked(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    IntArray* px = IntArray::newArray((x1 - x0) * (y1 - y0));
    cGame::backBuffer->getRGB(px, 0, x1 - x0, x0, y0, x1 - x0, y1 - y0);
    for (int32_t i = 0; i < px->length; ++i)
      if ((static_cast<uint32_t>(IntArray::get(px, i)) & 0xFFFFFF) != 0) return true;
    return false;
  }
  static String* text(int32_t id) { return cGame::getString(id); }
  static String* hidden() { return StaticClass::constant(1); }
};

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

TEST_F(MenuPainting, TheSoftKeysDrawTheirButtonsAndLabelsAndRememberThem) {
  constexpr uint32_t kKeys = 0x10;
  struct Case {
    const char* what;
    int32_t right, left;  // text ids; -1 none (null), -2 the hidden label
    bool bars, overConfirm, confirmOpen, centred;
    uint32_t pressed;        // touch zones held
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
    cGame::confirmBox = c.confirmOpen;
    CTouch::standInAnswers().centredSoftKeys = c.centred;
    CTouch::standInAnswers().pressedZones = c.pressed;
    cGame::leftSoftLabel = nullptr;
    cGame::rightSoftLabel = nullptr;
    auto label = [](int32_t id) { return id == -1 ? nullptr : id == -2 ? hidden() : text(id); };
    String* right = label(c.right);
    String* left = label(c.left);
    cGame::drawSoftKeys(right, left, c.bars, c.overConfirm);
    if (!c.drawn) {
      EXPECT_EQ(static_cast<String*>(cGame::leftSoftLabel), nullptr);
      EXPECT_FALSE(inked(0, 0, 800, 480));
      continue;
    }
    EXPECT_EQ(static_cast<String*>(cGame::rightSoftLabel), right);
    EXPECT_EQ(static_cast<String*>(cGame::leftSoftLabel), c.storedLeftHidden ? hidden() : left);
    const int32_t lx = c.centred ? 312 : 0, ly = c.centred ? 211 : 425;
    const int32_t rx = c.centred ? 312 : 620, ry = c.centred ? 276 : 425;
    if (c.leftButton >= 0) EXPECT_EQ(at(lx + 1, ly + 1), frameColour(c.leftButton, kKeys));
    else EXPECT_EQ(at(lx + 1, ly + 1), 0u);
    if (c.rightButton >= 0) EXPECT_EQ(at(rx + 1, ry + 1), frameColour(c.rightButton, kKeys));
    else EXPECT_EQ(at(rx + 1, ry + 1), 0u);
    if (!c.centred) {
      EXPECT_EQ(inked(30, 440, 150, 470), c.leftText);
      EXPECT_EQ(inked(650, 440, 770, 470), c.rightText);
    } else {
      EXPECT_TRUE(inked(330, 225, 470, 250));
      EXPECT_TRUE(inked(330, 288, 470, 312));
    }
  }
}

TEST_F(MenuPainting, TheSelectLabelIsRecognisedByIdentityNotByItsCharacters) {
  String* copy = String::fromCString("Select");
  ASSERT_TRUE(copy->equals(text(19)));
  cGame::drawSoftKeys(text(18), copy, false, false);
  EXPECT_EQ(static_cast<String*>(cGame::leftSoftLabel), copy);
  EXPECT_TRUE(inked(30, 440, 150, 470)) << "an equal String of its own is shown";
}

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
    cGame::menuCursor = c.cursor;
    EXPECT_EQ(cGame::confirmQuestionText(), c.question) << c.menu << " " << c.cursor;
  }
}

TEST_F(MenuPainting, TheConfirmationBoxIsFramedAndItsSoftKeysShowOverIt) {
  cGame::menuId = MENU_MAIN;
  cGame::menuCursor = 9;
  cGame::confirmBox = true;
  cGame::drawConfirmBox();
  EXPECT_EQ(at(20, 210), 0xFFFFFFu) << "the outline";
  EXPECT_EQ(at(779, 269), 0xFFFFFFu);
  EXPECT_EQ(at(780, 270), 0u) << "the clip ends the box";
  EXPECT_TRUE(inked(300, 225, 500, 255)) << "the question";
  EXPECT_EQ(static_cast<String*>(cGame::leftSoftLabel), text(15));
  EXPECT_EQ(static_cast<String*>(cGame::rightSoftLabel), text(16));
  EXPECT_EQ(cGame::graphics->getClipY(), 415) << "the clip is left on the soft keys' band";
  EXPECT_EQ(cGame::graphics->getClipHeight(), 65);
}

TEST_F(MenuPainting, TheBannerRampsFromTheCentreAndItsPointerFollowsTheLabel) {
  cGame::menuId = MENU_MAIN;
  cGame::menuCursor = 1;  // "New game"
  cGame::iconAnimFrame = 0;
  cGame::drawItemBanner(333);
  const uint32_t centre = at(400, 333), edge = at(650, 333);
  EXPECT_GT((centre >> 16) & 0xFF, (edge >> 16) & 0xFF) << "the band fades towards its ends";
  EXPECT_EQ(at(140, 333), 0u) << "nothing beyond x 146";
  EXPECT_EQ(at(660, 333), 0u);
  // The pointer: animation 26's next frame, left of the label's half width.
  EXPECT_EQ(cGame::iconAnimFrame, 1);
  const int32_t w = SpriteLoading::getStringWidth(text(1));
  const int32_t x = 400 - w / 2 - 2 * 4;
  EXPECT_EQ(at(x + 1, 233 + 1), frameColour(26 * 2 + 1, 0x18));
  cGame::drawItemBanner(333);
  EXPECT_EQ(cGame::iconAnimFrame, 0) << "the frame wraps at the animation's end";
}

}  // namespace
}  // namespace gametest
