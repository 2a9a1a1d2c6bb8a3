// What the game flow tells an observer: every state change, every call of a
// recorded stand-in (StandIns.h) and of the sound manager, every load and
// save of the save record, every exception
// the frame routine or the game thread logs, and the MIDlet's lifecycle
// calls. Nothing listens in the program; the frame harness installs a sink
// and keeps the events with their frame number.
//
// Events come from the game thread and the main thread, each holding the run
// token; the sink is called on that thread.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace gamerecorder {

enum class Kind {
  State,      // "setGameState 0 -> 1", "popScreen -> 5", "pause menu 8 -> 14"
  StandIn,    // "cGame::resumeMusic", "cGame::saveOrLoad 1"
  Sound,      // "SoundPlayer::play 0 1 started SoundPlayerWAVE", "SoundPlayer::stopAll"
  Save,       // "cGame::saveOrLoad 1 replaced", "cGame::saveOrLoad 0 read 512"
  Exception,  // what was logged: class, state, frame
  Lifecycle,  // "notifyDestroyed", "platformRequest <url>", "VantoKM10::startApp", ...
  Paint,      // the world painter's steps: "parallax -40", "layer 0", "list middle 3", ...
  Pack,       // a resource-pack entry sought: "ui.pack 1"
  Touch,      // the key calls touch input makes: "keyPressed 53", "keyReleased 53"
  Cutscene,   // a cut-scene started: "cGame::startCutscene 2" (its index)
  Trace,      // what a harness trace action saw: "boss phase 10 rival 540"
};

const char* kindName(Kind kind);

class Sink {
 public:
  virtual ~Sink() = default;
  virtual void event(Kind kind, const std::string& text) = 0;
};

// Installs the sink (null: none). Not owned.
void setSink(Sink* sink);
Sink* sink();

// Sends one event to the sink, if there is one.
void record(Kind kind, const std::string& text);
// "<routine> a b c" with the arguments in decimal.
void record(Kind kind, const char* routine, std::initializer_list<int64_t> args);

// The actor update's dispatch as an observer sees it: before each behaviour
// by type runs, the tap (if one is installed) is told the actor's type and
// id. Nothing taps it in the program; tests and the harness count with it.
class DispatchTap {
 public:
  virtual ~DispatchTap() = default;
  virtual void dispatched(int32_t type, int32_t id) = 0;
};
// Installs the tap (null: none). Not owned.
void setDispatchTap(DispatchTap* tap);
DispatchTap* dispatchTap();
inline void dispatched(int32_t type, int32_t id) {
  if (DispatchTap* t = dispatchTap()) t->dispatched(type, id);
}

}  // namespace gamerecorder
