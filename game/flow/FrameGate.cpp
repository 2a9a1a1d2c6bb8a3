#include "game/flow/FrameGate.h"

#include <atomic>

#include "runtime/core/ThreadRegistry.h"
#include "runtime/thread/RunToken.h"
#include "wince/win32.h"

namespace framegate {
namespace {

struct Steps {
  std::atomic<DWORD> owner{0};  // the thread in a step, 0 none
  std::atomic<int> waiting{0};
  HANDLE idle;  // manual reset: set while no step runs

  Steps() : idle(CreateEventW(nullptr, TRUE, TRUE, nullptr)) {}
};

Steps& steps() {
  // Never destroyed: a callback may still wait while the process ends.
  static Steps* s = new Steps;
  return *s;
}

std::atomic<RunLoopGate*> gGate{nullptr};

}  // namespace

void beginStep() {
  Steps& s = steps();
  ResetEvent(s.idle);
  s.owner = GetCurrentThreadId();
}

void endStep() {
  Steps& s = steps();
  s.owner = 0;
  SetEvent(s.idle);
}

void waitForStepEnd() {
  Steps& s = steps();
  const DWORD me = GetCurrentThreadId();
  for (;;) {
    const DWORD owner = s.owner.load();
    if (owner == 0 || owner == me || ThreadRegistry::isShutDown()) return;
    ++s.waiting;
    {
      SafeRegion region;
      WaitForSingleObject(s.idle, INFINITE);
    }
    --s.waiting;
    // The token is back: a new step can only have begun while this thread
    // waited for it, so look again.
  }
}

int waitingCallbacks() { return steps().waiting.load(); }

void setRunLoopGate(RunLoopGate* gate) { gGate = gate; }
RunLoopGate* runLoopGate() { return gGate.load(); }

}  // namespace framegate
