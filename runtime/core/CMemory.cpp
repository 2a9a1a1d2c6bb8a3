// CMemory: best fit over an address-ordered free list of 12-byte nodes, with
// splitting and merging.
#include "runtime/core/CMemory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/core/Log.h"

namespace {
constexpr size_t kMaxArena = 0x7FFFFFF0u;
}  // namespace

CMemory::~CMemory() { std::free(m_pArena); }

uint32_t CMemory::word(uint32_t off) const {
  uint32_t v;
  std::memcpy(&v, m_pArena + off, 4);
  return v;
}

void CMemory::setWord(uint32_t off, uint32_t v) { std::memcpy(m_pArena + off, &v, 4); }

void CMemory::complain(const char* text) {
  Log::print("%s", text);
  Application::logCallTrace();
}

bool CMemory::Init(size_t size) {
  std::free(m_pArena);
  m_pArena = nullptr;
  m_arenaSize = 0;
  m_pMemHead = m_pMemTail = kNone;
  // The cap keeps every offset and block end within 32 bits and clear of kNone. The rounding keeps
  // nodes aligned: 103 bytes become 100, which gives one free block of 88 data bytes.
  size = (size < kMaxArena ? size : kMaxArena) & ~size_t{3};
  if (size < kNodeSize + 4) {
    Log::print("CMemory::Init: %zu bytes hold no block", size);
    return false;
  }
  m_pArena = static_cast<uint8_t*>(std::malloc(size));
  if (!m_pArena) {
    Log::print("CMemory::Init: no native memory for %zu bytes", size);
    return false;
  }
  m_arenaSize = size;
  setPrev(0, kNone);
  setNext(0, kNone);
  setSize(0, static_cast<uint32_t>(size - kNodeSize));
  m_pMemHead = m_pMemTail = 0;
  return true;
}

// Only links change here. When `by` takes the place of `node` it must lie between the same
// neighbours, or the list loses its address order, and its size must be set by the caller.
void CMemory::replaceInList(uint32_t node, uint32_t by) {
  uint32_t prev = prevOf(node), next = nextOf(node);
  if (by != kNone) {
    setPrev(by, prev);
    setNext(by, next);
  }
  uint32_t left = by != kNone ? by : next;   // what the previous node now links to
  uint32_t right = by != kNone ? by : prev;  // what the next node now links back to
  if (prev != kNone)
    setNext(prev, left);
  else
    m_pMemHead = left;
  if (next != kNone)
    setPrev(next, right);
  else
    m_pMemTail = right;
}

void* CMemory::Malloc(size_t n) {
  if (m_pMemHead == kNone && m_pMemTail != kNone) {
    complain("m_pMemHead null");
    return nullptr;
  }
  if (m_pMemTail == kNone && m_pMemHead != kNone) {
    complain("m_pMemTail null");
    return nullptr;
  }
  uint32_t best = kNone;
  // Refusing larger requests first keeps requestSize from wrapping or being cut to 32 bits.
  if (n <= m_arenaSize) {
    const uint32_t need = requestSize(n);
    // The walk is bounded by the most nodes the arena can hold, so a list
    // that loops ends too.
    size_t steps = m_arenaSize / kNodeSize + 1;
    for (uint32_t f = m_pMemHead; validNode(f) && steps-- > 0; f = nextOf(f)) {
      uint32_t s = sizeOf(f);
      if (s < need) continue;
      if (best == kNone || s < sizeOf(best)) best = f;
      if (s == need) break;
    }
    if (best != kNone) {
      uint32_t remain = sizeOf(best) - need;
      // A request of 96 bytes needs 100. From a free block of 400, 300 remain, so a new node
      // starts 112 bytes after the old one with 288 data bytes. From a block of 300 only 200
      // remain, and the caller gets the whole block.
      if (remain >= kSplitRemainder) {
        uint32_t rest = best + kNodeSize + need;
        setSize(rest, remain - kNodeSize);
        // The remainder inherits the links of `best`, so this must come before those links are
        // cleared below.
        replaceInList(best, rest);
        setSize(best, need);
      } else {
        replaceInList(best, kNone);
      }
      setPrev(best, kNone);
      setNext(best, kNone);
      uint8_t* data = m_pArena + best + kNodeSize;
      // Clears the whole block, including slack beyond the request, because an unsplit block can
      // be larger than needed.
      std::memset(data, 0, sizeOf(best));
      return data;
    }
  }
  complain("CMemory::Malloc");
  return nullptr;
}

uint32_t CMemory::dataOffset(const void* p) const {
  return static_cast<uint32_t>(static_cast<const uint8_t*>(p) - m_pArena);
}

// Steps from block to block from the arena base, so an address inside a block's data is refused
// even when aligned. The cost grows with the number of blocks before `node`. It does not tell used
// blocks from free ones; Free does that by comparing neighbours.
bool CMemory::isBlock(uint32_t node) const {
  uint32_t b = 0;
  while (b < node) {
    uint32_t end = endOf(b);
    // A damaged size that wraps, stands still or leaves the arena ends the walk.
    if (end <= b || end > m_arenaSize) return false;
    b = end;
  }
  return b == node && node + kNodeSize <= m_arenaSize;
}

