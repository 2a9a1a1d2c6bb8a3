// The filter graph object and COM start-up.
//
// A graph holds at most one sound. Its state, position and event queue are
// guarded by the graph's own lock, which the mixer thread takes too while it
// renders the graph's share of a step; the mixer's lock is never taken while
// a graph's lock is held.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>

#include "wince/audio.h"
#include "wince/dshow/dshow.h"
#include "wince/dshow/files.h"
#include "wince/dshow/media.h"
#include "wince/internal.h"

namespace wince::dshow {
namespace {

using detail::log;
using audio::MixSource;
using audio::kOutputRate;
using audio::kStepFrames;

// Implements the COM filter graph that plays one MIDI or AMR sound, and the calls that create it.
// CoInitializeEx must come first on a thread; CoCreateInstance then hands out a graph, and
// RenderFile loads a stream and registers the graph with the mixer. From then on the mixer thread
// pulls sound through mixInto and confirms each step with stepDone, while callers change state,
// position and volume. Both sides meet in the fields under mutex_. The play position is not stored
// but computed from the last seek point and the frames rendered since.
constexpr REFERENCE_TIME kUnitsPerSecond = 10000000;
constexpr size_t kMaxQueuedEvents = 256;
constexpr int32_t kUnityGain = 32768;  // gains are Q15

// Volume and balance are in hundredths of a decibel, so 2000 units make a factor of ten: -2000
// gives 32768 * 0.1, rounded to 3277.
int32_t gainOf(double hundredthsOfDb) {
  if (hundredthsOfDb <= kVolumeSilent) return 0;
  return static_cast<int32_t>(std::lround(kUnityGain * std::pow(10.0, hundredthsOfDb / 2000.0)));
}

REFERENCE_TIME clampTime(REFERENCE_TIME t, REFERENCE_TIME lo, REFERENCE_TIME hi) {
  return t < lo ? lo : t > hi ? hi : t;
}

REFERENCE_TIME addSaturating(REFERENCE_TIME a, REFERENCE_TIME b) {
  REFERENCE_TIME r;
  // A sum can overflow only when both terms have the same sign, so the sign of `b` alone tells
  // which end to stop at.
  if (__builtin_add_overflow(a, b, &r)) return b < 0 ? INT64_MIN : INT64_MAX;
  return r;
}

class FilterGraph final : public IGraphBuilder,
                          public IMediaControl,
                          public IMediaEvent,
                          public IMediaSeeking,
                          public IBasicAudio,
                          public MixSource {
 public:
  FilterGraph() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

  // ---- IUnknown ----
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    // Several bases derive from IUnknown, so one of them has to stand for it. COM compares
    // IUnknown pointers to identify objects, hence this must stay the same base on every call.
    if (iid == IID_IUnknown || iid == IID_IGraphBuilder)
      *object = static_cast<IGraphBuilder*>(this);
    else if (iid == IID_IMediaControl)
      *object = static_cast<IMediaControl*>(this);
    else if (iid == IID_IMediaEvent)
      *object = static_cast<IMediaEvent*>(this);
    else if (iid == IID_IMediaSeeking)
      *object = static_cast<IMediaSeeking*>(this);
    else if (iid == IID_IBasicAudio)
      *object = static_cast<IBasicAudio*>(this);
    else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  DWORD AddRef() override { return ++refs_; }
  DWORD Release() override {
    // The count is copied first because the object, refs_ included, is gone after the delete.
    DWORD left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  // ---- IGraphBuilder ----
  HRESULT RenderFile(const char16_t* file, const char16_t* playList) override {
    if (!file) return E_POINTER;
    if (playList) {
      log("RenderFile: play lists are not supported");
      return E_INVALIDARG;
    }
    std::string path;
    if (!utf16ToUtf8(file, path)) {
      log("RenderFile: the path is not valid UTF-16 or too long");
      return E_INVALIDARG;
    }
    // An early exit that saves reading the file; the binding test is the one made under the lock
    // further down. Reading and decoding happen between the two without the lock, so the mixer
    // thread is not held up.
    if (hasSound()) return alreadyRendered(path);
    std::vector<uint8_t> bytes;
    HRESULT hr = readMediaFile(path, bytes);
    if (FAILED(hr)) return hr;
    OpenedStream opened;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "MThd", 4) == 0) {
      opened = openMidiStream(std::move(bytes), path.c_str());
    } else if (bytes.size() >= 6 && std::memcmp(bytes.data(), "#!AMR\n", 6) == 0) {
      opened = openAmrStream(std::move(bytes), path.c_str());
    } else {
      log("RenderFile: %s is neither a MIDI file nor an AMR-NB file", path.c_str());
      return VFW_E_UNKNOWN_FILE_TYPE;
    }
    if (FAILED(opened.hr)) return opened.hr;
    {
      std::lock_guard<std::mutex> lk(mutex_);
      if (stream_) return alreadyRendered(path);  // a RenderFile on another thread won
      stream_ = std::move(opened.stream);
      base_ = 0;
      rendered_ = 0;
      // Until SetPositions says otherwise, the sound plays to its end.
      stop_ = stream_->duration();
      rearm();
    }
    // mutex_ is released by now. Calling the mixer from inside the block would take the two locks
    // in the opposite order to mixInto, and the threads could deadlock.
    audio::add(this);
    audio::wake();
    return S_OK;
  }

