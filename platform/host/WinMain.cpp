// The game program's run: start-up (folder, log, single instance, media
// server, window, display, messages, runtime), the main loop, the clean-up and
// the end of the process.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <thread>

#include "platform/display/DisplayDriver.h"
#include "platform/host/ApplicationImpl.h"
#include "platform/host/MainWindow.h"
#include "platform/host/PlatformMain.h"
#include "platform/io/SmsSpool.h"
#include "platform/media/javax_microedition_media_Manager.h"
#include "platform/shell/LauncherMessages.h"
#include "runtime/core/Log.h"
#include "wince/atomicfile.h"
#include "wince/host.h"
#include "wince/input.h"
#include "wince/msgbox.h"
#include "wince/shell.h"

namespace MainWindow {
namespace {

constexpr DWORD kHideBars = SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON;
constexpr const wchar_t* kLogFileName = L"log.txt";
constexpr const wchar_t* kTaskBarClass = L"HHTaskBar";
constexpr const char16_t* kDisplayType = u"GDI";

void startMediaServer(const std::wstring& folder) {
  std::wstring path = folder + kMediaServerFile;
  PROCESS_INFORMATION info{};
  state().mediaServerStarted = CreateProcessW(path.c_str(), nullptr, nullptr, nullptr, FALSE, 0,
                                              nullptr, nullptr, nullptr, &info) != FALSE;
  if (!state().mediaServerStarted)
    Log::print("Warning - Melodrome not started, application may not have sound\n");
}

// The temporary files of saves (and of outgoing text messages) that a crash
// or a kill cut short, in the folders the game writes them to.
void removeInterruptedWrites() {
  for (const char* folder : {wince::kAppDataFolder, sms_spool::kOutboxFolder})
    if (std::optional<std::string> host = wince::mapDevicePath(folder))
      wince::removeInterruptedWrites(*host);
}

// A server started just before the game ends may not have made its window
// yet; it would then wait for a message that never comes. Gives it up to the
// channel's time-out (real time) to appear.
void waitForMediaServerWindow() {
  if (!state().mediaServerStarted) return;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(wince::settings().ipcTimeoutMs);
  while (!FindWindowW(kMediaServerClass, kMediaServerTitle) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace

State& state() {
  static State* s = new State;
  return *s;
}

void resetForTests() { state() = State{}; }

std::wstring getModuleDirectory() {
  wchar_t path[MAX_PATH];
  if (GetModuleFileNameW(nullptr, path, MAX_PATH) == 0) return std::wstring();
  std::wstring p(path);
  const size_t cut = p.find_last_of(L"\\/");
  return cut == std::wstring::npos ? std::wstring() : p.substr(0, cut + 1);
}

bool openLogFile(const wchar_t* path) {
  if (!path) return false;
  closeLogFile();
  FILE* f = std::freopen(wince::toUtf8(path).c_str(), "w+", stdout);
  if (!f) return false;
  state().logFile = f;
  return true;
}

void closeLogFile() {
  State& s = state();
  if (!s.logFile) return;
  std::fflush(s.logFile);
  std::fclose(s.logFile);
  s.logFile = nullptr;
}

void onOutOfMemory() {
  std::printf("ERROR: Operator new failed: out of store.\n");
  throw std::bad_alloc();
}

bool isPocketPC() {
  wchar_t type[80] = {};
  if (!SystemParametersInfoW(SPI_GETPLATFORMTYPE, sizeof type, type, 0)) return false;
  return std::wstring(type) == L"PocketPC";
}

void registerWindowClass() {
  WNDCLASSW c{};
  c.style = CS_HREDRAW | CS_VREDRAW;
  c.lpfnWndProc = &windowProc;
  c.lpszClassName = kClassName;
  RegisterClassW(&c);
}

bool create(int showCommand) {
  State& s = state();
  s.window = CreateWindowExW(0, kClassName, kTitle, WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                             GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
  if (!s.window) return false;
  SetForegroundWindow(s.window);
  SHFullScreen(s.window, kHideBars);
  ShowWindow(s.window, showCommand);
  UpdateWindow(s.window);
  return true;
}

LRESULT sendToMediaServer(UINT message, WPARAM wParam, LPARAM lParam) {
  // A window of the other program: SendMessageW gives up at the channel's
  // reply time-out (logged there) and answers 0, so a server that hangs
  // cannot hold the game.
  HWND server = FindWindowW(kMediaServerClass, kMediaServerTitle);
  return server ? SendMessageW(server, message, wParam, lParam) : 0;
}

void cleanup() {
  State& s = state();
  if (s.cleanedUp) return;
  stopPowerNotifications();
  waitForMediaServerWindow();
  sendToMediaServer(WM_CLOSE, 0, 0);
  ApplicationImpl::getInstance().shutdown();
  // Sound files the players wrote for the media server outlive nothing.
  javax_microedition_media_Manager::cleanTemporaryFiles();
  setOrientation(s.orientationAtStart);
  closeLogFile();
  if (s.windowDC) ReleaseDC(s.window, s.windowDC);
  s.windowDC = nullptr;
  if (HWND taskBar = FindWindowW(kTaskBarClass, nullptr)) {
    ShowWindow(taskBar, SW_HIDE);
    ShowWindow(taskBar, SW_SHOW);
  }
  InvalidateRect(nullptr, nullptr, TRUE);
  s.cleanedUp = true;
}

int winMain() {
  State& s = state();
  ApplicationImpl& host = ApplicationImpl::getInstance();
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
  s.programFolder = getModuleDirectory();
  if (s.loggingOption) openLogFile((s.programFolder + kLogFileName).c_str());

  if (HWND running = FindWindowW(kClassName, kTitle)) {
    SetForegroundWindow(running);
    closeLogFile();
    return 0;
  }
  // Sound files and half-written saves left by an earlier run that ended
  // abruptly (only now: a second instance must not touch the running one's
  // files).
  javax_microedition_media_Manager::cleanTemporaryFiles();
  removeInterruptedWrites();
  startMediaServer(s.programFolder);
  wince::setOutOfMemoryHandler(&onOutOfMemory);
  wince::input::useSdlWindow(wince::toUtf8(kTitle));
  registerWindowClass();
  if (!create(SW_SHOW)) {
    closeLogFile();
    return -1;
  }
  if (!host.openDisplay(kDisplayType, s.window)) {
    cleanup();
    return -1;
  }
  if (s.bilinearOption) host.display->setStretchModeBilinear();
  LauncherMessages::select(GetUserDefaultUILanguage() & 0x3FF);
  if (!host.start()) {
    cleanup();
    return -1;
  }
  s.application = host.application;
  // What came while the game started, through the main loop's pump: a close
  // among it (its quit message) ends the program here with the same clean-up
  // as a later one.
  pumpMessages();
  SetForegroundWindow(s.window);
  SHFullScreen(s.window, kHideBars);
  host.run();
  cleanup();
  return 0;
}

// Other threads may still run: no static destructor may. The main window's
// endpoint goes with the process.
void endProcess(int code) { ExitProcess(static_cast<UINT>(code)); }

}  // namespace MainWindow

void platformMain(int, char**) {
  wince::initStdio();
  MainWindow::endProcess(MainWindow::winMain());
}
