// The wave-out device: one mixer voice per open handle.
//
// Locks: the handle table's lock, then a voice's lock; the mixer takes its own
// lock and then a voice's (to mix it). Nothing takes the mixer's lock while it
// holds a voice's or the table's, and no callback runs under any of them.
//
// A header's life: waveOutWrite queues it (WHDR_INQUEUE); the mixer reads its
// frames and, once the last pass over it is read, moves it to the voice's
// finished list; after that step the mixer's hook (or a waveOutReset) takes the
// finished headers out, flags each WHDR_DONE and makes its WOM_DONE callback.
// Until then the header counts as queued, so waveOutUnprepareHeader and
// waveOutClose refuse it.
#include "wince/waveout.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "wince/audio.h"
#include "wince/internal.h"

namespace wince::waveout {
namespace {

using detail::log;

constexpr DWORD kFullVolume = 0xFFFFFFFFu;
constexpr DWORD kNormalRate = 0x10000;         // 1.0 in 16.16
constexpr DWORD kMaxRate = 16 * kNormalRate;   // 16.0
constexpr DWORD kMinSampleRate = 1000;
constexpr DWORD kMaxSampleRate = 192000;
constexpr size_t kMaxVoices = 256;
constexpr uint64_t kOne = uint64_t{1} << 32;  // source frames in 32.32
constexpr uintptr_t kFirstHandle = 0x10000;    // far above any device id

std::atomic<DWORD> deviceVolume{kFullVolume};
// Set when a mix step finished a header: the hook then looks for callbacks due.
std::atomic<bool> headersFinished{false};

// A volume word's low half as a Q16 gain: 0xFFFF is exactly 1.0.
uint32_t gainOf(DWORD volume) {
  uint32_t v = volume & 0xFFFF;
  return v + (v >> 15);
}

struct Frame {
  int32_t left = 0, right = 0;
};

class Voice final : public audio::MixSource {
 public:
  Voice(HWAVEOUT handle, const WAVEFORMATEX& f, LPWAVECALLBACK callback, DWORD_PTR instance)
      : handle_(handle),
        callback_(callback),
        instance_(instance),
        channels_(f.nChannels),
        bits_(f.wBitsPerSample),
        blockAlign_(f.nBlockAlign),
        sampleRate_(f.nSamplesPerSec) {
    updateStep();
  }

  HWAVEOUT handle() const { return handle_; }
  DWORD blockAlign() const { return blockAlign_; }
  DWORD sampleRate() const { return sampleRate_; }

  // The callback, if the voice has one. Called without any lock.
  void notify(UINT message, DWORD_PTR param1) {
    if (callback_) callback_(handle_, message, instance_, param1, 0);
  }

  // Everything below the lock guards (the header flags of queued headers too).
  std::mutex mutex;
  std::condition_variable batchDone;  // a batch left `batches`
  bool closed = false;
  bool paused = false;
  DWORD volume = kFullVolume;
  DWORD rate = kNormalRate;
  std::deque<WAVEHDR*> queue;      // written, not yet finished, in order
  std::vector<WAVEHDR*> finished;  // mixed to their end; WOM_DONE not yet made
  // Headers taken out for their callbacks go in numbered batches; a batch is
  // open until its last callback has returned.
  std::set<uint64_t> batches;
  uint64_t nextBatch = 0;
  std::vector<DWORD> deliverers;  // threads inside one of this voice's callbacks
  uint64_t framesMixed = 0;       // since the open or the last reset

  // The calling thread is inside one of this voice's callbacks.
  bool deliveringHere() const {
    return std::find(deliverers.begin(), deliverers.end(), GetCurrentThreadId()) !=
           deliverers.end();
  }

  void setRate(DWORD r) {
    rate = r;
    updateStep();
  }

  // Back to the start: nothing queued, the position 0.
  std::vector<WAVEHDR*> takeAll() {
    std::vector<WAVEHDR*> all = std::move(finished);
    finished.clear();
    all.insert(all.end(), queue.begin(), queue.end());
    queue.clear();
    at_ = 0;
    offset_ = 0;
    entered_ = false;
    inLoop_ = false;
    playing_ = false;
    framesMixed = 0;
    return all;
  }