  // ---- IMediaControl ----
  HRESULT Run() override {
    {
      std::lock_guard<std::mutex> lk(mutex_);
      // Coming from a stop or a pause at the stop position completes again.
      if (state_ != State_Running) rearm();
      state_ = State_Running;
    }
    audio::wake();
    return S_OK;
  }
  // Pause and Stop change only the state. The position stays, so a later Run resumes there even
  // after a Stop, and a completion already due is still queued.
  HRESULT Pause() override { return setState(State_Paused); }
  HRESULT Stop() override { return setState(State_Stopped); }
  HRESULT GetState(LONG, OAFilterState* state) override {
    if (!state) return E_POINTER;
    std::lock_guard<std::mutex> lk(mutex_);
    *state = state_;
    return S_OK;
  }

  // ---- IMediaEvent ----
  HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) override {
    if (!code || !param1 || !param2) return E_POINTER;
    *code = 0;
    *param1 = *param2 = 0;
    const DWORD timeout = static_cast<DWORD>(msTimeout);
    const DWORD start = GetTickCount();
    for (;;) {
      {
        std::lock_guard<std::mutex> lk(mutex_);
        if (!events_.empty()) {
          const Event& e = events_.front();
          *code = e.code;
          *param1 = e.param1;
          *param2 = e.param2;
          events_.pop_front();
          // Done under the lock, so it cannot wipe out the signal of an event that queueEvent adds
          // at the same moment.
          if (events_.empty()) ResetEvent(event_);
          return S_OK;
        }
      }
      DWORD wait = timeout;
      if (timeout != INFINITE) {
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
        // Another reader may take the event that woke this thread, so each round waits only for
        // the time left. With a timeout of 0 the queue is looked at once and E_ABORT follows.
        DWORD spent = GetTickCount() - start;
        if (spent >= timeout) return E_ABORT;
        wait = timeout - spent;
      }
      if (WaitForSingleObject(event_, wait) == WAIT_FAILED) return E_FAIL;
    }
  }
  HRESULT CancelDefaultHandling(LONG code) override { return setDefaultHandling(code, false); }
  HRESULT RestoreDefaultHandling(LONG code) override { return setDefaultHandling(code, true); }
  // The only event queued here carries plain numbers, so there is nothing to release.
  HRESULT FreeEventParams(LONG, LONG_PTR, LONG_PTR) override { return S_OK; }

