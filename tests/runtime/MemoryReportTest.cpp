// ObjectManager's memory report and byte sum over a known set of objects.
#include <string>
#include <vector>

#include "tests/support/runtime/RuntimeTestSupport.h"
#include "runtime/lang/String.h"
#include "runtime/lang/StringBuffer.h"

namespace rt {
namespace {

using MemoryReport = RuntimeTest;

struct Known {
  const char* className;
  Object* object;
  int64_t added;  // what the report adds to the object's block
};

// The objects, made inside a helper and kept in `out` (a local array of the
// test's frame, which the stack scan keeps alive).
__attribute__((noinline)) void makeKnownObjects(std::vector<Known>& out) {
  StringBuffer* buffer = newObject<StringBuffer>(16);
  buffer->append(String::fromCString("hello"));
  out = {
      {"String", String::fromCString("abc"), 3},
      {"String", String::fromCString("twenty units of text"), 20},
      {"StringBuffer", buffer, 5},
      {"ObjectArray", ObjectArray::newArray(3), 3 * int64_t{sizeof(Object*)}},
      {"BoolArray", BoolArray::newArray(7), 7},
      {"ByteArray", ByteArray::newArray(5), 5},
      {"CharArray", CharArray::newArray(3), 6},
      {"ShortArray", ShortArray::newArray(2), 4},
      {"IntArray", IntArray::newArray(10), 40},
      {"IntArray", IntArray::newArray(0), 0},
      {"Long64Array", Long64Array::newArray(2), 16},
      // Float and double arrays add nothing.
      {"FloatArray", FloatArray::newArray(4), 0},
      {"DoubleArray", DoubleArray::newArray(2), 0},
      {"Node", newObject<Node>(1), 0},
      {"Node", newObject<Node>(2), 0},
  };
}

TEST_F(MemoryReport, LogsEachClassWithItsBytesAndCountThenTheTotal) {
  Object* volatile kept[16] = {};
  std::vector<Known> known;
  makeKnownObjects(known);
  for (size_t i = 0; i < known.size(); ++i) kept[i] = known[i].object;
  collect(om);  // what the helpers made on the way goes
  ASSERT_EQ(om->objectCount(), known.size());

  // The expected lines, in identifier order.
  std::vector<std::string> names;
  std::vector<int64_t> bytes;
  std::vector<int> counts;
  int64_t total = 0, added = 0;
  for (const Known& k : known) {
    int64_t b = static_cast<int64_t>(om->objectHeap()->blockSize(k.object)) + k.added;
    total += b;
    added += k.added;
    if (names.empty() || names.back() != k.className) {
      names.push_back(k.className);
      bytes.push_back(0);
      counts.push_back(0);
    }
    bytes.back() += b;
    ++counts.back();
  }
  std::vector<std::string> expected = {"Memory allocation:"};
  for (size_t i = 0; i < names.size(); ++i)
    expected.push_back("\t" + names[i] + ": " + std::to_string(bytes[i]) + " (" +
                       std::to_string(counts[i]) + ")");
  expected.push_back("\tStaticClass: 10280");
  expected.push_back("\tTOTAL: " + std::to_string(total + 10280) + " (" +
                     std::to_string(known.size()) + ")");

  EXPECT_EQ(logLinesOf([&] { om->logMemoryReport(); }), expected);
  EXPECT_EQ(om->sumObjectBytes(), 8 * static_cast<int64_t>(known.size()) + added);
  EXPECT_NE(kept[0], nullptr);
}

TEST_F(MemoryReport, AnEmptyHeapReportsTheStaticStoreOnly) {
  collect(om);
  ASSERT_EQ(om->objectCount(), 0u);
  EXPECT_EQ(logLinesOf([&] { om->logMemoryReport(); }),
            (std::vector<std::string>{"Memory allocation:", "\tStaticClass: 10280",
                                      "\tTOTAL: 10280 (0)"}));
  EXPECT_EQ(om->sumObjectBytes(), 0);
}

}  // namespace
}  // namespace rt
