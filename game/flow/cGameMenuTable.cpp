// The menus' model: the item ids of each menu, the menu titles, and an
// item's label. An item id is a text id of text pack 0, so an item's label
// is that text.
#include <iterator>

#include "game/flow/GameConstants.h"
#include "game/flow/cGame.h"
#include "game/flow/cGameInternal.h"
#include "runtime/core/Array.h"

namespace {

// The items of each menu, by menu id (MENU_MAIN_FIRST ... MENU_RESTART).
const std::initializer_list<int32_t> kMenuItems[] = {
    {151, 1, 3, 35, 28, 155, 4, 6, 7, 8},  // MENU_MAIN_FIRST
    {12, 13, 4, 6, 0, 8},                  // MENU_PAUSE
    {10},                                  // MENU_LEVEL_SELECT: heads each level row
    {2, 1, 3, 35, 28, 155, 4, 6, 7, 8},    // MENU_MAIN
    {30, 31, 32},                          // MENU_DIFFICULTY
    {149, 24, 81},                         // MENU_OPTIONS
    {149, 24},                             // MENU_OPTIONS_INGAME
    {47, 48},                              // MENU_HELP
    {36, 37, 94},                          // MENU_EXTRAS
    {95, 96, 97, 98},                      // MENU_SHOP
    {146, 147},                            // MENU_RESTART
};
static_assert(std::size(kMenuItems) == 11);

}  // namespace

void cGame::initMenuTable() {
  ObjectArray* table = menus;
  for (int32_t m = 0; m < static_cast<int32_t>(std::size(kMenuItems)); ++m)
    ObjectArray::set(table, m, cgame::intArrayOf(kMenuItems[m]));
  menuTitles = cgame::intArrayOf({0, -1, 3, 0, 80, 4, -1, 6, 35, 94, -1});
  confirmBox = false;
  quitRequest = false;
  levelSelectMode = false;
  levelListTop = 0;
  recordsPage = 0;
  menuScrollTop = 0;
  iconAnimFrame = 0;
}

IntArray* cGame::menuItems(int32_t menu) {
  ObjectArray* table = menus;
  if (table == nullptr || menu < 0 || menu >= table->length) return nullptr;
  return static_cast<IntArray*>(ObjectArray::get(table, menu));
}

String* cGame::getMenuItemText(int32_t menu, int32_t index) {
  IntArray* items = menuItems(menu);
  // Outside the table there is no label.
  if (items == nullptr || index < 0 || index >= items->length) return nullptr;
  return getString(IntArray::get(items, index));
}
