// The run token: one thread at a time runs converted code and runtime
// natives. A registered thread holds the token while it runs and gives it up
// only inside a safe region (sleep, wait, a contended monitor enter, join, a
// native that blocks). A collection runs holding the token, so every other
// registered thread is parked in a safe region by construction, and neither
// the collector nor compaction of the data heap can race another thread's
// heap access or the unsynchronised static words.
//
// The rule that comes with it: inside a safe region a thread touches no
// runtime object and holds no raw data-heap pointer. A blocking read goes
// into a native buffer and is copied into the heap after the token is back.
//
//   {
//     SafeRegion region;            // spills registers, parks, gives the token up
//     n = ::read(fd, buffer, size);  // native memory only
//   }                                // takes the token back
//   copy buffer into the ByteArray
#pragma once

#include <cstdint>

#include "wince/win32.h"

// Whether the calling thread holds the token (read on every monitor
// operation, hence inline and in the initial-exec TLS model).
__attribute__((tls_model("initial-exec"))) inline thread_local bool kmRunTokenHeld = false;

class RunToken {
 public:
  // Takes the token for the calling thread, waiting while another thread
  // holds it (first come, first served). Nothing when the thread holds it.
  // After shutdown only the thread that shut the runtime down gets it; any
  // other thread waits here for good.
  static void acquire();
  // Takes the token only when it is free at once (and the shut-down state
  // lets this thread have it); true when the thread holds it now.
  static bool tryAcquire();
  // Gives the token up; nothing when the thread does not hold it.
  static void release();
  // The calling thread holds the token.
  static bool held() { return kmRunTokenHeld; }

  // The shut-down state (see ThreadRegistry::shutdown): the calling thread
  // becomes the only one that may hold the token from now on.
  static void enterShutdown();
  static bool isShutDown();
  // Tests only: the shut-down state ends and the threads it held run again.
  // Called by the thread that shut down.
  static void leaveShutdown();
};

// Holds the token for one scope; takes it only when the thread does not hold
// it yet (an unregistered thread calling into the runtime, the collector on a
// thread outside the runtime).
class RunTokenScope {
 public:
  RunTokenScope() : took_(!RunToken::held()) {
    if (took_) RunToken::acquire();
  }
  ~RunTokenScope() {
    if (took_) RunToken::release();
  }
  RunTokenScope(const RunTokenScope&) = delete;
  RunTokenScope& operator=(const RunTokenScope&) = delete;

 private:
  bool took_;
};

// The callee-saved registers of the thread at the moment it entered a safe
// region. They live in the safe region's guard, inside the frame of the code
// that blocks, so the stack scan of the parked thread sees every reference
// that was only in a register.
struct SpilledRegisters {
  uintptr_t words[20];
};

// Stores the callee-saved registers into `r`. The asm clobbers every
// caller-saved register, so that no live value is left only there: anything
// the caller keeps across the safe region is in memory or in a register
// captured here.
[[gnu::always_inline]] inline void spillCalleeSavedRegisters(SpilledRegisters* r) {
#if defined(__x86_64__)
  asm volatile(
      "movq %%rbx, 0(%0)\n\t"
      "movq %%rbp, 8(%0)\n\t"
      "movq %%r12, 16(%0)\n\t"
      "movq %%r13, 24(%0)\n\t"
      "movq %%r14, 32(%0)\n\t"
      "movq %%r15, 40(%0)\n\t"
      :
      : "D"(r->words)
      : "memory", "rax", "rcx", "rdx", "rsi", "r8", "r9", "r10", "r11", "xmm0", "xmm1", "xmm2",
        "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11", "xmm12", "xmm13",
        "xmm14", "xmm15");
#elif defined(__aarch64__)
  register uintptr_t* base asm("x0") = r->words;
  asm volatile(
      "stp x19, x20, [%0, #0]\n\t"
      "stp x21, x22, [%0, #16]\n\t"
      "stp x23, x24, [%0, #32]\n\t"
      "stp x25, x26, [%0, #48]\n\t"
      "stp x27, x28, [%0, #64]\n\t"
      "str x29, [%0, #80]\n\t"
      "stp d8, d9, [%0, #88]\n\t"
      "stp d10, d11, [%0, #104]\n\t"
      "stp d12, d13, [%0, #120]\n\t"
      "stp d14, d15, [%0, #136]\n\t"
      :
      : "r"(base)
      : "memory", "x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9", "x10", "x11", "x12", "x13",
        "x14", "x15", "x16", "x17", "x18", "x30", "v0", "v1", "v2", "v3", "v4", "v5", "v6", "v7",
        "v16", "v17", "v18", "v19", "v20", "v21", "v22", "v23", "v24", "v25", "v26", "v27", "v28",
        "v29", "v30", "v31");
#else
#error "spillCalleeSavedRegisters: list the callee-saved registers of this architecture"
#endif
}

// A safe region for one scope: the thread spills its registers, records its
// stack pointer, counts as parked and gives the token up; at the end of the
// scope (or at leave()) it takes the token back. A thread that does not hold
// the token (already in a safe region, or outside the runtime) passes through
// unchanged, and so does the collecting thread (a finalizer that blocks keeps
// the world stopped).
class SafeRegion {
 public:
  [[gnu::always_inline]] SafeRegion() {
    spillCalleeSavedRegisters(&registers_);
    enter();
  }
  ~SafeRegion() { leave(); }
  SafeRegion(const SafeRegion&) = delete;
  SafeRegion& operator=(const SafeRegion&) = delete;

  // Takes the token back now; true when the region had given it up.
  bool leave();
  // Takes the token back only if it is free at once; true when the region
  // has ended (now or before).
  bool tryLeave();
  // The region has given the token up and not taken it back yet.
  bool active() const { return released_; }
  // After leave(): gives the token up again for the rest of the region. The
  // registers are spilled anew and the stack pointer recorded here, below
  // the frames the thread ran meanwhile.
  [[gnu::always_inline]] void reenter() {
    spillCalleeSavedRegisters(&registers_);
    enter();
  }

 private:
  void enter();

  SpilledRegisters registers_;
  int slot_;
  bool released_;
};

