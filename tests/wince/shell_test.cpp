// The shell's state as the program changes it: the full-screen bars, the
// all-keys mode and the keys handed to the shell, the input method's keys, the
// display orientation, and the start-up queries.
#include "wince/shell.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/wince/scoped_env.h"

namespace {

// The fixture gives each of its tests a reset shell and a fresh visible window. The tests then act
// as the program, through calls such as SHFullScreen and ChangeDisplaySettingsEx, or as the user
// and the input method, through wince::shell functions, and check the answers against state().
// That state lives outside the fixture, so it is reset on both sides of a test. Within a test the
// steps build on one another, so their order matters.
class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    wince::shell::reset();
    WNDCLASSW c{};
    c.lpfnWndProc = &DefWindowProcW;
    c.lpszClassName = L"ShellTest";
    RegisterClassW(&c);
    window = CreateWindowExW(0, L"ShellTest", L"", WS_VISIBLE, 0, 0, 480, 800, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    DestroyWindow(window);
    wince::shell::reset();
  }
  HWND window = nullptr;
};

TEST_F(Shell, FullScreenShowsAndHidesEachBar) {
  struct Case {
    DWORD flags;
    bool taskbar, sip, start;
  };
  // The rows are cumulative: each call starts from the state the row before left. Row two names
  // only the taskbar, so the other two stay hidden from row one; the last row hides the taskbar
  // and must leave the other two shown.
  const Case cases[] = {
      {SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON, false, false, false},
      {SHFS_SHOWTASKBAR, true, false, false},
      {SHFS_SHOWSIPBUTTON | SHFS_HIDESIPBUTTON, true, false, false},  // both: unchanged
      {SHFS_SHOWSTARTICON | SHFS_SHOWSIPBUTTON, true, true, true},
      {SHFS_HIDETASKBAR, false, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SHFullScreen(window, c.flags));
    const wince::shell::State s = wince::shell::state();
    EXPECT_EQ(s.taskbarVisible, c.taskbar) << std::hex << c.flags;
    EXPECT_EQ(s.sipButtonVisible, c.sip) << std::hex << c.flags;
    EXPECT_EQ(s.startIconVisible, c.start) << std::hex << c.flags;
  }
  DestroyWindow(window);
  // The last row left the taskbar hidden, so finding it still hidden shows that the refused call
  // changed nothing.
  EXPECT_FALSE(SHFullScreen(window, SHFS_SHOWTASKBAR));
  EXPECT_FALSE(wince::shell::state().taskbarVisible);
}

TEST_F(Shell, KeysForTheShellAreKeptAndReachNoWindow) {
  EXPECT_TRUE(AllKeys(TRUE));
  EXPECT_TRUE(wince::shell::state().allKeys);
  keybd_event(VK_F3, 0, 0, 0);
  keybd_event(VK_F3, 0, KEYEVENTF_KEYUP, 0);
  // A release with no press before it is kept as an entry of its own, which makes three.
  keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
  const auto keys = wince::shell::takeShellKeys();
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].virtualKey, VK_F3);
  EXPECT_TRUE(keys[0].down);
  EXPECT_FALSE(keys[1].down);
  EXPECT_EQ(keys[2].virtualKey, VK_ESCAPE);
  // Taking the keys empties the store, so a second take finds nothing.
  EXPECT_TRUE(wince::shell::takeShellKeys().empty());
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, window, 0, 0, PM_REMOVE));
  AllKeys(FALSE);
  EXPECT_FALSE(wince::shell::state().allKeys);
}

TEST_F(Shell, TheInputMethodsKeysComeInTheOrderOfTheirMessages) {
  EXPECT_EQ(ImmGetVirtualKey(window), 0u);
  ASSERT_TRUE(wince::shell::injectImeKey(window, VK_F6, true));
  // Both keys are queued before any message is read. The answer after the first message must
  // therefore be F6, not the latest key, F7.
  ASSERT_TRUE(wince::shell::injectImeKey(window, VK_F7, false));
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, window, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_KEYDOWN);
  EXPECT_EQ(msg.wParam, VK_PROCESSKEY);
  EXPECT_EQ(ImmGetVirtualKey(window), VK_F6);
  ASSERT_TRUE(PeekMessageW(&msg, window, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_KEYUP);
  EXPECT_EQ(msg.wParam, VK_PROCESSKEY);
  EXPECT_EQ(ImmGetVirtualKey(window), VK_F7);
  // Reading a key uses it up: F7 was answered once, and now there is none.
  EXPECT_EQ(ImmGetVirtualKey(window), 0u);
  // A window that is not ours gets nothing, and nothing is queued.
  EXPECT_FALSE(wince::shell::injectImeKey(reinterpret_cast<HWND>(0x1234), VK_F6, true));
  EXPECT_EQ(ImmGetVirtualKey(window), 0u);
}

