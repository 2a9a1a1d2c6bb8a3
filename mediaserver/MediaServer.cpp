/*
 * Runs a message loop around one hidden window and turns the messages it receives into calls on a
 * table of players. WM_COPYDATA brings a command block and WM_USER a bare code in lParam; in both,
 * wParam is the player id and the return value is the answer. The static window procedure reaches
 * the table through the pointer `server`, which WinMain sets before it creates the window and
 * clears after the window is gone. The watch thread never touches the players: it only posts a
 * message, and the loop itself decides to end.
 */
#include "mediaserver/MediaServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "wince/dshow/files.h"
#include "wince/host.h"

namespace melodrome {
namespace {

MediaServer* server = nullptr;

// Ids are stored as int32_t, so the largest one accepted is the largest positive value; 0x80000000
// would turn negative in the cast.
constexpr WPARAM kMaxPlayerId = 0x7FFFFFFF;

}  // namespace

std::optional<std::string> mediaPathOf(const MediaServerCopyData& block) {
  // The search stops at the array's end, so a missing NUL is noticed here, before utf16ToUtf8 gets
  // the bare pointer without a length.
  const char16_t* end = std::find(block.path, block.path + kPathUnits, u'\0');
  if (end == block.path + kPathUnits) {
    std::printf("Melodrome: open: the path is not terminated\n");
    return std::nullopt;
  }
  std::string utf8;
  if (!wince::dshow::utf16ToUtf8(block.path, utf8)) {
    std::printf("Melodrome: open: the path is not valid UTF-16\n");
    return std::nullopt;
  }
  // A leading slash marks a host path, which skips the device mapping but not the folder check
  // below.
  std::optional<std::string> host =
      utf8.starts_with('/') ? std::optional<std::string>(utf8) : wince::mapDevicePath(utf8);
  if (!host || !wince::dshow::isAllowedMediaPath(*host, wince::settings().tempRoot)) {
    std::printf("Melodrome: open: refused %s\n", utf8.c_str());
    return std::nullopt;
  }
  return host;
}

// thread_ is the last member declared, so the mutex, the condition and stop_ exist before run()
// starts to use them.
GameWindowWatch::GameWindowWatch(HWND server) : server_(server), thread_([this] { run(); }) {}

GameWindowWatch::~GameWindowWatch() {
  {
    // Set under the lock, so the change cannot fall between the thread's test of stop_ and its
    // sleep, where the notification would be lost.
    std::lock_guard<std::mutex> g(lock_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

// lastSeen starts 500 ms ahead, so with no window the 1000 ms gap is reached 1500 ms after the
// start, which the 200 ms looks notice at about 1600 ms.
void GameWindowWatch::run() {
  using Clock = std::chrono::steady_clock;
  // Seen "in the future" at the start: the first grace is the longer one.
  Clock::time_point lastSeen = Clock::now() + std::chrono::milliseconds(kStartMs - kGoneMs);
  std::unique_lock<std::mutex> lk(lock_);
  while (!wake_.wait_for(lk, std::chrono::milliseconds(kLookMs), [this] { return stop_; })) {
    // The window calls run unlocked, so the destructor can set stop_ meanwhile.
    lk.unlock();
    const Clock::time_point now = Clock::now();
    // max keeps the early lead: a window seen at 200 ms leaves lastSeen at 500 ms. A post does not
    // reset lastSeen, so it is repeated at each look while the window stays away.
    if (FindWindowW(kGameWindowClass, kGameWindowTitle))
      lastSeen = std::max(lastSeen, now);
    else if (now - lastSeen >= std::chrono::milliseconds(kGoneMs))
      PostMessageW(server_, WM_NULL, 0, 0);  // the loop looks and ends
    lk.lock();
  }
}

GraphPlayer* MediaServer::find(WPARAM id, bool open) {
  // Ids 1 and 36 share slot 1, so the stored id is compared as well: once 36 is open, a command
  // for 1 finds the wrong record and is refused.
  GraphPlayer* player = id <= kMaxPlayerId ? table_[id % kTableSlots].get() : nullptr;
  if (!player || static_cast<WPARAM>(player->id()) != id) {
    std::printf("Melodrome: no player %llu\n", static_cast<unsigned long long>(id));
    return nullptr;
  }
  if (open && player->closed()) {
    std::printf("Melodrome: player %d is closed\n", player->id());
    return nullptr;
  }
  return player;
}

LRESULT MediaServer::open(WPARAM id, const MediaServerCopyData& block) {
  if (id > kMaxPlayerId) {
    std::printf("Melodrome: open: no player id %llu\n", static_cast<unsigned long long>(id));
    return kRefused;
  }
  // Checked before the slot is touched: a refused path leaves the slot's present player running.
  std::optional<std::string> path = mediaPathOf(block);
  if (!path) return kRefused;
  std::unique_ptr<GraphPlayer>& slot = table_[id % kTableSlots];
  // Emptied first because a plain assignment would construct the new player while the old one
  // still existed.
  slot.reset();  // the previous player of the slot: its loop and its output end
  slot = std::make_unique<GraphPlayer>(static_cast<int32_t>(id));
  slot->buildGraph(*path);
  count_++;
  return 0;
}

LRESULT MediaServer::onCopyData(WPARAM id, const COPYDATASTRUCT* data) {
  MediaServerCopyData block;
  if (!data || !data->lpData || data->cbData != sizeof block) {
    std::printf("Melodrome: a data block of %u bytes is not a command\n",
                data ? static_cast<unsigned>(data->cbData) : 0u);
    return kRefused;
  }
  // The sender's block is valid only while this message is handled, and the copy also gives the
  // fields their proper alignment.
  std::memcpy(&block, data->lpData, sizeof block);
  switch (block.command) {
    case MSG_OPEN:
      return open(id, block);
    case MSG_SETLOOPCOUNT: {
      GraphPlayer* player = find(id, true);
      if (!player) return kRefused;
      // Clamped before the narrowing: 0xFFFFFFFF becomes 2147483647 and not -1.
      player->startLoopThread(
          static_cast<int32_t>(std::min<ULONG_PTR>(data->dwData, 0x7FFFFFFF)));
      return 0;
    }
    case MSG_SETPOSITION: {
      // The game's media time is in microseconds, the graph's in 100 ns.
      GraphPlayer* player = find(id, true);
      if (!player) return kRefused;
      // Read as unsigned and widened before the multiplication, so 1500000 becomes 15000000 units
      // and large values do not overflow 32 bits.
      int64_t stop = player->setPosition(int64_t{static_cast<uint32_t>(block.argument)} * 10);
      if (stop < 0) return kRefused;
      return static_cast<int32_t>(static_cast<uint32_t>(stop / 10));
    }
    default:
      return 0;
  }
}

LRESULT MediaServer::onCommand(WPARAM id, LPARAM code) {
  switch (code) {
    case MSG_PLAY:
    case MSG_START:
    case MSG_PAUSE:
    case MSG_STOP: {
      GraphPlayer* player = find(id, true);
      if (!player) return kRefused;
      if (code == MSG_PAUSE)
        player->pause();
      else if (code == MSG_STOP)
        player->stop();
      else
        player->play();
      return 0;
    }
    case MSG_CLOSE: {
      // A closed record stays until its slot is reopened; closing it again is
      // harmless, and play on it is refused.
      GraphPlayer* player = find(id, false);
      if (!player) return kRefused;
      player->close();
      return 0;
    }
    case MSG_GETSTATE: {
      GraphPlayer* player = find(id, false);
      return player ? player->getState() : kRefused;
    }
    default:  // position, duration and volume are not kept
      return 0;
  }
}

void MediaServer::closeAll() {
  for (std::unique_ptr<GraphPlayer>& slot : table_) slot.reset();
}

LRESULT MediaServer::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COPYDATA:
      return server->onCopyData(wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_USER:
      return server->onCommand(wParam, lParam);
    case WM_CLOSE:
      // DestroyWindow sends WM_DESTROY, whose quit message makes GetMessageW return 0; the loop
      // then ends with exitCode still 1.
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

int MediaServer::WinMain(HINSTANCE instance) {
  WNDCLASSW windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = &MediaServer::windowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kServerWindowName;
  if (!RegisterClassW(&windowClass)) return 0;
  // Looked up before this process creates its own window, which would otherwise be the one found.
  if (FindWindowW(kServerWindowName, kServerWindowName)) return 0;  // one server at a time

  MediaServer self;
  server = &self;
  HWND window = CreateWindowExW(WS_EX_NOACTIVATE, kServerWindowName, kServerWindowName,
                                WS_DISABLED, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr,
                                nullptr, instance, nullptr);
  if (!window) {
    server = nullptr;
    return 0;
  }
  // Commands the game sends reach the procedure inside GetMessageW; only
  // messages taken from the queue look for the game's window (the watch sees
  // that one comes once the window is gone).
  int exitCode = 1;
  {
    // The enclosing block joins the watch thread before the cleanup below destroys the window it
    // posts to.
    GameWindowWatch watch(window);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      if (!FindWindowW(kGameWindowClass, kGameWindowTitle)) {
        exitCode = 0;
        break;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  self.closeAll();
  // After WM_CLOSE the window is already destroyed; when the game's window has gone it still
  // exists.
  if (IsWindow(window)) DestroyWindow(window);
  server = nullptr;
  return exitCode;
}

}  // namespace melodrome
