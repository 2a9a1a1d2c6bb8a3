// The heaps: block sizes, splitting, freeing and merging, block lookup,
// compaction of the movable heap with owner rewriting, failures, the debug
// switches, and a long random run checked against the invariants.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/core/MemoryManager.h"
#include "tests/support/wince/scoped_env.h"
#include "wince/host.h"

namespace {

// ---- layouts ---------------------------------------------------------------
// A layout names the blocks of a heap in address order: "F64 U200" is a free
// block of 64 bytes followed by a used block of 200 (headers included).
struct Built {
  std::unique_ptr<MemoryManager> heap;
  std::vector<void*> memory;  // caller address of each used block (null: free)
};

std::vector<std::pair<char, uint32_t>> parse(const std::string& layout) {
  std::vector<std::pair<char, uint32_t>> blocks;
  std::istringstream in(layout);
  std::string item;
  while (in >> item) blocks.push_back({item[0], static_cast<uint32_t>(std::stoul(item.substr(1)))});
  return blocks;
}

// A heap of exactly the layout's size, cut by allocating every block in
// order and then freeing the free ones.
Built build(const std::string& layout, bool movable, HeapGeometry geo = HeapGeometry::device32()) {
  auto blocks = parse(layout);
  size_t total = 0;
  for (auto& b : blocks) total += b.second;
  Built out{std::make_unique<MemoryManager>(total, movable, geo), {}};
  uint32_t header = out.heap->headerSize();
  for (auto& b : blocks) {
    void* p = out.heap->alloc(b.second - header);
    EXPECT_TRUE(p) << layout;
    if (!p) return out;
    EXPECT_EQ(out.heap->blockSize(p) + header, b.second) << "layout cannot be cut: " << layout;
    std::memset(p, 0x11, b.second - header);
    out.memory.push_back(p);
  }
  for (size_t i = 0; i < blocks.size(); ++i)
    if (blocks[i].first == 'F') {
      out.heap->free(out.memory[i]);
      out.memory[i] = nullptr;
    }
  return out;
}

// The heap's blocks as a layout string.
std::string layoutOf(const MemoryManager& heap) {
  struct Walk {
    const MemoryManager* heap;
    std::string text;
    size_t at = 0;
    void gapTo(size_t to) {
      if (to > at) text += " F" + std::to_string(to - at);
    }
  } walk{&heap, "", 0};
  heap.forEachUsedBlock(
      [](void* p, size_t size, void* ctx) {
        auto* w = static_cast<Walk*>(ctx);
        size_t start = static_cast<uint8_t*>(p) - w->heap->base() - w->heap->headerSize();
        w->gapTo(start);
        w->text += " U" + std::to_string(size + w->heap->headerSize());
        w->at = start + size + w->heap->headerSize();
      },
      &walk);
  walk.gapTo(heap.heapSize());
  return walk.text.empty() ? "" : walk.text.substr(1);
}

void expectValid(const MemoryManager& heap) {
  std::string why;
  EXPECT_TRUE(heap.checkInvariants(&why)) << why << " in " << layoutOf(heap);
}

// Counts the collect hook's calls; optionally frees one block when called.
struct Collector {
  int calls = 0;
  MemoryManager* heap = nullptr;
  void* toFree = nullptr;
  static void hook(void* ctx) {
    auto* c = static_cast<Collector*>(ctx);
    ++c->calls;
    if (c->toFree) c->heap->free(c->toFree);
    c->toFree = nullptr;
  }
};

void expectOneLogLine(const std::string& out, const std::string& text) {
  size_t gt = out.find("> ");
  ASSERT_TRUE(out.size() > 2 && out[0] == '<' && gt != std::string::npos) << out;
  for (size_t i = 1; i < gt; ++i)
    EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(out[i]))) << out;
  EXPECT_EQ(out.substr(gt + 2), text + "\n");
}

// ---- sizes and splitting ---------------------------------------------------

struct SizeCase {
  bool native;
  bool movable;
  size_t length;
  uint32_t blockBytes;
};

class BlockSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(BlockSizes, RequestTakesTheRoundedBlock) {
  const SizeCase& c = GetParam();
  MemoryManager heap(4096, c.movable, c.native ? HeapGeometry::native() : HeapGeometry::device32());
  void* p = heap.alloc(c.length);
  ASSERT_TRUE(p);
  EXPECT_EQ(heap.blockSize(p) + heap.headerSize(), c.blockBytes);
  EXPECT_EQ(heap.usedBytes(), c.blockBytes);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % (c.native ? 8 : 4), 0u);
  expectValid(heap);
}

