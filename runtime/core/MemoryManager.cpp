// The runtime's heaps: best-fit allocation over an address-ordered free list,
// freeing with merging, and, for the movable heap, compaction that slides and
// fills with data blocks and rewrites their owners.
#include "runtime/core/MemoryManager.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/core/Log.h"
#include "wince/lock.h"
#include "wince/host.h"

namespace {

constexpr uint32_t kNil = 0xFFFFFFFFu;       // "no block" in a free-list link
constexpr uint32_t kMaxArena = 0x7FFFFFF8u;  // sizes are signed 32-bit words
constexpr int kCompactionIterations = 20;
constexpr uint8_t kPoison = 0xDB;

// One bit per granule with summary levels above it (a bit per non-zero word
// of the level below), so that the nearest set bit at or below an index is
// found in a few word reads however far away it is.
class GranuleBits {
 public:
  static constexpr size_t npos = ~size_t{0};

  void reset(size_t bits) {
    levels_.clear();
    do {
      size_t words = (bits + 63) / 64;
      levels_.emplace_back(words, 0);
      bits = words;
    } while (bits > 1);
  }
  bool test(size_t i) const { return (levels_[0][i >> 6] >> (i & 63)) & 1; }
  void set(size_t i) {
    for (auto& level : levels_) {
      uint64_t& word = level[i >> 6];
      bool wasEmpty = word == 0;
      word |= uint64_t{1} << (i & 63);
      if (!wasEmpty) return;
      i >>= 6;
    }
  }
  void clear(size_t i) {
    for (auto& level : levels_) {
      uint64_t& word = level[i >> 6];
      word &= ~(uint64_t{1} << (i & 63));
      if (word != 0) return;
      i >>= 6;
    }
  }
  // The highest set index <= i, or npos.
  size_t findPrev(size_t i) const {
    size_t level = 0;
    for (;;) {
      size_t w = i >> 6;
      uint64_t bits = levels_[level][w] & ((uint64_t{2} << (i & 63)) - 1);
      if (bits) {
        i = (w << 6) + 63 - static_cast<size_t>(__builtin_clzll(bits));
        break;
      }
      if (w == 0) return npos;
      i = w - 1;  // any non-empty word before w, one level up
      if (++level == levels_.size()) return npos;
    }
    while (level-- > 0) {
      uint64_t bits = levels_[level][i];
      i = (i << 6) + 63 - static_cast<size_t>(__builtin_clzll(bits));
    }
    return i;
  }
  // Checks that every summary bit says whether its word below is non-zero.
  bool summariesAgree() const {
    for (size_t l = 1; l < levels_.size(); ++l)
      for (size_t w = 0; w < levels_[l - 1].size(); ++w)
        if ((((levels_[l][w >> 6] >> (w & 63)) & 1) != 0) != (levels_[l - 1][w] != 0)) return false;
    return true;
  }
  size_t count() const {
    size_t n = 0;
    for (uint64_t w : levels_[0]) n += static_cast<size_t>(__builtin_popcountll(w));
    return n;
  }

 private:
  std::vector<std::vector<uint64_t>> levels_;
};

using Locked = wince::CriticalSectionGuard;

}  // namespace

HeapGeometry HeapGeometry::native() { return {8, 8, 16, 24, 32}; }
HeapGeometry HeapGeometry::device32() { return {4, 4, 8, 12, 32}; }

// Offsets (uint32_t) address blocks from the arena base throughout.
struct MemoryManager::Impl {
  explicit Impl(MemoryManager& owner) : m(owner) {}

  MemoryManager& m;
  uint32_t head = kNil;
  uint32_t tail = kNil;
  GranuleBits starts;      // every block start
  GranuleBits freeStarts;  // free block starts
  // Movable heap: where the owner word sits, and whether it holds the owner
  // pointer itself (wide) or an index + 1 into ownerSlots.
  uint32_t ownerAt = 0;
  bool wideOwner = false;
  std::vector<void**> ownerSlots;
  std::vector<uint32_t> spareSlots;
  bool heapCheck = false;
  bool moveEveryAlloc = false;

