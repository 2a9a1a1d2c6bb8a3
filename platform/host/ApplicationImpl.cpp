// The host object: the runtime's start and shutdown, the main loop and the
// repaint service.
#include "platform/host/ApplicationImpl.h"

#include <cstring>

#include "platform/display/DisplayDriver.h"
#include "platform/host/Lifecycle.h"
#include "platform/host/MainWindow.h"
#include "platform/lcdui/RepaintHook.h"
#include "platform/lcdui/ScreenImage.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/core/ThreadRegistry.h"
#include "runtime/thread/RunToken.h"
#include "runtime/thread/java_lang_Thread.h"
#include "wince/input.h"
#include "wince/present.h"
#include "wince/waveout.h"

namespace {

constexpr DWORD kMainLoopSleepMs = 20;
constexpr int64_t kMainLoopRuntimeSleepMs = 10;

constexpr DWORD kVolumeStep = 6553;  // 0x1999
constexpr DWORD kVolumeMax = 0xFFFF;
constexpr DWORD kVolumeTopStep = 58980;  // above it a step up goes to the top

}  // namespace

ApplicationImpl& ApplicationImpl::getInstance() {
  // Made before the entry function runs and never destroyed: threads that
  // outlive the main loop may still read its flags while the process ends.
  static ApplicationImpl* instance = new ApplicationImpl;
  return *instance;
}

namespace {
// Constructs the host before the entry function, as the program's static
// object, and makes its repaint the one Canvas::repaint runs.
struct Registrar {
  Registrar() {
    ApplicationImpl::getInstance();
    lcdui::setRepaintService([] { ApplicationImpl::getInstance().repaint(); });
  }
} gRegistrar;
}  // namespace

Application* ApplicationImpl::getApplication() { return Application::getInstance(); }

void ApplicationImpl::resetForTests() {
  orientationPaused = 0;
  application = nullptr;
  display = nullptr;
  preemptive = 0;
  paintingEnabled = 0;
  running = 1;
  backBuffer = nullptr;
  startTick = 0;
  mainThread_ = nullptr;
}

int32_t ApplicationImpl::openDisplay(const char16_t* type, HWND window) {
  return ::openDisplay(type, window, &display);
}

int32_t ApplicationImpl::start() {
  preemptive = MainWindow::isPocketPC() ? 1 : 0;
  if (!host::hasGameMidlet()) {
    // Nothing to run: the runtime is not started, the main loop ends at once.
    host::reportMissingMidlet();
    return 1;
  }
  mainThread_ = java_lang_Thread::attachMainThread();
  if (!mainThread_) return 0;
  startTick = GetTickCount();

  application = new Application;
  if (!application->init(Application::kObjectHeapSize, Application::kDataHeapSize,
                         Application::Startup::kStaticStore)) {
    Log::print("ApplicationImpl::start: the runtime could not be started");
    delete application;
    application = nullptr;
    return 0;
  }
  if (!attachScreen()) return 0;
  application->startApp();
  return 1;
}

int32_t ApplicationImpl::attachScreen() {
  backBuffer = display ? display->getBackBuffer() : nullptr;
  if (!application || !backBuffer) {
    Log::print("ApplicationImpl::start: the display has no back buffer");
    return 0;
  }
  const int32_t w = DisplayDriver::kLogicalWidth, h = DisplayDriver::kLogicalHeight;
  ScreenImage* screen = newObject<ScreenImage>();
  if (!screen) return 0;
  screen->attachBuffer(w, h, backBuffer);
  // The back buffer black before the first frame: the pixels of a new image.
  if (javax_microedition_lcdui_Image* black = javax_microedition_lcdui_Image::createImage(w, h)) {
    if (ShortArray* pixels = black->getPixelArray())
      std::memcpy(backBuffer, pixels->elements(), size_t(w) * size_t(h) * sizeof(uint16_t));
  }
  application->createScreenGraphics(screen);
  return 1;
}

void ApplicationImpl::shutdown() {
  running = 0;
  // For good: the other threads are never resumed (a second call is harmless).
  if (mainThread_) ThreadRegistry::shutdown();
  if (application) {
    application->close();
    delete application;
    application = nullptr;
  }
  if (display) {
    display->close();
    display->destroy();
    display = nullptr;
  }
  backBuffer = nullptr;
}

void ApplicationImpl::tick(DWORD ms) {
  MainWindow::pollPowerNotifications();
  wince::input::pumpEvents();
  MainWindow::pumpMessages();
  orientationPaused = 0;
  if (paintingEnabled && MainWindow::state().orientationGuard) MainWindow::checkOrientation();
  {
    SafeRegion region;
    Sleep(ms);
  }
  wince::present::renderLatest();
}

void ApplicationImpl::run() {
  while (running) {
    tick(kMainLoopSleepMs);
    java_lang_Thread::sleep(kMainLoopRuntimeSleepMs);
  }
  shutdown();
}

void ApplicationImpl::repaint() {
  if (!paintingEnabled) return;
  if (orientationPaused) return;
  HWND window = MainWindow::state().window;
  if (!window || GetForegroundWindow() != window) return;
  Application* app = application ? application : Application::getInstance();
  if (!app) return;
  app->paint();
  if (display) display->present();
}

DWORD ApplicationImpl::volumeStepped(DWORD volume, bool up) {
  auto step = [up](DWORD channel) -> DWORD {
    if (up) return channel > kVolumeTopStep ? kVolumeMax : channel + kVolumeStep;
    return channel > kVolumeStep ? channel - kVolumeStep : 0;
  };
  return step(volume & 0xFFFF) | (step(volume >> 16) << 16);
}

void ApplicationImpl::volumeUp() {
  DWORD volume = 0;
  if (waveOutGetVolume(nullptr, &volume) != MMSYSERR_NOERROR) return;
  waveOutSetVolume(nullptr, volumeStepped(volume, true));
}

void ApplicationImpl::volumeDown() {
  DWORD volume = 0;
  if (waveOutGetVolume(nullptr, &volume) != MMSYSERR_NOERROR) return;
  waveOutSetVolume(nullptr, volumeStepped(volume, false));
}