INSTANTIATE_TEST_SUITE_P(MemoryManager, BlockSizes,
                         ::testing::Values(
                             // device32: 0 to 4 bytes take the 12-byte minimum in either heap.
                             SizeCase{false, false, 0, 12}, SizeCase{false, false, 4, 12},
                             SizeCase{false, false, 8, 12}, SizeCase{false, false, 9, 16},
                             SizeCase{false, true, 0, 12}, SizeCase{false, true, 4, 12},
                             SizeCase{false, true, 5, 16}, SizeCase{false, true, 100, 108},
                             // native: 8/16-byte headers, 8-byte granule, 24-byte minimum.
                             SizeCase{true, false, 0, 24}, SizeCase{true, false, 16, 24},
                             SizeCase{true, false, 17, 32}, SizeCase{true, true, 8, 24},
                             SizeCase{true, true, 9, 32}));

struct SplitCase {
  bool movable;
  std::string layout;
  size_t length;
  std::string after;
  bool split;
};

class Splitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Splitting, SplitsOnlyWhenMoreThanHeaderPlusSlackRemains) {
  const SplitCase& c = GetParam();
  Built b = build(c.layout, c.movable);
  uint32_t blocks = b.heap->blockCount(), freeBlocks = b.heap->freeBlockCount();
  ASSERT_TRUE(b.heap->alloc(c.length));
  EXPECT_EQ(layoutOf(*b.heap), c.after);
  EXPECT_EQ(b.heap->blockCount(), blocks + (c.split ? 1 : 0));
  EXPECT_EQ(b.heap->freeBlockCount(), freeBlocks - (c.split ? 0 : 1));
  expectValid(*b.heap);
}

INSTANTIATE_TEST_SUITE_P(
    MemoryManager, Splitting,
    ::testing::Values(
        // Fixed heap: a 4-byte request needs 12; 36 left over is not enough.
        SplitCase{false, "F48", 4, "U48", false}, SplitCase{false, "F52", 4, "U12 F40", true},
        // Movable heap: the slack is 8 + 32.
        SplitCase{true, "F52", 4, "U52", false}, SplitCase{true, "F56", 4, "U12 F44", true},
        // Best fit: the smallest block that holds the need, the earlier of
        // equal ones, an exact fit at once.
        SplitCase{false, "F100 U40 F60 U40 F60 U40", 40, "F100 U40 U60 U40 F60 U40", false},
        SplitCase{false, "F100 U40 F80 U40 F44 U40", 40, "F100 U40 F80 U40 U44 U40", false},
        SplitCase{false, "F44 U40 F100 U40", 96, "F44 U40 U100 U40", false},
        SplitCase{true, "F44 U40 F100 U48", 40, "F44 U40 U48 F52 U48", true}));

// ---- freeing ---------------------------------------------------------------

struct FreeCase {
  std::string layout;
  size_t index;  // the used block to free
  std::string after;
  int blockDelta;
  int freeDelta;
};

class Freeing : public ::testing::TestWithParam<FreeCase> {};

TEST_P(Freeing, InsertsInAddressOrderAndMerges) {
  const FreeCase& c = GetParam();
  for (bool movable : {false, true}) {
    Built b = build(c.layout, movable);
    uint32_t blocks = b.heap->blockCount(), freeBlocks = b.heap->freeBlockCount();
    size_t used = b.heap->usedBytes();
    size_t bytes = b.heap->blockSize(b.memory[c.index]) + b.heap->headerSize();
    EXPECT_EQ(b.heap->free(b.memory[c.index]), 1);
    EXPECT_EQ(layoutOf(*b.heap), c.after);
    EXPECT_EQ(int(b.heap->blockCount()), int(blocks) + c.blockDelta);
    EXPECT_EQ(int(b.heap->freeBlockCount()), int(freeBlocks) + c.freeDelta);
    EXPECT_EQ(b.heap->usedBytes(), used - bytes);
    expectValid(*b.heap);
  }
}

INSTANTIATE_TEST_SUITE_P(MemoryManager, Freeing,
                         // Between two free blocks: three become one (the count is the number of
                         // free blocks, which the invariants check).
                         ::testing::Values(FreeCase{"F24 U40 F24 U100", 1, "F88 U100", -2, -1},
                                           FreeCase{"F24 U40 U24 U100", 1, "F64 U24 U100", -1, 0},
                                           FreeCase{"U24 U40 F24 U100", 1, "U24 F64 U100", -1, 0},
                                           FreeCase{"F24 U40 U24 U40 F100", 2,
                                                    "F24 U40 F24 U40 F100", 0, 1},
                                           FreeCase{"U24 U40 F100", 0, "F24 U40 F100", 0, 1},
                                           FreeCase{"F48 U40 U60", 2, "F48 U40 F60", 0, 1},
                                           FreeCase{"U100", 0, "F100", 0, 1}));