  // ---- MixSource (under the mixer's lock) ----
  bool wantsTime() override {
    std::lock_guard<std::mutex> lk(mutex);
    return !closed && !paused && (playing_ || at_ < queue.size());
  }

  size_t mixInto(int32_t* acc, size_t frames) override {
    std::lock_guard<std::mutex> lk(mutex);
    if (closed || paused) return 0;
    int64_t gain = int64_t{gainOf(volume)} * gainOf(deviceVolume.load()) >> 16;
    size_t n = 0;
    while (n < frames) {
      if (!playing_) {
        if (!take(cur_)) break;
        playing_ = true;
        framesMixed++;
        haveNext_ = take(next_);
        frac_ = 0;
      }
      Frame v = cur_;
      if (haveNext_ && frac_ != 0) {
        v.left += static_cast<int32_t>(int64_t{next_.left - cur_.left} * int64_t(frac_) >> 32);
        v.right += static_cast<int32_t>(int64_t{next_.right - cur_.right} * int64_t(frac_) >> 32);
      }
      acc[2 * n] += static_cast<int32_t>((v.left * gain + 0x8000) >> 16);
      acc[2 * n + 1] += static_cast<int32_t>((v.right * gain + 0x8000) >> 16);
      n++;
      frac_ += step_;
      while (frac_ >= kOne) {
        frac_ -= kOne;
        if (!haveNext_ && !(haveNext_ = take(next_))) {
          playing_ = false;  // ran dry: the next header starts afresh
          break;
        }
        cur_ = next_;
        framesMixed++;
        haveNext_ = take(next_);
      }
    }
    return n;
  }

  void stepDone() override {}

 private:
  void updateStep() {
    using u128 = unsigned __int128;
    u128 s = (u128{sampleRate_} * rate << 16) / audio::kOutputRate;
    step_ = std::max<uint64_t>(static_cast<uint64_t>(s), 1);
  }

  Frame frameAt(const uint8_t* p) const {
    Frame f;
    if (bits_ == 8) {
      f.left = (p[0] - 128) * 256;
      f.right = channels_ == 2 ? (p[1] - 128) * 256 : f.left;
    } else {
      f.left = static_cast<int16_t>(p[0] | p[1] << 8);
      f.right = channels_ == 2 ? static_cast<int16_t>(p[2] | p[3] << 8) : f.left;
    }
    return f;
  }

  // The next source frame of the queue, following the loops; false when the
  // queue has no more (for now). Headers read to their end move to `finished`.
  bool take(Frame& out) {
    while (at_ < queue.size()) {
      WAVEHDR* h = queue[at_];
      if (!entered_) {
        entered_ = true;
        if ((h->dwFlags & WHDR_BEGINLOOP) && !inLoop_) {  // a loop inside a loop is ignored
          inLoop_ = true;
          loopsLeft_ = std::max<DWORD>(h->dwLoops, 1);
          loopHeard_ = false;
        }
      }
      if (offset_ + blockAlign_ <= h->dwBufferLength) {
        out = frameAt(reinterpret_cast<const uint8_t*>(h->lpData) + offset_);
        offset_ += blockAlign_;
        loopHeard_ = true;
        return true;
      }
      endHeader(h);
    }
    return false;
  }

  void endHeader(WAVEHDR* h) {
    offset_ = 0;
    entered_ = false;
    if (!inLoop_) {
      finish(1);
    } else if (!(h->dwFlags & WHDR_ENDLOOP)) {
      at_++;  // stays queued until its loop ends
    } else if (--loopsLeft_ > 0 && loopHeard_) {
      at_ = 0;  // the loop's first header again
      loopHeard_ = false;
    } else {  // the last pass (or a loop without a frame to play)
      inLoop_ = false;
      finish(at_ + 1);
      at_ = 0;
    }
  }

  void finish(size_t count) {
    finished.insert(finished.end(), queue.begin(), queue.begin() + static_cast<ptrdiff_t>(count));
    queue.erase(queue.begin(), queue.begin() + static_cast<ptrdiff_t>(count));
    headersFinished.store(true);
  }

  const HWAVEOUT handle_;
  const LPWAVECALLBACK callback_;
  const DWORD_PTR instance_;
  const DWORD channels_, bits_, blockAlign_, sampleRate_;

