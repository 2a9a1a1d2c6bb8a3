// Two gates of the game thread's frame.
//
// The step gate. A frame step (the paint the game thread runs) holds the run
// token, so the main thread's callbacks (keys, the stylus, visibility, the
// MIDlet's lifecycle) run between steps. A step still gives the token up
// where it blocks (record-store file work, the media server's first
// lookup); a callback that arrives then waits for the step's end, so that it
// never sees a frame half done. On the step's own thread (keys that the
// touch zones synthesise, the quit item's destroyApp) nothing waits, nor once
// the runtime is shut down (its threads never finish a step again).
//
// The run-loop gate. The frame harness installs one to run the game thread's
// loop pass by pass; the program has none, and then the loop runs freely.
#pragma once

namespace framegate {

// ---- steps --------------------------------------------------------------------------
// The game thread, holding the token, around one frame step.
void beginStep();
void endStep();
// Any thread, holding the token: returns once no step of another thread is
// in progress (waiting with the token given up). At once on the step's own
// thread, outside a step, and after the runtime's shut-down.
void waitForStepEnd();
// Callbacks waiting for a step's end right now (tests).
int waitingCallbacks();

// ---- the run loop ---------------------------------------------------------------------
class RunLoopGate {
 public:
  virtual ~RunLoopGate() = default;
  // The game thread, holding the token, before each pass of its run loop; it
  // may wait (the token given up) until the next pass may run. False makes
  // the game thread's body end at once.
  virtual bool beforePass() = 0;
  // The game thread, as its body ends (after its last pass or its end
  // routine).
  virtual void runEnded() = 0;
};

// Installs the gate (null: none). Not owned.
void setRunLoopGate(RunLoopGate* gate);
RunLoopGate* runLoopGate();

}  // namespace framegate
