// kmkit dump FILE: prints a heap dump ("memdump.dat", written by
// ObjectManager::writeHeapDump) record by record, then the bytes and objects
// of each class as the runtime's memory report counts them. The record
// layout is described in docs/memdump.md; this reader checks every count
// against the file's length before it reads, so a cut or foreign file is
// refused with a message and nothing is printed from beyond its end.
#include <cinttypes>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "kit/Bytes.h"
#include "kit/tools/Commands.h"

namespace kit::tools {

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// 4 bytes of magic, two 2-byte fields, four 4-byte counts, then 16 bytes for each of two heaps: 4
// + 4 + 16 + 32 = 56. It must change together with the header reads in dump().
constexpr size_t kHeaderBytes = 56;
// One 8-byte address and four 4-byte fields, as the object loop in dump() reads them.
constexpr size_t kObjectRecordBytes = 24;
constexpr size_t kFreeRecordBytes = 8;

// A forward-only cursor over bytes it does not own, so the vector must outlive it. le() and text()
// do no checking of their own: the caller first proves the bytes are there, with has() or a total
// compared with left().
class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& b) : bytes_(b) {}
  // Subtracting keeps a huge n from wrapping, as at_ + n could; at_ never passes the end while
  // callers keep to the checks.
  bool has(size_t n) const { return n <= bytes_.size() - at_; }
  uint64_t le(int n) {
    uint64_t v = 0;
    // Lowest byte first: 34 12 gives 0x1234. The byte is widened before the shift because an int
    // could not hold shifts up to 56; n may be at most 8.
    for (int i = 0; i < n; ++i) v |= uint64_t{bytes_[at_ + i]} << (8 * i);
    at_ += n;
    return v;
  }
  std::string text(size_t n) {
    std::string s(bytes_.begin() + at_, bytes_.begin() + at_ + n);
    at_ += n;
    return s;
  }
  size_t at() const { return at_; }
  size_t left() const { return bytes_.size() - at_; }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t at_ = 0;
};

struct Heap {
  uint64_t base;
  uint32_t size, used, freeBlocks;
};

int failed(const std::string& file, const std::string& why) {
  std::fprintf(stderr, "kmkit: dump: %s: %s\n", file.c_str(), why.c_str());
  return kExitFailed;
}

// The class named by the low 16 bits of a header word.
std::string nameOf(const std::map<uint32_t, std::string>& names, uint32_t header) {
  uint32_t id = header & 0xFFFF;
  auto it = names.find(id);
  return it != names.end() ? it->second : "class " + std::to_string(id);
}

}  // namespace