  // ---- IMediaSeeking ----
  HRESULT GetCurrentPosition(LONGLONG* current) override {
    return readTime(current, [this] { return position(); });
  }
  HRESULT GetDuration(LONGLONG* duration) override {
    return readTime(duration, [this] { return stream_->duration(); });
  }
  HRESULT GetStopPosition(LONGLONG* stop) override {
    return readTime(stop, [this] { return stop_; });
  }
  HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                       DWORD stopFlags) override {
    const DWORD how = currentFlags & AM_SEEKING_PositioningBitsMask;
    const DWORD stopHow = stopFlags & AM_SEEKING_PositioningBitsMask;
    // A pointer is required only where its value will be read; a side with no positioning may pass
    // null.
    if ((how != AM_SEEKING_NoPositioning && !current) ||
        (stopHow != AM_SEEKING_NoPositioning && !stop))
      return E_POINTER;
    // Incremental means relative to the new start position, which makes sense for the stop alone.
    if (how == AM_SEEKING_IncrementalPositioning) return E_INVALIDARG;
    {
      std::lock_guard<std::mutex> lk(mutex_);
      if (!stream_) return E_NOTIMPL;
      const REFERENCE_TIME duration = stream_->duration();
      // Taken before base_ and rendered_ change, as both relative moves and an unchanged start
      // depend on it.
      const REFERENCE_TIME now = position();
      REFERENCE_TIME newCurrent = now;
      if (how == AM_SEEKING_AbsolutePositioning) newCurrent = *current;
      if (how == AM_SEEKING_RelativePositioning) newCurrent = addSaturating(now, *current);
      newCurrent = clampTime(newCurrent, 0, duration);
      REFERENCE_TIME newStop = stop_;
      if (stopHow == AM_SEEKING_AbsolutePositioning) newStop = *stop;
      if (stopHow == AM_SEEKING_RelativePositioning) newStop = addSaturating(stop_, *stop);
      if (stopHow == AM_SEEKING_IncrementalPositioning) newStop = addSaturating(newCurrent, *stop);
      // The stop never lies before the start. With a 60 s sound stopping at 20 s, a seek to 30 s
      // pulls the stop to 30 s too; no frames are left and a running graph completes in its next
      // step.
      newStop = clampTime(newStop, newCurrent, duration);

      if (how != AM_SEEKING_NoPositioning) {
        // These three belong together: position() adds rendered_ to base_, and the stream must
        // render from that same point.
        base_ = newCurrent;
        rendered_ = 0;
        stream_->seek(newCurrent);
      }
      stop_ = newStop;
      // Moving only the stop re-arms as well, so a finished sound given a later stop plays on and
      // completes again.
      if (how != AM_SEEKING_NoPositioning || stopHow != AM_SEEKING_NoPositioning) rearm();
      // The caller gets the absolute, clamped time, even if it passed an offset. The pointer is
      // tested again because it may be null when no positioning was asked for.
      if (currentFlags & AM_SEEKING_ReturnTime && current) *current = newCurrent;
      if (stopFlags & AM_SEEKING_ReturnTime && stop) *stop = newStop;
    }
    audio::wake();
    return S_OK;
  }

  // ---- IBasicAudio ----
  HRESULT put_Volume(LONG volume) override {
    // The upper limit also keeps the gains at or below unity, which the 32-bit product in mixInto
    // relies on.
    if (volume < kVolumeSilent || volume > kVolumeFull) return E_INVALIDARG;
    std::lock_guard<std::mutex> lk(mutex_);
    volume_ = volume;
    updateGains();
    return S_OK;
  }
  HRESULT get_Volume(LONG* volume) override {
    if (!volume) return E_POINTER;
    std::lock_guard<std::mutex> lk(mutex_);
    *volume = volume_;
    return S_OK;
  }
  HRESULT put_Balance(LONG balance) override {
    if (balance < kBalanceLeft || balance > kBalanceRight) return E_INVALIDARG;
    std::lock_guard<std::mutex> lk(mutex_);
    balance_ = balance;
    updateGains();
    return S_OK;
  }
  HRESULT get_Balance(LONG* balance) override {
    if (!balance) return E_POINTER;
    std::lock_guard<std::mutex> lk(mutex_);
    *balance = balance_;
    return S_OK;
  }

  // ---- MixSource ----
  bool wantsTime() override {
    std::lock_guard<std::mutex> lk(mutex_);
    // With no frames left but no completion noted, one more step is still wanted, or mixInto would
    // never get to report the end. After that a graph at its stop takes no more time, although its
    // state stays running.
    return state_ == State_Running && stream_ && (framesLeft() > 0 || !completed_);
  }

  size_t mixInto(int32_t* acc, size_t frames) override {
    std::lock_guard<std::mutex> lk(mutex_);
    if (state_ != State_Running || !stream_) return 0;
    size_t n = static_cast<size_t>(std::min<int64_t>(framesLeft(), static_cast<int64_t>(frames)));
    // Keeps the count within the stack buffer below, whatever the mixer asks for.
    n = std::min(n, kStepFrames);
    if (n > 0) {
      int16_t pcm[kStepFrames * 2];
      stream_->render(pcm, n);
      for (size_t i = 0; i < n; i++) {
        // Adds to what other sources have put there. The product is at most 2^30 in size and fits
        // 32 bits; a sample of 10000 at gain 16384 contributes 5000.
        acc[2 * i] += pcm[2 * i] * gainLeft_ >> 15;
        acc[2 * i + 1] += pcm[2 * i + 1] * gainRight_ >> 15;
      }
      rendered_ += static_cast<int64_t>(n);
    }
    // Checked after rendering, so the step that plays the last frame also marks the end. The event
    // itself waits for stepDone.
    if (framesLeft() == 0 && !completed_) {
      completed_ = true;
      completionDue_ = true;
    }
    return n;
  }

  // EC_COMPLETE once the last frames are in the sink, unless a seek or a Run
  // came in between.
  void stepDone() override {
    std::lock_guard<std::mutex> lk(mutex_);
    if (!completionDue_) return;
    completionDue_ = false;
    queueEvent(EC_COMPLETE, S_OK, 0);
  }

 private:
  struct Event {
    LONG code;
    LONG_PTR param1, param2;
  };

  ~FilterGraph() {
    // Called without mutex_: a step in progress may need that lock to finish, and remove waits for
    // the step. Only a graph with a sound was ever added.
    if (hasSound()) audio::remove(this);  // waits for a step that renders us
    CloseHandle(event_);
  }

  bool hasSound() {
    std::lock_guard<std::mutex> lk(mutex_);
    return stream_ != nullptr;
  }

  // Takes no lock itself, so RenderFile can call it both with and without mutex_ held.
  HRESULT alreadyRendered(const std::string& path) {
    log("RenderFile: %s: the graph already holds a sound", path.c_str());
    return VFW_E_WRONG_STATE;
  }

  HRESULT setState(OAFilterState state) {
    std::lock_guard<std::mutex> lk(mutex_);
    state_ = state;
    return S_OK;
  }

  HRESULT setDefaultHandling(LONG code, bool on) {
    std::lock_guard<std::mutex> lk(mutex_);
    if (code == EC_COMPLETE) defaultHandling_ = on;
    return S_OK;
  }

  // `read` runs under the lock and only once a stream exists, so the callbacks may use stream_ and
  // position() freely.
  template <typename Read>
  HRESULT readTime(LONGLONG* out, Read read) {
    if (!out) return E_POINTER;
    std::lock_guard<std::mutex> lk(mutex_);
    if (!stream_) {
      *out = 0;
      return E_NOTIMPL;
    }
    *out = read();
    return S_OK;
  }

  // The rest below hold the lock.

  // Frames up to the stop position: the first frame at or past it ends the play.
  int64_t framesLeft() const {
    // The difference must be positive before it becomes unsigned.
    if (stop_ <= base_) return 0;
    using u128 = unsigned __int128;
    u128 span = static_cast<u128>(stop_ - base_) * kOutputRate;
    // Rounds up, so a partly covered frame is played: at a rate of 44100, a 1 ms span is 44.1
    // frames and yields 45.
    auto end = static_cast<int64_t>((span + kUnitsPerSecond - 1) / kUnitsPerSecond);
    return end > rendered_ ? end - rendered_ : 0;
  }

  REFERENCE_TIME position() const {
    using u128 = unsigned __int128;
    auto played =
        static_cast<REFERENCE_TIME>(static_cast<u128>(rendered_) * kUnitsPerSecond / kOutputRate);
    REFERENCE_TIME at = addSaturating(base_, played);
    // That rounding can carry the last frame past the stop: 45 frames at 44100 last 10204 units,
    // where the stop is at 10000. The stop is reported instead.
    return at < stop_ || base_ > stop_ ? at : stop_;
  }

  void rearm() {
    completed_ = false;
    completionDue_ = false;
  }

  void queueEvent(LONG code, LONG_PTR param1, LONG_PTR param2) {
    // A full queue keeps its oldest events, and the message is logged once per graph.
    if (events_.size() >= kMaxQueuedEvents) {
      if (!overflowLogged_) log("GetEvent: nobody reads this graph's events; new ones are dropped");
      overflowLogged_ = true;
      return;
    }
    events_.push_back({code, param1, param2});
    SetEvent(event_);
  }

  void updateGains() {
    // Balance only weakens the side it moves away from. Volume -2000 gives 3277; balance 600 makes
    // the left factor 16423, so left becomes 3277 * 16423 / 32768 = 1642 and right stays 3277.
    int32_t volume = gainOf(volume_);
    int32_t left = balance_ > 0 ? gainOf(-balance_) : kUnityGain;
    int32_t right = balance_ < 0 ? gainOf(balance_) : kUnityGain;
    gainLeft_ = static_cast<int32_t>(static_cast<int64_t>(volume) * left / kUnityGain);
    gainRight_ = static_cast<int32_t>(static_cast<int64_t>(volume) * right / kUnityGain);
  }

  // Starts at one, the creator's own reference, which CoCreateInstance gives back.
  std::atomic<DWORD> refs_{1};
  HANDLE event_;  // manual reset, signalled while events_ is not empty

  std::mutex mutex_;
  std::unique_ptr<Stream> stream_;
  OAFilterState state_ = State_Stopped;
  REFERENCE_TIME base_ = 0;  // the position of the last seek
  int64_t rendered_ = 0;     // frames played since then
  REFERENCE_TIME stop_ = 0;
  bool completed_ = false;      // this arrival at the stop has been reported
  bool completionDue_ = false;  // ... and is queued when the step is in the sink
  std::deque<Event> events_;
  bool overflowLogged_ = false;
  bool defaultHandling_ = true;
  LONG volume_ = kVolumeFull;
  LONG balance_ = 0;
  int32_t gainLeft_ = kUnityGain;
  int32_t gainRight_ = kUnityGain;
};

