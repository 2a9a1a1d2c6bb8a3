// The main loop's passes: power transitions pause and resume the MIDlet, the
// orientation guard turns the display back with its wait message, and the
// repaint service paints and presents only while the game may be seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/display/DisplayDriver.h"
#include "tests/support/platform/HostTestSupport.h"
#include "wince/present.h"

namespace hosttest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One pass of the loop (without its sleep).
void pass() { ApplicationImpl::getInstance().tick(0); }

// The rows run in order on one fixture, so each starts from the state the row before left. The
// second SUSPEND expects no calls because the first has already paused the MIDlet.
TEST_F(HostTest, PowerTransitionsPauseOnceAndResumeOnce) {
  struct Step {
    DWORD flags;
    Calls expected;
    uint8_t paused;
  };
  const Step steps[] = {
      {POWER_STATE_ON, {}, 0},  // running already
      {POWER_STATE_SUSPEND, {"pauseApp", "hideNotify"}, 1},
      {POWER_STATE_SUSPEND, {}, 1},
      {POWER_STATE_IDLE, {}, 1},
      {POWER_STATE_ON, {"startApp", "showNotify"}, 0},
      {POWER_STATE_ON, {}, 0},
      {POWER_STATE_IDLE, {"pauseApp", "hideNotify"}, 1},
      {POWER_STATE_BACKLIGHTON | POWER_STATE_USERIDLE, {}, 1},  // no transition we act on
      {POWER_STATE_ON | POWER_STATE_BACKLIGHTON, {"startApp", "showNotify"}, 0},
      {POWER_STATE_UNATTENDED, {"pauseApp", "hideNotify"}, 1},
  };
  for (const Step& s : steps) {
    // Asserted because a message that was not delivered would let the rows with no expected calls
    // pass without testing anything.
    ASSERT_EQ(wince::power::broadcast(PBT_TRANSITION, s.flags), 1);
    pass();
    EXPECT_EQ(takeCalls(), s.expected) << std::hex << s.flags;
    EXPECT_EQ(app.paused, s.paused) << std::hex << s.flags;
  }
}

TEST_F(HostTest, PowerMessagesAreLoggedAsTheyAct) {
  rt::LogCapture log;
  wince::power::broadcast(PBT_TRANSITION, POWER_STATE_SUSPEND);
  pass();
  wince::power::broadcast(PBT_TRANSITION, POWER_STATE_ON);
  pass();
  const std::string text = log.text();
  EXPECT_THAT(text, HasSubstr("POWER STATE - PAUSE MIDLET\n"));
  EXPECT_THAT(text, HasSubstr("POWER STATE - RESUME MIDLET\n"));
}

TEST_F(HostTest, OnlyTransitionsAreReadAndOnlyWhileFocused) {
  // The host asks for transitions only: other kinds never reach its queue.
  EXPECT_EQ(wince::power::broadcast(PBT_POWERSTATUSCHANGE, POWER_STATE_SUSPEND), 0);
  EXPECT_EQ(wince::power::broadcast(PBT_RESUME, POWER_STATE_SUSPEND), 0);
  pass();
  EXPECT_TRUE(takeCalls().empty());
  // Without the focus there are no notifications at all.
  loseFocus();
  // Losing the focus itself records pauseApp and hideNotify. They are dropped here so that the
  // next check sees only what the power message causes.
  takeCalls();
  EXPECT_EQ(wince::power::broadcast(PBT_TRANSITION, POWER_STATE_SUSPEND), 0);
  pass();
  EXPECT_TRUE(takeCalls().empty());
  // The focus loss has paused the MIDlet, yet this flag stays 0 because it follows power and
  // orientation pauses only.
  EXPECT_EQ(app.paused, 0);
}

TEST_F(HostTest, WithoutADisplayablePowerDoesNotPause) {
  app.m_currentDisplayable = nullptr;
  wince::power::broadcast(PBT_TRANSITION, POWER_STATE_SUSPEND);
  pass();
  EXPECT_TRUE(takeCalls().empty());
  EXPECT_EQ(app.paused, 0);
}

// The share of the screen's pixels of one colour in rows [top, bottom).
double shareOf(const wince::present::Frame& f, uint16_t colour, int top, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < f.width; ++x) n += f.at(x, y) == colour;
  // The range must hold at least one row, or this divides by zero. A full match gives exactly 1.0,
  // while one stray pixel in 480 x 400 gives 191999/192000 and fails an equality check.
  return double(n) / (double(f.width) * (bottom - top));
}