TEST(MemoryManager, FreeingAForeignOrBadAddressChangesNothing) {
  Built b = build("U24 F40 U100", false);
  int native = 0;
  auto heapAt = [&](size_t off) { return static_cast<void*>(b.heap->base() + off); };
  const std::string before = layoutOf(*b.heap);
  const size_t used = b.heap->usedBytes();
  struct Bad {
    void* p;
    int answer;
    bool logged;
  } cases[] = {
      {&native, 0, false},                                // native memory
      {b.heap->base() + b.heap->heapSize(), 0, false},    // just past the arena
      {static_cast<uint8_t*>(b.memory[0]) + 4, 1, true},  // inside a block
      {b.heap->base(), 1, true},                          // a header
      {heapAt(24 + 4), 1, true},                          // a free block (double free)
  };
  for (const Bad& c : cases) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(b.heap->free(c.p), c.answer);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(!out.empty(), c.logged) << out;
    EXPECT_EQ(layoutOf(*b.heap), before);
    EXPECT_EQ(b.heap->usedBytes(), used);
    expectValid(*b.heap);
  }
}

// ---- diagnostics ---------------------------------------------------------------

TEST(MemoryManager, RebuildMakesTheFreeListAgainFromTheSizeWords) {
  for (bool movable : {false, true}) {
    SCOPED_TRACE(movable ? "movable" : "fixed");
    Built b = build("F24 U40 F24 U24 F100 U48", movable);
    // Break the list (the first free block forgets its successors) and let
    // two free blocks touch (the used block between them freed by its size
    // word alone).
    const uint32_t nil = 0xFFFFFFFFu;
    std::memcpy(b.heap->base() + 8, &nil, 4);
    const int32_t freed = 24;
    std::memcpy(b.heap->base() + 88, &freed, 4);
    ASSERT_FALSE(b.heap->checkInvariants());
    const size_t used = b.heap->usedBytes();

    EXPECT_TRUE(b.heap->rebuildFreeList());
    expectValid(*b.heap);
    EXPECT_EQ(layoutOf(*b.heap), "F24 U40 F148 U48");
    EXPECT_EQ(b.heap->freeBlockCount(), 2u);
    EXPECT_EQ(b.heap->usedBytes(), used - 24);
    std::vector<std::pair<size_t, size_t>> list;
    b.heap->forEachFreeBlock(
        [](size_t off, size_t size, void* ctx) {
          static_cast<std::vector<std::pair<size_t, size_t>>*>(ctx)->push_back({off, size});
        },
        &list);
    EXPECT_EQ(list, (std::vector<std::pair<size_t, size_t>>{{0, 24}, {64, 148}}));
    // The heap serves requests from the new list.
    EXPECT_NE(b.heap->alloc(140 - b.heap->headerSize()), nullptr);
    expectValid(*b.heap);
  }

  Built b = build("U24 F40 U100", false);
  const int32_t bad = 6;
  std::memcpy(b.heap->base() + 24, &bad, 4);
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(b.heap->rebuildFreeList());
  expectOneLogLine(::testing::internal::GetCapturedStdout(),
                   "MemoryManager::rebuildFreeList: no block at offset 0x18");
}

// ---- lookups ---------------------------------------------------------------

