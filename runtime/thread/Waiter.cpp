#include "runtime/thread/Waiter.h"

#include "runtime/thread/RunToken.h"

namespace {

// The calling thread's Waiter. Made after the stand-in's record of the
// thread, so that it goes first when the thread ends; its event is closed
// then unless forgetCurrentWaiter did it already.
struct OwnWaiter {
  Waiter w{};
  OwnWaiter() { (void)GetCurrentThreadId(); }
  ~OwnWaiter() {
    if (w.event) CloseHandle(w.event);
  }
};

thread_local OwnWaiter tlsWaiter;

}  // namespace

void WaitQueue::push(Waiter* w) {
  w->next = nullptr;
  w->queue = this;
  if (tail)
    tail->next = w;
  else
    head = w;
  tail = w;
}

Waiter* WaitQueue::pop() {
  Waiter* w = head;
  if (!w) return nullptr;
  head = w->next;
  if (!head) tail = nullptr;
  w->next = nullptr;
  w->queue = nullptr;
  return w;
}

void WaitQueue::remove(Waiter* w) {
  if (w->queue != this) return;
  Waiter* previous = nullptr;
  for (Waiter* p = head; p; previous = p, p = p->next) {
    if (p != w) continue;
    if (previous)
      previous->next = p->next;
    else
      head = p->next;
    if (tail == p) tail = previous;
    break;
  }
  w->next = nullptr;
  w->queue = nullptr;
}

Waiter& currentWaiter() {
  Waiter& w = tlsWaiter.w;
  if (!w.event) [[unlikely]]
    w.event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  return w;
}

void forgetCurrentWaiter() {
  Waiter& w = tlsWaiter.w;
  if (w.event) CloseHandle(w.event);
  w.event = nullptr;
}

__attribute__((noinline)) bool park(Waiter& w, DWORD ms) {
  SafeRegion region;
  return WaitForSingleObject(w.event, ms) == WAIT_OBJECT_0;
}

void grant(Waiter& w) {
  w.granted = true;
  SetEvent(w.event);
}
