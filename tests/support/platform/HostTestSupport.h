// The host's tests: a MIDlet and a canvas that write down every call the
// platform makes into them, and a fixture with the main window made the way
// the program makes it, on a running context.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/ApplicationImpl.h"
#include "platform/host/MainWindow.h"
#include "platform/lcdui/javax_microedition_lcdui_Canvas.h"
#include "platform/lcdui/javax_microedition_lcdui_Display.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/midlet/javax_microedition_midlet_MIDlet.h"
#include "platform/shell/LauncherMessages.h"
#include "tests/support/runtime/RuntimeContext.h"
#include "wince/gdi.h"
#include "wince/power.h"
#include "wince/shell.h"

namespace hosttest {

using Calls = std::vector<std::string>;

// Every call into the recording MIDlet and canvas, in order. Native memory:
// the objects themselves keep nothing.
inline Calls& calls() {
  static Calls c;
  return c;
}
inline Calls takeCalls() {
  Calls out;
  out.swap(calls());
  return out;
}

// What the canvas's paint found on the Graphics it was given.
struct PaintSeen {
  int32_t translateX, translateY, clipX, clipY, clipWidth, clipHeight, colour;
};
inline std::vector<PaintSeen>& paints() {
  static std::vector<PaintSeen> p;
  return p;
}

class RecordingCanvas : public javax_microedition_lcdui_Canvas {
  KM_CLASS(RecordingCanvas, cid::cGame, javax_microedition_lcdui_Canvas)
 public:
  void keyPressed(int32_t code) override {
    calls().push_back("keyPressed " + std::to_string(code));
  }
  void keyReleased(int32_t code) override {
    calls().push_back("keyReleased " + std::to_string(code));
  }
  void pointerPressed(int32_t x, int32_t y) override { point("pointerPressed", x, y); }
  void pointerReleased(int32_t x, int32_t y) override { point("pointerReleased", x, y); }
  void pointerDragged(int32_t x, int32_t y) override { point("pointerDragged", x, y); }
  void showNotify() override { calls().push_back("showNotify"); }
  void hideNotify() override { calls().push_back("hideNotify"); }
  void paint(javax_microedition_lcdui_Graphics* g) override {
    calls().push_back("paint");
    paints().push_back({g->getTranslateX(), g->getTranslateY(), g->getClipX(), g->getClipY(),
                        g->getClipWidth(), g->getClipHeight(), g->getColor()});
    // What a frame leaves behind for the next one to undo.
    g->translate(13, -7);
    g->setClip(5, 6, 7, 8);
    g->setColor(0x123456);
  }

 private:
  static void point(const char* what, int32_t x, int32_t y) {
    calls().push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
  }
};

// Makes its canvas current on the first startApp, as the game's MIDlet does.
class RecordingMidlet : public javax_microedition_midlet_MIDlet {
  KM_CLASS(RecordingMidlet, cid::VantoKM10, javax_microedition_midlet_MIDlet)
 public:
  void startApp() override {
    calls().push_back("startApp");
    if (!started_) {
      started_ = true;
      RecordingCanvas* canvas = newObject<RecordingCanvas>();
      javax_microedition_lcdui_Display::getDisplay(this)->setCurrent(canvas);
    }
  }
  void pauseApp() override { calls().push_back("pauseApp"); }
  void destroyApp(bool unconditional) override {
    calls().push_back(unconditional ? "destroyApp true" : "destroyApp false");
  }

 private:
  bool started_;  // cleared with the object's memory
};

inline void useRecordingMidlet() {
  javax_microedition_midlet_MIDlet::setGameMidletFactory(&instanceFactory<RecordingMidlet>);
}

// A running context, the main window made as the program makes it (in the
// foreground, so active and focused), the host's state pointing at the
// context, and the recording MIDlet started.
class HostTest : public rt::RuntimeTest {
 protected:
  void SetUp() override {
    rt::RuntimeTest::SetUp();
    wince::shell::reset();
    MainWindow::resetForTests();
    ApplicationImpl::getInstance().resetForTests();
    calls().clear();
    paints().clear();
    LauncherMessages::select(0x09);
    MainWindow::registerWindowClass();
    ASSERT_TRUE(MainWindow::create(SW_SHOW));
    window = MainWindow::state().window;
    useRecordingMidlet();
    ApplicationImpl::getInstance().application = &app;
    MainWindow::state().application = &app;
    app.startApp();
    ASSERT_NE(app.m_currentDisplayable, nullptr);
    takeCalls();
  }
  void TearDown() override {
    MainWindow::stopPowerNotifications();
    if (MainWindow::state().window) DestroyWindow(MainWindow::state().window);
    MSG msg;  // the quit message of WM_DESTROY
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    MainWindow::resetForTests();
    ApplicationImpl::getInstance().resetForTests();
    javax_microedition_midlet_MIDlet::setGameMidletFactory(nullptr);
    wince::shell::reset();
    wince::gdi::setReportedScreenSize(0, 0);
    rt::RuntimeTest::TearDown();
  }

  // Dispatches every message waiting for the window (as the main loop's pump).
  void pump() { MainWindow::pumpMessages(); }
  void key(UINT vk, bool down) {
    wince::injectKey(window, vk, down);
    pump();
  }
  void press(UINT vk) {
    key(vk, true);
    key(vk, false);
  }
  void stylus(UINT message, int x, int y) {
    wince::injectStylus(window, message, x, y);
    pump();
  }
  // The focus goes to another program and comes back.
  void loseFocus() { wince::hostFocusChanged(nullptr); }
  void gainFocus() { wince::hostFocusChanged(window); }

  HWND window = nullptr;
};

}  // namespace hosttest
