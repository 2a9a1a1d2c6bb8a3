// The menus' model and their painting: the item table and its labels, the
// confirmation box, the soft keys and the title screen's banner.
#include <gtest/gtest.h>

#include "engine/resources/TextPack.h"
#include "game/flow/GameConstants.h"
#include "game/flow/cGame.h"
#include "runtime/core/Array.h"
#include "tests/support/game/GameTestSupport.h"

namespace gametest {
namespace {

using MenuPaintTest = GameTest;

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

}  // namespace
}  // namespace gametest
