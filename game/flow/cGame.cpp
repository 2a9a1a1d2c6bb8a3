// cGame's spine: construction, the game thread and its run loop, paint and
// the frame routine with the state handler table, the rotated copy onto the
// portrait screen, visibility and the run-loop pause.
#include <algorithm>
#include <string>

#include "game/actors/ActorType_2010.h"
#include "game/flow/CTouch.h"
#include "game/flow/FrameGate.h"
#include "game/flow/GameRecorder.h"
#include "game/flow/SoundPlayer.h"
#include "game/flow/StandIns.h"
#include "game/flow/VTLibPlayer.h"
#include "game/flow/VantoKM10.h"
#include "game/flow/cGame.h"
#include "game/flow/cGameInternal.h"
#include "platform/lcdui/javax_microedition_lcdui_Display.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "platform/media/javax_microedition_media_Manager.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Class.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_System.h"
#include "runtime/lang/java_lang_Throwable.h"
#include "runtime/thread/MonitorTable.h"
#include "runtime/thread/java_lang_Thread.h"
#include "runtime/util/java_util_Random.h"

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

KM_INSTANCE_FACTORY(cGame);

namespace {

// Constant strings the constructor reads.
constexpr int32_t kStartupSoundName = 145;    // a resource made into a player and dropped
constexpr int32_t kStartupSoundType = 3;      // its content type
constexpr int32_t kEffectsPropertyKey = 146;  // the application property of the effects switch
constexpr int32_t kEffectsOffPrefix = 19;     // its value that switches the effects off
constexpr int32_t kDevicePropertyKey = 147;   // the system property naming the device
constexpr int32_t kNarrowDevicePrefix = 148;  // a device name that starts with it
constexpr int32_t kNarrowDeviceFirst = 149;   // device names that it contains: 149-154
constexpr int32_t kNarrowDeviceLast = 154;

constexpr int32_t kHandlerCount = 41;  // states 0-40
constexpr int32_t kTransformRot90 = 5;
constexpr int32_t kTopLeft = 0;

// The catch of the frame routine around the boot and first loading handlers.
constexpr int32_t kHandlerSite = 1;
constexpr ExceptionTableEntry kFrameCatch[] = {{cid::java_lang_Exception, 1, 2}, {0, 0, 0}};
// The run loop's catch: it ends the loop.
constexpr int32_t kRunSite = 2;
constexpr ExceptionTableEntry kRunCatch[] = {{cid::java_lang_Exception, 2, 3}, {0, 0, 0}};

// The dispatch table: state number -> frame handler. GS_PLAY's handler runs
// inside the play case of the frame routine (slow motion, input blocking).
cGame::Handler gHandlers[kHandlerCount] = {};

const struct HandlerTable {
  HandlerTable() {
    gHandlers[GS_BOOT] = &cGame::updateBoot;
    gHandlers[GS_LOADING] = &cGame::updateLoading;
    gHandlers[GS_MAIN_MENU] = &cGame::updateMainMenu;
    gHandlers[GS_SUBMENU] = &cGame::updateSubmenu;
    gHandlers[GS_HELP] = &cGame::updateHelp;
    gHandlers[GS_CREDITS] = &cGame::updateCredits;
    gHandlers[GS_CREDITS_ALT] = &cGame::updateCredits;
    gHandlers[GS_PROMO] = &cGame::updatePromo;
    gHandlers[GS_PROMO_LINK] = &cGame::updatePromo;
    gHandlers[GS_PLAY] = &cGame::updatePlay;
    gHandlers[GS_LEVEL_LOADING] = &cGame::updateLevelLoading;
    gHandlers[GS_LEVEL_FAILED] = &cGame::updateLevelFailed;
    gHandlers[GS_LEVEL_FAILED_ALT] = &cGame::updateLevelFailed;
    gHandlers[GS_PAUSE_MENU] = &cGame::updatePauseMenu;
    gHandlers[GS_LEVEL_RESULTS] = &cGame::updateResults;
    gHandlers[GS_TITLE] = &cGame::updateTitle;
    gHandlers[GS_DIALOGUE] = &cGame::updateDialogue;
    gHandlers[GS_SOUND_QUESTION] = &cGame::updateSoundQuestion;
    gHandlers[GS_INTERSTITIAL] = &cGame::updateInterstitial;
    gHandlers[GS_SOUND_LOADING] = &cGame::updateSoundLoading;
    gHandlers[GS_NOTICE] = &cGame::updateNotice;
    gHandlers[GS_SHOP] = &cGame::updateShop;
    gHandlers[GS_SHOP_LOADING] = &cGame::updateShopLoading;
    gHandlers[GS_MENU_LOADING] = &cGame::updateMenuLoading;
  }
} handlerTable;

// The exceptions the frame routine caught in one state entry: the first is
// logged in full, the rest counted and reported once the entry is over.
struct CaughtLog {
  uint64_t entry = ~uint64_t{0};
  int32_t state = 0;
  int64_t count = 0;

