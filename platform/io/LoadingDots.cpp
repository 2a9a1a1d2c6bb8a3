// The loading dots' thread.
#include "platform/io/LoadingDots.h"

#include <iterator>

#include "wince/gdi.h"

namespace {

// Animates the dots on a worker thread between start and stop. start creates a manual-reset event
// and passes it to run, which steps through kFrames and waits on that event between frames, so one
// wait serves as both frame timer and stop signal. stop sets the event, waits for the thread and
// only then closes the handles. The handles have no lock, so start and stop must not overlap.
struct DotsFrame {
  const wchar_t* text;  // 21 characters
  COLORREF colour;
};
// A COLORREF holds red in its lowest byte, so 0x0000FF is red.
constexpr DotsFrame kFrames[] = {
    {L"    . . . . . . .    ", 0xFFFFFF}, {L"          .          ", 0x0000FF},
    {L"        . . .        ", 0x0000FF}, {L"      . . . . .      ", 0x0000FF},
    {L"    . . . . . . .    ", 0x0000FF},
};
constexpr UINT kFrameLength = 21;

}  // namespace

void LoadingDots::start() {
  if (thread_) return;
  stopEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!stopEvent_) return;
  thread_ = CreateThread(nullptr, 0, &LoadingDots::run, stopEvent_, 0, nullptr);
  if (!thread_) {
    CloseHandle(stopEvent_);
    stopEvent_ = nullptr;
  }
}

void LoadingDots::stop() {
  if (!thread_) return;
  SetEvent(stopEvent_);
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
  CloseHandle(stopEvent_);
  thread_ = nullptr;
  stopEvent_ = nullptr;
}

// The thread reads nothing but its stop event, which stop() closes only after
// the thread has ended.
DWORD LoadingDots::run(void* param) {
  HANDLE stopEvent = param;
  HDC dc = GetDC(nullptr);
  if (!dc) return 1;
  SetBkMode(dc, TRANSPARENT);
  for (size_t frame = 0;; frame = (frame + 1) % std::size(kFrames)) {
    SetTextColor(dc, kFrames[frame].colour);
    ExtTextOutW(dc, kX, kY, 0, nullptr, kFrames[frame].text, kFrameLength, nullptr);
    // Any result but a time-out ends the loop, a failed wait included.
    if (WaitForSingleObject(stopEvent, kFrameMs) != WAIT_TIMEOUT) break;
  }
  ReleaseDC(nullptr, dc);
  return 0;
}
