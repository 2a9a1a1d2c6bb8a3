// The main window's procedure: keys as MIDP key codes, the input method's key,
// the shell and volume keys, the stylus scaled to the logical screen, and what
// focus changes call on the MIDlet and its canvas.
#include <gtest/gtest.h>

#include <cstdio>
#include <new>

#include "platform/host/MainWindow.h"
#include "tests/support/platform/HostTestSupport.h"
#include "wince/waveout.h"

namespace hosttest {
namespace {

using ::testing::ElementsAre;

TEST(HostKeyMap, VirtualKeysBecomeMidpKeyCodes) {
  struct Case {
    UINT vk;
    int32_t code;
  };
  const Case cases[] = {{VK_RETURN, -5}, {VK_UP, -1},      {VK_DOWN, -2},      {VK_LEFT, -3},
                        {VK_RIGHT, -4},  {VK_NUMPAD0, 48}, {VK_NUMPAD5, 53},   {VK_NUMPAD9, 57},
                        {VK_F1, -6},     {VK_F2, -7},      {VK_F8, 42},        {VK_F9, 35},
                        {'A', 65},       {'5', 53},        {VK_SPACE, 32},     {VK_ESCAPE, 27},
                        {VK_F3, 114},    {VK_F6, 117},     {VK_MULTIPLY, 0x6A}};
  for (const Case& c : cases) EXPECT_EQ(MainWindow::mapKeyCode(c.vk), c.code) << "vk " << c.vk;
}

TEST_F(HostTest, KeysReachTheCanvasAsPressAndRelease) {
  press(VK_NUMPAD5);
  press(VK_RETURN);
  press(VK_F1);
  press(VK_F2);
  press(VK_F8);
  press(VK_F9);
  press('A');
  EXPECT_THAT(takeCalls(),
              ElementsAre("keyPressed 53", "keyReleased 53", "keyPressed -5", "keyReleased -5",
                          "keyPressed -6", "keyReleased -6", "keyPressed -7", "keyReleased -7",
                          "keyPressed 42", "keyReleased 42", "keyPressed 35", "keyReleased 35",
                          "keyPressed 65", "keyReleased 65"));
}

TEST_F(HostTest, AutoRepeatIsFurtherPresses) {
  key(VK_LEFT, true);
  key(VK_LEFT, true);
  key(VK_LEFT, false);
  EXPECT_THAT(takeCalls(), ElementsAre("keyPressed -3", "keyPressed -3", "keyReleased -3"));
}

TEST_F(HostTest, TheInputMethodsKeyStandsBehindProcessKey) {
  wince::shell::injectImeKey(window, VK_NUMPAD7, true);
  wince::shell::injectImeKey(window, VK_NUMPAD7, false);
  pump();
  // A plain key afterwards is itself again.
  press(VK_UP);
  EXPECT_THAT(takeCalls(),
              ElementsAre("keyPressed 55", "keyReleased 55", "keyPressed -1", "keyReleased -1"));
}

// Records the ShowWindow commands of the main window.
struct ShownRecorder : wince::WindowHost {
  std::vector<int> commands;
  void windowShown(HWND, int command) override { commands.push_back(command); }
};

TEST_F(HostTest, ShellKeysGoToTheShellAndTheGameSeesNothing) {
  ShownRecorder shown;
  wince::setWindowHost(&shown);
  for (UINT vk : {VK_ESCAPE, VK_HOME, VK_LWIN, VK_RWIN, VK_F3, VK_F4}) press(vk);
  wince::setWindowHost(nullptr);
  EXPECT_TRUE(takeCalls().empty());
  // Each release minimises the window and hands the key to the shell; the
  // talk key goes as a press and a release.
  EXPECT_EQ(shown.commands, std::vector<int>(6, SW_MINIMIZE));
  std::vector<std::pair<int, bool>> keys;
  for (const wince::shell::ShellKey& k : wince::shell::takeShellKeys())
    keys.emplace_back(k.virtualKey, k.down);
  EXPECT_EQ(keys, (std::vector<std::pair<int, bool>>{{VK_ESCAPE, false},
                                                     {VK_HOME, false},
                                                     {VK_LWIN, false},
                                                     {VK_RWIN, false},
                                                     {VK_F3, true},
                                                     {VK_F3, false},
                                                     {VK_F4, false}}));
}

DWORD deviceVolume() {
  DWORD v = 0;
  EXPECT_EQ(waveOutGetVolume(nullptr, &v), MMSYSERR_NOERROR);
  return v;
}

// The native allocator's new handler: its line on standard output, then the
// allocation fails.
TEST(HostOutOfMemory, TheHandlerPrintsItsLineAndTheAllocationFails) {
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(MainWindow::onOutOfMemory(), std::bad_alloc);
  std::fflush(stdout);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ERROR: Operator new failed: out of store.\n");
}

TEST(HostVolume, StepsBothChannelsAndSaturates) {
  struct Case {
    DWORD before;
    bool up;
    DWORD after;
  };
  const Case cases[] = {
      {0x00000000, true, 0x19991999}, {0x19991999, false, 0x00000000},
      {0xE664E664, true, 0xFFFDFFFD}, {0xE665E665, true, 0xFFFFFFFF},  // 58980, 58981
      {0xE663E663, true, 0xFFFCFFFC}, {0xFFFFFFFF, false, 0xE666E666},
      {0x19991999, true, 0x33323332}, {0x19981998, false, 0x00000000},
      {0x1999E665, true, 0x3332FFFF}, {0x0000199A, false, 0x00000001},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ApplicationImpl::volumeStepped(c.before, c.up), c.after)
        << std::hex << c.before << (c.up ? " up" : " down");
}

TEST_F(HostTest, VolumeKeysStepTheDeviceOnReleaseAndNeverReachTheGame) {
  ASSERT_EQ(waveOutSetVolume(nullptr, 0xFFFFFFFF), MMSYSERR_NOERROR);
  press(VK_F6);
  EXPECT_EQ(deviceVolume(), 0xFFFFFFFFu);
  press(VK_F7);
  press(VK_F7);
  EXPECT_EQ(deviceVolume(), 0xCCCDCCCDu);
  key(VK_F7, true);
  EXPECT_EQ(deviceVolume(), 0xCCCDCCCDu);  // a press does nothing
  key(VK_F7, false);
  EXPECT_EQ(deviceVolume(), 0xB334B334u);
  // Through the input method as well.
  wince::shell::injectImeKey(window, VK_F6, true);
  wince::shell::injectImeKey(window, VK_F6, false);
  pump();
  EXPECT_EQ(deviceVolume(), 0xCCCDCCCDu);
  EXPECT_TRUE(takeCalls().empty());
  waveOutSetVolume(nullptr, 0xFFFFFFFF);
}

TEST_F(HostTest, StylusOnTheDevicesOwnScreenPassesUnchanged) {
  stylus(WM_LBUTTONDOWN, 100, 200);
  stylus(WM_MOUSEMOVE, 479, 799);
  stylus(WM_LBUTTONUP, 0, 0);
  EXPECT_THAT(takeCalls(), ElementsAre("pointerPressed 100,200", "pointerDragged 479,799",
                                       "pointerReleased 0,0"));
}

TEST_F(HostTest, StylusOnASmallerScreenIsScaledToTheLogicalScreen) {
  wince::gdi::setReportedScreenSize(240, 400);
  loseFocus();
  gainFocus();  // the factors are taken on focus gain
  stylus(WM_LBUTTONDOWN, 100, 200);
  stylus(WM_MOUSEMOVE, 239, 399);
  stylus(WM_LBUTTONUP, 1, 1);
  Calls c = takeCalls();
  // The moves and the release of the first touch after the focus came back are
  // dropped (below); look at the press, then touch once more.
  EXPECT_EQ(c[c.size() - 1], "pointerPressed 200,400");
  stylus(WM_LBUTTONDOWN, 7, 3);
  stylus(WM_LBUTTONUP, 239, 399);
  EXPECT_THAT(takeCalls(), ElementsAre("pointerPressed 14,6", "pointerReleased 478,798"));
}

TEST(HostStylus, ScalingRoundsHalfUp) {
  MainWindow::resetForTests();
  MainWindow::State& s = MainWindow::state();
  s.pointerScaleX = 480.0f / 320.0f;  // 1.5
  s.pointerScaleY = 1.0f;
  int32_t x = 3, y = 5;  // 4.5 rounds up to 5
  MainWindow::scalePointer(&x, &y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 5);
  x = -3;  // -4.5 rounds up to -4
  MainWindow::scalePointer(&x, &y);
  EXPECT_EQ(x, -4);
  MainWindow::resetForTests();
}

TEST_F(HostTest, StylusCoordinatesAreSignExtended) {
  wince::injectMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0xFFFF, 0xFFFE));
  pump();
  EXPECT_THAT(takeCalls(), ElementsAre("pointerPressed -1,-2"));
}

