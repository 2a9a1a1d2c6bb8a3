// The mixer thread and the three sinks.
#include "wince/audio.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "wince/host.h"
#include "wince/internal.h"
#include "wince/win32.h"

namespace wince::audio {

using detail::log;

// ---- the setting --------------------------------------------------------------

SinkChoice parseSinkSetting(std::string_view text) {
  // An empty text keeps the choice as constructed, and so does an unknown word after a log line.
  // The path is whatever follows the colon, so "wav:out.wav" gives "out.wav", while a bare "wav:"
  // has no path and counts as unknown.
  SinkChoice c;
  if (text.empty()) return c;
  if (text == "sdl") {
    c.kind = SinkChoice::Sdl;
  } else if (text == "null") {
    c.kind = SinkChoice::Null;
  } else if (text.substr(0, 4) == "wav:" && text.size() > 4) {
    c.kind = SinkChoice::Wav;
    c.path = std::string(text.substr(4));
  } else {
    log("audio: KM_AUDIO_SINK=%.*s is not sdl, null or wav:PATH; the default is used",
        static_cast<int>(text.size()), text.data());
  }
  return c;
}

const std::string& audioSinkSetting() { return wince::settings().audioSink; }

// ---- sinks ----------------------------------------------------------------------
namespace {

// Frames for the clock's milliseconds, the remainder carried to the next step.
class ClockPacer {
 public:
  // Works in thousandths of a frame so that rounding never adds up to drift. At a rate of 22050,
  // for example, 1 ms gives 22 frames and leaves 50 owed; after 20 such steps the remainder makes
  // one extra frame.
  size_t due(uint32_t elapsedMs) {
    owed_ += static_cast<uint64_t>(elapsedMs) * kOutputRate;
    uint64_t frames = owed_ / 1000;
    owed_ %= 1000;
    return static_cast<size_t>(frames);
  }

 private:
  uint64_t owed_ = 0;  // frames x 1000
};

class NullSink : public AudioSink {
 public:
  size_t framesDue(uint32_t elapsedMs) override { return pacer_.due(elapsedMs); }
  void write(const int16_t*, size_t) override {}
  const char* name() const override { return "null"; }

