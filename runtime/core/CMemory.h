// CMemory: a free-list allocator over an arena of its own. The program
// carries it beside the two heaps (MemoryManager) and never makes one; it is
// kept whole so that it works if it is ever used.
//
// The arena is a gapless run of blocks. Each block starts with a 12-byte
// node {previous, next, size of the data}, followed by its data:
//
//   @0  previous free node, @4  next free node: 32-bit offsets from the arena
//       base (0xFFFFFFFF: none), so the node stays 12 bytes on a 64-bit host;
//       meaningful only while the block is free.
//   @8  size of the data in bytes (a multiple of 4; the node not included).
//
// The free nodes form a doubly linked list in address order, from
// m_pMemHead to m_pMemTail. Malloc takes the best fit (an exact fit ends the
// search; of two equal sizes the earlier wins) and splits it when 257 bytes
// or more would remain; Free puts the node back in address order and merges
// it with the free nodes right before and after it, so no two free nodes
// ever touch. Data addresses are 4-byte aligned.
//
// Messages, each followed by the call trace: "CMemory::Malloc" (no block
// fits); and the consistency messages of a free list that does not agree
// with the arena: "m_pMemHead null", "m_pMemTail null" (one end of the list
// without the other), "<= m_pMemHead" (a freed block that reaches into the
// first free node), "add to tail" (a freed block past the last free node that
// reaches into it), "pAfter != null" (a free node found after the last one),
// "pNode->pPrev" (a free node whose previous link is wrong, or that the freed
// block reaches into), "GetAfterFragment null" (no free node found after a
// block that lies before the last one). The operation that finds one of
// them changes nothing: Malloc answers null, Free leaves the block used.
#pragma once

#include <cstddef>
#include <cstdint>

class CMemory {
 public:
  static constexpr uint32_t kNodeSize = 12;
  static constexpr uint32_t kSplitRemainder = 257;  // split when this much or more remains
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  CMemory() = default;
  CMemory(const CMemory&) = delete;
  CMemory& operator=(const CMemory&) = delete;
  // Returns the arena to the native allocator.
  virtual ~CMemory();

  // Allocates an arena of `size` bytes (rounded down to 4, at most
  // 0x7FFFFFF0) and makes it one free node. False, logged, when it is too
  // small for a node or the native allocator fails; an arena made earlier
  // is given back first.
  bool Init(size_t size);
  // n bytes of cleared memory, or null (logged). A request takes
  // (n + 7) & ~3 bytes of data.
  void* Malloc(size_t n);
  // Gives back memory from Malloc; null does nothing. An address that is
  // not a used block of this arena is logged and changes nothing.
  void Free(void* p);
  // The first free node after the block at `node` (an offset), or kNone.
  // The walk starts at the head for a block in the first half of the arena
  // and at the tail for one in the second half.
  uint32_t GetAfterFragment(uint32_t node) const;

  // The data size Malloc takes for a request of n bytes.
  static uint32_t requestSize(size_t n) { return static_cast<uint32_t>((n + 7) & ~size_t{3}); }

  // ---- looking inside (tests, diagnostics) -----------------------------------
  struct Node {
    uint32_t offset;  // of the node from the arena base
    uint32_t size;    // of the data
    bool free;
  };
  // Every block in address order into `out` (up to `capacity`); answers the
  // block count.
  size_t blocks(Node* out, size_t capacity) const;
  // The free list from the head, as node offsets; answers its length.
  size_t freeList(uint32_t* out, size_t capacity) const;
  uint8_t* arena() const { return m_pArena; }
  size_t arenaSize() const { return m_arenaSize; }
  uint32_t head() const { return m_pMemHead; }
  uint32_t tail() const { return m_pMemTail; }
  uint32_t dataOffset(const void* p) const;  // p's offset from the base

 private:
  uint32_t word(uint32_t off) const;
  void setWord(uint32_t off, uint32_t v);
  uint32_t prevOf(uint32_t node) const { return word(node); }
  uint32_t nextOf(uint32_t node) const { return word(node + 4); }
  uint32_t sizeOf(uint32_t node) const { return word(node + 8); }
  uint32_t endOf(uint32_t node) const { return node + kNodeSize + sizeOf(node); }
  void setPrev(uint32_t node, uint32_t v) { setWord(node, v); }
  void setNext(uint32_t node, uint32_t v) { setWord(node + 4, v); }
  void setSize(uint32_t node, uint32_t v) { setWord(node + 8, v); }
  // A node of the arena's block walk that starts at `node`.
  bool isBlock(uint32_t node) const;
  // An offset at which a whole node fits (links read from the arena are
  // checked with it before they are followed).
  bool validNode(uint32_t off) const {
    return off != kNone && off % 4 == 0 && off + size_t{kNodeSize} <= m_arenaSize;
  }
  bool isFreeNode(uint32_t node) const;
  // Logs `text` and the call trace.
  static void complain(const char* text);
  // Replaces `node` in the free list by `by` (kNone: unlinks it).
  void replaceInList(uint32_t node, uint32_t by);
  // Merges `node` with the free node after it when they touch.
  void mergeWithNext(uint32_t node);

  uint8_t* m_pArena = nullptr;
  size_t m_arenaSize = 0;
  uint32_t m_pMemHead = kNone;
  uint32_t m_pMemTail = kNone;
};
