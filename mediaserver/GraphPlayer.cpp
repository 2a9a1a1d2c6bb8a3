/*
 * Plays one sound file through a DirectShow filter graph and replays it from a second thread.
 * Commands and the loop thread share the graph: a critical section keeps a command from falling
 * between the loop's check, rewind and run, and an event wakes the loop when a play happens or it
 * must end. The graph has to be built before a loop can start. Closing ends the loop thread first
 * and only then releases the interfaces that thread uses.
 */
#include "mediaserver/GraphPlayer.h"

#include <cstdio>

namespace melodrome {
namespace {

// How long the loop thread waits for a completion before it looks whether it
// should end (virtual milliseconds on the headless back end).
constexpr LONG kEventPollMs = 50;
// The completion follows the arrival at the end within a mixing step or two;
// after this many quiet polls there the graph has none left to tell.
constexpr int kQuietPolls = 10;

// Takes the pointer by reference and nulls it, so releasing twice does nothing and later null
// tests hold.
template <typename T>
void releaseInterface(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// Holds a critical section for one scope.
class Locked {
 public:
  explicit Locked(CRITICAL_SECTION* cs) : cs_(cs) { EnterCriticalSection(cs_); }
  ~Locked() { LeaveCriticalSection(cs_); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  CRITICAL_SECTION* cs_;
};

// The lead byte gives the number of continuation bytes, and 0x3F >> extra masks off its marker
// bits. C3 A9 has extra = 1: C3 & 1F = 3, then (3 << 6) | 29 = E9. A sequence cut off by the end
// of the string stops there without reading past it.
std::u16string utf16Of(const std::string& utf8) {
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = extra ? c & (0x3F >> extra) : c;
    for (int k = 1; k <= extra && i + k < utf8.size(); k++)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += static_cast<size_t>(extra) + 1;
    // Code points above FFFF need a surrogate pair: 1F600 less 10000 is F600, which gives D83D and
    // DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

}  // namespace

GraphPlayer::GraphPlayer(int32_t id)
    : id_(id), state_(kStateNew), wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
  InitializeCriticalSection(&lock_);
}

// close() waits for the loop thread, which uses both the event and the lock, so they can be
// destroyed only after it.
GraphPlayer::~GraphPlayer() {
  close();
  CloseHandle(wake_);
  DeleteCriticalSection(&lock_);
}

// The && chain stops at the first failure. Interfaces obtained by then stay held until release(),
// so control_ can be set while built_ is false; that is why seeking tests built_ and the plain
// commands test control_.
int GraphPlayer::buildGraph(const std::string& path) {
  int result = 0;
  if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) &&
      SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_IGraphBuilder, reinterpret_cast<void**>(&graph_))) &&
      SUCCEEDED(graph_->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&audio_))) &&
      SUCCEEDED(graph_->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control_))) &&
      SUCCEEDED(graph_->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&events_))) &&
      SUCCEEDED(graph_->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking_)))) {
    HRESULT hr = graph_->RenderFile(utf16Of(path).c_str(), nullptr);
    if (SUCCEEDED(hr))
      result = 1;
    else
      std::printf("Melodrome: player %d: cannot play %s (0x%08X)\n", id_, path.c_str(),
                  static_cast<unsigned>(hr));
  }
  built_ = result == 1;
  state_ = kStateBuilt;
  return result;
}

// Leaves the graph paused, so a caller that wants sound has to call Run() afterwards. The current
// stop position is passed back in unchanged and is also the return value.
int64_t GraphPlayer::seekLocked(int64_t position) {
  if (!built_) return -1;
  control_->Pause();
  LONGLONG stop = 0;
  seeking_->GetStopPosition(&stop);
  LONGLONG current = position;
  if (FAILED(seeking_->SetPositions(&current, AM_SEEKING_AbsolutePositioning, &stop,
                                    AM_SEEKING_AbsolutePositioning)))
    return -1;
  return stop;
}

int GraphPlayer::play() {
  {
    Locked locked(&lock_);
    if (built_) {
      LONGLONG current = 0, duration = 0;
      seeking_->GetCurrentPosition(&current);
      seeking_->GetDuration(&duration);
      // At the end a plain Run() would have nothing left to play: with a duration of 30000000 (3
      // s) and the position there too, the graph goes back to 0 first.
      if (current >= duration) seekLocked(0);
    }
    if (control_) control_->Run();
    state_ = kStateRunning;
  }
  // A loop thread waiting for a play goes on from here. The event stays set if nobody is waiting
  // yet, so the wake-up is not lost.
  SetEvent(wake_);
  return 1;
}

// The loop thread is not signalled; it finds the graph not running on its next round and waits for
// a play.
int GraphPlayer::pause() {
  Locked locked(&lock_);
  if (control_) control_->Pause();
  state_ = kStatePaused;
  return 1;
}

int GraphPlayer::stop() {
  Locked locked(&lock_);
  if (control_) control_->Stop();
  state_ = kStateStopped;
  return 1;
}

int64_t GraphPlayer::setPosition(int64_t position) {
  Locked locked(&lock_);
  return seekLocked(position);
}

// Without a graph the stored state is the answer, for example 0 after close(). The zero timeout
// means the call does not wait for a state change to finish.
int32_t GraphPlayer::getState() {
  if (!control_) return state_;
  OAFilterState s = 0;
  control_->GetState(0, &s);
  switch (s) {
    case State_Stopped:
      state_ = kStateStopped;
      break;
    case State_Paused:
      state_ = kStatePaused;
      break;
    case State_Running:
      state_ = kStateRunning;
      break;
    default:
      break;
  }
  return state_;
}

