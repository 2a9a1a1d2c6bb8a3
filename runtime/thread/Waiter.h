// How a runtime thread blocks on another: each OS thread has one Waiter (its
// own auto-reset event and a "granted" flag), and waits in at most one
// queue at a time. Queues and flags are changed only under the run token;
// the waker sets the flag and then the event, the waiter checks its flag
// after each wake-up. A wake-up is therefore never lost and never taken by
// the wrong thread, and a stale event only costs one more look at the flag.
#pragma once

#include "wince/win32.h"

struct WaitQueue;

struct Waiter {
  HANDLE event;      // auto reset, made on first use
  bool granted;      // set by the waker: what the thread waits for is its
  Waiter* next;      // in `queue`
  WaitQueue* queue;  // the queue this thread waits in, or null
};

// A first-come, first-served queue of waiting threads.
struct WaitQueue {
  Waiter* head;
  Waiter* tail;

  bool empty() const { return !head; }
  void push(Waiter* w);
  Waiter* pop();  // null when empty
  // Takes `w` out; nothing when it is not in this queue.
  void remove(Waiter* w);
};

// The calling thread's Waiter.
Waiter& currentWaiter();
// Closes the calling thread's event (a runtime thread does so as it ends;
// other threads when they end). Not while it waits.
void forgetCurrentWaiter();

// Under the run token: gives the token up in a safe region until `w`'s
// event is set or `ms` milliseconds pass (INFINITE: no limit), then takes it
// back. True when the event was set. The caller loops on w.granted.
bool park(Waiter& w, DWORD ms);

// Under the run token: sets w.granted and wakes the thread.
void grant(Waiter& w);