TEST(MemoryManager, LookupsFindUsedBlocksOnly) {
  for (bool native : {false, true}) {
    for (bool movable : {false, true}) {
      HeapGeometry geo = native ? HeapGeometry::native() : HeapGeometry::device32();
      Built b = build(native ? "U48 F48 U96 U64" : "U24 F40 U100 U48", movable, geo);
      MemoryManager& heap = *b.heap;
      uint8_t* base = heap.base();
      uint8_t* p = static_cast<uint8_t*>(b.memory[2]);
      size_t h = heap.headerSize(), usable = heap.blockSize(p);
      size_t start = p - base - h;
      SCOPED_TRACE(layoutOf(heap));
      EXPECT_EQ(usable, (native ? 96u : 100u) - h);
      EXPECT_EQ(heap.findUsedBlock(p), p);
      EXPECT_EQ(heap.findUsedBlock(p + 1), p);
      EXPECT_EQ(heap.findUsedBlock(p + usable - 1), p);
      EXPECT_EQ(heap.findUsedBlock(p + usable), nullptr);  // the next block's header
      EXPECT_EQ(heap.findUsedBlock(p + usable + h), b.memory[3]);
      EXPECT_EQ(heap.findUsedBlock(base + start), nullptr);  // header bytes
      EXPECT_EQ(heap.findUsedBlock(p - 1), nullptr);
      EXPECT_EQ(heap.findUsedBlock(base + start - 1), nullptr);  // the free block before
      EXPECT_EQ(heap.findUsedBlock(base + heap.heapSize()), nullptr);
      EXPECT_EQ(heap.findUsedBlock(base - 1), nullptr);
      EXPECT_EQ(heap.findUsedBlock(base + heap.heapSize() - 1), b.memory[3]);
      EXPECT_EQ(heap.blockSize(p + 4), 0u);
      EXPECT_EQ(heap.blockSize(base + start - 1), 0u);
      EXPECT_EQ(heap.blockSize(&usable), 0u);
      EXPECT_TRUE(heap.contains(base));
      EXPECT_TRUE(heap.contains(base + heap.heapSize() - 1));
      EXPECT_FALSE(heap.contains(base + heap.heapSize()));
      EXPECT_FALSE(heap.contains(&usable));
    }
  }
}

TEST(MemoryManager, LookupReachesFarBlockStarts) {
  // Block starts megabytes apart: the search back crosses many bitmap words.
  MemoryManager heap(0xF00000, true);
  void* a = heap.alloc(16);
  auto* big = static_cast<uint8_t*>(heap.alloc(0x900000));
  ASSERT_TRUE(a && big);
  EXPECT_EQ(heap.findUsedBlock(big + 0x900000 - 1), big);
  EXPECT_EQ(heap.findUsedBlock(big + 0x400000), big);
  EXPECT_EQ(heap.findUsedBlock(big + 0x900000 + 100), nullptr);  // the free rest
  EXPECT_EQ(heap.findUsedBlock(heap.base() + heap.heapSize() - 1), nullptr);
  EXPECT_EQ(heap.free(big), 1);
  EXPECT_EQ(heap.findUsedBlock(big + 0x400000), nullptr);
  EXPECT_EQ(heap.findUsedBlock(static_cast<uint8_t*>(a) + 15), a);
  expectValid(heap);
}

// ---- compaction --------------------------------------------------------------

// A movable device32 heap cut to a layout, with an owner variable for every
// used block and each block filled with its own byte.
class MemoryManagerCompaction : public ::testing::Test {
 protected:
  // These cases check exact layouts: the debug switch that moves every block
  // at every allocation would change them, so it is off here.
  MemoryManagerCompaction() {
    env_.set("KM_HEAP_MOVE_EVERY_ALLOC", nullptr);
    env_.reload();
  }
  void cut(const std::string& layout) {
    b_ = build(layout, true);
    owners_.assign(b_.memory.size(), nullptr);
    for (size_t i = 0; i < b_.memory.size(); ++i) {
      if (!b_.memory[i]) continue;
      owners_[i] = b_.memory[i];
      heap().setOwner(owners_[i], &owners_[i]);
      std::memset(owners_[i], fill(i), heap().blockSize(owners_[i]));
      lengths_.push_back(heap().blockSize(owners_[i]));
    }
    collector_.heap = &heap();
    heap().setCollectHook(&Collector::hook, &collector_);
  }
  MemoryManager& heap() { return *b_.heap; }
  static uint8_t fill(size_t i) { return static_cast<uint8_t>(0xA0 + i); }
  // Every owned block: the owner holds the block's memory address and the
  // bytes (as long as the block was when cut) are its own.
  void expectOwnersAndBytes() {
    size_t k = 0;
    for (size_t i = 0; i < owners_.size(); ++i) {
      if (!owners_[i]) continue;
      auto* p = static_cast<uint8_t*>(owners_[i]);
      EXPECT_EQ(heap().findUsedBlock(p), p) << "block " << i;
      size_t n = lengths_[k++];
      ASSERT_GE(heap().blockSize(p), n);
      for (size_t j = 0; j < n; ++j) ASSERT_EQ(p[j], fill(i)) << "block " << i << " byte " << j;
    }
  }
  size_t offsetOf(size_t i) { return static_cast<uint8_t*>(owners_[i]) - heap().base(); }

  ScopedEnv env_;
  Built b_;
  std::vector<void*> owners_;
  std::vector<size_t> lengths_;
  Collector collector_;
};

