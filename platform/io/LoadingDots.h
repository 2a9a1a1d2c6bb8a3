// The row of dots that shows while an HTTP request runs.
//
// A thread of its own draws one of five frames every 300 ms on the screen's
// device context, with a transparent background, at (75, 240): seven white
// dots, then one, three, five and seven red ones over them, and again. Each
// frame is one text call, which holds the screen for its whole time, so a
// frame never mixes with a picture the game presents meanwhile. stop() wakes
// the thread and waits for it: once it returns no dot is drawn any more, and
// nothing the thread reads outlives it.
#pragma once

#include "wince/win32.h"

class LoadingDots {
 public:
  static constexpr int kX = 75;
  static constexpr int kY = 240;
  static constexpr DWORD kFrameMs = 300;

  LoadingDots() = default;
  ~LoadingDots() { stop(); }
  LoadingDots(const LoadingDots&) = delete;
  LoadingDots& operator=(const LoadingDots&) = delete;

  // Starts the thread (nothing when it runs already). Without a thread, or
  // without the system font, no dots are shown and the request goes on.
  void start();
  // Ends the thread and waits for it; nothing when none runs.
  void stop();

 private:
  static DWORD run(void* self);

  HANDLE stopEvent_ = nullptr;
  HANDLE thread_ = nullptr;
};