TEST_F(HostTest, ATurnedDisplayPausesShowsTheWaitMessageAndIsTurnedBack) {
  // Starting from black means that a colour found later was drawn after this point.
  wince::present::clearScreen();
  wince::shell::rotateDisplay(DMDO_90);
  {
    // The inner block ends the lock's life before pass() draws the message.
    wince::present::ScreenLock lock;
    lock.pixels()[0] = 0x07E0;  // something that the message covers
    lock.changed();
  }
  pass();
  EXPECT_THAT(takeCalls(), ElementsAre("pauseApp", "hideNotify"));
  EXPECT_EQ(app.paused, 1);
  // One pass pauses and turns the display back, but the guard's flag stays set until a later pass
  // finds the screen upright.
  EXPECT_EQ(ApplicationImpl::getInstance().orientationPaused, 1);
  EXPECT_EQ(wince::shell::state().orientation, DMDO_0);
  // Red text on black, in the middle of the lower half.
  const wince::present::Frame f = wince::present::screenFrame();
  EXPECT_EQ(shareOf(f, 0x0000, 0, 400), 1.0);
  const double red = shareOf(f, 0xF800, 400, 800);
  // This check must stand beside the centring check below. With no red pixel, left is 480 and
  // right is -1, whose sum of 479 would count as perfectly centred.
  EXPECT_GT(red, 0.0);
  EXPECT_EQ(shareOf(f, 0x0000, 400, 800) + red, 1.0);
  int left = f.width, right = -1;
  for (int y = 400; y < 800; ++y)
    for (int x = 0; x < f.width; ++x)
      if (f.at(x, y) == 0xF800) left = std::min(left, x), right = std::max(right, x);
  // A centred span has left + right equal to width - 1, for example 200 + 279 = 479. A difference
  // of 6 in the sum allows the centre to be 3 pixels off.
  EXPECT_LE(std::abs((left + right) - (f.width - 1)), 6) << left << ".." << right;

  // Upright again, but the last power message was no power-on: still paused.
  pass();
  EXPECT_EQ(ApplicationImpl::getInstance().orientationPaused, 0);
  EXPECT_TRUE(takeCalls().empty());
  EXPECT_EQ(app.paused, 1);
}

TEST_F(HostTest, AfterATurnTheGameResumesWhenTheLastPowerMessageWasPowerOn) {
  rt::LogCapture log;
  wince::power::broadcast(PBT_TRANSITION, POWER_STATE_ON);
  pass();  // running: the message is only kept
  wince::shell::rotateDisplay(DMDO_270);
  // This pass pauses and turns the display back. The next one finds it upright and resumes,
  // because the kept power message is POWER_STATE_ON.
  pass();
  pass();
  EXPECT_THAT(takeCalls(), ElementsAre("pauseApp", "hideNotify", "startApp", "showNotify"));
  EXPECT_EQ(app.paused, 0);
  EXPECT_THAT(log.text(), HasSubstr("RESUME MIDLET ORIENTATION CHANGE\n"));
}

TEST_F(HostTest, AfterATurnASuspendMessageKeepsTheGamePausedUntilPowerOn) {
  wince::power::broadcast(PBT_TRANSITION, POWER_STATE_ON);
  pass();
  wince::shell::rotateDisplay(DMDO_180);
  pass();
  // It replaces the kept power-on, so the upright display alone no longer resumes the game.
  wince::power::broadcast(PBT_TRANSITION, POWER_STATE_SUSPEND);  // paused already: nothing
  pass();
  pass();
  EXPECT_THAT(takeCalls(), ElementsAre("pauseApp", "hideNotify"));
  wince::power::broadcast(PBT_TRANSITION, POWER_STATE_ON);
  pass();
  EXPECT_THAT(takeCalls(), ElementsAre("startApp", "showNotify"));
}

TEST_F(HostTest, TheGuardSleepsWhileTheWindowIsInactive) {
  // WM_ACTIVATE alone makes the window inactive without the pauseApp and hideNotify of a real
  // focus loss, so the call list can be expected to stay empty.
  SendMessageW(window, WM_ACTIVATE, WA_INACTIVE, 0);
  wince::shell::rotateDisplay(DMDO_90);
  pass();
  EXPECT_TRUE(takeCalls().empty());
  EXPECT_EQ(wince::shell::state().orientation, DMDO_90);
}

// The host with its display open on the window and the screen Image and
// Graphics over the back buffer.
class HostScreenTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ApplicationImpl& host = ApplicationImpl::getInstance();
    ASSERT_EQ(host.openDisplay(u"GDI", window), 1);
    uint16_t* back = host.display->getBackBuffer();
    ASSERT_NE(back, nullptr);
    // White is written before attachScreen() so that the black-buffer test proves the clearing and
    // does not merely find fresh zeroed memory.
    for (int i = 0; i < 480 * 800; ++i) back[i] = 0xFFFF;
    ASSERT_EQ(host.attachScreen(), 1);
  }
  void TearDown() override {
    ApplicationImpl& host = ApplicationImpl::getInstance();
    // The Image and Graphics draw on the back buffer, so the references to them go before the
    // display is closed.
    app.m_screenImage = app.m_screenGraphics = nullptr;
    // TearDown also runs after a failed assertion in SetUp, when there may be no display. Clearing
    // the pointer keeps the shared host from carrying a destroyed display into the next test.
    if (host.display) {
      host.display->close();
      host.display->destroy();
      host.display = nullptr;
    }
    HostTest::TearDown();
  }
  void repaint() { ApplicationImpl::getInstance().repaint(); }
  // The cast is unchecked and holds only while the current displayable is the fixture's
  // RecordingCanvas.
  RecordingCanvas* canvas() { return static_cast<RecordingCanvas*>(app.m_currentDisplayable); }
};

