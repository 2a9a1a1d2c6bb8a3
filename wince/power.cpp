// Message queues and the power manager's registrations.
#include "wince/power.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <vector>

#include "wince/internal.h"

namespace {

// Keeps message queues in memory and copies power broadcasts into those registered for them.
// Handles are plain pointers to Queue and Registration objects, honoured only while they are in
// the sets of the shared State, whose one lock guards the sets and the queues' contents. broadcast
// appends a message and sets the queue's event; ReadMsgQueue takes the oldest message, or waits on
// that event with the lock released. Closing a queue also ends its registrations.
struct Queue {
  DWORD maxMessages = 0;
  DWORD maxMessageSize = 0;
  std::deque<std::vector<uint8_t>> messages;
  HANDLE arrived = nullptr;  // auto-reset: set for each message written
};

// Holds a bare pointer to its queue, so it must be deleted before the queue is.
struct Registration {
  Queue* queue = nullptr;
  DWORD kinds = 0;
};

struct State {
  std::mutex lock;
  std::set<Queue*> queues;
  std::set<Registration*> registrations;
};

// Never destroyed: a queue may be read while the process ends.
State& state() {
  static State* s = new State;
  return *s;
}

// Compares the handle as an address and does not follow it, so a stray value is refused without
// being read. The caller holds the lock, and the result is good only while it does.
Queue* findQueue(State& s, HANDLE h) {
  auto it = s.queues.find(static_cast<Queue*>(h));
  return it == s.queues.end() ? nullptr : *it;
}

}  // namespace

HANDLE CreateMsgQueue(const wchar_t* name, MSGQUEUEOPTIONS* options) {
  if (name) {
    wince::detail::log("CreateMsgQueue: named queues are not supported");
    return nullptr;
  }
  if (!options || options->dwSize != sizeof(MSGQUEUEOPTIONS) || options->cbMaxMessage == 0)
    return nullptr;
  auto* q = new Queue;
  q->maxMessages = options->dwMaxMessages;
  q->maxMessageSize = options->cbMaxMessage;
  q->arrived = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  s.queues.insert(q);
  return q;
}

BOOL ReadMsgQueue(HANDLE queue, void* buffer, DWORD bufferSize, DWORD* bytesRead, DWORD timeoutMs,
                  DWORD* flags) {
  State& s = state();
  // Taken once, so that repeated wake-ups share one time budget. The unsigned difference survives
  // a wrap of the counter: from 0xFFFFFFF0 to 0x10 is 32 ms.
  const DWORD start = GetTickCount();
  HANDLE arrived = nullptr;
  for (;;) {
    {
      // The queue is looked up again on each pass, because it may have been closed during the
      // wait.
      std::lock_guard<std::mutex> g(s.lock);
      Queue* q = findQueue(s, queue);
      if (!q) return FALSE;
      if (!q->messages.empty()) {
        const std::vector<uint8_t>& m = q->messages.front();
        // Checked before anything is taken, so the caller can retry with a larger buffer.
        if (!buffer || bufferSize < m.size()) return FALSE;
        std::memcpy(buffer, m.data(), m.size());
        if (bytesRead) *bytesRead = static_cast<DWORD>(m.size());
        if (flags) *flags = 0;
        q->messages.pop_front();
        return TRUE;
      }
      arrived = q->arrived;
    }
    DWORD waited = GetTickCount() - start;
    // Tested after the look at the queue, so a timeout of 0 still gets a message that is already
    // there. A message taken without waiting leaves the event set; the next wait then returns
    // early and the loop simply looks again.
    if (timeoutMs != INFINITE && waited >= timeoutMs) return FALSE;
    // A close while we wait leaves the event to us until the next look.
    WaitForSingleObject(arrived, timeoutMs == INFINITE ? INFINITE : timeoutMs - waited);
  }
}

BOOL CloseMsgQueue(HANDLE queue) {
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  Queue* q = findQueue(s, queue);
  if (!q) return FALSE;
  // These go first: broadcast follows the queue pointer of every registration it finds.
  for (auto it = s.registrations.begin(); it != s.registrations.end();) {
    if ((*it)->queue == q) {
      delete *it;
      it = s.registrations.erase(it);
    } else {
      ++it;
    }
  }
  s.queues.erase(q);
  // A reader blocked on the event wakes and finds the queue gone (the event
  // lives on while it is waited for).
  SetEvent(q->arrived);
  CloseHandle(q->arrived);
  delete q;
  return TRUE;
}

HANDLE RequestPowerNotifications(HANDLE queue, DWORD notifications) {
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  Queue* q = findQueue(s, queue);
  if (!q) return nullptr;
  auto* r = new Registration{q, notifications};
  s.registrations.insert(r);
  return r;
}

// Messages already in the queue stay readable. A registration that ended with its queue is no
// longer in the set and gives 6.
DWORD StopPowerNotifications(HANDLE registration) {
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.registrations.find(static_cast<Registration*>(registration));
  if (it == s.registrations.end()) return 6;  // ERROR_INVALID_HANDLE
  delete *it;
  s.registrations.erase(it);
  return 0;
}

namespace wince::power {

int broadcast(DWORD message, DWORD flags) {
  // Message, Flags, a name length of 0.
  std::vector<uint8_t> bytes(3 * sizeof(DWORD), 0);
  std::memcpy(bytes.data(), &message, sizeof message);
  std::memcpy(bytes.data() + sizeof(DWORD), &flags, sizeof flags);
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  int delivered = 0;
  std::set<Queue*> done;  // two registrations of one queue get one copy
  for (Registration* r : s.registrations) {
    // Any shared bit is enough: kinds 3 takes message 2, while message 0 reaches nobody.
    if (!(r->kinds & message) || done.count(r->queue)) continue;
    Queue* q = r->queue;
    // The message is 12 bytes with a 4-byte DWORD, so a queue made for 8-byte messages is passed
    // over.
    if (bytes.size() > q->maxMessageSize) continue;
    if (q->maxMessages && q->messages.size() >= q->maxMessages) continue;
    q->messages.push_back(bytes);
    SetEvent(q->arrived);
    done.insert(q);
    ++delivered;
  }
  return delivered;
}

int registrationCount() {
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  return static_cast<int>(s.registrations.size());
}

}  // namespace wince::power
