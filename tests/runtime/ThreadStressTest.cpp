// Four threads build and drop linked object graphs, check them and take
// shared monitors (entering, waiting, notifying) while a fifth thread
// collects in a loop. Nothing reachable may be lost, and no thread blocked
// in a monitor or a wait may stall a collection. The work is bounded (rounds
// and a real-time budget); a watchdog aborts the run rather than let a hang
// go unnoticed.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "tests/support/runtime/ThreadTestSupport.h"

namespace rt {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWorkers = 4;
constexpr auto kBudget = std::chrono::seconds(12);    // then the workers stop early
constexpr auto kWatchdog = std::chrono::seconds(40);  // then the run is a hang

// Aborts the process when the scope is not left in time.
class Watchdog {
 public:
  explicit Watchdog(Clock::duration limit)
      : thread_([this, limit] {
          std::unique_lock<std::mutex> lk(m_);
          if (!cv_.wait_for(lk, limit, [this] { return done_; })) {
            std::fprintf(stderr, "ThreadStress: no progress within the watchdog's limit: hung\n");
            std::fflush(stderr);
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lk(m_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

// What the threads share. Plain fields: they are touched under the run token
// (and the counters also under their monitors).
struct Shared {
  Object* locks[2];
  int inside[2] = {0, 0};
  int entries = 0;
  int overlaps = 0;
  int tokens = 0;  // produced and not yet consumed, under locks[1]
  int errors = 0;
  bool stopCollector = false;
  uint32_t collections = 0;
  Clock::time_point deadline;
};

// A list of `n` nodes, each with a small int array; every seventh node also
// points back to an earlier one (a cross link the marking must not trip on).
Node* buildGraph(int32_t seed, int n) {
  Node* head = nullptr;
  Node* seventh = nullptr;
  for (int k = 0; k < n; ++k) {
    Node* node = newObject<Node>(seed * 1000 + k);
    if (!node) return head;
    node->next = head;
    head = node;
    if (k % 7 == 0) {
      node->value = seventh;  // a node, not an array
      seventh = node;
      continue;
    }
    IntArray* a = IntArray::newArray(4);
    head->value = a;  // `head` is on the stack while the array is made
    for (int32_t j = 0; j < 4; ++j) IntArray::set(a, j, seed + k * j);
  }
  return head;
}

// A checksum over the whole graph, and a check of every object's class.
uint64_t checkGraph(Node* head, bool* intact) {
  uint64_t sum = 0;
  for (Node* node = head; node; node = node->next) {
    if (node->classId() != Node::kClassId) {
      *intact = false;
      return sum;
    }
    sum = sum * 31 + static_cast<uint32_t>(node->number);
    Object* v = node->value;
    if (!v) continue;
    if (v->classId() == cid::IntArray) {
      for (int32_t j = 0; j < 4; ++j) sum += static_cast<uint32_t>(IntArray::get(static_cast<IntArray*>(v), j));
    } else if (v->classId() == Node::kClassId) {
      sum += static_cast<uint32_t>(static_cast<Node*>(v)->number);
    } else {
      *intact = false;
    }
  }
  return sum;
}

void work(Shared& s, int id, TestTask* task, int rounds, int nodes) {
  for (int round = 0; round < rounds && Clock::now() < s.deadline; ++round) {
    Node* graph = buildGraph(id * 100000 + round, nodes);
    // Half of each round's graph also hangs on the thread's task object,
    // reachable only through the registry (thread -> target -> keep).
    Node* kept = buildGraph(id * 100000 + round + 50000, nodes / 2);
    task->keep = kept;
    kept = nullptr;
    bool intact = true;
    const uint64_t sum = checkGraph(graph, &intact);
    const uint64_t keptSum = checkGraph(static_cast<Node*>(task->keep), &intact);
    java_lang_Thread::yield();  // the graph is only on this stack now

    {
      MonitorGuard guard(s.locks[round % 2]);
      if (s.inside[round % 2]++ != 0) ++s.overlaps;
      ++s.entries;
      java_lang_Thread::yield();  // keeps the monitor, gives the token away
      --s.inside[round % 2];
    }

    // Produce one token, then consume one (waiting for it if need be): a
    // thread in wait(0) must not hold up the collector.
    {
      MonitorGuard guard(s.locks[1]);
      ++s.tokens;
      MonitorTable::notifyAll(s.locks[1]);
    }
    {
      MonitorGuard guard(s.locks[1]);
      while (s.tokens == 0) MonitorTable::wait(s.locks[1], 0);
      --s.tokens;
    }

    if (checkGraph(graph, &intact) != sum || checkGraph(static_cast<Node*>(task->keep), &intact) != keptSum ||
        !intact)
      ++s.errors;
    graph = nullptr;
  }
}

using ThreadStress = ThreadTest;

TEST_F(ThreadStress, GraphsSurviveCollectionsWhileThreadsLockAndWait) {
  const bool slow = collectingAtEveryAllocation();
  const int rounds = slow ? 8 : 150;
  const int nodes = slow ? 20 : 150;
  Watchdog watchdog(kWatchdog);
  Shared s;
  s.locks[0] = newObject<Object>();
  s.locks[1] = newObject<Object>();
  s.deadline = Clock::now() + kBudget;

  java_lang_Thread* workers[kWorkers];
  for (int i = 0; i < kWorkers; ++i) {
    workers[i] = startThread([&s, i, rounds, nodes] {
      auto* task = static_cast<TestTask*>(java_lang_Thread::currentThread()->target);
      work(s, i, task, rounds, nodes);
    });
  }
  uint32_t freed = 0;
  java_lang_Thread* collector = startThread([&] {
    ObjectManager* m = ObjectManager::getInstance();
    while (!s.stopCollector) {
      m->gc(s.collections % 4 == 3 ? ObjectManager::kForced : 1);
      freed += m->lastFreedCount();
      ++s.collections;
      java_lang_Thread::yield();
    }
  });
  for (auto* w : workers) w->join();
  s.stopCollector = true;
  collector->join();

  EXPECT_EQ(s.errors, 0);
  EXPECT_EQ(s.overlaps, 0);
  EXPECT_EQ(s.tokens, 0);
  EXPECT_GT(s.entries, 0);
  EXPECT_GT(s.collections, 10u);
  EXPECT_GT(freed, 0u);  // the collections had garbage to take
}

}  // namespace
}  // namespace rt
