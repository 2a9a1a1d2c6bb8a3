// The promotion screen's game state: GS_PROMO and GS_PROMO_LINK share one
// frame handler, which hands the frame's key to the screen (PromoHub.h),
// paints it, steps it and leaves for the menu loading when it closes.
#include "game/flow/GameConstants.h"
#include "game/flow/cGame.h"
#include "game/promo/PromoHub.h"

namespace {

// The first pressed key of this order gives the action; back is tested
// before select, so a frame with both goes back.
int32_t promoAction() {
  struct KeyAction {
    int32_t mask, action;
  };
  static constexpr KeyAction kOrder[] = {
      {GK_DIR_UP, PromoHub::kActionUp},          {GK_DIR_DOWN, PromoHub::kActionDown},
      {GK_DIR_LEFT, PromoHub::kActionPreviousPage}, {GK_DIR_RIGHT, PromoHub::kActionNextPage},
      {GK_SOFT_RIGHT, PromoHub::kActionBack},    {GK_SELECT, PromoHub::kActionSelect},
  };
  for (const KeyAction& k : kOrder)
    if (cGame::isKeyPressed(k.mask)) return k.action;
  return PromoHub::kActionNone;
}

}  // namespace

void cGame::updatePromo() {
  const int32_t action = promoAction();
  PromoHub::paint(graphics);
  if (!PromoHub::update(action)) return;
  // Written directly, not through setGameState.
  freezeAnimations = false;
  clearKeys();
  prevGameState = static_cast<int32_t>(gameState);
  gameState = GS_MENU_LOADING;
  stateFrames = 0;
}
