// The process's one audio output: a mixer thread that adds up every source
// that plays (the media server's filter graphs, the game's wave-out voices),
// 16-bit stereo at kOutputRate, and hands the sum to one sink.
//
// Sinks: "sdl" (an SDL2 audio device: the device's appetite paces the mixer),
// "null" (counts and drops) and "wav:PATH" (a WAV file, its header kept valid
// after every write). The null and WAV sinks are paced by the Windows CE clock:
// the mixer sleeps kStepMs between steps and renders the milliseconds that
// passed, so on the virtual clock minutes of sound take no real time. A WAV
// file holds what was played back to back: steps where nothing plays write
// nothing, and a step where the last source ends writes up to its end only.
//
// The sink is chosen by KM_AUDIO_SINK ("sdl", "null", "wav:PATH"); unset, it is
// sdl on the sdl back end and null on the headless one. A sink that cannot be
// opened is logged and replaced by the null sink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace wince::audio {

constexpr int kOutputRate = 44100;  // frames a second, two 16-bit channels each
constexpr uint32_t kStepMs = 10;    // one mixing step on the clock-paced sinks
constexpr size_t kStepFrames = kOutputRate * kStepMs / 1000;

// ---- the setting --------------------------------------------------------------
struct SinkChoice {
  enum Kind { Default, Sdl, Null, Wav };
  Kind kind = Default;
  std::string path;  // Wav
};
// "sdl", "null", "wav:PATH"; empty text is Default; anything else is logged
// and Default.
SinkChoice parseSinkSetting(std::string_view text);
// KM_AUDIO_SINK (read with the other settings).
const std::string& audioSinkSetting();

// ---- sinks ----------------------------------------------------------------------
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // How many frames to render now; `elapsedMs` is the clock's time since the
  // previous step.
  virtual size_t framesDue(uint32_t elapsedMs) = 0;
  // Interleaved stereo frames.
  virtual void write(const int16_t* frames, size_t count) = 0;
  virtual const char* name() const = 0;
};
// Null when the sink cannot be opened (logged).
std::unique_ptr<AudioSink> makeNullSink();
std::unique_ptr<AudioSink> makeWavSink(const std::string& path);
std::unique_ptr<AudioSink> makeSdlSink();

// ---- what the mixer plays -------------------------------------------------------
class MixSource {
 public:
  // True while the source has something to play (the mixer idles otherwise).
  virtual bool wantsTime() = 0;
  // Adds up to `frames` frames into `acc` (interleaved stereo); answers how
  // many it added (0 when it does not play).
  virtual size_t mixInto(int32_t* acc, size_t frames) = 0;
  // The step that mixInto was part of is in the sink now (what a source
  // reports about the step, it reports here).
  virtual void stepDone() = 0;

 protected:
  ~MixSource() = default;
};

// ---- the mixer ---------------------------------------------------------------------
// Replaces the sink (the first use takes the setting's choice). Waits for a
// step in progress; the old sink is closed before this returns, so a WAV file
// is complete then.
void configure(const SinkChoice& choice);
// The current sink's name: "sdl", "null" or "wav".
std::string sinkName();
// Frames handed to sinks since the process started.
uint64_t framesPlayed();

// Sources join the mixer when they have something to play and leave before they
// go; remove waits for a step in progress. wake() tells an idle mixer that a
// source may want time now.
void add(MixSource* source);
void remove(MixSource* source);
void wake();

// A function the mixer thread calls after every step that rendered, once the
// mixer's lock is released: what a source must not do under that lock (call
// its owner back, which may add, remove or wake), it does from here. One hook
// for the process, set once and never removed (null clears it).
void setAfterStepHook(void (*hook)());

}  // namespace wince::audio