TEST_F(HostTest, AfterFocusLossTheFirstTouchKeepsOnlyItsPress) {
  loseFocus();
  gainFocus();
  takeCalls();
  stylus(WM_LBUTTONDOWN, 10, 20);
  stylus(WM_MOUSEMOVE, 11, 21);
  stylus(WM_MOUSEMOVE, 12, 22);
  stylus(WM_LBUTTONUP, 12, 22);
  // The next touch is whole again.
  stylus(WM_LBUTTONDOWN, 30, 40);
  stylus(WM_MOUSEMOVE, 31, 41);
  stylus(WM_LBUTTONUP, 31, 41);
  EXPECT_THAT(takeCalls(), ElementsAre("pointerPressed 10,20", "pointerPressed 30,40",
                                       "pointerDragged 31,41", "pointerReleased 31,41"));
}

TEST_F(HostTest, FocusLossPausesAndShowsTheShellFocusGainStartsAgain) {
  ShownRecorder shown;
  wince::setWindowHost(&shown);
  EXPECT_EQ(wince::power::registrationCount(), 1);
  loseFocus();
  EXPECT_THAT(takeCalls(), ElementsAre("pauseApp", "hideNotify"));
  EXPECT_EQ(ApplicationImpl::getInstance().paintingEnabled, 0);
  EXPECT_EQ(wince::power::registrationCount(), 0);
  wince::shell::State shell = wince::shell::state();
  EXPECT_TRUE(shell.taskbarVisible && shell.sipButtonVisible && shell.startIconVisible);
  EXPECT_FALSE(shell.allKeys);
  EXPECT_EQ(shown.commands.back(), SW_MINIMIZE);

  gainFocus();
  EXPECT_THAT(takeCalls(), ElementsAre("startApp", "showNotify"));
  EXPECT_EQ(ApplicationImpl::getInstance().paintingEnabled, 1);
  EXPECT_EQ(wince::power::registrationCount(), 1);
  shell = wince::shell::state();
  EXPECT_FALSE(shell.taskbarVisible || shell.sipButtonVisible || shell.startIconVisible);
  EXPECT_TRUE(shell.allKeys);
  EXPECT_EQ(shown.commands.back(), SW_SHOW);
  wince::setWindowHost(nullptr);
  // The paused flag is the power logic's: focus changes leave it alone.
  EXPECT_EQ(app.paused, 0);
}