 private:
  ClockPacer pacer_;
};

// Stores the lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void putLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Carries on after a short write or an interrupting signal until all bytes are out. Each write
// names its own offset, so rewriting the header fields doesn't move the place where samples are
// appended.
bool writeAll(int fd, const void* data, size_t size, off_t at) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    ssize_t n = pwrite(fd, p, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
    at += n;
  }
  return true;
}

// A RIFF WAVE file of 16-bit stereo PCM. The two size fields are rewritten
// after every block, so the file is whole whenever the process ends.
class WavSink : public AudioSink {
 public:
  WavSink(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~WavSink() override { close(fd_); }

  // Describes an empty recording: the RIFF size is 36, the 44 header bytes less the first 8, and
  // the data size at offset 40 keeps the zero of the initialiser.
  bool writeHeader() {
    uint8_t h[44] = {'R', 'I', 'F', 'F', 0,  0, 0, 0, 'W', 'A', 'V', 'E',
                     'f', 'm', 't', ' ', 16, 0, 0, 0, 1,   0,   2,   0};  // PCM, two channels
    putLe32(h + 4, 36);
    putLe32(h + 24, kOutputRate);
    putLe32(h + 28, kOutputRate * 4);  // bytes a second
    h[32] = 4;                         // bytes a frame
    h[34] = 16;                        // bits a sample
    std::memcpy(h + 36, "data", 4);
    return writeAll(fd_, h, sizeof h, 0);
  }

  size_t framesDue(uint32_t elapsedMs) override { return pacer_.due(elapsedMs); }

  // Appends the block first and then raises the two sizes, so the header doesn't count samples
  // that are not yet written. After the first failure the sink stays silent but still paces the
  // mixer through framesDue.
  void write(const int16_t* frames, size_t count) override {
    if (failed_) return;
    uint64_t bytes = static_cast<uint64_t>(count) * 4;
    if (data_ + bytes > kMaxData) {
      log("audio: %s is full (4 GiB); no more is written", path_.c_str());
      failed_ = true;
      return;
    }
    uint8_t sizes[4];
    bool ok = writeAll(fd_, frames, bytes, static_cast<off_t>(44 + data_));
    if (ok) {
      data_ += bytes;
      putLe32(sizes, static_cast<uint32_t>(36 + data_));
      ok = writeAll(fd_, sizes, 4, 4);
      putLe32(sizes, static_cast<uint32_t>(data_));
      ok = ok && writeAll(fd_, sizes, 4, 40);
    }
    if (!ok) {
      log("audio: cannot write %s: %s; no more is written", path_.c_str(), std::strerror(errno));
      failed_ = true;
    }
  }
  const char* name() const override { return "wav"; }

 private:
  // The RIFF size field holds 36 + data_ in 32 bits; this limit keeps that sum from wrapping.
  static constexpr uint64_t kMaxData = 0xFFFFFFFFu - 36;
  int fd_;
  std::string path_;
  uint64_t data_ = 0;
  bool failed_ = false;
  ClockPacer pacer_;
};

// SDL2's queue: the device drains it in real time, the mixer keeps it topped up.
class SdlSink : public AudioSink {
 public:
  explicit SdlSink(SDL_AudioDeviceID device) : device_(device) {}
  ~SdlSink() override {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  // Ignores the clock, because the device's own consumption sets the pace. It asks for just what
  // refills the queue: with a target of 3528 frames and 3000 queued, 528 are due. Four bytes make
  // one stereo frame.
  size_t framesDue(uint32_t) override {
    size_t queued = SDL_GetQueuedAudioSize(device_) / 4;
    return queued < kQueued ? kQueued - queued : 0;
  }
  void write(const int16_t* frames, size_t count) override {
    if (SDL_QueueAudio(device_, frames, static_cast<Uint32>(count * 4)) != 0 && !failedOnce_) {
      log("audio: SDL_QueueAudio failed: %s", SDL_GetError());
      failedOnce_ = true;
    }
  }
  const char* name() const override { return "sdl"; }

 private:
  static constexpr size_t kQueued = kOutputRate * 80 / 1000;  // 80 ms ahead of the device
  SDL_AudioDeviceID device_;
  bool failedOnce_ = false;
};

}  // namespace

std::unique_ptr<AudioSink> makeNullSink() { return std::make_unique<NullSink>(); }

std::unique_ptr<AudioSink> makeWavSink(const std::string& path) {
  // An existing file is emptied, and a path whose last part is a symbolic link is refused.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    log("audio: cannot create %s: %s", path.c_str(), std::strerror(errno));
    return nullptr;
  }
  // From here the sink owns fd, so the failure return below closes it through the destructor.
  auto sink = std::make_unique<WavSink>(fd, path);
  if (!sink->writeHeader()) {
    log("audio: cannot write %s: %s", path.c_str(), std::strerror(errno));
    return nullptr;
  }
  return sink;
}

std::unique_ptr<AudioSink> makeSdlSink() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log("audio: SDL audio does not start: %s", SDL_GetError());
    return nullptr;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kOutputRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  // SDL converts to whatever the device takes.
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    log("audio: no SDL audio device: %s", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // SDL opens a device paused; without this call the queue would never drain and framesDue would
  // soon stay at 0.
  SDL_PauseAudioDevice(device, 0);
  return std::make_unique<SdlSink>(device);
}

// ---- the mixer -------------------------------------------------------------------
namespace {

// Sources are borrowed pointers, not owned. The lock is not recursive and is held while sources
// are called, so wantsTime, mixInto and stepDone must not call add, remove, configure or sinkName.
struct Mixer {
  std::mutex lock;  // the sink, the sources and a step in progress
  std::unique_ptr<AudioSink> sink;
  std::vector<MixSource*> sources;
  std::atomic<uint64_t> played{0};
  std::atomic<void (*)()> afterStep{nullptr};
  // Auto-reset and initially unset. A wake that arrives before the thread waits stays pending, so
  // it isn't lost between the check for work and the wait.
  HANDLE wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::once_flag threadStarted;
};

// Never destroyed: the mixer thread runs until the process ends.
Mixer& mixer() {
  static Mixer* m = new Mixer;
  return *m;
}

// Always answers a sink: when the chosen one can't open, the null sink takes its place and sources
// still advance by the clock.
std::unique_ptr<AudioSink> openSink(const SinkChoice& choice) {
  SinkChoice::Kind kind = choice.kind;
  if (kind == SinkChoice::Default)
    kind = backend() == Backend::Sdl ? SinkChoice::Sdl : SinkChoice::Null;
  std::unique_ptr<AudioSink> sink;
  if (kind == SinkChoice::Sdl) sink = makeSdlSink();
  if (kind == SinkChoice::Wav) sink = makeWavSink(choice.path);
  if (!sink) {
    if (kind != SinkChoice::Null) log("audio: the null sink is used instead");
    sink = makeNullSink();
  }
  return sink;
}

// Under the mixer lock.
AudioSink& currentSink(Mixer& m) {
  // Opened on first use, so a configure call made earlier takes precedence over the setting.
  if (!m.sink) m.sink = openSink(parseSinkSetting(audioSinkSetting()));
  return *m.sink;
}

bool anyWantsTime(Mixer& m) {
  return std::any_of(m.sources.begin(), m.sources.end(),
                     [](MixSource* s) { return s->wantsTime(); });
}

// Renders `due` frames in steps of at most kStepFrames. Under the mixer lock.
void render(Mixer& m, AudioSink& sink, size_t due) {
  // Sums in 32 bits so that loud sources don't wrap before the clamp: 30000 + 10000 stays 40000
  // here and goes out as 32767.
  int32_t acc[kStepFrames * 2];
  int16_t out[kStepFrames * 2];
  while (due > 0) {
    size_t n = std::min(due, kStepFrames);
    std::fill(acc, acc + n * 2, 0);
    size_t produced = 0;
    // Every source is mixed, and the longest answer decides how many frames go out; shorter ones
    // leave silence in the rest of the buffer.
    for (MixSource* s : m.sources) produced = std::max(produced, s->mixInto(acc, n));
    if (produced > 0) {
      for (size_t i = 0; i < produced * 2; i++)
        out[i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
      sink.write(out, produced);
      m.played += produced;
    }
    // Called even when the step produced nothing, and before the early return, so sources hear of
    // the end of that step too.
    for (MixSource* s : m.sources) s->stepDone();
    if (produced == 0) return;  // nothing plays any more
    due -= n;
  }
}

DWORD mixerMain(void*) {
  Mixer& m = mixer();
  DWORD last = GetTickCount();
  for (;;) {
    bool busy;
    {
      std::lock_guard<std::mutex> lk(m.lock);
      AudioSink& sink = currentSink(m);
      busy = anyWantsTime(m);
      if (busy) {
        DWORD now = GetTickCount();
        // A tick counter set back (clock::setTicks, by the tests between
        // runs) would read as some 49 days gone: nothing is due then. A
        // counter that wraps forward still reads as the time that passed.
        const DWORD elapsed = now - last;
        // Unsigned subtraction handles both cases: from 0xFFFFFFF0 to 0x10 is 32 ms, while from
        // 5000 back to 1000 gives 0xFFFFF060, which is above the limit, so 0 frames are due.
        render(m, sink, elapsed >= 0x80000000u ? 0 : sink.framesDue(elapsed));
        last = now;
      }
    }
    if (busy) {
      // The lock is already released, so the hook may call functions here that take it.
      if (void (*hook)() = m.afterStep.load()) hook();
      Sleep(kStepMs);
    } else {
      WaitForSingleObject(m.wakeEvent, INFINITE);
      // Restarts the measurement, or the whole idle time would be rendered at once.
      last = GetTickCount();
    }
  }
}

}  // namespace

void configure(const SinkChoice& choice) {
  Mixer& m = mixer();
  std::lock_guard<std::mutex> lk(m.lock);
  m.sink.reset();  // the old one closes before the new one opens (one SDL device)
  m.sink = openSink(choice);
}

std::string sinkName() {
  Mixer& m = mixer();
  std::lock_guard<std::mutex> lk(m.lock);
  return currentSink(m).name();
}

uint64_t framesPlayed() { return mixer().played.load(); }

void add(MixSource* source) {
  Mixer& m = mixer();
  // The thread starts with the first source. A failed start is logged once and not tried again.
  // Closing the handle doesn't end the thread.
  std::call_once(m.threadStarted, [] {
    HANDLE t = CreateThread(nullptr, 0, mixerMain, nullptr, 0, nullptr);
    if (t)
      CloseHandle(t);
    else
      log("audio: the mixer thread does not start; nothing will be heard");
  });
  std::lock_guard<std::mutex> lk(m.lock);
  // Adding doesn't signal the event: an idle mixer notices the source only after wake().
  // Duplicates aren't checked, so a source added twice is mixed twice.
  m.sources.push_back(source);
}

// Taking the lock waits out a step in progress, so once this returns the mixer no longer touches
// the source and its owner may destroy it. Every entry of the source goes; an unknown one changes
// nothing.
void remove(MixSource* source) {
  Mixer& m = mixer();
  std::lock_guard<std::mutex> lk(m.lock);
  m.sources.erase(std::remove(m.sources.begin(), m.sources.end(), source), m.sources.end());
}

// Takes no lock, so a source may call it during a step. Several calls before the next wait count
// as one.
void wake() { SetEvent(mixer().wakeEvent); }

void setAfterStepHook(void (*hook)()) { mixer().afterStep.store(hook); }

}  // namespace wince::audio