  uint8_t* at(uint32_t off) const { return m.base_ + off; }
  size_t granuleOf(uint32_t off) const { return off / m.geo_.granule; }
  uint32_t end() const { return static_cast<uint32_t>(m.heapSize_); }

  uint32_t word(uint32_t off) const {
    uint32_t v;
    std::memcpy(&v, at(off), 4);
    return v;
  }
  void setWord(uint32_t off, uint32_t v) { std::memcpy(at(off), &v, 4); }
  int32_t sizeWord(uint32_t off) const { return static_cast<int32_t>(word(off)); }
  void setSizeWord(uint32_t off, int32_t v) { setWord(off, static_cast<uint32_t>(v)); }
  bool isFree(uint32_t off) const { return sizeWord(off) > 0; }
  // Absolute size of the block at off (free or used).
  uint32_t blockBytes(uint32_t off) const {
    int32_t s = sizeWord(off);
    return s < 0 ? 0u - static_cast<uint32_t>(s) : static_cast<uint32_t>(s);
  }
  uint32_t prev(uint32_t off) const { return word(off + 4); }
  uint32_t next(uint32_t off) const { return word(off + 8); }
  void setPrev(uint32_t off, uint32_t v) { setWord(off + 4, v); }
  void setNext(uint32_t off, uint32_t v) { setWord(off + 8, v); }

  // ---- owners --------------------------------------------------------------
  void** ownerOf(uint32_t off) const {
    if (wideOwner) {
      void** o;
      std::memcpy(&o, at(off + ownerAt), sizeof o);
      return o;
    }
    uint32_t slot = word(off + ownerAt);
    return slot ? ownerSlots[slot - 1] : nullptr;
  }
  // Forgets the owner word without touching the side table (the word's bytes
  // were copied elsewhere, or the block is fresh).
  void clearOwnerWord(uint32_t off) {
    std::memset(at(off + ownerAt), 0, wideOwner ? sizeof(void*) : 4);
  }
  void setOwnerOf(uint32_t off, void** owner) {
    if (wideOwner) {
      std::memcpy(at(off + ownerAt), &owner, sizeof owner);
      return;
    }
    uint32_t slot = word(off + ownerAt);
    if (!owner) {
      releaseOwner(off);
      return;
    }
    if (!slot) {
      if (spareSlots.empty()) {
        ownerSlots.push_back(nullptr);
        slot = static_cast<uint32_t>(ownerSlots.size());
      } else {
        slot = spareSlots.back() + 1;
        spareSlots.pop_back();
      }
      setWord(off + ownerAt, slot);
    }
    ownerSlots[slot - 1] = owner;
  }
  void releaseOwner(uint32_t off) {
    if (wideOwner) return;
    uint32_t slot = word(off + ownerAt);
    if (!slot) return;
    ownerSlots[slot - 1] = nullptr;
    spareSlots.push_back(slot - 1);
    setWord(off + ownerAt, 0);
  }
  // Tells the owner of the used block at off where its memory is now.
  void patchOwner(uint32_t off) {
    if (void** owner = ownerOf(off)) {
      void* memory = at(off + m.header_);
      std::memcpy(owner, &memory, sizeof memory);
    }
  }

  // ---- free list -----------------------------------------------------------
  // The forward link of p (the head when p is none) and the backward link of
  // n (the tail when n is none).
  void pointNext(uint32_t p, uint32_t to) { p != kNil ? setNext(p, to) : void(head = to); }
  void pointPrev(uint32_t n, uint32_t to) { n != kNil ? setPrev(n, to) : void(tail = to); }
  void unlink(uint32_t off) {
    uint32_t p = prev(off), n = next(off);
    pointNext(p, n);
    pointPrev(n, p);
  }
  // Puts the block at off into the list between p and n.
  void linkBetween(uint32_t off, uint32_t p, uint32_t n) {
    setPrev(off, p);
    setNext(off, n);
    pointNext(p, off);
    pointPrev(n, off);
  }

