// CMemory: request sizes, best fit, the split rule, freeing into the
// address-ordered free list with merging, GetAfterFragment from either end,
// and the messages of a bad free and of a free list that disagrees with the
// arena.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/core/CMemory.h"
#include "tests/support/runtime/RuntimeContext.h"

namespace {

using rt::logLinesOf;

// A layout names the blocks in address order by their data sizes: "F100 U40"
// is a free block of 100 data bytes, then a used one of 40 (each after its
// 12-byte node).
struct Item {
  char kind;
  uint32_t size;
};

std::vector<Item> parse(const std::string& layout) {
  std::vector<Item> items;
  std::istringstream in(layout);
  std::string word;
  while (in >> word) items.push_back({word[0], static_cast<uint32_t>(std::stoul(word.substr(1)))});
  return items;
}

// An arena cut into the layout: every block allocated in order (the request
// n = size - 4 takes exactly `size`; all but the last leave 257 bytes or
// more behind, so they split), then the free ones freed, last first.
struct Cut {
  CMemory memory;
  std::vector<uint8_t*> data;  // each block's data address
};

void cut(Cut& c, const std::string& layout) {
  std::vector<Item> items = parse(layout);
  size_t total = 0;
  for (const Item& i : items) total += CMemory::kNodeSize + i.size;
  ASSERT_TRUE(c.memory.Init(total));
  for (const Item& i : items) {
    auto* p = static_cast<uint8_t*>(c.memory.Malloc(i.size - 4));
    ASSERT_NE(p, nullptr) << layout;
    std::memset(p, 0x5A, i.size);
    c.data.push_back(p);
  }
  for (size_t k = items.size(); k-- > 0;)
    if (items[k].kind == 'F') c.memory.Free(c.data[k]);
}

std::string layoutOf(const CMemory& m) {
  std::vector<CMemory::Node> nodes(m.blocks(nullptr, 0));
  m.blocks(nodes.data(), nodes.size());
  std::string text;
  for (const CMemory::Node& n : nodes)
    text += (text.empty() ? "" : " ") + std::string(n.free ? "F" : "U") + std::to_string(n.size);
  return text;
}

// The free list must hold exactly the free blocks, in address order, and its
// ends must be the head and the tail.
void expectListMatchesArena(const CMemory& m) {
  std::vector<CMemory::Node> nodes(m.blocks(nullptr, 0));
  m.blocks(nodes.data(), nodes.size());
  std::vector<uint32_t> list(m.freeList(nullptr, 0));
  m.freeList(list.data(), list.size());
  std::vector<uint32_t> free;
  for (const CMemory::Node& n : nodes)
    if (n.free) free.push_back(n.offset);
  EXPECT_EQ(list, free);
  EXPECT_EQ(m.head(), list.empty() ? CMemory::kNone : list.front());
  EXPECT_EQ(m.tail(), list.empty() ? CMemory::kNone : list.back());
}

TEST(CMemory, RequestSizesAddFourAndRoundToFour) {
  const std::pair<size_t, uint32_t> cases[] = {{0, 4},  {1, 8},  {4, 8},
                                               {5, 12}, {8, 12}, {253, 260}};
  for (auto [n, size] : cases) EXPECT_EQ(CMemory::requestSize(n), size) << n;
}

TEST(CMemory, MallocTakesTheBestFitAndSplitsWhen257BytesRemain) {
  struct Case {
    const char* layout;
    size_t request;
    const char* after;
    int taken;  // index of the block whose data comes back
  };
  const Case cases[] = {
      // 60 bytes: the exact fit wins over the larger earlier block.
      {"F100 U40 F60 U40 F400", 56, "F100 U40 U60 U40 F400", 2},
      // 64 bytes: the smallest block that holds it, taken whole (16 remain).
      {"F100 U40 F80 U40 F400", 60, "F100 U40 U80 U40 F400", 2},
      // Of two equal sizes the earlier.
      {"F80 U40 F80 U40 F400", 60, "U80 U40 F80 U40 F400", 0},
      // 140 of 400: 260 remain, a node and 248 bytes of data.
      {"F100 U40 F400", 136, "F100 U40 U140 F248", 2},
      // 144 of 400: 256 remain, not enough: the block is taken whole.
      {"F100 U40 F400", 140, "F100 U40 U400", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    Cut m;
    cut(m, c.layout);
    ASSERT_EQ(layoutOf(m.memory), c.layout);
    auto* p = static_cast<uint8_t*>(m.memory.Malloc(c.request));
    ASSERT_EQ(p, m.data[c.taken]);
    EXPECT_EQ(layoutOf(m.memory), c.after);
    expectListMatchesArena(m.memory);
    for (uint32_t i = 0; i < CMemory::requestSize(c.request); ++i) ASSERT_EQ(p[i], 0) << i;
  }
}

TEST(CMemory, NoFitLogsAndAnswersNull) {
  Cut m;
  cut(m, "F100 U40 F60 U400");
  void* p = reinterpret_cast<void*>(1);
  auto lines = logLinesOf([&] { p = m.memory.Malloc(200); });
  EXPECT_EQ(p, nullptr);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "CMemory::Malloc");
  EXPECT_EQ(lines[1], "stacktrace:");
  EXPECT_EQ(layoutOf(m.memory), "F100 U40 F60 U400");

  CMemory never;  // no arena: nothing fits
  lines = logLinesOf([&] { p = never.Malloc(1); });
  EXPECT_EQ(p, nullptr);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "CMemory::Malloc");
}