void GraphPlayer::startLoopThread(int32_t count) {
  // The id tells whether the thread still runs, the handle whether one is left to clean up: a
  // thread that ends by itself clears only the id.
  if (loopThreadId_ != 0 || !built_) return;
  if (loopThread_) {  // the last one has ended; let its handle go
    WaitForSingleObject(loopThread_, INFINITE);
    CloseHandle(loopThread_);
    loopThread_ = nullptr;
  }
  {
    // Completions from before the count are not replays of it.
    Locked locked(&lock_);
    LONG code = 0;
    LONG_PTR param1 = 0, param2 = 0;
    // A zero timeout empties the queue without waiting, and the parameters of each event taken are
    // freed.
    while (events_->GetEvent(&code, &param1, &param2, 0) == S_OK)
      events_->FreeEventParams(code, param1, param2);
  }
  DWORD threadId = 0;
  auto* params = new LoopThreadParams{this, count};  // the thread frees it
  // Created suspended so that its id is stored before it runs. Otherwise a short loop could clear
  // the id first and have it set again here, and the player would seem to loop for ever.
  loopThread_ = CreateThread(nullptr, 0, &GraphPlayer::loopThread, params, CREATE_SUSPENDED,
                             &threadId);
  if (!loopThread_) {
    delete params;
    std::printf("Melodrome: player %d: no loop thread\n", id_);
    return;
  }
  loopThreadId_ = threadId;
  ResumeThread(loopThread_);
}

DWORD GraphPlayer::loopThread(void* params) {
  LoopThreadParams* p = static_cast<LoopThreadParams*>(params);
  GraphPlayer* player = p->player;
  int32_t count = p->count;
  delete p;
  HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  player->runLoop(count);
  if (SUCCEEDED(com)) CoUninitialize();
  // Cleared last, once the thread is done with the graph, because startLoopThread() takes 0 as
  // leave to start another.
  player->loopThreadId_ = 0;
  return 0;
}

// A graph that is not running gives false for either argument, so false for atEnd does not mean it
// is short of the end.
bool GraphPlayer::runningAtEnd(bool atEnd) {
  OAFilterState s = State_Stopped;
  control_->GetState(0, &s);
  LONGLONG current = 0, stop = 0;
  seeking_->GetCurrentPosition(&current);
  seeking_->GetStopPosition(&stop);
  return s == State_Running && (current >= stop) == atEnd;
}

// The lock is held over the check, the rewind and the run, so a stop or pause cannot slip in
// between and be undone by Run().
int GraphPlayer::replay() {
  Locked locked(&lock_);
  // A completion that a command has overtaken (a stop, a pause, a play that
  // rewound) is not a replay.
  if (!runningAtEnd(true)) return 0;
  if (seekLocked(0) < 0) return -1;
  control_->Run();
  return 1;
}

// n counts plays including the one under way: 3 means two replays, and 1 or less ends at once.
void GraphPlayer::runLoop(int32_t n) {
  events_->CancelDefaultHandling(EC_COMPLETE);
  int quietPolls = 0;  // polls without an event while the graph stood at its end
  while (n > 1 && !endLoop_) {
    // A graph that is not running cannot complete; one that has stood at its
    // end for a while has told its completion already. Either waits for a play.
    OAFilterState s = State_Stopped;
    control_->GetState(0, &s);
    if (s != State_Running || quietPolls >= kQuietPolls) {
      // Waits without the lock, so commands stay free to run. After waking, the loop condition is
      // tested again, which is how endLoop_ is noticed.
      WaitForSingleObject(wake_, INFINITE);
      quietPolls = 0;
      continue;
    }
    LONG code = 0;
    LONG_PTR param1 = 0, param2 = 0;
    HRESULT hr = events_->GetEvent(&code, &param1, &param2, kEventPollMs);
    // E_ABORT is GetEvent's timeout, so there are no parameters to free. Ten such polls at the
    // end, about 500 ms, put the loop to waiting.
    if (hr == E_ABORT) {
      if (runningAtEnd(true)) quietPolls++;
      continue;
    }
    quietPolls = 0;
    if (FAILED(hr)) {
      Sleep(20);
      std::printf("ERROR - Could not get event.\n");
      continue;
    }
    if (code == EC_COMPLETE) {
      int replayed = replay();
      if (replayed < 0) {
        std::printf("ERROR - Could not rewind the stream.\n");
        break;
      }
      // An overtaken completion returns 0 and so does not use up a play.
      n -= replayed;
    }
    events_->FreeEventParams(code, param1, param2);
  }
  events_->RestoreDefaultHandling(EC_COMPLETE);
}

// The flag is set before the event, so the woken thread sees it. The caller must not hold lock_:
// the thread may need it in replay() and would never end. The flag is cleared for a later loop.
void GraphPlayer::endLoopThread() {
  if (!loopThread_) return;
  endLoop_ = true;
  SetEvent(wake_);
  WaitForSingleObject(loopThread_, INFINITE);
  CloseHandle(loopThread_);
  loopThread_ = nullptr;
  endLoop_ = false;
}

// The graph goes last, after the interfaces queried from it. close() holds the lock meanwhile.
void GraphPlayer::release() {
  releaseInterface(seeking_);
  releaseInterface(events_);
  releaseInterface(control_);
  releaseInterface(audio_);
  releaseInterface(graph_);
  built_ = false;
}

// May be called again, as the destructor does after an explicit close: handle and interfaces are
// null by then, and only the state is set.
void GraphPlayer::close() {
  endLoopThread();
  {
    Locked locked(&lock_);
    if (control_) control_->Stop();
    release();
    state_ = kStateClosed;
  }
}

}  // namespace melodrome
