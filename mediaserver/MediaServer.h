// The media server program: its hidden window, the player table and the
// protocol of MediaServerCommand.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "mediaserver/GraphPlayer.h"
#include "protocol/MediaServerCopyData.h"
#include "wince/window.h"

namespace melodrome {

// The player table. The game numbers its players from 0 without ever reusing
// an id, so an id takes slot id mod kTableSlots: a record keeps its id, a
// command for an id that its slot does not hold is refused, and an open
// releases the slot's previous player.
constexpr size_t kTableSlots = 35;

// What a refused command answers.
constexpr LRESULT kRefused = -1;

// The host path of a sound file named in an open command: the block's path
// (a device path such as "\temp\sound1.mid", or a host path) when it is
// NUL-terminated inside the block, valid UTF-16, and names a regular *.mid or
// *.amr file in the temp folder reached without a symbolic link. Refusals are
// logged.
std::optional<std::string> mediaPathOf(const MediaServerCopyData& block);

// The watch for the game's window. The message loop looks for the game's
// window at every message it takes from the queue and ends once it is gone;
// so that a server that gets no message at all ends too, this thread (on the
// real clock, outside the stand-in's virtual one) posts WM_NULL to the
// server's window once no game window has been seen for kGoneMs, or for
// kStartMs since the server started (the game starts it just before it makes
// its window). It looks every kLookMs and ends with the object.
class GameWindowWatch {
 public:
  static constexpr int kLookMs = 200;
  static constexpr int kGoneMs = 1000;
  static constexpr int kStartMs = 1500;

  explicit GameWindowWatch(HWND server);
  ~GameWindowWatch();
  GameWindowWatch(const GameWindowWatch&) = delete;
  GameWindowWatch& operator=(const GameWindowWatch&) = delete;

 private:
  void run();

  HWND server_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

class MediaServer {
 public:
  // The program: 0 when it does not start (a server already runs, or its
  // window cannot be made) or when the game's window has gone, 1 after
  // WM_CLOSE.
  static int WinMain(HINSTANCE instance);
  static LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  LRESULT onCopyData(WPARAM id, const COPYDATASTRUCT* data);
  LRESULT onCommand(WPARAM id, LPARAM code);
  LRESULT open(WPARAM id, const MediaServerCopyData& block);
  // The player of `id`; with `open`, only one that is not closed. Null (and a
  // log line) for any other id.
  GraphPlayer* find(WPARAM id, bool open);
  void closeAll();

  std::array<std::unique_ptr<GraphPlayer>, kTableSlots> table_;
  uint32_t count_ = 0;  // opens so far
};

}  // namespace melodrome
