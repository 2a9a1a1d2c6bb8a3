// Recorded stand-ins: the routines that the frame routine, the state machine
// and the key input call but that later parts of the game build. Each one
// records its call (with its arguments) through the game recorder and
// changes nothing else; none makes up a result. A stand-in is replaced by the
// real routine where it is defined; every one of them goes through
// standins::call, so `grep -rn 'standins::' game/` lists what is left.
//
// The stand-ins, by the routine they stand for:
//
//   cGame::buildBackdrops                               cGameStandIns.cpp (start-up screens)
//   cGame::pointerPressed, pointerReleased,
//   pointerDragged, CTouch::getInstance, CTouch::update cGameStandIns.cpp, CTouch.cpp (touch)
//   cGame::loadNumberedTextLines                        cGamePlayStandIns.cpp (dialogue lines)
//   the state handlers of every state but the ones
//   built here (cGame::updateBoot ... updateMenuLoading) cGameStandIns.cpp: each draws the
//                                                       diagnostic screen of its state
//   the hero's operations (cGame::updateHero,
//   cActor::sendEvent, ...)                             game/actors/hero/HeroServices.cpp
//   CTouch::getJoystickKey, isZoneShown, isZonePressed,
//   isDialogueLayout                                    CTouch.cpp (the touch controls' queries)
//   CTouch::isPointerIn                                 CTouchPointerStandIn.cpp (the help
//                                                       screen's page arrows)
//   CTouch::isCentredSoftKeys                           CTouchCentredSoftKeysStandIn.cpp
//   cGame::paintSideButtons, paintLevelListArrows       cGamePaintSideButtonsStandIn.cpp,
//                                                       cGamePaintLevelListArrowsStandIn.cpp
//   the promotion screen (PromoHub::initialize, open,
//   openDirectLink, resolveDirectLink, countAvailable,
//   availability, hitTest, update, paint): as without
//   its resource file                                   game/promo/PromoHub.cpp
//   the enemies' and bosses' behaviours by type
//   (cGame::updateSoldier, cActor::updateRunnerPursuer,
//   ...)                                                game/actors/enemies/EnemyServices.cpp
//   the mechanisms' behaviours by type,
//   cGame::handlePlatformContact, cActor::activateTarget
//                                                       game/actors/mechanisms/MechanismServices.cpp
#pragma once

#include <cstdint>
#include <initializer_list>

namespace standins {

// Records a call of `routine` as a stand-in's call.
void call(const char* routine, std::initializer_list<int64_t> args = {});

}  // namespace standins
