/*
 * Gives objects re-entrant monitors with wait and notify, keeping the state in a side table
 * instead of in the object. A hash index leads from the object's address to a slot, which records
 * the holder, its depth and the queues of entering and waiting threads. The run token guards this
 * shared state. A monitor is handed straight to a queued thread, which is already the holder when
 * it wakes. Slots are claimed on first entry and given back through the release hook.
 */
#include "runtime/thread/MonitorTable.h"

#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/thread/RunToken.h"

namespace {

void reportIllegalMonitorState() {
  Log::print("IllegalMonitorState");
  Application::logCallTrace();
}

}  // namespace

MonitorTable::MonitorTable() {
  grow();
  // A slot must be released with its object, or a new object at the same address would find the
  // old state.
  ObjectManager::setMonitorReleaseHook(&MonitorTable::release);
}

MonitorTable& MonitorTable::instance() {
  // Never destroyed: threads may still use it while the process exits.
  static MonitorTable* table = new MonitorTable();
  return *table;
}

int MonitorTable::usedSlots() {
  RunTokenScope token;
  return used_;
}

int MonitorTable::capacity() {
  RunTokenScope token;
  return capacity_;
}

// ---- the index: object address -> slot ---------------------------------------------

namespace {
inline size_t homeOf(const Object* object, size_t mask) {
  uint64_t a = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object) >> 3);
  return static_cast<size_t>((a * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}
}  // namespace

// Probes linearly. The mask needs a power-of-two size, and the search ends because rebuildIndex
// leaves at least half the entries empty. An empty entry holds slot -1, which doubles as the "not
// found" answer.
int MonitorTable::lookup(const Object* object) const {
  if (!object) return -1;
  const size_t mask = index_.size() - 1;
  for (size_t i = homeOf(object, mask);; i = (i + 1) & mask) {
    const IndexEntry& e = index_[i];
    if (e.object == object || e.slot < 0) return e.slot;
  }
}

void MonitorTable::indexInsert(const Object* object, int slot) {
  const size_t mask = index_.size() - 1;
  size_t i = homeOf(object, mask);
  while (index_[i].slot >= 0) i = (i + 1) & mask;
  index_[i] = {object, slot};
}

// The object must be in the index, since the search for it has no other end.
void MonitorTable::indexErase(const Object* object) {
  const size_t mask = index_.size() - 1;
  size_t p = homeOf(object, mask);
  while (index_[p].object != object) p = (p + 1) & mask;
  // Backward-shift deletion: move up every later entry of the run whose home
  // does not lie between the hole and itself.
  index_[p] = {nullptr, -1};
  for (size_t j = (p + 1) & mask; index_[j].slot >= 0; j = (j + 1) & mask) {
    size_t k = homeOf(index_[j].object, mask);
    // Lookup stops at an empty entry, so a hole must not cut a run. With the hole at 2, an entry
    // at 4 stays if its home is 3 and moves if its home is 2. The second form covers wrapping: in
    // a table of 8 with the hole at 6, an entry at 1 stays for homes 7, 0 and 1.
    bool staysPut = p <= j ? (p < k && k <= j) : (p < k || k <= j);
    if (staysPut) continue;
    index_[p] = index_[j];
    index_[j] = {nullptr, -1};
    p = j;
  }
}

void MonitorTable::rebuildIndex() {
  size_t size = 1;
  while (size < 2 * static_cast<size_t>(capacity_)) size <<= 1;
  index_.assign(size, IndexEntry{nullptr, -1});
  for (int s = 0; s < capacity_; ++s)
    if (const Object* o = at(s).owner) indexInsert(o, s);
}

bool MonitorTable::grow() {
  const int n = capacity_;
  const int target = n == 0 ? kInitialSlots : 2 * n;
  if (target > kMaxSlots) return false;
  while (capacity_ < target) {
    // Chunks are allocated separately, so growth moves no slot and the MonitorSlot reference of a
    // parked thread stays valid.
    chunks_.push_back(std::make_unique<MonitorSlot[]>(kChunkSlots));
    capacity_ += kChunkSlots;
  }
  // Pushed from high to low, so the lowest index is handed out first.
  for (int i = target; i-- > n;) freeSlots_.push_back(i);
  rebuildIndex();
  if (n > 0) Log::print("MonitorTable: %d monitors in use; grown to %d slots", used_, target);
  return true;
}

// ---- slots ----------------------------------------------------------------------------

int MonitorTable::findSlot(Object* object, bool create) {
  RunTokenScope token;
  return claim(object, create);
}

// The caller must hold the run token; findSlot is the form that takes it.
int MonitorTable::claim(Object* object, bool create) {
  int s = lookup(object);
  if (s >= 0 || !create || !object) return s;
  if (freeSlots_.empty()) {
    // Monitors of unreachable objects are freed by a collection; a thread
    // that is collecting already (a finalizer) skips it.
    ObjectManager* om = ObjectManager::getInstance();
    // The collection can come back into release on this thread, which refills freeSlots_; hence
    // the second test before growing.
    if (om && !om->collecting()) om->gc(ObjectManager::kForced);
    if (freeSlots_.empty() && !grow()) {
      Log::print("MonitorTable: no free monitor slot");
      return -1;
    }
  }
  s = freeSlots_.back();
  freeSlots_.pop_back();
  at(s) = MonitorSlot{};
  at(s).owner = object;
  indexInsert(object, s);
  ++used_;
  return s;
}