TEST_F(HostScreenTest, TheBackBufferIsBlackBeforeTheFirstFrame) {
  const uint16_t* back = ApplicationImpl::getInstance().backBuffer;
  int nonBlack = 0;
  for (int i = 0; i < 480 * 800; ++i) nonBlack += back[i] != 0;
  EXPECT_EQ(nonBlack, 0);
}

TEST_F(HostScreenTest, RepaintPaintsAndPresentsOnlyWhileTheGameCanBeSeen) {
  ApplicationImpl& host = ApplicationImpl::getInstance();
  WNDCLASSW plain{};
  plain.lpfnWndProc = &DefWindowProcW;
  plain.lpszClassName = L"OtherProgram";
  RegisterClassW(&plain);
  HWND other = CreateWindowExW(0, L"OtherProgram", L"", 0, 0, 0, 480, 800, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  struct Case {
    const char* what;
    bool active, turning, foreground;
    bool painted;
  };
  // Each unpainted row differs from the first in a single condition, so a failure names the
  // condition that was ignored.
  const Case cases[] = {
      {"seen", true, false, true, true},
      {"inactive", false, false, true, false},
      {"orientation restored", true, true, true, false},
      {"another window in front", true, false, false, false},
  };
  for (const Case& c : cases) {
    SetForegroundWindow(c.foreground ? window : other);
    // Both flags are set after the foreground change, so anything that change does to them is
    // overwritten.
    host.paintingEnabled = c.active;
    host.orientationPaused = c.turning;
    takeCalls();
    const uint64_t frames = wince::present::frameSerial();
    canvas()->repaint();  // the game's repaint reaches the host's service
    EXPECT_EQ(takeCalls(), c.painted ? Calls{"paint"} : Calls{}) << c.what;
    EXPECT_EQ(wince::present::frameSerial() > frames, c.painted) << c.what;
  }
  SetForegroundWindow(window);
  DestroyWindow(other);
}

TEST_F(HostScreenTest, PaintFindsTheScreenGraphicsUntranslatedClippedAndWhite) {
  // Several paints are needed, since a translation, clip or colour left over from one would only
  // show in the next.
  for (int i = 0; i < 3; ++i) repaint();
  ASSERT_EQ(paints().size(), 3u);
  for (const PaintSeen& p : paints()) {
    EXPECT_EQ(p.translateX, 0);
    EXPECT_EQ(p.translateY, 0);
    EXPECT_EQ(p.clipX, 0);
    EXPECT_EQ(p.clipY, 0);
    EXPECT_EQ(p.clipWidth, 480);
    EXPECT_EQ(p.clipHeight, 800);
    EXPECT_EQ(static_cast<uint32_t>(p.colour), 0xFFFFFFFFu);
  }
}

TEST_F(HostScreenTest, WhatPaintDrawsIsWhatTheScreenShows) {
  auto* g = static_cast<javax_microedition_lcdui_Graphics*>(app.m_screenGraphics);
  // The 24-bit green becomes a 5-6-5 pixel: 255 shrinks to the six-bit 63, and 63 << 5 is 0x07E0.
  g->setColor(0x00FF00);
  g->fillRect(0, 0, 480, 800);
  // Presenting directly bypasses the repaint service, whose paint call could draw over the
  // rectangle.
  ASSERT_EQ(ApplicationImpl::getInstance().display->present(), 1);
  const wince::present::Frame f = wince::present::screenFrame();
  EXPECT_EQ(f.at(0, 0), 0x07E0);
  EXPECT_EQ(f.at(479, 799), 0x07E0);
}

TEST_F(HostScreenTest, TheDisplayableIsAsLargeAsTheScreenImage) {
  EXPECT_EQ(canvas()->getWidth(), 480);
  EXPECT_EQ(canvas()->getHeight(), 800);
}

TEST_F(HostScreenTest, ARequestedCollectionRunsAfterTheNextPaintOnly) {
  repaint();  // the throttled collection may run once
  // The baseline is taken after the first repaint, so a throttled collection that was due cannot
  // be mistaken for the requested one.
  const uint32_t before = om->collectionCount();
  repaint();
  EXPECT_EQ(om->collectionCount(), before);  // within the 2 s since the last
  // The request overrides the throttle: the next repaint collects although the 2 s have not
  // passed, then clears the flag.
  app.collectionRequested = 1;
  repaint();
  EXPECT_EQ(om->collectionCount(), before + 1);
  EXPECT_EQ(app.collectionRequested, 0);
}

TEST_F(HostScreenTest, WithoutADisplayableNothingIsPainted) {
  app.m_currentDisplayable = nullptr;
  const uint32_t before = om->collectionCount();
  repaint();
  EXPECT_TRUE(paints().empty());
  // The collection step is skipped along with the paint.
  EXPECT_EQ(om->collectionCount(), before);
}

}  // namespace
}  // namespace hosttest
