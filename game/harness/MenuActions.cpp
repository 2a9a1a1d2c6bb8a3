/*
 * Swaps the frame handler of the current game state for one that paints a menu or shop, and passes
 * a slot count to PromoHub. Each swap records the state and its former handler, and
 * restoreMenuActions later undoes the swaps.
 */
#include "game/harness/MenuActions.h"

#include <utility>

#include "game/flow/cGame.h"
#include "game/harness/PlayActions.h"
#include "game/harness/Script.h"
#include "game/promo/PromoHub.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"

namespace harness {
namespace {

// Pairs of state and former handler, oldest first.
std::vector<std::pair<int32_t, cGame::Handler>> replaced;

void paintPreparedMenu() {
  javax_microedition_lcdui_Graphics* g = cGame::graphics;
  if (!g) return;
  // The clip is widened to the whole screen first, since a smaller one left by earlier drawing
  // would limit the black fill.
  g->setClip(0, 0, cGame::kScreenW, cGame::kScreenH);
  g->setColor(0);
  g->fillRect(0, 0, cGame::kScreenW, cGame::kScreenH);
  cGame::paintMenu(cGame::menuId, cGame::kScreenW / 2);
  if (cGame::confirmBox) cGame::drawConfirmBox();
}

void paintPreparedShop() { cGame::drawShopScreen(); }

// The handler belongs to the state that is current now, so the painting stops when the game moves
// to another state.
void replaceCurrent(cGame::Handler handler) {
  const int32_t state = cGame::gameState;
  replaced.emplace_back(state, cGame::replaceStateHandler(state, handler));
}

}  // namespace

bool parseMenuAction(const std::vector<std::string>& words, Command* c, std::string* why, bool* ok) {
  if (words.empty()) return false;
  const std::string& name = words[0];
  // Returning false leaves the words to other groups. Past this point the result is true, and
  // errors show in ok.
  if (name != "paint-menu" && name != "paint-shop" && name != "promo-slots") return false;
  *ok = false;
  const bool counted = name == "promo-slots";
  if (words.size() != (counted ? 2u : 1u)) {
    *why = counted ? "do promo-slots N: wrong number of arguments" : "do " + name + " takes no arguments";
    return true;
  }
  *ok = parseNumberArgs(words, counted ? "do promo-slots N" : name.c_str(), c, why);
  return true;
}

bool isMenuAction(const Command& c) {
  return c.name == "paint-menu" || c.name == "paint-shop" || c.name == "promo-slots";
}

bool runMenuAction(const Command& c, std::string*) {
  if (c.name == "promo-slots")
    PromoHub::makeSlotsAvailable(static_cast<int32_t>(c.args[0]));
  else
    replaceCurrent(c.name == "paint-menu" ? &paintPreparedMenu : &paintPreparedShop);
  return true;
}

// Goes backwards because one state may be replaced twice. After paint-menu and then paint-shop,
// the second record holds the menu painter and the first the game's own handler, which must be put
// back last.
void restoreMenuActions() {
  for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) cGame::replaceStateHandler(it->first, it->second);
  replaced.clear();
}

}  // namespace harness