  // Best fit for need bytes among the free blocks other than x and y: the
  // smallest, the earliest of equal sizes; an exact fit or a block of size 0
  // ends the walk.
  uint32_t bestFit(uint32_t need, uint32_t x = kNil, uint32_t y = kNil) const {
    uint32_t best = kNil, bestSize = 0;
    for (uint32_t off = head; off != kNil; off = next(off)) {
      uint32_t s = static_cast<uint32_t>(sizeWord(off));
      if (s == 0) break;
      if (s < need || off == x || off == y) continue;
      if (best == kNil || s < bestSize) {
        best = off;
        bestSize = s;
        if (s == need) break;
      }
    }
    return best;
  }

  // Takes the free block at off for need bytes: splits off the rest when more
  // than header + slack would remain, else uses it whole. Answers the size
  // taken.
  uint32_t take(uint32_t off, uint32_t need) {
    uint32_t s = static_cast<uint32_t>(sizeWord(off));
    uint32_t taken = s;
    freeStarts.clear(granuleOf(off));
    if (s - need > m.header_ + m.geo_.splitSlack) {
      uint32_t rest = off + need;
      setSizeWord(rest, static_cast<int32_t>(s - need));
      linkBetween(rest, prev(off), next(off));
      starts.set(granuleOf(rest));
      freeStarts.set(granuleOf(rest));
      ++m.blockCount_;
      taken = need;
    } else {
      unlink(off);
      --m.freeBlockCount_;
    }
    setSizeWord(off, -static_cast<int32_t>(taken));
    std::memset(at(off + 4), 0, m.header_ - 4);  // no owner yet, clean padding
    m.used_ += taken;
    if (m.used_ > m.peak_) m.peak_ = m.used_;
    return taken;
  }

  // Frees the used block at off: address-ordered insertion, then merging with
  // the free neighbours. Answers the offset of the resulting free block.
  uint32_t freeBlock(uint32_t off) {
    if (m.movable_) releaseOwner(off);
    uint32_t s = blockBytes(off);
    setSizeWord(off, static_cast<int32_t>(s));
    size_t below = off ? freeStarts.findPrev(granuleOf(off) - 1) : GranuleBits::npos;
    uint32_t p = below == GranuleBits::npos ? kNil : static_cast<uint32_t>(below * m.geo_.granule);
    uint32_t n = p == kNil ? head : next(p);
    linkBetween(off, p, n);
    freeStarts.set(granuleOf(off));
    ++m.freeBlockCount_;
    m.used_ -= s;
    if (p != kNil && p + blockBytes(p) == off) {
      absorbNext(p);
      off = p;
    }
    if (n != kNil && off + blockBytes(off) == n) absorbNext(off);
    return off;
  }
  // The free block at off swallows the free block that follows it.
  void absorbNext(uint32_t off) {
    uint32_t n = next(off);
    setSizeWord(off, static_cast<int32_t>(blockBytes(off) + blockBytes(n)));
    unlink(n);
    starts.clear(granuleOf(n));
    freeStarts.clear(granuleOf(n));
    --m.blockCount_;
    --m.freeBlockCount_;
  }

  void poison(uint32_t off, uint32_t bytes) { std::memset(at(off), kPoison, bytes); }

  // Moves the run of used blocks [from, from + bytes) into the free block
  // `hole`; the last moved block keeps whatever the hole had beyond the run.
  // The old place is freed. Answers the free block that the old place became
  // part of.
  uint32_t moveRun(uint32_t from, uint32_t bytes, uint32_t hole, bool poisonOld) {
    uint32_t taken = take(hole, bytes);
    std::memcpy(at(hole), at(from), bytes);
    uint32_t last = 0;
    for (uint32_t d = 0; d < bytes; d += blockBytes(hole + d)) {
      last = d;
      if (d) {
        starts.clear(granuleOf(from + d));
        starts.set(granuleOf(hole + d));
      }
      patchOwner(hole + d);
    }
    setSizeWord(hole + last, -static_cast<int32_t>(taken - last));
    if (poisonOld) poison(from, bytes);
    setSizeWord(from, -static_cast<int32_t>(bytes));
    clearOwnerWord(from);  // the owner went with the first block
    return freeBlock(from);
  }