void MonitorTable::release(Object* object) {
  RunTokenScope token;
  MonitorTable& t = instance();
  int s = t.lookup(object);
  if (s < 0) return;
  t.indexErase(object);
  t.at(s) = MonitorSlot{};
  t.freeSlots_.push_back(s);
  if (--t.used_ == 0 && t.capacity_ > kInitialSlots) t.shrink();
}

void MonitorTable::shrink() {
  // Nothing is in use, so no thread waits in any slot.
  chunks_.resize(kInitialSlots / kChunkSlots);
  // Set before rebuildIndex, which takes the index size and the range of slots to scan from it.
  capacity_ = kInitialSlots;
  freeSlots_.clear();
  for (int i = kInitialSlots; i-- > 0;) freeSlots_.push_back(i);
  rebuildIndex();
}

uint32_t MonitorTable::holdCount(Object* object) {
  RunTokenScope token;
  MonitorTable& t = instance();
  int s = t.lookup(object);
  return s >= 0 && t.at(s).holder == &currentWaiter() ? t.at(s).depth : 0;
}

// ---- entering and leaving ---------------------------------------------------------

void MonitorTable::requestMonitor(MonitorSlot& m, Waiter& w, bool wake) {
  if (!m.holder) {
    m.holder = &w;
    m.depth = 1;
    if (wake)
      grant(w);
    else
      w.granted = true;
    return;
  }
  w.granted = false;
  m.entering.push(&w);
}

void MonitorTable::handOver(MonitorSlot& m) {
  // The next thread becomes holder before it runs, so no other thread can take the monitor in
  // between. An empty queue leaves it free.
  Waiter* next = m.entering.pop();
  m.holder = next;
  m.depth = next ? 1 : 0;
  if (next) grant(*next);
}

void MonitorTable::monitorEnter(Object* object) {
  if (!nullCheck(object)) return;
  RunTokenScope token;
  MonitorTable& t = instance();
  int s = t.claim(object, true);
  if (s < 0) return;
  MonitorSlot& m = t.at(s);
  Waiter& me = currentWaiter();
  if (m.holder == &me) {
    ++m.depth;
    return;
  }
  // A free monitor sets granted at once and the loop does not park. Otherwise handOver has already
  // set holder and depth by the time the loop ends.
  requestMonitor(m, me, false);
  while (!me.granted) park(me, INFINITE);
}

void MonitorTable::monitorExit(Object* object) {
  if (!object) return;  // monitorEnter has logged it
  RunTokenScope token;
  MonitorTable& t = instance();
  int s = t.lookup(object);
  if (s < 0 || t.at(s).holder != &currentWaiter()) {
    reportIllegalMonitorState();
    return;
  }
  MonitorSlot& m = t.at(s);
  if (--m.depth == 0) handOver(m);
}

// ---- wait and notify ------------------------------------------------------------------

void MonitorTable::wait(Object* object, int64_t timeoutMs) {
  if (!nullCheck(object)) return;
  RunTokenScope token;
  MonitorTable& t = instance();
  int s = t.lookup(object);
  Waiter& me = currentWaiter();
  if (s < 0 || t.at(s).holder != &me) {
    reportIllegalMonitorState();
    return;
  }
  // A negative timeout returns with the monitor still held; zero waits without limit.
  if (timeoutMs < 0) return;
  MonitorSlot& m = t.at(s);
  // Leave the monitor however deep this thread is in it; the depth comes
  // back with the monitor.
  const uint32_t depth = m.depth;
  handOver(m);
  // The flag can still be true from an earlier grant, which would end the loop at once.
  me.granted = false;
  m.waiting.push(&me);
  const DWORD start = GetTickCount();
  while (!me.granted) {
    DWORD ms = INFINITE;
    // The timeout counts only while the thread is in the waiting queue. Once a notify has moved it
    // to entering, it parks without limit until the monitor is its own.
    if (timeoutMs > 0 && me.queue == &m.waiting) {
      // Unsigned 32-bit subtraction survives a wrap of the counter: from 0xFFFFFFF0 to 0x10 is 32
      // ms.
      const uint64_t elapsed = static_cast<DWORD>(GetTickCount() - start);
      const uint64_t limit = static_cast<uint64_t>(timeoutMs);
      if (elapsed >= limit) {
        // Timed out before a notify: compete for the monitor like a notified
        // thread.
        m.waiting.remove(&me);
        requestMonitor(m, me, false);
        continue;
      }
      // INFINITE means no timeout, so a very long finite wait is cut to one below it.
      ms = limit - elapsed >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(limit - elapsed);
    }
    park(me, ms);
  }
  // Getting the monitor back sets depth to 1; a thread that waited at depth 3 must again leave
  // three times.
  m.depth = depth;
}

void MonitorTable::notifySome(Object* object, bool all) {
  if (!nullCheck(object)) return;
  RunTokenScope token;
  MonitorTable& t = instance();
  int s = t.lookup(object);
  if (s < 0) return;
  MonitorSlot& m = t.at(s);
  // While the monitor is held, a notified waiter just changes queue and runs after a later
  // handOver. With three waiters and `all` set, they therefore get the monitor one at a time.
  while (Waiter* w = m.waiting.pop()) {
    requestMonitor(m, *w, true);
    if (!all) break;
  }
}

void MonitorTable::notify(Object* object) { notifySome(object, false); }

void MonitorTable::notifyAll(Object* object) { notifySome(object, true); }
