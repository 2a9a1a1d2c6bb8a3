// The MIDlet lifecycle and the current displayable, as the Application
// drives them on the main thread, and the frame painted into the screen
// Graphics on the game thread.
#include "platform/host/Lifecycle.h"

#include "platform/host/ApplicationImpl.h"
#include "platform/lcdui/javax_microedition_lcdui_Displayable.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "platform/midlet/javax_microedition_midlet_MIDlet.h"
#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/core/StaticClass.h"

namespace {

// ObjectManager::gc's flag for a collection that was asked for: never throttled.
constexpr int kRequestedCollection = 4;

javax_microedition_midlet_MIDlet* midletOf(Application* app) {
  return static_cast<javax_microedition_midlet_MIDlet*>(app->m_midlet);
}

void destroyMidlet(Object* midlet) {
  static_cast<javax_microedition_midlet_MIDlet*>(midlet)->destroyApp(true);
}

// Application::close calls the MIDlet's destroyApp through this.
struct Registrar {
  // The constructor runs while the program's static objects are set up, so the hook is in place
  // without start-up code having to call anything here.
  Registrar() { Application::setDestroyAppHook(&destroyMidlet); }
} gRegistrar;

}  // namespace

namespace host {

javax_microedition_lcdui_Displayable* currentDisplayable(Application* app) {
  return app ? static_cast<javax_microedition_lcdui_Displayable*>(app->m_currentDisplayable)
             : nullptr;
}

bool hasGameMidlet() { return javax_microedition_midlet_MIDlet::gameMidletFactory() != nullptr; }

// Clearing running is what stops the program: the loop in ApplicationImpl::run leaves at its next
// test and goes on to shutdown. Nothing is ended from here.
void reportMissingMidlet() {
  Log::print("kestrelmoor: the game's MIDlet is not built yet");
  ApplicationImpl::getInstance().running = 0;
}

}  // namespace host

// Both ways to fail, no factory and no memory, log a line and clear running, so the main loop ends
// instead of turning without a MIDlet. m_midlet is set only when the factory returned an object.
void Application::startApp() {
  javax_microedition_midlet_MIDlet::Factory factory =
      javax_microedition_midlet_MIDlet::gameMidletFactory();
  if (!factory) {
    host::reportMissingMidlet();
    return;
  }
  Object* made = factory();
  if (!made) {
    Log::print("Application::startApp: no memory for the MIDlet");
    ApplicationImpl::getInstance().running = 0;
    return;
  }
  // A root before its constructor allocates, in the Application and in the
  // MIDlet class's instance word.
  m_midlet = made;
  if (StaticClass* statics = StaticClass::getInstance())
    statics->setRef(StaticClass::kStartedMidletWord, made);
  // init runs before the MIDlet's own startApp, and by now the object is stored in m_midlet, so
  // the collector can find it while init allocates.
  javax_microedition_midlet_MIDlet* midlet = midletOf(this);
  midlet->init();
  Log::print("Application::startApp");
  midlet->startApp();
}

// Pauses only when there is both a MIDlet and a displayable. Without either, paused keeps its
// value, so a later call tries again. The flag is set last, after pauseApp and hideNotify have
// returned, and a second call while it is 1 does nothing.
void Application::pauseMIDlet() {
  if (paused == 1) return;
  javax_microedition_lcdui_Displayable* d = host::currentDisplayable(this);
  if (!m_midlet || !d) return;
  midletOf(this)->pauseApp();
  d->hideNotify();
  paused = 1;
}

// The mirror of pauseMIDlet: the MIDlet's startApp first, then showNotify. A MIDlet therefore sees
// startApp more than once in its life and must not take each call for a fresh start.
void Application::resumeMIDlet() {
  javax_microedition_lcdui_Displayable* d = host::currentDisplayable(this);
  if (!paused || !m_midlet || !d) return;
  midletOf(this)->startApp();
  d->showNotify();
  paused = 0;
}

void Application::destoryMIDlet() {
  Log::print("Application::destoryMIDlet");
  if (!m_midlet) {
    Log::print("m_midlet is already NULL.");
    return;
  }
  midletOf(this)->destroyApp(true);
}

// Fills the two fields that paint needs; paint returns at once while either of them is null.
void Application::createScreenGraphics(Object* screenImage) {
  m_screenImage = screenImage;
  Log::print("m_screenGraphics");
  m_screenGraphics = newObject<javax_microedition_lcdui_Graphics>(
      static_cast<javax_microedition_lcdui_Image*>(screenImage));
}

void Application::paint() {
  auto* g = static_cast<javax_microedition_lcdui_Graphics*>(m_screenGraphics);
  auto* image = static_cast<javax_microedition_lcdui_Image*>(m_screenImage);
  if (!g || !image) return;
  if (javax_microedition_lcdui_Displayable* d = host::currentDisplayable(this)) {
    // Graphics::translate adds to the present offset, so passing the negated offset brings the
    // origin back to 0,0: an offset of 12,30 left by the last frame gets -12,-30. This must come
    // before setClip, whose coordinates count from the translated origin.
    g->translate(-g->getTranslateX(), -g->getTranslateY());
    g->setClip(0, 0, image->getWidth(), image->getHeight());
    g->setColor(0x00FFFFFF);
    d->paint(g);
    // The collector gets its turn after the displayable has painted. A requested collection skips
    // the throttle and the request is then cleared. Without a displayable this step is not
    // reached, and the request waits for a later frame.
    objectManager->gc(collectionRequested ? kRequestedCollection : ObjectManager::kThrottled);
    collectionRequested = 0;
  }
  g->setClip(0, 0, image->getWidth(), image->getHeight());
}

// Keys go straight to the current displayable; with none set they are dropped, not queued.
void Application::keyPressed(int32_t keyCode) {
  if (javax_microedition_lcdui_Displayable* d = host::currentDisplayable(this))
    d->keyPressed(keyCode);
}

void Application::keyReleased(int32_t keyCode) {
  if (javax_microedition_lcdui_Displayable* d = host::currentDisplayable(this))
    d->keyReleased(keyCode);
}
