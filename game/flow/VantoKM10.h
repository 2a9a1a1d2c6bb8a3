// VantoKM10: the game's MIDlet (runtime class 137), the class the platform
// creates at start-up (KM_GAME_MIDLET). Its first startApp makes the game
// canvas and starts the game thread; a later one shows the game again.
#pragma once

#include "game/flow/GameWords.h"
#include "platform/midlet/javax_microedition_midlet_MIDlet.h"

class VantoKM10 : public javax_microedition_midlet_MIDlet, public VantoKM10Statics {
  KM_CLASS(VantoKM10, cid::VantoKM10, javax_microedition_midlet_MIDlet)
 public:
  void startApp() override;
  // Hides the game (cGame::hideNotify).
  void pauseApp() override;
  // Saves the save record when there is a game, stops every sound, then
  // notifyDestroyed; the argument is not used. The quit item calls it on the
  // game thread, the platform on the main thread at the end.
  void destroyApp(bool unconditional) override;

  // Start-up order 2: sets nothing that the game reads.
  static void staticInit();
};