  void flush() {
    if (count > 1) {
      const char* name = gameconstants::stateName(state);
      Log::print("cGame::updateFrame: the exception in %s (%d) was caught %lld times in all",
                 name ? name : "state", state, static_cast<long long>(count));
    }
    count = 0;
    entry = ~uint64_t{0};
  }
} gCaught;

String* constant(int32_t n) { return StaticClass::constant(n); }

// Java's int cast of a long difference: its low 32 bits.
int32_t low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// The handler's exception, caught: logged once per state entry with its
// trace, counted after that; the frame goes on with the copy.
void noteCaught(Object* e, int32_t state) {
  const uint64_t entry = cgame::stateEntry();
  if (gCaught.entry == entry && gCaught.state == state) {
    ++gCaught.count;
    return;
  }
  gCaught.flush();
  gCaught = {entry, state, 1};
  const std::string what = cgame::describeException(e);
  Log::print("cGame::updateFrame: %s; caught, the frame goes on", what.c_str());
  cgame::logExceptionTrace(e);
  gamerecorder::record(gamerecorder::Kind::Exception, what + " (caught)");
}

// The exception that ends the game thread, logged with its trace first.
void noteFatal(Object* e) {
  const std::string what = cgame::describeException(e);
  Log::print("cGame::run: %s ends the game", what.c_str());
  cgame::logExceptionTrace(e);
  gamerecorder::record(gamerecorder::Kind::Exception, what + " (the game ends)");
}

// The play-time clock of one frame (now: the frame's paint time).
void updatePlayClock(int64_t now) {
  // A tick counter that wrapped (or went back) leaves the stamp ahead of the
  // time; stamp it again, so that play time keeps counting.
  if (cGame::playTimeStamp > now) cGame::playTimeStamp = now;
  const bool skippableScene = cGame::isCutsceneActive() && cGame::cutsceneSkippable != 0;
  if (cGame::playTimeStamp == 0 || skippableScene) cGame::playTimeStamp = now;
  if (cGame::gameState == GS_PLAY) {
    const int64_t played = now - cGame::playTimeStamp;
    if (!skippableScene && played >= 1000) {
      if (IntArray* stats = cGame::levelStats)
        IntArray::set(stats, 2, low32(int64_t{IntArray::get(stats, 2)} + played));
      cGame::playTimeStamp = java_lang_System::currentTimeMillis();
    }
  } else {
    cGame::playTimeStamp = java_lang_System::currentTimeMillis();
  }
}

}  // namespace

// ---- shared bookkeeping ----------------------------------------------------------------------

namespace cgame {

std::string describeException(Object* e) {
  const Class* c = e ? Class::forId(e->classId()) : nullptr;
  const int32_t state = cGame::gameState;
  const char* name = gameconstants::stateName(state);
  return std::string(c ? c->name : "an exception") + " in " + (name ? name : "state") + " (" +
         std::to_string(state) + ") at frame " + std::to_string(int32_t{cGame::frameCounter});
}

void logExceptionTrace(Object* e) {
  if (!e || !java_lang_Throwable::isExceptionClass(e->classId())) return;
  String* trace = static_cast<java_lang_Throwable*>(e)->stackTrace;
  const std::string text = trace ? String::toNativeString(trace) : std::string("stacktrace: none");
  Log::print("%s", text.c_str());
}

bool& zeroFadeLogged() {
  static bool logged = false;
  return logged;
}

bool& zeroSlowMotionLogged() {
  static bool logged = false;
  return logged;
}

}  // namespace cgame

// ---- construction -------------------------------------------------------------------------------