TEST(CMemory, FreeKeepsTheListInAddressOrderAndMerges) {
  struct Case {
    const char* layout;
    std::vector<int> frees;  // block indexes, in this order
    const char* after;
  };
  const Case cases[] = {
      // Between two free blocks: all three become one (two nodes absorbed).
      {"F100 U40 F60 U400", {1}, "F224 U400"},
      // In front of the head, touching it.
      {"U40 F100 U400", {0}, "F152 U400"},
      // Behind the tail, touching it; then the block before both.
      {"F100 U40 F60 U400", {3}, "F100 U40 F472"},
      {"F100 U40 F60 U400", {3, 1}, "F636"},
      // Into an empty list (every block was in use).
      {"U40 U400", {0}, "F40 U400"},
      // Between free blocks without touching either.
      {"F100 U40 U40 U40 F400", {2}, "F100 U40 F40 U40 F400"},
      // Behind the tail without touching it, and in front of the head likewise.
      {"F100 U40 U40 U400", {3}, "F100 U40 U40 F400"},
      {"U40 U40 F100 U400", {0}, "F40 U40 F100 U400"},
      // Everything back: one block of the whole arena.
      {"U40 U40 U40 U400", {2, 0, 3, 1}, "F556"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    Cut m;
    cut(m, c.layout);
    std::vector<std::string> lines;
    for (int i : c.frees) {
      auto more = logLinesOf([&] { m.memory.Free(m.data[i]); });
      lines.insert(lines.end(), more.begin(), more.end());
    }
    EXPECT_EQ(layoutOf(m.memory), c.after);
    EXPECT_TRUE(lines.empty()) << lines.front();
    expectListMatchesArena(m.memory);
  }
}

TEST(CMemory, GetAfterFragmentFindsTheSameNodeFromEitherEnd) {
  // Blocks in both halves of the arena, so both walks are taken.
  Cut m;
  const char* layout = "U40 F100 U40 F60 U40 F80 U40 U300 U40 F40 U40 F300";
  cut(m, layout);
  ASSERT_EQ(layoutOf(m.memory), layout);
  std::vector<CMemory::Node> nodes(m.memory.blocks(nullptr, 0));
  m.memory.blocks(nodes.data(), nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    uint32_t expected = CMemory::kNone;
    for (size_t k = i + 1; k < nodes.size() && expected == CMemory::kNone; ++k)
      if (nodes[k].free) expected = nodes[k].offset;
    EXPECT_EQ(m.memory.GetAfterFragment(nodes[i].offset), expected) << "block " << i;
  }
}

TEST(CMemory, BadFreesAndABrokenListAreLoggedAndChangeNothing) {
  struct Case {
    const char* name;
    const char* layout;
    int block;        // whose data is freed
    uint32_t pokeAt;  // arena offset of a link to overwrite (0: none)
    uint32_t pokeValue;
    const char* message;
  };
  constexpr uint32_t kNone = CMemory::kNone;
  const Case cases[] = {
      {"the head freed twice", "F100 U40 F400", 0, 0, 0, "<= m_pMemHead"},
      {"the tail freed twice", "F100 U40 F400", 2, 0, 0, "add to tail"},
      {"a middle free block freed twice", "F100 U40 F60 U40 F400", 2, 0, 0, "pNode->pPrev"},
      // The head's next link lost: nothing is found after a block that lies
      // before the tail.
      {"a lost link", "F100 U40 F60 U40 F400", 1, 4, kNone, "GetAfterFragment null"},
      // The tail's next link points at a block further on.
      {"a link past the tail", "F100 U40 F60 U40 U40 U1000", 3, 164 + 4, 340, "pAfter != null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cut m;
    cut(m, c.layout);
    if (c.pokeAt) std::memcpy(m.memory.arena() + c.pokeAt, &c.pokeValue, 4);
    const std::string before = layoutOf(m.memory);
    auto lines = logLinesOf([&] { m.memory.Free(m.data[c.block]); });
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], c.message);
    EXPECT_EQ(lines[1], "stacktrace:");
    EXPECT_EQ(layoutOf(m.memory), before);
  }

  Cut m;
  cut(m, "F100 U40 F400");
  int outside = 0;
  for (void* p : {static_cast<void*>(m.data[1] + 4), static_cast<void*>(&outside),
                  static_cast<void*>(m.memory.arena())}) {
    auto lines = logLinesOf([&] { m.memory.Free(p); });
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("is not a block of this arena"), std::string::npos) << lines[0];
    EXPECT_EQ(layoutOf(m.memory), "F100 U40 F400");
  }
  m.memory.Free(nullptr);
  EXPECT_EQ(layoutOf(m.memory), "F100 U40 F400");
}

TEST(CMemory, InitRefusesAnArenaWithoutRoomForABlock) {
  CMemory m;
  auto lines = logLinesOf([&] { EXPECT_FALSE(m.Init(15)); });
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "CMemory::Init: 12 bytes hold no block");
  ASSERT_TRUE(m.Init(16));
  EXPECT_EQ(layoutOf(m), "F4");
  EXPECT_NE(m.Malloc(0), nullptr);
  EXPECT_EQ(layoutOf(m), "U4");
}

}  // namespace
