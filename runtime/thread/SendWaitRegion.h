// A safe region for a wait in SendMessageW (a reply of another thread or
// program): the token is given up for the wait and taken back only while a
// window procedure of this thread that the wait dispatches runs, so that the
// procedure runs as runtime code should. The rule of the safe region holds
// for the rest: what is sent (a WM_COPYDATA block) lives in native memory.
//
//   LRESULT reply;
//   {
//     SendWaitRegion region;
//     reply = SendMessageW(window, WM_COPYDATA, id, reinterpret_cast<LPARAM>(&data));
//   }
#pragma once

#include "runtime/thread/RunToken.h"
#include "wince/window.h"

class SendWaitRegion : private wince::SentMessageGate {
 public:
  [[gnu::always_inline]] SendWaitRegion() : gate_(this) {}
  SendWaitRegion(const SendWaitRegion&) = delete;
  SendWaitRegion& operator=(const SendWaitRegion&) = delete;

 private:
  void enter() override { resumed_ = region_.leave(); }
  void leave() override {
    if (resumed_) region_.reenter();
    resumed_ = false;
  }

  SafeRegion region_;
  wince::ScopedSentMessageGate gate_;
  bool resumed_ = false;
};