void cGame::init(VantoKM10* m, javax_microedition_lcdui_Display* d) {
  CallTraceScope trace("cGame::cGame()");
  javax_microedition_lcdui_Canvas::init();
  lastFrameTick = 0;
  instance = this;
  threadState = -1;
  inPaint = true;
  midlet = m;
  display = d;
  if (d) d->setCurrent(this);

  initKeyMap();
  const int64_t t = java_lang_System::currentTimeMillis();
  lastPaintTick = t;
  lastFrameTick = t;
  putKeyMapping(false, '2', 8);
  putKeyMapping(false, '4', 10);
  putKeyMapping(false, '6', 12);
  putKeyMapping(false, '8', 14);
  putKeyMapping(false, '5', 11);

  // A player made from a resource and dropped at once: nothing uses it.
  java_io_InputStream* sound = Class::getResourceAsStream(constant(kStartupSoundName));
  javax_microedition_media_Manager::createPlayer(sound, constant(kStartupSoundType));

  touch = CTouch::getInstance(this);
  paused = false;
  gameState = GS_BOOT;
  prevGameState = -1;
  stateFrames = 0;
  frameCounter = 0;

  String* key = constant(kEffectsPropertyKey);
  String* p = m && key ? m->getAppProperty(key) : nullptr;
  if (p && p->length() == 1) {
    String* prefix = constant(kEffectsOffPrefix);
    effectsOff = prefix && p->startsWith(prefix);
  }
  effectsOffAtStart = bool{effectsOff};

  PixelEffects::initScreenEffects();

  String* device = constant(kDevicePropertyKey);
  String* s = device ? java_lang_System::getProperty(device) : nullptr;
  if (s) s = s->toLowerCase();
  bool narrow = false;
  if (s) {
    String* prefix = constant(kNarrowDevicePrefix);
    narrow = prefix && s->startsWith(prefix);
    for (int32_t n = kNarrowDeviceFirst; !narrow && n <= kNarrowDeviceLast; ++n) {
      String* name = constant(n);
      narrow = name && s->indexOf(name) >= 0;
    }
  }
  if (narrow) narrowDepthWindow = true;
}

void* cGame::getInterface(int32_t interfaceId) {
  switch (interfaceId) {
    case cid::java_lang_Runnable:
      return static_cast<java_lang_Runnable*>(this);
    default:
      return constantInterfaceView(this, interfaceId);
  }
}

void cGame::sizeChanged(int32_t w, int32_t h) {
  framegate::waitForStepEnd();
  screenWidth = w;
  screenHeight = h;
}

// ---- the game thread
// -----------------------------------------------------------------------------

void cGame::start() {
  if (threadState >= 0) return;
  screenWidth = kScreenW;
  screenHeight = kScreenH;
  keySlots = ByteArray::newArray(kKeySlotCount);
  keySlotsFrame = ByteArray::newArray(kKeySlotCount);

  const int64_t seed = java_lang_System::currentTimeMillis();
  if (java_util_Random* r = FixedMath::random()) {
    MonitorGuard guard(r);
    r->setSeed(seed);
  } else {
    FixedMath::setRandom(newObject<java_util_Random>(seed));
  }
  threadState = 0;

  java_lang_Thread* thread = newObject<java_lang_Thread>(static_cast<Object*>(this));
  if (!thread) return;
  java_lang_Thread* current = java_lang_Thread::currentThread();
  thread->setPriority(current ? current->getPriority() : java_lang_Thread::NORM_PRIORITY);
  thread->start();
}

void cGame::run() {
  CallTraceScope trace("cGame::run()");
  if (javax_microedition_lcdui_Display* d = display) d->setCurrent(this);
  inPaint = false;
  framegate::RunLoopGate* gate = framegate::runLoopGate();
  while (threadState >= 0) {
    if (gate && !gate->beforePass()) {
      gate->runEnded();
      return;
    }
    if (runPaused) {
      lastFrameTick = std::min(lastFrameTick, java_lang_System::currentTimeMillis());
      java_lang_Thread::sleep(1);
    } else {
      repaint();
      if (Application::checkPendingException(kRunSite)) {
        Object* e = Application::getPendingException();
        // Any exception ends the loop: one of class Exception by the loop's
        // catch; anything else would end the thread with the window left
        // open and no frame ever again, so it ends the game the same way.
        if (Application::findExceptionHandler(kRunCatch) != 0)
          Application::setPendingException(nullptr);
        noteFatal(e);
        threadState = -1;
        break;
      }
      serviceRepaints();
      const int64_t now = java_lang_System::currentTimeMillis();
      lastFrameTick = std::min(lastFrameTick, now);
      const int64_t sleep = std::max<int64_t>(1, int64_t{framePeriod} - (now - lastFrameTick));
      java_lang_Thread::sleep(sleep);
      lastFrameTick = java_lang_System::currentTimeMillis();
    }
  }
  gCaught.flush();
  // The thread's end: the key slots and the engine's string list go, then
  // the game.
  keySlots = nullptr;
  keySlotsFrame = nullptr;
  StaticClass::getInstance()->setRef(ResourcePack::kStringListWord, nullptr);
  java_lang_System::gc();
  if (VantoKM10* m = midlet) m->notifyDestroyed();
  if (gate) gate->runEnded();
}

// ---- paint and the frame
// --------------------------------------------------------------------------

void cGame::paint(Graphics* g) { paintFrame(g); }

