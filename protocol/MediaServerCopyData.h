// The window-message protocol between the game program and the media server.
//
// WM_USER carries the command code in lParam and the player id in wParam (for
// MSG_SETVOLUME the level). WM_COPYDATA carries the player id in wParam and a
// MediaServerCopyData block (cbData 208) whose first word is the code; the
// COPYDATASTRUCT's dwData is 1 for MSG_OPEN and MSG_SETPOSITION and the loop
// count for MSG_SETLOOPCOUNT.
#pragma once

#include <cstddef>
#include <cstdint>

namespace melodrome {

// The class and title of the server's hidden window.
constexpr const wchar_t* kServerWindowName = L"VantoMelodrome";
// The game's main window; the server ends once it is gone.
constexpr const wchar_t* kGameWindowClass = L"VantorelClass";
constexpr const wchar_t* kGameWindowTitle = L"Vantorel - Kestrelmoor";

enum MediaServerCommand : int32_t {
  MSG_PLAY = 2,
  MSG_PAUSE = 3,
  MSG_STOP = 4,
  MSG_START = 5,
  MSG_CLOSE = 6,
  MSG_SETPOSITION = 7,
  MSG_GETPOSITION = 8,
  MSG_GETSTATE = 9,
  MSG_GETDURATION = 10,
  MSG_GETVOLUME = 11,
  MSG_SETVOLUME = 12,
  MSG_OPEN = 13,
  MSG_SETLOOPCOUNT = 14,
};

// Units of the path, the terminating NUL included.
constexpr size_t kPathUnits = 100;

// The WM_COPYDATA block, little-endian.
struct MediaServerCopyData {
  int32_t command;
  int32_t argument;  // MSG_SETPOSITION: the low 32 bits of the media time in microseconds
  char16_t path[kPathUnits];  // the sound file, NUL-terminated
};
static_assert(sizeof(MediaServerCopyData) == 208);
static_assert(offsetof(MediaServerCopyData, path) == 8);

// Player states, the numbers of the game's player.
constexpr int32_t kStateClosed = 0;
constexpr int32_t kStateNew = 100;
constexpr int32_t kStateBuilt = 300;
constexpr int32_t kStateRunning = 400;
constexpr int32_t kStatePaused = 500;
constexpr int32_t kStateStopped = 600;

}  // namespace melodrome
