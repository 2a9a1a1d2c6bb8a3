#include "runtime/thread/RunToken.h"

#include <atomic>

#include "runtime/core/ObjectManager.h"
#include "runtime/core/ThreadRegistry.h"

namespace {

// The token is a critical section of the stand-in: a thread waiting for it
// counts as blocked for the virtual clock, and leaving it hands it straight
// to the longest waiter.
struct Token {
  CRITICAL_SECTION section;
  HANDLE shutdownGate;  // manual reset; set only when a test ends the shut-down state
  std::atomic<bool> shutDown{false};
  std::atomic<DWORD> shutdownOwner{0};

  Token() {
    InitializeCriticalSection(&section);
    shutdownGate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  }
};

Token& token() {
  // Never destroyed: threads may still wait for it while the process exits.
  static Token* t = new Token;
  return *t;
}

}  // namespace

void RunToken::acquire() {
  if (kmRunTokenHeld) return;
  Token& t = token();
  const DWORD me = GetCurrentThreadId();
  for (;;) {
    EnterCriticalSection(&t.section);
    if (!t.shutDown.load() || t.shutdownOwner.load() == me) break;
    // Shut down: this thread stays stopped.
    LeaveCriticalSection(&t.section);
    WaitForSingleObject(t.shutdownGate, INFINITE);
  }
  kmRunTokenHeld = true;
}

bool RunToken::tryAcquire() {
  if (kmRunTokenHeld) return true;
  Token& t = token();
  if (!TryEnterCriticalSection(&t.section)) return false;
  if (t.shutDown.load() && t.shutdownOwner.load() != GetCurrentThreadId()) {
    LeaveCriticalSection(&t.section);
    return false;
  }
  kmRunTokenHeld = true;
  return true;
}

void RunToken::release() {
  if (!kmRunTokenHeld) return;
  kmRunTokenHeld = false;
  LeaveCriticalSection(&token().section);
}

void RunToken::enterShutdown() {
  acquire();
  Token& t = token();
  if (t.shutDown.load()) return;
  ResetEvent(t.shutdownGate);
  t.shutdownOwner = GetCurrentThreadId();
  t.shutDown = true;
}

bool RunToken::isShutDown() { return token().shutDown.load(); }

void RunToken::leaveShutdown() {
  Token& t = token();
  if (!t.shutDown.load()) return;
  t.shutDown = false;
  t.shutdownOwner = 0;
  SetEvent(t.shutdownGate);
}

// ---- safe regions ----------------------------------------------------------------

namespace {
// Only the thread that holds the token can be collecting: a safe region
// inside a collection (a finalizer that sleeps) keeps the world stopped.
bool collectingHere() {
  ObjectManager* om = ObjectManager::getInstance();
  return om && om->collecting();
}
}  // namespace

__attribute__((noinline)) void SafeRegion::enter() {
  released_ = RunToken::held() && !collectingHere();
  slot_ = -1;
  if (!released_) return;
  // This frame lies below the guard, so the scan from here covers the
  // spilled registers and every frame of the caller.
  slot_ = ThreadRegistry::instance().parkForCollection(ThreadRegistry::currentStackPointer());
  RunToken::release();
}

bool SafeRegion::leave() {
  if (!released_) return false;
  released_ = false;
  RunToken::acquire();
  ThreadRegistry::instance().unpark(slot_);
  return true;
}

bool SafeRegion::tryLeave() {
  if (!released_) return true;
  if (!RunToken::tryAcquire()) return false;
  released_ = false;
  ThreadRegistry::instance().unpark(slot_);
  return true;
}
