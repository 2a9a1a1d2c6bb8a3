/*
 * Passes game events to an installed sink and hands out the dispatch tap. Both pointers are atomic
 * and not owned, so whoever installs an object must keep it alive while it can still be called.
 */
#include "game/flow/GameRecorder.h"

#include <atomic>

namespace gamerecorder {
namespace {
std::atomic<Sink*> gSink{nullptr};
std::atomic<DispatchTap*> gTap{nullptr};
}  // namespace

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::State:
      return "state";
    case Kind::StandIn:
      return "standin";
    case Kind::Sound:
      return "sound";
    case Kind::Save:
      return "save";
    case Kind::Exception:
      return "exception";
    case Kind::Lifecycle:
      return "lifecycle";
    case Kind::Paint:
      return "paint";
    case Kind::Pack:
      return "pack";
    case Kind::Touch:
      return "touch";
    case Kind::Cutscene:
      return "cutscene";
    case Kind::Trace:
      return "trace";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

void setSink(Sink* s) { gSink = s; }
Sink* sink() { return gSink.load(); }

void setDispatchTap(DispatchTap* tap) { gTap = tap; }
DispatchTap* dispatchTap() { return gTap.load(std::memory_order_relaxed); }

void record(Kind kind, const std::string& text) {
  // Loads the pointer once, so the null test and the call see the same sink.
  if (Sink* s = gSink.load()) s->event(kind, text);
}

void record(Kind kind, const char* routine, std::initializer_list<int64_t> args) {
  Sink* s = gSink.load();
  // Leaves before any text is built when nothing listens.
  if (!s) return;
  std::string text = routine;
  // "SoundPlayer::play" with {0, 1} becomes "SoundPlayer::play 0 1".
  for (int64_t a : args) text += " " + std::to_string(a);
  s->event(kind, text);
}

}  // namespace gamerecorder