void cGame::paintFrame(Graphics* g) {
  if (runPaused || inPaint) return;
  inPaint = true;
  framegate::beginStep();
  ageKeySlots();
  const int64_t now = java_lang_System::currentTimeMillis();
  paintTick = now;
  frameTime = std::clamp(low32(now - lastPaintTick), 0, kMaxFrameTimeMs);
  lastPaintTick = now;
  screenGraphics = g;
  paintTarget = g;
  updateFrame();
  framegate::endStep();
  // An exception leaves the paint unfinished, as it leaves the frame: the
  // run loop ends the game.
  if (!Application::getPendingException()) inPaint = false;
}

cGame::Handler cGame::stateHandler(int32_t state) {
  return state >= 0 && state < kHandlerCount ? gHandlers[state] : nullptr;
}

cGame::Handler cGame::replaceStateHandler(int32_t state, Handler handler) {
  if (state < 0 || state >= kHandlerCount) return nullptr;
  Handler old = gHandlers[state];
  gHandlers[state] = handler;
  return old;
}

bool cGame::isGuardedState(int32_t state) { return state == GS_BOOT || state == GS_LOADING; }

void cGame::updateFrame() {
  Graphics* screen = screenGraphics;
  Graphics* back = backBufferGraphics;
  screenGraphics = back;
  graphics = back;
  cActorStatics::paintGraphics = back;

  if (gCaught.count > 0 && gCaught.entry != cgame::stateEntry()) gCaught.flush();
  frameCounter += 1;
  stateFrames += 1;

  const int32_t state = gameState;
  bool keyStep = true;
  if (state == GS_PLAY) {
    if (inputBlockFrames > 0) clearKeys();
    const int32_t period = slowMotionPeriod;
    if (slowMotion && period == 0 && !cgame::zeroSlowMotionLogged()) {
      cgame::zeroSlowMotionLogged() = true;
      Log::print("cGame::updateFrame: slow motion with a period of 0 runs every frame");
    }
    const bool paintOnly = slowMotion && period != 0 && frameCounter % period != 0;
    if (paintOnly) {
      paintGame();
      stateFrames -= 1;
      keyStep = false;
    } else if (Handler h = stateHandler(GS_PLAY)) {
      h();
    }
    if (Application::checkPendingException(kHandlerSite)) return;
    if (inputBlockFrames > 0) inputBlockFrames -= 1;
  } else if (Handler h = stateHandler(state)) {
    h();
    if (Application::checkPendingException(kHandlerSite)) {
      Object* e = Application::getPendingException();
      if (!isGuardedState(state) || Application::findExceptionHandler(kFrameCatch) != 0) return;
      noteCaught(e, state);
      screenGraphics = screen;
      copyToScreen(screen, backBuffer);
      return;
    }
  }

  if (keyStep) updateKeys();
  if (paused) SoundPlayer::stopAll();
  updatePlayClock(paintTick);
  CTouch::update(touch);

  screenGraphics = screen;
  copyToScreen(screen, backBuffer);
}

void cGame::copyToScreen(Graphics* screen, Image* back) {
  if (!nullCheck(screen) || !nullCheck(back)) return;
  for (int32_t x = 0; x < kScreenW; x += kStripW) {
    screen->drawRegion(back, x, kStripH, kStripW, kStripH, kTransformRot90, 0, x, kTopLeft);
    screen->drawRegion(back, x, 0, kStripW, kStripH, kTransformRot90, kStripH, x, kTopLeft);
  }
}

// ---- visibility
// --------------------------------------------------------------------------------------

void cGame::hideNotify() {
  framegate::waitForStepEnd();
  if (paused) return;
  paused = true;
  SoundPlayer::stopAll();
}

void cGame::showNotify() {
  framegate::waitForStepEnd();
  if (paused) resumeFromInterrupt();
}

void cGame::resumeFromInterrupt() {
  const int32_t state = gameState;
  const bool scene = state == GS_PLAY ? isCutsceneActive() : false;
  if (state == GS_PLAY && (!scene || (cutsceneFreeze == 0 && letterboxTarget == 0)) &&
      inputBlockFrames == 0 && endCountdown <= 0) {
    // The pause menu opens exactly as the pause key opens it.
    openPauseMenu();
  } else if (state != GS_PAUSE_MENU) {
    if (isCutsceneActive() && cutsceneFreeze != 0) resumeMusic();
  }
  playTimeStamp = java_lang_System::currentTimeMillis();
  paused = false;
  clearKeys();
}

// ---- the run-loop pause
// --------------------------------------------------------------------------------

void cGame::resume(cGame* game) {
  if (!runPaused) return;
  const int64_t now = java_lang_System::currentTimeMillis();
  lastPaintTick = now;
  paintTick = now;
  if (game) game->lastFrameTick = now;
  runPaused = false;
  if (javax_microedition_lcdui_Display* d = display) d->setCurrent(game);
  if (!inPaint && game) game->repaint();
  clearKeySlots();
}

void cGame::pause() {
  runPaused = true;
  VTLibPlayer::pauseRunning();
}