  // The adjacent blocks at lo and the one after it, one used and one free,
  // trade places; the used block's bytes slide over (they may overlap).
  void swapWithFreeNeighbour(uint32_t lo) {
    uint32_t loBytes = blockBytes(lo), hi = lo + loBytes, hiBytes = blockBytes(hi);
    bool lowFree = isFree(lo);
    uint32_t freeOff = lowFree ? lo : hi, freeBytes = lowFree ? loBytes : hiBytes;
    uint32_t usedOff = lowFree ? hi : lo, usedBytes = lowFree ? hiBytes : loBytes;
    unlink(freeOff);
    freeStarts.clear(granuleOf(freeOff));
    --m.freeBlockCount_;
    uint32_t newUsed = lowFree ? lo : lo + freeBytes;
    uint32_t newFree = lowFree ? lo + usedBytes : lo;
    std::memmove(at(newUsed), at(usedOff), usedBytes);
    starts.clear(granuleOf(hi));
    starts.set(granuleOf(lo + hiBytes));
    patchOwner(newUsed);
    // The vacated bytes become a used block for a moment, then are freed.
    poison(newFree, freeBytes);
    setSizeWord(newFree, -static_cast<int32_t>(freeBytes));
    clearOwnerWord(newFree);
    m.used_ += freeBytes;
    freeBlock(newFree);
  }

  // Moves one used block somewhere else: into the best free block that holds
  // it, or else past a free neighbour. Stays put only in a heap without room.
  void moveElsewhere(uint32_t off) {
    uint32_t bytes = blockBytes(off);
    uint32_t hole = bestFit(bytes);
    if (hole != kNil) {
      moveRun(off, bytes, hole, true);
      return;
    }
    size_t before = off ? starts.findPrev(granuleOf(off) - 1) : GranuleBits::npos;
    if (before != GranuleBits::npos) {
      uint32_t p = static_cast<uint32_t>(before * m.geo_.granule);
      if (isFree(p)) {
        swapWithFreeNeighbour(p);
        return;
      }
    }
    if (off + bytes < end() && isFree(off + bytes)) swapWithFreeNeighbour(off);
  }

  // ---- compaction ------------------------------------------------------------
  // Filling: moves the used run between two free-list neighbours into another
  // free block, choosing the pair that gains the most.
  uint32_t passA(uint32_t target) {
    for (int iteration = 0; iteration < kCompactionIterations; ++iteration) {
      int64_t bestScore = -static_cast<int64_t>(m.heapSize_);
      uint32_t first = kNil, hole = kNil;
      for (uint32_t a = head; a != kNil && next(a) != kNil; a = next(a)) {
        uint32_t b = next(a);
        uint32_t run = b - (a + blockBytes(a));
        int64_t score = int64_t{blockBytes(a)} + blockBytes(b) - run;
        if (score <= bestScore) continue;
        uint32_t h = bestFit(run, a, b);
        if (h == kNil) continue;
        bestScore = score;
        first = a;
        hole = h;
      }
      if (first == kNil) return kNil;
      uint32_t runStart = first + blockBytes(first);
      moveRun(runStart, next(first) - runStart, hole, false);
      if (blockBytes(first) >= target) return first;
    }
    return kNil;
  }

  // Sliding: the used blocks that follow the largest free block move into
  // other free blocks, one at a time, until the largest block is big enough.
  uint32_t passB(uint32_t target) {
    for (int iteration = 0; iteration < kCompactionIterations; ++iteration) {
      uint32_t largest = kNil;
      for (uint32_t off = head; off != kNil && end() - off > target; off = next(off))
        if (largest == kNil || blockBytes(off) > blockBytes(largest)) largest = off;
      if (largest == kNil) return kNil;
      bool moved = false;
      for (;;) {
        uint32_t u = largest + blockBytes(largest);
        if (u >= end()) break;
        uint32_t bytes = blockBytes(u);
        uint32_t hole = bestFit(bytes, largest, u);
        if (hole == kNil) break;
        moveRun(u, bytes, hole, false);
        moved = true;
        if (blockBytes(largest) >= target) return largest;
      }
      if (!moved) return kNil;  // the next iteration would find the same
    }
    return kNil;
  }