int dump(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "kmkit: dump needs FILE\nusage: kmkit dump FILE\n");
    return kExitUsage;
  }
  const std::string& file = args[0];
  const std::vector<uint8_t> bytes = readFile(file);
  Reader r(bytes);
  // has() must come first, since text() would read past the end of a shorter file. This one check
  // covers every header read down to the heap loop.
  if (!r.has(kHeaderBytes) || r.text(4) != "KMHD")
    return failed(file, "not a heap dump (no \"KMHD\")");
  const uint32_t version = static_cast<uint32_t>(r.le(2));
  const uint32_t refBytes = static_cast<uint32_t>(r.le(2));
  if (version != 1) return failed(file, "heap dump version " + std::to_string(version) + ", not 1");
  const uint32_t classes = static_cast<uint32_t>(r.le(4));
  const uint32_t objects = static_cast<uint32_t>(r.le(4));
  Heap heaps[2];
  // Both free-block counts come before the two heap descriptions, so each Heap is filled in two
  // steps.
  heaps[0].freeBlocks = static_cast<uint32_t>(r.le(4));
  heaps[1].freeBlocks = static_cast<uint32_t>(r.le(4));
  for (Heap& h : heaps) {
    h.base = r.le(8);
    h.size = static_cast<uint32_t>(r.le(4));
    h.used = static_cast<uint32_t>(r.le(4));
  }
  // Every fixed-size part must fit in what is left once the names are read.
  const uint64_t fixedTail =
      uint64_t{objects} * kObjectRecordBytes +
      (uint64_t{heaps[0].freeBlocks} + heaps[1].freeBlocks) * kFreeRecordBytes;

  // A repeated id keeps the last name read, so this map can hold fewer entries than the count
  // printed later.
  std::map<uint32_t, std::string> names;
  for (uint32_t i = 0; i < classes; ++i) {
    // Each turn uses at least 4 bytes, so an absurd class count ends here when the file runs out.
    if (!r.has(4)) return failed(file, "cut short in class name " + std::to_string(i));
    uint32_t id = static_cast<uint32_t>(r.le(2));
    uint32_t length = static_cast<uint32_t>(r.le(2));
    if (!r.has(length)) return failed(file, "cut short in class name " + std::to_string(i));
    names[id] = r.text(length);
  }
  // Equality, not just enough bytes: trailing data is refused too. With 3 objects and 2 + 1 free
  // blocks, 72 + 24 = 96 bytes must remain. The record loops below rely on this and call le()
  // without has().
  if (r.left() != fixedTail)
    return failed(file, std::to_string(r.left()) + " bytes after the class names, " +
                            std::to_string(fixedTail) + " expected for " + std::to_string(objects) +
                            " objects and " +
                            std::to_string(heaps[0].freeBlocks + uint64_t{heaps[1].freeBlocks}) +
                            " free blocks");

  // The whole file is sound: print it.
  std::printf("%s: heap dump version %u, %u-byte references\n", file.c_str(), version, refBytes);
  const char* heapNames[2] = {"object heap", "data heap"};
  for (int i = 0; i < 2; ++i)
    std::printf("%s: base 0x%" PRIx64 ", %u bytes, %u used, %u free blocks\n", heapNames[i],
                heaps[i].base, heaps[i].size, heaps[i].used, heaps[i].freeBlocks);
  std::printf("classes: %u names\n", classes);

  struct Total {
    int64_t bytes = 0;
    int32_t count = 0;
  };
  // Keyed by the low 16 bits of the header, as nameOf() is, so objects differing only in the high
  // bits share a total, and classes print in ascending id order.
  std::map<uint32_t, Total> totals;
  std::printf("objects: %u\n", objects);
  std::printf("  %-18s %-10s %-32s %8s %8s %8s\n", "address", "header", "class", "block", "length",
              "adds");
  for (uint32_t i = 0; i < objects; ++i) {
    uint64_t address = r.le(8);
    uint32_t header = static_cast<uint32_t>(r.le(4));
    uint32_t block = static_cast<uint32_t>(r.le(4));
    // Read as signed so that 0xFFFFFFFF becomes -1, which is shown as "-"; a length of 0 is still
    // printed as 0.
    int32_t length = static_cast<int32_t>(r.le(4));
    uint32_t adds = static_cast<uint32_t>(r.le(4));
    std::string lengthText = length < 0 ? "-" : std::to_string(length);
    std::printf("  0x%016" PRIx64 " 0x%08X %-32s %8u %8s %8u\n", address, header,
                nameOf(names, header).c_str(), block, lengthText.c_str(), adds);
    Total& t = totals[header & 0xFFFF];
    // Widened before adding, so two large 32-bit values cannot wrap; a block of 48 with 20 added
    // counts as 68.
    t.bytes += int64_t{block} + adds;
    ++t.count;
  }
  // The free-block records follow the last object record, object heap first, so these loops must
  // run after the object loop and in this order.
  for (int i = 0; i < 2; ++i) {
    std::printf("free blocks, %s:\n", heapNames[i]);
    for (uint32_t k = 0; k < heaps[i].freeBlocks; ++k) {
      uint32_t offset = static_cast<uint32_t>(r.le(4));
      uint32_t size = static_cast<uint32_t>(r.le(4));
      std::printf("  offset 0x%08X %10u bytes\n", offset, size);
    }
  }
  std::printf("by class (block plus text and array bytes):\n");
  int64_t bytesTotal = 0;
  int32_t countTotal = 0;
  // Only classes with at least one object have an entry here; a name without objects is not
  // listed.
  for (const auto& [id, t] : totals) {
    std::printf("  %s: %" PRId64 " (%d)\n", nameOf(names, id).c_str(), t.bytes, t.count);
    bytesTotal += t.bytes;
    countTotal += t.count;
  }
  std::printf("  TOTAL: %" PRId64 " (%d)\n", bytesTotal, countTotal);
  return 0;
}

}  // namespace kit::tools
