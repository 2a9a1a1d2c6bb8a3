// The menus' touch rows, driven by stylus events only: the main menus' row
// rectangles and the menu index each row stands for, with and without
// progress, the direct link and the promotion screen; the level list's rows;
// the pause menu's rows measured from the layout sprite; a press that moves
// the cursor and the release that selects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sprite/cSprite.h"
#include "game/flow/CTouch.h"
#include "game/flow/cGame.h"
#include "game/promo/PromoHub.h"
#include "runtime/core/Array.h"
#include "tests/support/game/MenuPaintSupport.h"
#include "tests/support/game/TouchTestSupport.h"

namespace gametest {
namespace {

struct Rect {
  int32_t x, y, w, h, key;
  bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Rect& r) {
  return o << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ", " << r.key << "}";
}

std::vector<Rect> itemRects(CTouch* t) {
  std::vector<Rect> out;
  for (int32_t i = 0; i < t->itemCount; ++i) {
    auto at = [&](int32_t f) { return IntArray::get(t->itemRects, i * CTouch::kItemInts + f); };
    out.push_back({at(0), at(1), at(2), at(3), at(4)});
  }
  return out;
}

// Rows of w x h from (x, y0), dy apart.
std::vector<Rect> rows(int32_t n, int32_t x, int32_t y0, int32_t w, int32_t h, int32_t dy) {
  std::vector<Rect> out;
  for (int32_t k = 0; k < n; ++k) out.push_back({x, y0 + k * dy, w, h, '5'});
  return out;
}

// The menu painter's marker sprites (frame f a 4 x 4 square at y 0).
struct Markers : MenuPainting {
  using MenuPainting::marker;
};

class MenuRows : public touchtest::TouchTest {
 protected:
  void SetUp() override {
    TouchTest::SetUp();
    startTouch({GS_BOOT, GS_MAIN_MENU, GS_PAUSE_MENU});
    for (int32_t i = 0; i < 512; ++i) ByteArray::set(cGame::saveData, i, 0);
    cGame::noSaveYet = true;
    cGame::gameMode = 0;
  }
  void TearDown() override {
    PromoHub::dataReady = false;
    TouchTest::TearDown();
  }
  void enter(int32_t state, int32_t menu) {
    cGame::gameState = GS_BOOT;
    frames(1);
    cGame::menuId = menu;
    cGame::menuCursor = 0;
    cGame::gameState = state;
    frames(1);
  }
  // A press on the row's middle, a frame, the release, a frame: the cursor
  // after the press and the key calls of the release's frame.
  std::pair<int32_t, std::vector<std::string>> pressAndLift(const Rect& r) {
    const int32_t x = r.x + r.w / 2, y = r.y + r.h / 2;
    h.touchDown(x, y);
    frames(1);
    const int32_t cursor = cGame::menuCursor;
    h.takeEvents();
    h.touchUp(x, y);
    frames(1);
    std::vector<std::string> keys = touchtest::touchKeys(h.takeEvents());
    frames(1);  // the queued release
    return {cursor, keys};
  }
};

TEST_F(MenuRows, TheMainMenus) {
  struct Case {
    const char* what;
    int32_t menu;
    bool progress, link, promo;
    std::vector<Rect> rects;
    std::vector<int32_t> indices;  // the menu index of each row
  };
  // MENU_MAIN_FIRST {151, 1, 3, 35, 28, 155, 4, help, credits, quit},
  // MENU_MAIN {2, 1, 3, 35, 28, 155, 4, help, credits, quit}: seven rows
  // before the side buttons, G = 291 - 32 * 7 = 67, then +10 with the link,
  // +10 with the promotion or +17 without.
  const Case cases[] = {
      {"the continue menu, neither", MENU_MAIN, false, false, false,
       rows(5, 145, 84 - 25, 509, 50, 64), {0, 1, 2, 3, 6}},
      {"the continue menu, both", MENU_MAIN, false, true, true,
       rows(7, 145, 87 - 25, 509, 50, 64), {0, 1, 2, 3, 4, 5, 6}},
      {"the continue menu, the link alone", MENU_MAIN, false, true, false,
       rows(6, 145, 94 - 25, 509, 50, 64), {0, 1, 2, 3, 5, 6}},
      {"the continue menu, the promotion alone", MENU_MAIN, false, false, true,
       rows(6, 145, 77 - 25, 509, 50, 64), {0, 1, 2, 3, 4, 6}},
      {"the first menu without progress", MENU_MAIN_FIRST, false, false, false,
       rows(5, 145, 84 - 25, 509, 50, 64), {0, 1, 2, 3, 6}},
      {"the first menu with progress", MENU_MAIN_FIRST, true, false, false,
       rows(4, 145, 84 - 25, 509, 50, 64), {1, 2, 3, 6}},
      {"the first menu with progress and both", MENU_MAIN_FIRST, true, true, true,
       rows(6, 145, 87 - 25, 509, 50, 64), {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    ByteArray::set(cGame::saveData, 9, c.progress ? 1 : 0);
    cGame::directLinkAvailable = c.link;
    PromoHub::dataReady = c.promo;
    PromoHub::makeSlotsAvailable(c.promo ? 2 : 0);
    enter(GS_MAIN_MENU, c.menu);
    ASSERT_EQ(itemRects(touch), c.rects) << c.what;
    for (size_t k = 0; k < c.rects.size(); ++k) {
      const auto [cursor, keys] = pressAndLift(c.rects[k]);
      EXPECT_EQ(cursor, c.indices[k]) << c.what << ", row " << k;
      EXPECT_EQ(keys, std::vector<std::string>{"keyPressed 53"}) << c.what << ", row " << k;
    }
  }
}

// A press moves the cursor, also onto the row already under it; a release
// on another row than the pressed one selects nothing.
TEST_F(MenuRows, APressMovesTheCursorAndOnlyALiftOnTheSameRowSelects) {
  enter(GS_MAIN_MENU, MENU_MAIN);
  const std::vector<Rect> r = itemRects(touch);
  ASSERT_EQ(r.size(), 5u);
  h.touchDown(400, r[1].y + 10);
  frames(1);
  EXPECT_EQ(cGame::menuCursor, 1);
  h.takeEvents();
  h.touchDrag(400, r[2].y + 10);
  frames(1);
  EXPECT_EQ(cGame::menuCursor, 2);
  h.touchUp(400, r[3].y + 10);
  frames(1);
  EXPECT_EQ(cGame::menuCursor, 3) << "the release's row";
  EXPECT_EQ(touchtest::touchKeys(h.takeEvents()), std::vector<std::string>{});
  // With the confirmation box open the rows do nothing.
  cGame::confirmBox = true;
  h.touchDown(400, r[0].y + 10);
  frames(1);
  EXPECT_EQ(cGame::menuCursor, 3);
  cGame::confirmBox = false;
}

TEST_F(MenuRows, TheLevelList) {
  struct Case {
    const char* what;
    int32_t entries, mode, top;
    std::vector<Rect> rects;
  };
  const Case cases[] = {
      {"five levels", 5, 0, 0, rows(3, 115, 111, 570, 68, 88)},
      {"five levels, scrolled by two", 5, 0, 2, rows(3, 115, 111, 570, 68, 88)},
      {"one level", 1, 0, 0, rows(1, 115, 199, 570, 68, 88)},
      {"time trial", 5, 1, 0, rows(1, 115, 179, 570, 68, 88)},
  };
  for (const Case& c : cases) {
    cGame::levelListCount = c.entries;
    cGame::gameMode = c.mode;
    enter(GS_MAIN_MENU, MENU_LEVEL_SELECT);
    cGame::levelListTop = c.top;
    ASSERT_EQ(itemRects(touch), c.rects) << c.what;
    for (size_t k = 0; k < c.rects.size(); ++k) {
      const auto [cursor, keys] = pressAndLift(c.rects[k]);
      EXPECT_EQ(cursor, static_cast<int32_t>(k) + c.top) << c.what << ", row " << k;
    }
    // The level list shows the corner zones from its second frame on.
    EXPECT_TRUE(CTouch::isZoneEnabled(1)) << c.what;
    EXPECT_TRUE(CTouch::isZoneEnabled(9)) << c.what;
  }
  // Leaving the list for another menu takes the corners away.
  cGame::menuId = MENU_MAIN;
  frames(2);
  EXPECT_FALSE(CTouch::isZoneEnabled(1));
}

// The pause menu: row i measured from frame 6 / L + i of the layout sprite
// (one more in the in-game options), 30 lower except in the options; a
// press on another row moves the cursor, one on the cursor's row selects.
TEST_F(MenuRows, ThePauseMenu) {
  // Frame f of the layout sprite is 4 high with its module at y 0: e 4, m 0.
  cGame::uiSprite = Markers::marker(0x20);
  struct Case {
    int32_t menu, count, offset;
  };
  for (const Case& c : {Case{MENU_PAUSE, 6, 30}, Case{MENU_OPTIONS_INGAME, 2, 0},
                        Case{MENU_RESTART, 2, 30}}) {
    enter(GS_PAUSE_MENU, c.menu);
    // y = m + e / 2 + 170 + 15 i - (e + 26) / 2 (+ 30): 157 + 15 i (+ 30).
    EXPECT_EQ(itemRects(touch), rows(c.count, 200, 157 + c.offset, 400, 30, 15)) << c.menu;
    EXPECT_TRUE(CTouch::isZoneEnabled(3)) << "the corners";
  }
  enter(GS_PAUSE_MENU, MENU_PAUSE);
  const std::vector<Rect> r = itemRects(touch);
  // Rows overlap (30 high, 15 apart): the first one that holds the point wins.
  h.touchDown(400, r[2].y + 20);
  frames(1);
  EXPECT_EQ(cGame::menuCursor, 2);
  h.touchUp(400, r[2].y + 20);
  h.takeEvents();
  frames(1);
  EXPECT_EQ(touchtest::touchKeys(h.takeEvents()), std::vector<std::string>{"keyPressed 53"});
}

// The in-game options are touched 48 pixels above their rows.
TEST_F(MenuRows, TheInGameOptionsAreTouchedHigher) {
  cGame::uiSprite = Markers::marker(0x20);
  enter(GS_PAUSE_MENU, MENU_OPTIONS_INGAME);
  const std::vector<Rect> r = itemRects(touch);
  ASSERT_EQ(r.size(), 2u);
  cGame::menuCursor = 0;
  h.touchDown(400, r[1].y + 20 - 48);
  frames(1);
  EXPECT_EQ(cGame::menuCursor, 1);
}

}  // namespace
}  // namespace gametest