  // ---- rebuilding -------------------------------------------------------------
  // The free list, the bitmaps and the counts made again from the size words
  // alone; free blocks that touch are merged. False at the first size word
  // that cannot be a block (the blocks before it are kept, the rest of the
  // arena is left out of the list).
  bool rebuild() {
    head = tail = kNil;
    starts.reset(end() / m.geo_.granule);
    freeStarts.reset(end() / m.geo_.granule);
    m.blockCount_ = m.freeBlockCount_ = 0;
    m.used_ = 0;
    uint32_t lastFree = kNil;
    for (uint32_t off = 0; off < end();) {
      uint32_t s = blockBytes(off);
      if (s < m.geo_.minBlock || s % m.geo_.granule != 0 || s > end() - off) {
        Log::print("MemoryManager::rebuildFreeList: no block at offset 0x%X", off);
        return false;
      }
      if (!isFree(off)) {
        starts.set(granuleOf(off));
        ++m.blockCount_;
        m.used_ += s;
        lastFree = kNil;
      } else if (lastFree != kNil) {
        setSizeWord(lastFree, static_cast<int32_t>(blockBytes(lastFree) + s));
      } else {
        starts.set(granuleOf(off));
        freeStarts.set(granuleOf(off));
        linkBetween(off, tail, kNil);
        ++m.blockCount_;
        ++m.freeBlockCount_;
        lastFree = off;
      }
      off += s;
    }
    if (m.used_ > m.peak_) m.peak_ = m.used_;
    return true;
  }

  // ---- checks ----------------------------------------------------------------
  bool check(std::string* why) const;
  void checkOrDie(const char* after) const {
    std::string why;
    if (check(&why)) return;
    std::fflush(stdout);
    std::fprintf(stderr, "MemoryManager: heap check failed after %s: %s\n", after, why.c_str());
    std::abort();
  }

  // The used block whose memory starts at p, or kNil.
  uint32_t usedBlockAt(const void* p) const {
    uintptr_t rel = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(m.base_);
    if (rel < m.header_ || (rel - m.header_) % m.geo_.granule != 0) return kNil;
    uint32_t off = static_cast<uint32_t>(rel - m.header_);
    if (!starts.test(granuleOf(off)) || isFree(off)) return kNil;
    return off;
  }
};

namespace {
std::string describe(const char* what, uint32_t off) {
  char text[96];
  std::snprintf(text, sizeof text, "%s (block at offset 0x%X)", what, off);
  return text;
}
}  // namespace