  // Where the mixer reads: queue[at_] at offset_; the headers before at_ belong
  // to the loop being played.
  size_t at_ = 0;
  DWORD offset_ = 0;
  bool entered_ = false;  // queue[at_]'s loop flag has been looked at
  bool inLoop_ = false;
  DWORD loopsLeft_ = 0;     // passes still to play, this one included
  bool loopHeard_ = false;  // this pass of the loop has given a frame
  // The interpolation: output frames at cur_ + frac_ (32.32) towards next_.
  bool playing_ = false;
  bool haveNext_ = false;
  Frame cur_, next_;
  uint64_t frac_ = 0;
  uint64_t step_ = kOne;  // source frames per output frame
};

// ---- the handle table -------------------------------------------------------------
struct Table {
  std::mutex mutex;
  std::map<uintptr_t, std::shared_ptr<Voice>> voices;
  uintptr_t nextHandle = kFirstHandle;
};

// Never destroyed: the mixer's hook may run until the process ends.
Table& table() {
  static Table* t = new Table;
  return *t;
}

std::shared_ptr<Voice> find(HWAVEOUT hwo) {
  Table& t = table();
  std::lock_guard<std::mutex> lk(t.mutex);
  auto it = t.voices.find(reinterpret_cast<uintptr_t>(hwo));
  return it == t.voices.end() ? nullptr : it->second;
}

// Opens a batch for headers taken out of the voice. Under the voice's lock.
uint64_t openBatch(Voice& v) {
  uint64_t batch = v.nextBatch++;
  v.batches.insert(batch);
  return batch;
}

// Makes the WOM_DONE callbacks of batch `batch`, in order, and closes it.
// Called and returns with `lk` held; releases it around each callback.
void deliver(Voice& v, std::unique_lock<std::mutex>& lk, uint64_t batch,
             const std::vector<WAVEHDR*>& done) {
  DWORD me = GetCurrentThreadId();
  v.deliverers.push_back(me);
  for (WAVEHDR* h : done) {
    h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    lk.unlock();
    v.notify(WOM_DONE, reinterpret_cast<DWORD_PTR>(h));
    lk.lock();
  }
  v.deliverers.erase(std::find(v.deliverers.begin(), v.deliverers.end(), me));
  v.batches.erase(batch);
  v.batchDone.notify_all();
}

// The mixer's hook: the callbacks of the headers the last step finished.
void deliverFinished() {
  if (!headersFinished.exchange(false)) return;
  std::vector<std::shared_ptr<Voice>> voices;
  {
    Table& t = table();
    std::lock_guard<std::mutex> lk(t.mutex);
    for (auto& entry : t.voices) voices.push_back(entry.second);
  }
  for (auto& v : voices) {
    std::unique_lock<std::mutex> lk(v->mutex);
    if (v->closed || v->finished.empty()) continue;
    std::vector<WAVEHDR*> done = std::move(v->finished);
    v->finished.clear();
    deliver(*v, lk, openBatch(*v), done);
  }
}

bool playable(const WAVEFORMATEX& f) {
  return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
         (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) &&
         f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8 &&
         f.nSamplesPerSec >= kMinSampleRate && f.nSamplesPerSec <= kMaxSampleRate;
}

// A handle's call: looks the handle up and runs `body(voice)` under its lock.
template <typename Body>
MMRESULT withVoice(HWAVEOUT hwo, Body body) {
  std::shared_ptr<Voice> v = find(hwo);
  if (!v) return MMSYSERR_INVALHANDLE;
  std::lock_guard<std::mutex> lk(v->mutex);
  if (v->closed) return MMSYSERR_INVALHANDLE;
  return body(*v);
}

bool isDevice(UINT_PTR id) { return id == 0 || id == WAVE_MAPPER; }

}  // namespace
}  // namespace wince::waveout

using namespace wince::waveout;

UINT waveOutGetNumDevs() { return 1; }