TEST_F(MemoryManagerCompaction, FillingMovesTheRunBetweenTwoFreeBlocksIntoAHole) {
  cut("F64 U200 F100 U60 F100");
  void* p = heap().alloc(200 - 8);
  ASSERT_TRUE(p);
  EXPECT_EQ(collector_.calls, 1);
  // The 60-byte block went into the 64-byte hole whole; the three pieces it
  // left became 260 bytes, which served the request.
  EXPECT_EQ(layoutOf(heap()), "U64 U200 U200 F60");
  EXPECT_EQ(offsetOf(3), 8u);
  EXPECT_EQ(heap().blockSize(owners_[3]), 56u);
  EXPECT_EQ(static_cast<uint8_t*>(p) - heap().base(), 64 + 200 + 8);
  EXPECT_EQ(heap().freeBlockCount(), 1u);
  EXPECT_EQ(heap().blockCount(), 4u);
  EXPECT_EQ(heap().usedBytes(), 464u);
  expectOwnersAndBytes();
  expectValid(heap());
}

struct CompactCase {
  std::string layout;
  size_t length;
  std::string after;
};

class Compacting : public MemoryManagerCompaction,
                   public ::testing::WithParamInterface<CompactCase> {};

TEST_P(Compacting, ServeTheRequestAndKeepOwnersRight) {
  const CompactCase& c = GetParam();
  cut(c.layout);
  ASSERT_TRUE(heap().alloc(c.length)) << c.layout;
  EXPECT_EQ(collector_.calls, 1);
  EXPECT_EQ(layoutOf(heap()), c.after);
  expectOwnersAndBytes();
  expectValid(heap());
}

INSTANTIATE_TEST_SUITE_P(
    MemoryManager, Compacting,
    ::testing::Values(
        // Filling: of two pairs with equal scores the earlier wins.
        CompactCase{"F64 U40 F64 U40 F64", 92, "U100 F68 U40 U64"},
        // Filling that reaches exactly the need stops there.
        CompactCase{"F64 U200 F100 U60 F100", 252, "U64 U200 U260"},
        // A run of two blocks; the second keeps the rest of the hole.
        CompactCase{"F60 U200 F100 U20 U24 F100 U48", 192, "U20 U40 U200 U200 F44 U48"},
        // Sliding: no third free block to fill. The free block at 380 starts
        // no more than the need before the end, so the one at 0 grows: the two
        // 40-byte blocks after it move, one by one, to 380 and 420.
        CompactCase{"F100 U40 U40 U200 F132 U48", 172, "U180 U200 U40 U40 F52 U48"}));

struct FailCase {
  bool movable;
  std::string layout;
  size_t length;
  int hookCalls;
  std::string log;
};

class Failures : public ::testing::TestWithParam<FailCase> {};

TEST_P(Failures, LogAndAnswerNullLeavingTheHeapAlone) {
  const FailCase& c = GetParam();
  Built b = build(c.layout, c.movable);
  Collector collector;
  b.heap->setCollectHook(&Collector::hook, &collector);
  const std::string before = layoutOf(*b.heap);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(b.heap->alloc(c.length), nullptr);
  std::string out = ::testing::internal::GetCapturedStdout();
  expectOneLogLine(out, c.log);
  EXPECT_EQ(collector.calls, c.hookCalls);
  EXPECT_EQ(layoutOf(*b.heap), before);
  expectValid(*b.heap);
}

INSTANTIATE_TEST_SUITE_P(
    MemoryManager, Failures,
    ::testing::Values(
        // Object heap: no compaction after the collection.
        FailCase{false, "F100 U60 F100", 146, 1,
                 "totalFragmentSizeNeeded=152 m_heapUsed=60 m_heapSize=260"},
        // Data heap: need + used reaches the heap size.
        FailCase{true, "F100 U60 F100", 192, 1,
                 "totalFragmentSizeNeeded=200 m_heapUsed=60 m_heapSize=260"},
        // Data heap: neither pass finds a place for the 120-byte block.
        FailCase{true, "F100 U120 F100", 142, 1,
                 "totalFragmentSizeNeeded=152 m_heapUsed=120 m_heapSize=320"},
        // Requests that can never fit fail without a collection or a wrap.
        FailCase{true, "F100 U60 F100", 253, 0,
                 "totalFragmentSizeNeeded=264 m_heapUsed=60 m_heapSize=260"},
        FailCase{true, "F100 U60 F100", 0xFFFFFFF8u, 0,
                 "totalFragmentSizeNeeded=2147483647 m_heapUsed=60 m_heapSize=260"},
        FailCase{false, "F100 U60 F100", SIZE_MAX, 0,
                 "totalFragmentSizeNeeded=2147483647 m_heapUsed=60 m_heapSize=260"}));

