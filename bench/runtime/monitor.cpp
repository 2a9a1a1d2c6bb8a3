// Monitors and the run token: an uncontended monitor enter/exit pair, the
// token handed between two runtime threads, and how long the main thread
// waits for the token while the game thread works in steps; each beside its
// std::mutex reference of the same arguments from the same run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "runtime/core/Application.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/thread/MonitorTable.h"
#include "runtime/thread/RunToken.h"
#include "runtime/thread/java_lang_Thread.h"

namespace {

using Clock = std::chrono::steady_clock;

// A runtime Runnable that runs a native loop until told to stop.
class BenchTask : public Object, public java_lang_Runnable {
  KM_CLASS(BenchTask, kFirstSpareClassId, Object)  // a spare identifier: no real class
 public:
  void (*body)(BenchTask*);
  std::atomic<bool>* stop;
  void init(void (*b)(BenchTask*), std::atomic<bool>* s) {
    Object::init();
    body = b;
    stop = s;
  }
  void run() override { body(this); }
  void* getInterface(int32_t id) override {
    if (id == cid::java_lang_Runnable) return static_cast<java_lang_Runnable*>(this);
    return Object::getInterface(id);
  }
};

// The runtime, with the benchmark's thread as the main thread.
struct Runtime {
  Application app;
  java_lang_Thread* main = nullptr;
  Runtime() {
    app.init();
    main = java_lang_Thread::attachMainThread();
  }
  ~Runtime() {
    java_lang_Thread::detachMainThread(main);
    app.close();
  }
};

// Runs `body` on a second runtime thread for the scope.
class Partner {
 public:
  explicit Partner(void (*body)(BenchTask*)) {
    thread_ = newObject<java_lang_Thread>(newObject<BenchTask>(body, &stop_));
    thread_->start();
  }
  ~Partner() {
    stop_ = true;
    thread_->join();
  }

 private:
  std::atomic<bool> stop_{false};
  java_lang_Thread* thread_;
};

void BM_EnterExit_monitor(benchmark::State& state) {
  Runtime rt;
  Object* lock = newObject<Object>();
  for (auto _ : state) {
    MonitorTable::monitorEnter(lock);
    MonitorTable::monitorExit(lock);
  }
  benchmark::DoNotOptimize(lock);
}
BENCHMARK(BM_EnterExit_monitor);

void BM_EnterExit_std_mutex(benchmark::State& state) {
  std::mutex m;
  for (auto _ : state) {
    m.lock();
    m.unlock();
  }
}
BENCHMARK(BM_EnterExit_std_mutex);

// Each iteration hands the token to the partner and gets it back: two
// hand-overs.
void BM_Handover_run_token(benchmark::State& state) {
  Runtime rt;
  Partner partner([](BenchTask* t) {
    while (!t->stop->load()) java_lang_Thread::yield();
  });
  for (auto _ : state) java_lang_Thread::yield();
  state.SetItemsProcessed(state.iterations() * 2);  // items: hand-overs
}
BENCHMARK(BM_Handover_run_token)->UseRealTime();

// The same ping-pong through a std::mutex and a condition variable.
void BM_Handover_std_mutex_condvar(benchmark::State& state) {
  std::mutex m;
  std::condition_variable cv;
  int turn = 0;
  bool stop = false;
  std::thread partner([&] {
    std::unique_lock<std::mutex> lk(m);
    while (!stop) {
      cv.wait(lk, [&] { return turn == 1 || stop; });
      turn = 0;
      cv.notify_one();
    }
  });
  for (auto _ : state) {
    std::unique_lock<std::mutex> lk(m);
    turn = 1;
    cv.notify_one();
    cv.wait(lk, [&] { return turn == 0; });
  }
  state.SetItemsProcessed(state.iterations() * 2);
  {
    std::lock_guard<std::mutex> lk(m);
    stop = true;
  }
  cv.notify_one();
  partner.join();
}
BENCHMARK(BM_Handover_std_mutex_condvar)->UseRealTime();

// What the token costs the main thread's input callbacks: the game thread
// works in steps of `range(0)` microseconds holding the token and yields
// between them. Each iteration gives the token up, waits (outside the
// runtime) until the game thread has begun a step, then takes the token
// back: the worst case of an input callback, which waits for the rest of the
// game's current step. Time minus the step is the hand-over's cost.
void BM_InputWait_game_step_us(benchmark::State& state) {
  Runtime rt;
  static std::atomic<int64_t> stepUs;
  static std::atomic<bool> inStep;
  stepUs = state.range(0);
  inStep = false;
  Partner partner([](BenchTask* t) {
    while (!t->stop->load()) {
      inStep = true;
      const auto end = Clock::now() + std::chrono::microseconds(stepUs.load());
      while (Clock::now() < end) {
      }
      java_lang_Thread::yield();
    }
  });
  for (auto _ : state) {
    SafeRegion region;
    while (!inStep.load()) {
    }
    inStep = false;
    region.leave();
  }
}
BENCHMARK(BM_InputWait_game_step_us)->Arg(100)->Arg(1000)->Arg(5000)->UseRealTime();

// Its reference: the same steps of a plain thread holding a std::mutex, the
// waiter taking the mutex once a step has begun; the stepping thread lets a
// waiter in before its next step, as the token hands itself to the longest
// waiter.
void BM_InputWait_std_mutex_step_us(benchmark::State& state) {
  static std::mutex m;
  static std::atomic<int64_t> stepUs;
  static std::atomic<bool> inStep, waiting, stop;
  stepUs = state.range(0);
  inStep = waiting = stop = false;
  std::thread game([] {
    while (!stop.load()) {
      std::unique_lock<std::mutex> lk(m);
      inStep = true;
      const auto end = Clock::now() + std::chrono::microseconds(stepUs.load());
      while (Clock::now() < end) {
      }
      lk.unlock();
      while (waiting.load()) std::this_thread::yield();
    }
  });
  for (auto _ : state) {
    while (!inStep.load()) {
    }
    inStep = false;
    waiting = true;
    std::lock_guard<std::mutex> lk(m);
    waiting = false;
  }
  stop = true;
  game.join();
}
BENCHMARK(BM_InputWait_std_mutex_step_us)->Arg(100)->Arg(1000)->Arg(5000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
