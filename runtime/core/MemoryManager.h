// The runtime's two heaps: a fixed heap for objects and a movable heap for the
// data blocks that objects own (array elements, string characters).
//
// Both are one arena each, cut into a gapless sequence of blocks. A block
// starts with a signed 32-bit size word (positive: free, negative: used) that
// counts the whole block. Free blocks are kept in an address-ordered, doubly
// linked list. A used block of the movable heap also records its owner: the
// address of the one pointer that refers to it, which compaction rewrites when
// it moves the block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "wince/win32.h"

// Block geometry. The program runs `native()`; `device32()` is the original
// 32-bit layout (4-byte granule, 4/8-byte headers, 12-byte minimum) that the
// tests use to check exact byte counts.
//
// Layouts (offsets in bytes from the block start):
//   free block, both geometries: size word @0, previous free @4, next free @8.
//     The links are 32-bit offsets from the arena base (0xFFFFFFFF = none), so
//     a 12-byte block holds them on a 64-bit host too.
//   device32: fixed used block: size @0, memory @4.
//             movable used block: size @0, owner word @4, memory @8. The owner
//             word is 0 or an index + 1 into a side table of owner pointers
//             (a host pointer does not fit in 4 bytes).
//   native:   fixed used block: size @0, padding @4, memory @8.
//             movable used block: size @0, padding @4, owner pointer @8,
//             memory @16.
//   Caller memory is 8-byte aligned in native() and 4-byte aligned in
//   device32(). Per heap (not per block) the implementation keeps two bitmaps
//   of one bit per granule: block starts (findUsedBlock) and free-block starts
//   (address-ordered insertion when freeing), plus, in device32 only, the
//   owner side table. Arena sizes are rounded down to the granule and capped
//   at 0x7FFFFFF8 bytes (sizes are signed 32-bit words).
struct HeapGeometry {
  uint32_t granule;        // sizes and addresses are multiples of this
  uint32_t fixedHeader;    // header bytes of a used block, fixed heap
  uint32_t movableHeader;  // header bytes of a used block, movable heap
  uint32_t minBlock;       // smallest block, header included
  uint32_t splitSlack;     // split only when more than header + this remains
  static HeapGeometry native();
  static HeapGeometry device32();
};

class MemoryManager {
 public:
  // Called by alloc when no block fits, before it tries again (the collector,
  // forced, keeping the newest object alive). The heap's lock is not held.
  using CollectHook = void (*)(void* context);

  MemoryManager(size_t heapSize, bool movable, HeapGeometry geometry = HeapGeometry::native());
  ~MemoryManager();
  MemoryManager(const MemoryManager&) = delete;
  MemoryManager& operator=(const MemoryManager&) = delete;

  void setCollectHook(CollectHook hook, void* context);

  // Memory of at least `length` bytes, not cleared, or null.
  void* alloc(size_t length);
  // 1 when `p` lies in the arena (its block is freed), 0 otherwise. An address
  // in the arena that is not a used block's memory (inside a block, a header,
  // a free block: a double free) is logged and changes nothing; it answers 1.
  int free(void* p);
  // Movable heap only: `owner` is the pointer that holds `p` (null: none).
  // Ignored for the fixed heap and for addresses that are not a used block.
  void setOwner(void* p, void** owner);
  // Usable size of p's block; 0 when p is not the memory address of a used
  // block of this heap.
  size_t blockSize(const void* p) const;
  bool contains(const void* p) const;
  // The caller's address of the used block that contains `p` (which may point
  // anywhere inside the block, header excluded), or null.
  void* findUsedBlock(const void* p) const;

  // Debug: move every used block that has an owner to a new place, poisoning
  // the old bytes, so that a stale data pointer shows up at once.
  void moveAllBlocks();
  // Debug: check the invariants (gapless blocks, sizes, free list order and
  // links, no adjacent free blocks, counts, used bytes). Fills `why`.
  bool checkInvariants(std::string* why = nullptr) const;

  // Visit every used block in address order: fn(callerAddress, usableSize,
  // ctx), under the heap's lock; fn must not allocate or free in this heap.
  void forEachUsedBlock(void (*fn)(void* p, size_t size, void* ctx), void* ctx) const;

  // Visit the free list from its head (address order): fn(offset from the
  // base, block size with its header, ctx), under the heap's lock.
  void forEachFreeBlock(void (*fn)(size_t offset, size_t size, void* ctx), void* ctx) const;
  // Diagnostics: makes the free list, the counts and the used bytes again
  // from the blocks' size words (free blocks that touch are merged). False,
  // logged, at a size word that cannot start a block.
  bool rebuildFreeList();

  size_t heapSize() const { return heapSize_; }
  uint32_t blockCount() const { return blockCount_; }
  uint32_t freeBlockCount() const { return freeBlockCount_; }
  size_t usedBytes() const { return used_; }
  size_t peakBytes() const { return peak_; }
  bool movable() const { return movable_; }
  uint32_t headerSize() const { return header_; }
  const HeapGeometry& geometry() const { return geo_; }
  uint8_t* base() const { return base_; }

 private:
  // Implementation detail; see MemoryManager.cpp.
  struct Impl;
  friend struct Impl;

  HeapGeometry geo_;
  uint8_t* base_ = nullptr;
  size_t heapSize_ = 0;
  uint32_t blockCount_ = 0;
  uint32_t freeBlockCount_ = 0;
  size_t used_ = 0;
  size_t peak_ = 0;
  bool movable_ = false;
  uint32_t header_ = 0;
  CollectHook collect_ = nullptr;
  void* collectContext_ = nullptr;
  mutable CRITICAL_SECTION lock_;
  // Free-list head and tail and any index the implementation keeps (for
  // instance a bitmap of block starts for findUsedBlock) live in Impl.
  Impl* impl_ = nullptr;
};