TEST(MemoryManager, CollectionThatFreesABlockServesTheRequest) {
  for (bool movable : {false, true}) {
    Built b = build("U100 U100 U60", movable);
    Collector collector{0, b.heap.get(), b.memory[1]};
    b.heap->setCollectHook(&Collector::hook, &collector);
    void* p = b.heap->alloc(100 - b.heap->headerSize());
    EXPECT_EQ(p, b.memory[1]);
    EXPECT_EQ(collector.calls, 1);
    expectValid(*b.heap);
  }
}

TEST(MemoryManager, WholeArenaRequestFitsAFreshHeap) {
  for (bool movable : {false, true}) {
    MemoryManager heap(4096, movable, HeapGeometry::device32());
    void* p = heap.alloc(4096 - heap.headerSize());
    ASSERT_TRUE(p);
    EXPECT_EQ(heap.freeBlockCount(), 0u);
    EXPECT_EQ(heap.usedBytes(), 4096u);
    EXPECT_EQ(heap.peakBytes(), 4096u);
    EXPECT_EQ(heap.free(p), 1);
    EXPECT_EQ(heap.peakBytes(), 4096u);
    EXPECT_EQ(layoutOf(heap), "F4096");
    expectValid(heap);
  }
}

// ---- moving every block --------------------------------------------------------

struct MoveCase {
  std::string layout;
  std::vector<size_t> owned;  // indexes of the blocks that get an owner
  std::string after;
};

class MoveAll : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveAll, MovesOwnedBlocksAndPoisonsTheirOldBytes) {
  const MoveCase& c = GetParam();
  Built b = build(c.layout, true);
  MemoryManager& heap = *b.heap;
  std::vector<void*> owners(b.memory.size(), nullptr);
  for (size_t i : c.owned) {
    owners[i] = b.memory[i];
    heap.setOwner(owners[i], &owners[i]);
    std::memset(owners[i], 0x40 + int(i), heap.blockSize(owners[i]));
  }
  const size_t freeHeader = 12;  // size word and the two free-list links
  std::vector<size_t> lengths(owners.size());
  for (size_t i : c.owned) lengths[i] = heap.blockSize(owners[i]);
  heap.moveAllBlocks();
  EXPECT_EQ(layoutOf(heap), c.after);
  for (size_t i : c.owned) {
    auto* p = static_cast<uint8_t*>(owners[i]);
    auto* old = static_cast<uint8_t*>(b.memory[i]);
    EXPECT_NE(p, old) << i;
    EXPECT_EQ(heap.findUsedBlock(p), p);
    for (size_t j = 0; j < lengths[i]; ++j) ASSERT_EQ(p[j], 0x40 + int(i));
    // Where the old bytes are free now, they are poison (links excepted).
    for (size_t j = 0; j < lengths[i]; ++j) {
      size_t off = old + j - heap.base(), start = 0;
      for (auto& [kind, bytes] : parse(layoutOf(heap))) {
        if (kind == 'F' && off >= start + freeHeader && off < start + bytes) {
          ASSERT_EQ(old[j], 0xDB) << i << " byte " << j;
        }
        start += bytes;
      }
    }
  }
  expectValid(heap);
}

INSTANTIATE_TEST_SUITE_P(MemoryManager, MoveAll,
                         ::testing::Values(
                             // Into the best hole; the block without an owner stays.
                             MoveCase{"U40 U40 F200", {0}, "F40 U40 U40 F160"},
                             MoveCase{"U40 U60 F64 U100", {0, 1}, "U60 F40 U64 U100"},
                             // No hole holds it: it trades places with a smaller free neighbour.
                             MoveCase{"F20 U60 U100", {1}, "U60 F20 U100"},
                             MoveCase{"U60 F20 U100", {0}, "F20 U60 U100"}));

TEST(MemoryManager, MoveAllBlocksLeavesAFullHeapAndTheFixedHeapAlone) {
  Built full = build("U60 U100", true);
  void* owner = full.memory[0];
  full.heap->setOwner(owner, &owner);
  full.heap->moveAllBlocks();
  EXPECT_EQ(owner, full.memory[0]);
  Built fixed = build("U40 F200", false);
  fixed.heap->moveAllBlocks();
  EXPECT_EQ(layoutOf(*fixed.heap), "U40 F200");
  expectValid(*full.heap);
}