// Carries the orientation in and back out through one variable. The default arguments make a
// well-formed request, so a test can spoil one part at a time.
LONG orientationCall(DWORD flags, DWORD* orientation, DWORD fields = DM_DISPLAYORIENTATION,
                     WORD size = sizeof(DEVMODEW)) {
  DEVMODEW mode{};
  mode.dmSize = size;
  mode.dmFields = fields;
  mode.dmDisplayOrientation = *orientation;
  LONG r = ChangeDisplaySettingsEx(nullptr, &mode, nullptr, flags, nullptr);
  *orientation = mode.dmDisplayOrientation;
  return r;
}

TEST_F(Shell, TheOrientationIsReadSetAndTurnedByTheUser) {
  // 77 is no orientation, so the DMDO_0 below must have been written by the call.
  DWORD o = 77;
  EXPECT_EQ(orientationCall(CDS_TEST, &o), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(o, DMDO_0);
  wince::shell::rotateDisplay(DMDO_270);
  EXPECT_EQ(orientationCall(CDS_TEST, &o), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(o, DMDO_270);
  EXPECT_EQ(wince::shell::state().orientationChanges, 0);  // the user's turn is no change of ours
  o = DMDO_90;
  EXPECT_EQ(orientationCall(CDS_RESET, &o), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(wince::shell::state().orientation, DMDO_90);
  EXPECT_EQ(wince::shell::state().orientationChanges, 1);
  // The DMDO values are 0, 1, 2 and 4, so 3 falls in the gap.
  o = 3;
  EXPECT_EQ(orientationCall(CDS_RESET, &o), DISP_CHANGE_BADMODE);
  o = DMDO_0;
  EXPECT_EQ(orientationCall(0, &o), DISP_CHANGE_BADPARAM);
  EXPECT_EQ(orientationCall(CDS_RESET, &o, 0), DISP_CHANGE_BADPARAM);
  EXPECT_EQ(orientationCall(CDS_RESET, &o, DM_DISPLAYORIENTATION, 100), DISP_CHANGE_BADPARAM);
  EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, nullptr, nullptr, CDS_TEST, nullptr),
            DISP_CHANGE_BADPARAM);
  // The refused calls asked for DMDO_0, so DMDO_90 shows none of them took effect.
  EXPECT_EQ(wince::shell::state().orientation, DMDO_90);
}

TEST(ShellQueries, TheProgramFileThePlatformAndTheLanguage) {
  char exe[4096];
  // readlink adds no terminator, so the string is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  const std::string path(exe, static_cast<size_t>(n));
  wchar_t buffer[MAX_PATH];
  const DWORD units = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  // A longer path would be cut, and the comparisons below would fail.
  ASSERT_LT(path.size(), MAX_PATH);
  EXPECT_EQ(units, path.size());
  EXPECT_EQ(std::wstring(buffer), std::wstring(path.begin(), path.end()));
  // Cut to fit: the size is answered and the text ends in the buffer.
  wchar_t small[5];
  EXPECT_EQ(GetModuleFileNameW(nullptr, small, 5), 5u);
  // Five units hold four characters and the terminator: "/usr/bin/x" would give "/usr".
  EXPECT_EQ(std::wstring(small), std::wstring(path.begin(), path.begin() + 4));
  EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HINSTANCE>(1), buffer, MAX_PATH), 0u);

  wchar_t type[80];
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETPLATFORMTYPE, sizeof type, type, 0));
  EXPECT_EQ(std::wstring(type), L"PocketPC");
  EXPECT_FALSE(SystemParametersInfoW(1, sizeof type, type, 0));

  ScopedEnv env;
  env.set("KM_LANGUAGE", "de_AT").reload();
  // The low ten bits are the primary language, 0x07 for German, and 0x0400 is sublanguage 1; the
  // Austrian territory does not show in the result.
  EXPECT_EQ(GetUserDefaultUILanguage(), 0x0407);
  env.set("KM_LANGUAGE", "xx").reload();
  // An unknown language falls back to English, 0x09. The mask drops the sublanguage, so the test
  // leaves that open.
  EXPECT_EQ(GetUserDefaultUILanguage() & 0x3FF, 0x09);
}

}  // namespace
