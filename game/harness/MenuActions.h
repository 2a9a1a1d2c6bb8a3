// The harness's painting actions: a prepared menu or shop state painted by
// the game's own painters in the frames of the current state, and the
// promotion screen's available slots.
//
//   @5 set cGame::menuId MENU_MAIN_FIRST
//   @5 set cGame::menuCursor 1
//   @5 do paint-menu               # from now on the state's frames paint the menu
//   @6 png
//   @7 do promo-slots 2            # two promotion slots, both available
//   @7 set PromoHub::dataReady 1
//
// paint-menu     the current state's frame handler becomes: the screen
//                black, cGame::paintMenu(cGame::menuId, 400), and the
//                confirmation box while cGame::confirmBox is set
// paint-shop     the current state's frame handler becomes
//                cGame::drawShopScreen
// promo-slots N  PromoHub::makeSlotsAvailable(N): N slots, all available
//
// The handlers replaced and the answer are restored when the harness stops
// (restoreMenuActions).
#pragma once

#include <string>
#include <vector>

namespace harness {

struct Command;

// Whether `words` (after "do") name a painting action; when they do, `ok`
// says whether they parse (with why).
bool parseMenuAction(const std::vector<std::string>& words, Command* command, std::string* why,
                     bool* ok);
bool isMenuAction(const Command& command);
bool runMenuAction(const Command& command, std::string* why);
// Puts back the state handlers the actions replaced.
void restoreMenuActions();

}  // namespace harness