uint32_t CMemory::GetAfterFragment(uint32_t node) const {
  size_t steps = m_arenaSize / kNodeSize + 1;
  if (node < m_arenaSize / 2) {
    uint32_t f = m_pMemHead;
    while (validNode(f) && f <= node && steps-- > 0) f = nextOf(f);
    return steps == 0 || !validNode(f) ? kNone : f;
  }
  uint32_t f = m_pMemTail;
  // With no free node past the block there is nothing to find; otherwise the loop moves `f` down
  // to the lowest free node still above it.
  if (!validNode(f) || f <= node) return kNone;
  for (uint32_t p = prevOf(f); validNode(p) && p > node && steps-- > 0; p = prevOf(p)) f = p;
  return f;
}

void CMemory::mergeWithNext(uint32_t node) {
  uint32_t next = nextOf(node);
  if (!validNode(next) || endOf(node) != next) return;
  // The absorbed node's 12 bytes become data too: sizes 20 and 36 merge into 20 + 12 + 36 = 68.
  setSize(node, sizeOf(node) + kNodeSize + sizeOf(next));
  replaceInList(next, kNone);
}

void CMemory::Free(void* p) {
  if (!p) return;
  const uint8_t* at = static_cast<const uint8_t*>(p);
  // The lower bound leaves room for a node before the data, so the subtraction of kNodeSize cannot
  // wrap.
  if (!m_pArena || at < m_pArena + kNodeSize || at >= m_pArena + m_arenaSize ||
      dataOffset(p) % 4 != 0 || !isBlock(dataOffset(p) - kNodeSize)) {
    Log::print("CMemory::Free: %p is not a block of this arena", p);
    Application::logCallTrace();
    return;
  }
  const uint32_t node = dataOffset(p) - kNodeSize;
  if (m_pMemHead == kNone && m_pMemTail == kNone) {  // everything was in use
    setPrev(node, kNone);
    setNext(node, kNone);
    m_pMemHead = m_pMemTail = node;
    return;
  }
  if (m_pMemHead == kNone) return complain("m_pMemHead null");
  if (m_pMemTail == kNone) return complain("m_pMemTail null");

  if (node <= m_pMemHead) {
    // Equality with the head is let into this branch so that freeing the head again is caught
    // here: its end lies past its own start.
    if (endOf(node) > m_pMemHead) return complain("<= m_pMemHead");  // the head itself
    setPrev(node, kNone);
    setNext(node, m_pMemHead);
    setPrev(m_pMemHead, node);
    m_pMemHead = node;
    mergeWithNext(node);
    return;
  }
  if (node >= m_pMemTail) {
    if (endOf(m_pMemTail) > node) return complain("add to tail");  // the tail itself
    if (GetAfterFragment(node) != kNone) return complain("pAfter != null");
    uint32_t last = m_pMemTail;
    setNext(last, node);
    setPrev(node, last);
    setNext(node, kNone);
    m_pMemTail = node;
    // Nothing free follows the new tail, so only the old tail can merge with it.
    mergeWithNext(last);
    return;
  }
  uint32_t after = GetAfterFragment(node);
  if (after == kNone) return complain("GetAfterFragment null");
  uint32_t before = prevOf(after);
  // The free node before `after` must lie wholly before the block, and the
  // block wholly before `after` (a block freed twice is one of them).
  if (!validNode(before) || endOf(before) > node || endOf(node) > after)
    return complain("pNode->pPrev");
  setPrev(node, before);
  setNext(node, after);
  setNext(before, node);
  setPrev(after, node);
  // The following node must be merged first. `before` then absorbs a block already grown; in the
  // other order `node` would no longer be on the list when its own merge ran.
  mergeWithNext(node);
  mergeWithNext(before);
}

size_t CMemory::blocks(Node* out, size_t capacity) const {
  size_t count = 0;
  for (uint32_t b = 0; m_pArena && b + kNodeSize <= m_arenaSize;) {
    uint32_t end = endOf(b);
    if (count < capacity) out[count] = {b, sizeOf(b), false};
    // Counted beyond `capacity` too, so a caller can ask for the count first and size its buffer
    // from it, as is done with freeList below.
    ++count;
    if (end <= b || end > m_arenaSize) break;
    b = end;
  }
  // A block is free when it is on the list.
  std::vector<uint32_t> list(freeList(nullptr, 0));
  freeList(list.data(), list.size());
  for (size_t i = 0; i < count && i < capacity; ++i)
    out[i].free = std::find(list.begin(), list.end(), out[i].offset) != list.end();
  return count;
}

size_t CMemory::freeList(uint32_t* out, size_t capacity) const {
  size_t count = 0;
  // Bounds the walk by the number of nodes that could fit, so a looping list still ends.
  size_t steps = m_arenaSize / kNodeSize + 1;
  for (uint32_t f = m_pMemHead; validNode(f) && steps-- > 0; f = nextOf(f)) {
    if (count < capacity) out[count] = f;
    ++count;
  }
  return count;
}