TEST_F(HostTest, EveryFocusGainStartsTheMidletAgain) {
  for (int i = 0; i < 2; ++i) {
    loseFocus();
    gainFocus();
  }
  EXPECT_THAT(takeCalls(), ElementsAre("pauseApp", "hideNotify", "startApp", "showNotify",
                                       "pauseApp", "hideNotify", "startApp", "showNotify"));
}

TEST_F(HostTest, WithoutACurrentDisplayableInputAndFocusDoNothing) {
  app.m_currentDisplayable = nullptr;
  press(VK_RETURN);
  stylus(WM_LBUTTONDOWN, 1, 1);
  loseFocus();
  gainFocus();
  EXPECT_TRUE(takeCalls().empty());
}

TEST_F(HostTest, FocusKeepsTheWantedOrientationAndGivesBackTheOneFoundAtStart) {
  // The window was made while the device stood upright.
  wince::shell::rotateDisplay(DMDO_90);
  loseFocus();  // the orientation found at start: upright
  EXPECT_EQ(wince::shell::state().orientation, DMDO_0);
  wince::shell::rotateDisplay(DMDO_270);
  gainFocus();
  EXPECT_EQ(wince::shell::state().orientation, DMDO_0);
}

TEST_F(HostTest, ASettingsChangeWhileActiveTurnsTheDisplayBack) {
  wince::shell::rotateDisplay(DMDO_180);
  SendMessageW(window, WM_SETTINGCHANGE, 0, 0);
  EXPECT_EQ(wince::shell::state().orientation, DMDO_0);
  EXPECT_TRUE(MainWindow::state().orientationRestoredByUs);
  // Our own change comes back as a settings change: it is taken as the
  // orientation to give back on focus loss.
  SendMessageW(window, WM_SETTINGCHANGE, 0, 0);
  EXPECT_FALSE(MainWindow::state().orientationRestoredByUs);
  EXPECT_EQ(MainWindow::state().orientationAtStart, DMDO_0);
  // Inactive, nothing is done.
  MainWindow::state().active = false;
  wince::shell::rotateDisplay(DMDO_90);
  SendMessageW(window, WM_SETTINGCHANGE, 0, 0);
  EXPECT_EQ(wince::shell::state().orientation, DMDO_90);
}

TEST_F(HostTest, CloseAndDestroyAskTheLoopToQuit) {
  for (UINT message : {WM_CLOSE, WM_DESTROY}) {
    SendMessageW(window, message, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 0u);
  }
  EXPECT_TRUE(IsWindow(window));
}

}  // namespace
}  // namespace hosttest
