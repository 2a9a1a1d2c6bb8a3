#include "game/flow/VantoKM10.h"

#include "game/flow/FrameGate.h"
#include "game/flow/GameRecorder.h"
#include "game/flow/SoundPlayer.h"
#include "game/flow/cGame.h"
#include "platform/lcdui/javax_microedition_lcdui_Display.h"
#include "runtime/core/Application.h"
#include "runtime/core/ThreadRegistry.h"

KM_GAME_MIDLET(VantoKM10);

namespace {
const struct Registrar {
  Registrar() { StaticClass::registerInitializer(2, &VantoKM10::staticInit); }
} registrar;

void note(const char* call) { gamerecorder::record(gamerecorder::Kind::Lifecycle, call); }
}  // namespace

void VantoKM10::staticInit() {}

void VantoKM10::startApp() {
  framegate::waitForStepEnd();
  note("VantoKM10::startApp");
  if (cGame* g = game) {
    if (javax_microedition_lcdui_Display* d = cGame::display) d->setCurrent(g);
    cGame::resume(g);
    return;
  }
  cGame* g = newObject<cGame>(this, static_cast<javax_microedition_lcdui_Display*>(nullptr));
  if (!g) return;
  game = g;
  g->start();
  javax_microedition_lcdui_Display* d = javax_microedition_lcdui_Display::getDisplay(this);
  cGame::display = d;
  if (d) d->setCurrent(g);
}

void VantoKM10::pauseApp() {
  framegate::waitForStepEnd();
  note("VantoKM10::pauseApp");
  if (cGame* g = game) g->hideNotify();
}

void VantoKM10::destroyApp(bool) {
  // At the end the other threads are stopped for good: a step they left
  // unfinished never ends.
  if (!ThreadRegistry::isShutDown()) framegate::waitForStepEnd();
  note("VantoKM10::destroyApp");
  if (game != nullptr) cGame::saveOrLoad(true);
  // The heaps go right after the application's close: no device may go on
  // playing from a player there.
  SoundPlayer::stopAll();
  notifyDestroyed();
}