// COM's per-thread start-up record.
struct ComThread {
  int count = 0;
  // Means something only while count is above zero; the next first call overwrites it.
  DWORD model = COINIT_MULTITHREADED;
};
thread_local ComThread tlsCom;

}  // namespace
}  // namespace wince::dshow

HRESULT CoInitializeEx(void*, DWORD coInit) {
  using wince::dshow::tlsCom;
  DWORD model = coInit & COINIT_APARTMENTTHREADED;
  // A refused call leaves the count alone, so it must not be paired with CoUninitialize.
  if (tlsCom.count > 0 && tlsCom.model != model) return RPC_E_CHANGED_MODE;
  tlsCom.model = model;
  return tlsCom.count++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  using wince::dshow::tlsCom;
  // Surplus calls are ignored and cannot push the count below zero.
  if (tlsCom.count > 0) tlsCom.count--;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid,
                         void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // The count is per thread: start-up on one thread does not let another create graphs.
  if (wince::dshow::tlsCom.count == 0) return CO_E_NOTINITIALIZED;
  if (!(clsid == CLSID_FilterGraph) || !(context & CLSCTX_INPROC_SERVER))
    return REGDB_E_CLASSNOTREG;
  if (outer) return CLASS_E_NOAGGREGATION;
  auto* graph = new (std::nothrow) wince::dshow::FilterGraph;
  if (!graph) return E_OUTOFMEMORY;
  HRESULT hr = graph->QueryInterface(iid, object);
  // On success QueryInterface raised the count to two and this leaves one. On failure it drops to
  // zero and deletes the graph, with *object already null.
  graph->Release();  // the caller's reference, if any, is the one left
  return hr;
}