TEST(MemoryManager, OwnerCanBeReplacedOrDropped) {
  for (bool native : {false, true}) {
    Built b = build(native ? "U48 U48 F192" : "U40 U40 F200", true,
                    native ? HeapGeometry::native() : HeapGeometry::device32());
    MemoryManager& heap = *b.heap;
    void* first = b.memory[0];
    void* second = first;
    heap.setOwner(first, &first);
    heap.setOwner(first, &second);  // the block changes hands
    void* dropped = b.memory[1];
    heap.setOwner(dropped, &dropped);
    heap.setOwner(dropped, nullptr);
    heap.moveAllBlocks();
    EXPECT_EQ(first, b.memory[0]);
    EXPECT_NE(second, b.memory[0]);
    EXPECT_EQ(heap.findUsedBlock(second), second);
    EXPECT_EQ(dropped, b.memory[1]);
    EXPECT_EQ(heap.findUsedBlock(dropped), dropped);  // not moved
    expectValid(heap);
    EXPECT_EQ(heap.free(second), 1);
    EXPECT_EQ(heap.free(dropped), 1);
    expectValid(heap);
  }
}

// ---- debug switches ------------------------------------------------------------

class Switch {
 public:
  explicit Switch(const char* name) : name_(name) {
    setenv(name_, "1", 1);
    wince::reloadSettings();
  }
  ~Switch() {
    unsetenv(name_);
    wince::reloadSettings();
  }

 private:
  const char* name_;
};

TEST(MemoryManager, MoveEveryAllocMovesOwnedBlocksAtEachDataAllocation) {
  Switch on("KM_HEAP_MOVE_EVERY_ALLOC");
  MemoryManager heap(4096, true);
  void* a = heap.alloc(32);
  ASSERT_TRUE(a);
  void* owner = a;
  heap.setOwner(a, &owner);
  std::memset(a, 0x5A, 32);
  void* b = heap.alloc(32);
  ASSERT_TRUE(b);
  EXPECT_NE(owner, a);
  EXPECT_EQ(static_cast<uint8_t*>(owner)[31], 0x5A);
  EXPECT_EQ(heap.findUsedBlock(owner), owner);
}

TEST(MemoryManagerDeathTest, HeapCheckAbortsOnACorruptHeap) {
  Switch on("KM_HEAP_CHECK");
  EXPECT_DEATH(
      {
        MemoryManager heap(4096, false, HeapGeometry::device32());
        void* a = heap.alloc(16);
        void* b = heap.alloc(16);
        std::memset(b, 0, 16);
        int32_t wrong = -24;  // a's size word now claims 24 bytes, not 20
        std::memcpy(heap.base(), &wrong, 4);
        heap.free(b);
        (void)a;
      },
      "heap check failed after free");
}

// ---- a long random run -------------------------------------------------------

struct RandomCase {
  bool native;
  bool movable;
};

class RandomRun : public ::testing::TestWithParam<RandomCase> {};