bool MemoryManager::Impl::check(std::string* why) const {
  auto fail = [&](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  const uint32_t g = m.geo_.granule;
  uint32_t blocks = 0, freeBlocks = 0, owned = 0;
  size_t usedSum = 0;
  bool lastFree = false;
  uint32_t off = 0;
  std::vector<bool> slotSeen(ownerSlots.size());
  for (; off < end(); off += blockBytes(off), ++blocks) {
    uint32_t s = blockBytes(off);
    if (s < m.geo_.minBlock || s % g != 0 || s > end() - off)
      return fail(describe("bad size", off));
    if (!starts.test(granuleOf(off))) return fail(describe("block start not marked", off));
    bool f = isFree(off);
    if (freeStarts.test(granuleOf(off)) != f) return fail(describe("free-start bit wrong", off));
    if (f && lastFree) return fail(describe("two adjacent free blocks", off));
    lastFree = f;
    if (f) {
      ++freeBlocks;
    } else {
      usedSum += s;
      if (m.movable_ && !wideOwner) {
        uint32_t slot = word(off + ownerAt);
        if (slot) {
          if (slot > ownerSlots.size() || !ownerSlots[slot - 1] || slotSeen[slot - 1])
            return fail(describe("bad owner slot", off));
          slotSeen[slot - 1] = true;
          ++owned;
        }
      }
    }
  }
  if (off != end()) return fail("blocks do not end at the arena's end");
  // Every start is marked, so equal counts mean nothing else is.
  if (starts.count() != blocks) return fail("block-start bitmap marks a non-start");
  if (freeStarts.count() != freeBlocks) return fail("free-start bitmap marks a non-start");
  if (blocks != m.blockCount_) return fail("block count wrong");
  if (freeBlocks != m.freeBlockCount_) return fail("free-block count wrong");
  if (usedSum != m.used_) return fail("used bytes wrong");
  if (m.peak_ < m.used_) return fail("peak below used bytes");
  if (!wideOwner && owned + spareSlots.size() != ownerSlots.size())
    return fail("owner side table leaks slots");
  uint32_t listed = 0, p = kNil;
  for (uint32_t f = head; f != kNil; p = f, f = next(f), ++listed) {
    if (listed >= freeBlocks) return fail("free list longer than the free blocks");
    if (f >= end() || f % g != 0 || !starts.test(granuleOf(f)) || !isFree(f))
      return fail(describe("free list holds a non-free block", f));
    if (prev(f) != p) return fail(describe("free list back link wrong", f));
    if (p != kNil && f <= p) return fail(describe("free list out of address order", f));
  }
  if (listed != freeBlocks) return fail("free list misses free blocks");
  if (tail != p) return fail("free-list tail wrong");
  if (!starts.summariesAgree() || !freeStarts.summariesAgree())
    return fail("granule bitmap summaries wrong");
  return true;
}

// ---- MemoryManager -----------------------------------------------------------

MemoryManager::MemoryManager(size_t heapSize, bool movable, HeapGeometry geometry)
    : geo_(geometry), movable_(movable) {
  InitializeCriticalSection(&lock_);
  impl_ = new Impl(*this);
  header_ = movable ? geo_.movableHeader : geo_.fixedHeader;
  if (movable) {
    impl_->wideOwner = header_ >= 4 + sizeof(void*);
    impl_->ownerAt = header_ - (impl_->wideOwner ? sizeof(void*) : 4);
  }
  const wince::Settings& s = wince::settings();
  impl_->heapCheck = s.heapCheck;
  impl_->moveEveryAlloc = movable && s.heapMoveEveryAlloc;

  size_t size = heapSize < kMaxArena ? heapSize : kMaxArena;
  size -= size % geo_.granule;
  if (size >= geo_.minBlock) {
    constexpr size_t kAlign = 16;
    base_ =
        static_cast<uint8_t*>(std::aligned_alloc(kAlign, (size + kAlign - 1) / kAlign * kAlign));
  }
  if (!base_) {
    if (heapSize) Log::print("MemoryManager: no arena of %zu bytes", heapSize);
    impl_->starts.reset(0);
    impl_->freeStarts.reset(0);
    return;
  }
  heapSize_ = size;
  impl_->starts.reset(size / geo_.granule);
  impl_->freeStarts.reset(size / geo_.granule);
  impl_->setSizeWord(0, static_cast<int32_t>(size));
  impl_->linkBetween(0, kNil, kNil);
  impl_->starts.set(0);
  impl_->freeStarts.set(0);
  blockCount_ = 1;
  freeBlockCount_ = 1;
}

MemoryManager::~MemoryManager() {
  std::free(base_);
  delete impl_;
  DeleteCriticalSection(&lock_);
}

void MemoryManager::setCollectHook(CollectHook hook, void* context) {
  Locked locked(&lock_);
  collect_ = hook;
  collectContext_ = context;
}

void* MemoryManager::alloc(size_t length) {
  // need = header + length rounded up to the granule, at least the minimum.
  // A need that could never fit (larger than the arena, or beyond 32 bits)
  // fails at once, without a collection.
  uint64_t need = INT32_MAX;  // shown for lengths beyond any arena
  bool impossible = true;
  if (length < kMaxArena) {
    need = (uint64_t{length} + header_ + geo_.granule - 1) / geo_.granule * geo_.granule;
    if (need < geo_.minBlock) need = geo_.minBlock;
    impossible = need > heapSize_;
  }
  Locked locked(&lock_);
  if (impl_->moveEveryAlloc) moveAllBlocks();
  uint32_t off = kNil;
  if (!impossible) {
    uint32_t n = static_cast<uint32_t>(need);
    off = impl_->bestFit(n);
    if (off == kNil && collect_) {
      CollectHook hook = collect_;
      void* context = collectContext_;
      LeaveCriticalSection(&lock_);
      hook(context);
      EnterCriticalSection(&lock_);
      off = impl_->bestFit(n);
    }
    if (off == kNil && movable_ && need + used_ < heapSize_) {
      off = impl_->passA(n);
      if (off == kNil) off = impl_->passB(n);
      if (impl_->heapCheck) impl_->checkOrDie("compaction");
    }
  }
  if (off == kNil) {
    Log::print("totalFragmentSizeNeeded=%d m_heapUsed=%d m_heapSize=%d",
            static_cast<int>(need < INT32_MAX ? need : INT32_MAX), static_cast<int>(used_),
            static_cast<int>(heapSize_));
    return nullptr;
  }
  impl_->take(off, static_cast<uint32_t>(need));
  if (impl_->heapCheck) impl_->checkOrDie("alloc");
  return base_ + off + header_;
}

int MemoryManager::free(void* p) {
  if (!contains(p)) return 0;
  Locked locked(&lock_);
  uint32_t off = impl_->usedBlockAt(p);
  if (off == kNil) {
    Log::print("MemoryManager::free: %p is not the memory of a used block", p);
    return 1;
  }
  impl_->freeBlock(off);
  if (impl_->heapCheck) impl_->checkOrDie("free");
  return 1;
}

void MemoryManager::setOwner(void* p, void** owner) {
  if (!movable_ || !contains(p)) return;
  Locked locked(&lock_);
  uint32_t off = impl_->usedBlockAt(p);
  if (off == kNil) {
    Log::print("MemoryManager::setOwner: %p is not the memory of a used block", p);
    return;
  }
  impl_->setOwnerOf(off, owner);
}

size_t MemoryManager::blockSize(const void* p) const {
  if (!contains(p)) return 0;
  Locked locked(&lock_);
  uint32_t off = impl_->usedBlockAt(p);
  return off == kNil ? 0 : impl_->blockBytes(off) - header_;
}

bool MemoryManager::contains(const void* p) const {
  uintptr_t a = reinterpret_cast<uintptr_t>(p), b = reinterpret_cast<uintptr_t>(base_);
  return base_ && a >= b && a - b < heapSize_;
}

void* MemoryManager::findUsedBlock(const void* p) const {
  if (!contains(p)) return nullptr;
  Locked locked(&lock_);
  uint32_t rel = static_cast<uint32_t>(static_cast<const uint8_t*>(p) - base_);
  uint32_t off = static_cast<uint32_t>(impl_->starts.findPrev(rel / geo_.granule) * geo_.granule);
  if (rel - off < header_ || impl_->isFree(off)) return nullptr;
  return base_ + off + header_;
}

void MemoryManager::moveAllBlocks() {
  if (!movable_) return;
  Locked locked(&lock_);
  std::vector<uint32_t> owned;
  for (uint32_t off = 0; off < impl_->end(); off += impl_->blockBytes(off))
    if (!impl_->isFree(off) && impl_->ownerOf(off)) owned.push_back(off);
  // Each move changes only the moved block and free blocks, so the offsets
  // of the blocks still to move stay valid.
  for (uint32_t off : owned) impl_->moveElsewhere(off);
  if (impl_->heapCheck) impl_->checkOrDie("moveAllBlocks");
}

bool MemoryManager::checkInvariants(std::string* why) const {
  Locked locked(&lock_);
  return impl_->check(why);
}

void MemoryManager::forEachUsedBlock(void (*fn)(void* p, size_t size, void* ctx), void* ctx) const {
  Locked locked(&lock_);
  for (uint32_t off = 0; off < impl_->end(); off += impl_->blockBytes(off))
    if (!impl_->isFree(off)) fn(base_ + off + header_, impl_->blockBytes(off) - header_, ctx);
}

void MemoryManager::forEachFreeBlock(void (*fn)(size_t offset, size_t size, void* ctx),
                                     void* ctx) const {
  Locked locked(&lock_);
  for (uint32_t off = impl_->head; off != kNil; off = impl_->next(off))
    fn(off, impl_->blockBytes(off), ctx);
}

bool MemoryManager::rebuildFreeList() {
  Locked locked(&lock_);
  if (!base_) return false;
  return impl_->rebuild();
}