MMRESULT waveOutGetDevCaps(UINT_PTR deviceId, LPWAVEOUTCAPS caps, UINT size) {
  if (!isDevice(deviceId) && !find(reinterpret_cast<HWAVEOUT>(deviceId)))
    return MMSYSERR_BADDEVICEID;
  if (!caps) return MMSYSERR_INVALPARAM;
  WAVEOUTCAPS c{};
  c.vDriverVersion = 0x0100;
  const char name[] = "Kestrelmoor wave output";
  static_assert(sizeof name <= MAXPNAMELEN);
  std::copy(name, name + sizeof name, c.szPname);
  c.dwFormats = 0x00000FFF;  // every WAVE_FORMAT_ bit above
  c.wChannels = 2;
  c.dwSupport = WAVECAPS_VOLUME | WAVECAPS_PLAYBACKRATE;
  std::memcpy(caps, &c, std::min<size_t>(size, sizeof c));
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutOpen(LPHWAVEOUT handle, UINT deviceId, const WAVEFORMATEX* format,
                     DWORD_PTR callback, DWORD_PTR instance, DWORD fdwOpen) {
  if (!isDevice(deviceId)) return MMSYSERR_BADDEVICEID;
  if (fdwOpen & ~(CALLBACK_TYPEMASK | WAVE_FORMAT_QUERY | WAVE_ALLOWSYNC | WAVE_MAPPED))
    return MMSYSERR_INVALFLAG;
  DWORD kind = fdwOpen & CALLBACK_TYPEMASK;
  if (kind != CALLBACK_NULL && kind != CALLBACK_FUNCTION) {
    log("waveOutOpen: callback kind 0x%X is not supported (only functions)", kind);
    return MMSYSERR_NOTSUPPORTED;
  }
  if (!format || (kind == CALLBACK_FUNCTION && !callback)) return MMSYSERR_INVALPARAM;
  if (!playable(*format)) {
    log("waveOutOpen: format tag %u, %u channels, %u bits, %u Hz, block %u is not played "
        "(PCM, 1-2 channels, 8 or 16 bits, %u-%u Hz)",
        format->wFormatTag, format->nChannels, format->wBitsPerSample, format->nSamplesPerSec,
        format->nBlockAlign, kMinSampleRate, kMaxSampleRate);
    return WAVERR_BADFORMAT;
  }
  if (fdwOpen & WAVE_FORMAT_QUERY) return MMSYSERR_NOERROR;
  if (!handle) return MMSYSERR_INVALPARAM;

  auto fn = kind == CALLBACK_FUNCTION ? reinterpret_cast<LPWAVECALLBACK>(callback) : nullptr;
  std::shared_ptr<Voice> v;
  {
    Table& t = table();
    std::lock_guard<std::mutex> lk(t.mutex);
    if (t.voices.size() >= kMaxVoices) {
      log("waveOutOpen: %zu handles are open; no more", t.voices.size());
      return MMSYSERR_NOMEM;
    }
    uintptr_t id = t.nextHandle++;
    v = std::make_shared<Voice>(reinterpret_cast<HWAVEOUT>(id), *format, fn, instance);
    t.voices.emplace(id, v);
  }
  static std::once_flag hooked;
  std::call_once(hooked, [] { wince::audio::setAfterStepHook(deliverFinished); });
  wince::audio::add(v.get());
  *handle = v->handle();
  v->notify(WOM_OPEN, 0);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT hwo) {
  Table& t = table();
  std::unique_lock<std::mutex> tk(t.mutex);
  auto it = t.voices.find(reinterpret_cast<uintptr_t>(hwo));
  if (it == t.voices.end()) return MMSYSERR_INVALHANDLE;
  std::shared_ptr<Voice> v = it->second;
  {
    std::unique_lock<std::mutex> lk(v->mutex);
    if (!v->queue.empty() || !v->finished.empty()) return WAVERR_STILLPLAYING;
    if (v->deliveringHere()) return MMSYSERR_HANDLEBUSY;
    v->closed = true;
    t.voices.erase(it);
    tk.unlock();
    // Callbacks under way on other threads (a reset's, the mixer's) end first.
    v->batchDone.wait(lk, [&] { return v->batches.empty(); });
  }
  wince::audio::remove(v.get());  // the mixer never sees the voice again
  v->notify(WOM_CLOSE, 0);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT hwo, LPWAVEHDR header, UINT size) {
  return withVoice(hwo, [&](Voice&) {
    if (!header || size < sizeof(WAVEHDR) || (!header->lpData && header->dwBufferLength))
      return MMSYSERR_INVALPARAM;
    if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    header->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
  });
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT hwo, LPWAVEHDR header, UINT size) {
  return withVoice(hwo, [&](Voice&) {
    if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    header->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
  });
}

MMRESULT waveOutWrite(HWAVEOUT hwo, LPWAVEHDR header, UINT size) {
  MMRESULT r = withVoice(hwo, [&](Voice& v) {
    if (!header || size < sizeof(WAVEHDR) || (!header->lpData && header->dwBufferLength))
      return MMSYSERR_INVALPARAM;
    if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    v.queue.push_back(header);
    return MMSYSERR_NOERROR;
  });
  if (r == MMSYSERR_NOERROR) wince::audio::wake();
  return r;
}

MMRESULT waveOutPause(HWAVEOUT hwo) {
  return withVoice(hwo, [](Voice& v) {
    v.paused = true;
    return MMSYSERR_NOERROR;
  });
}

MMRESULT waveOutRestart(HWAVEOUT hwo) {
  MMRESULT r = withVoice(hwo, [](Voice& v) {
    v.paused = false;
    return MMSYSERR_NOERROR;
  });
  if (r == MMSYSERR_NOERROR) wince::audio::wake();
  return r;
}

MMRESULT waveOutReset(HWAVEOUT hwo) {
  std::shared_ptr<Voice> v = find(hwo);
  if (!v) return MMSYSERR_INVALHANDLE;
  std::unique_lock<std::mutex> lk(v->mutex);
  if (v->closed) return MMSYSERR_INVALHANDLE;
  std::vector<WAVEHDR*> done = v->takeAll();
  uint64_t batch = openBatch(*v);
  // The batches taken before ours (the mixer's, another reset's) are delivered
  // first, so every header written before the reset is done when it returns.
  // Waiting only for older batches cannot close a circle; from inside a
  // callback we do not wait at all (the batch we are in could never end).
  if (!v->deliveringHere())
    v->batchDone.wait(lk, [&] { return *v->batches.begin() == batch; });
  deliver(*v, lk, batch, done);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetPosition(HWAVEOUT hwo, LPMMTIME time, UINT size) {
  return withVoice(hwo, [&](Voice& v) {
    if (!time || size < sizeof(MMTIME)) return MMSYSERR_INVALPARAM;
    uint64_t frames = v.framesMixed;
    switch (time->wType) {
      case TIME_MS:
        time->u.ms = static_cast<DWORD>(frames * 1000 / v.sampleRate());
        break;
      case TIME_SAMPLES:
        time->u.sample = static_cast<DWORD>(frames);
        break;
      default:
        time->wType = TIME_BYTES;
        time->u.cb = static_cast<DWORD>(frames * v.blockAlign());
        break;
    }
    return MMSYSERR_NOERROR;
  });
}

MMRESULT waveOutGetVolume(HWAVEOUT hwo, DWORD* volume) {
  if (!volume) return MMSYSERR_INVALPARAM;
  if (!hwo) {
    *volume = deviceVolume.load();
    return MMSYSERR_NOERROR;
  }
  return withVoice(hwo, [&](Voice& v) {
    *volume = v.volume;
    return MMSYSERR_NOERROR;
  });
}

MMRESULT waveOutSetVolume(HWAVEOUT hwo, DWORD volume) {
  if (!hwo) {
    deviceVolume.store(volume);
    return MMSYSERR_NOERROR;
  }
  return withVoice(hwo, [&](Voice& v) {
    v.volume = volume;
    return MMSYSERR_NOERROR;
  });
}

MMRESULT waveOutGetPlaybackRate(HWAVEOUT hwo, DWORD* rate) {
  if (!rate) return MMSYSERR_INVALPARAM;
  return withVoice(hwo, [&](Voice& v) {
    *rate = v.rate;
    return MMSYSERR_NOERROR;
  });
}

MMRESULT waveOutSetPlaybackRate(HWAVEOUT hwo, DWORD rate) {
  return withVoice(hwo, [&](Voice& v) {
    if (rate == 0 || rate > kMaxRate) return MMSYSERR_INVALPARAM;
    v.setRate(rate);
    return MMSYSERR_NOERROR;
  });
}