TEST_P(RandomRun, KeepsInvariantsOwnersAndBytes) {
  const RandomCase& c = GetParam();
  constexpr size_t kHeap = 32 * 1024, kSlots = 4096;
  constexpr int kSteps = 1000000;
  MemoryManager heap(kHeap, c.movable,
                     c.native ? HeapGeometry::native() : HeapGeometry::device32());
  std::mt19937 rng(c.native * 2 + c.movable + 1);
  auto below = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };

  // slot[i] holds a live block's address (its registered owner in the
  // movable heap); the block holds bytes seed[i] + k * 7.
  std::vector<void*> slot(kSlots, nullptr);
  std::vector<size_t> length(kSlots);
  std::vector<uint8_t> seed(kSlots);
  std::vector<uint32_t> live, spare;
  for (uint32_t i = kSlots; i-- > 0;) spare.push_back(i);
  auto drop = [&](size_t at) {
    spare.push_back(live[at]);
    live[at] = live.back();
    live.pop_back();
  };
  struct Hook {
    std::function<void()> freeOne;
    int calls = 0;
    bool freed = false;
  };
  Hook hook;
  hook.freeOne = [&] {
    hook.freed = false;
    if (!live.empty() && below(2) == 0) {
      hook.freed = true;
      size_t at = below(static_cast<uint32_t>(live.size()));
      ASSERT_EQ(heap.free(slot[live[at]]), 1);
      slot[live[at]] = nullptr;
      drop(at);
    }
  };
  heap.setCollectHook(
      [](void* ctx) {
        auto* h = static_cast<Hook*>(ctx);
        ++h->calls;
        h->freeOne();
      },
      &hook);

  auto bytesHold = [&](uint32_t i) {
    auto* p = static_cast<const uint8_t*>(slot[i]);
    for (size_t k = 0; k < length[i]; ++k)
      if (p[k] != static_cast<uint8_t>(seed[i] + k * 7)) return false;
    return true;
  };
  std::vector<void*> seen(kSlots, nullptr);
  int moved = 0, failed = 0, compacted = 0;
  auto verifyAll = [&] {
    for (uint32_t i : live) {
      ASSERT_EQ(heap.findUsedBlock(slot[i]), slot[i]) << "slot " << i;
      ASSERT_GE(heap.blockSize(slot[i]), length[i]);
      ASSERT_TRUE(bytesHold(i)) << "slot " << i;
      if (seen[i] && seen[i] != slot[i]) ++moved;
      seen[i] = slot[i];
    }
  };

  // The failure lines go to a capture, which ends however the run ends.
  struct Capture {
    Capture() { ::testing::internal::CaptureStdout(); }
    ~Capture() { ::testing::internal::GetCapturedStdout(); }
  } capture;
  for (int step = 0; step < kSteps; ++step) {
    uint32_t op = below(100);
    bool full = heap.usedBytes() > kHeap * 3 / 4 || spare.empty();
    if (op < 50 && !full) {
      uint32_t kind = below(100);
      size_t n = kind < 80 ? below(64) : kind < 98 ? below(1024) : below(kHeap / 6);
      int calls = hook.calls;
      void* p = heap.alloc(n);
      if (p && hook.calls > calls && !hook.freed) ++compacted;  // no fit, no collection
      if (!p) {
        ++failed;
      } else {
        uint32_t i = spare.back();
        spare.pop_back();
        live.push_back(i);
        slot[i] = p;
        seen[i] = p;
        length[i] = n;
        seed[i] = static_cast<uint8_t>(rng());
        if (c.movable) heap.setOwner(p, &slot[i]);
        for (size_t k = 0; k < n; ++k)
          static_cast<uint8_t*>(p)[k] = static_cast<uint8_t>(seed[i] + k * 7);
      }
    } else if (op < 92 && !live.empty()) {
      size_t at = below(static_cast<uint32_t>(live.size()));
      uint32_t i = live[at];
      ASSERT_TRUE(bytesHold(i)) << "step " << step;
      ASSERT_EQ(heap.free(slot[i]), 1);
      slot[i] = nullptr;
      seen[i] = nullptr;
      drop(at);
    } else if (op < 99 && c.movable && !live.empty() && !spare.empty()) {
      // The block changes hands: a new owner variable, the old one cleared.
      size_t at = below(static_cast<uint32_t>(live.size()));
      uint32_t from = live[at], to = spare.back();
      spare.pop_back();
      slot[to] = slot[from];
      seen[to] = slot[from];
      length[to] = length[from];
      seed[to] = seed[from];
      heap.setOwner(slot[to], &slot[to]);
      slot[from] = nullptr;
      seen[from] = nullptr;
      live[at] = to;
      spare.push_back(from);
    } else if (op == 99 && c.movable && below(20) == 0) {
      heap.moveAllBlocks();
    }
    if (step < kSteps / 10 || step % 100 == 0) {
      std::string why;
      ASSERT_TRUE(heap.checkInvariants(&why)) << "step " << step << ": " << why;
    }
    if (step % 97 == 0) {
      verifyAll();
      if (HasFatalFailure()) break;
    }
  }
  verifyAll();
  // The run reached the paths it is for: collections, and compaction and
  // moves in the movable heap, failures in the fixed one.
  EXPECT_GT(hook.calls, 0);
  if (c.movable) {
    EXPECT_GT(compacted, 0);
    EXPECT_GT(moved, 0);
  } else {
    EXPECT_GT(failed, 0);
  }
  for (uint32_t i : live) EXPECT_EQ(heap.free(slot[i]), 1);
  EXPECT_EQ(heap.usedBytes(), 0u);
  EXPECT_EQ(heap.blockCount(), 1u);
  expectValid(heap);
}

INSTANTIATE_TEST_SUITE_P(MemoryManager, RandomRun,
                         ::testing::Values(RandomCase{false, true}, RandomCase{true, true},
                                           RandomCase{false, false}, RandomCase{true, false}),
                         [](const ::testing::TestParamInfo<RandomCase>& info) {
                           return std::string(info.param.native ? "Native" : "Device32") +
                                  (info.param.movable ? "Movable" : "Fixed");
                         });

}  // namespace
