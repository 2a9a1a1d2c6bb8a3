// The heap dump: "memdump.dat" written by the runtime into the application
// folder, read back by kmkit dump, which must find every object and free
// block and sum the classes up as the memory report does; and the refusals
// of a dump that is cut or not a dump.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/wince/scoped_env.h"
#include "tests/support/runtime/RuntimeTestSupport.h"
#include "kit/Bytes.h"
#include "kit/DataRoot.h"
#include "runtime/lang/String.h"
#include "tests/support/kit/KmkitRun.h"

namespace rt {
namespace {

class HeapDump : public RuntimeTest {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.path().empty());
    std::filesystem::create_directories(kit::appFolderIn(root_.path()));
    env_.set("KM_DATA_ROOT", root_.path().c_str()).reload();
    RuntimeTest::SetUp();
  }
  std::string dumpPath() const { return kit::appFolderIn(root_.path()) + "/memdump.dat"; }

  TempFolder root_;
  ScopedEnv env_;
};

__attribute__((noinline)) void makeObjects(Object* volatile* kept) {
  kept[0] = String::fromCString("a text longer than fourteen units");
  kept[1] = IntArray::newArray(12);
  kept[2] = newObject<Node>(5);
  kept[3] = newObject<Node>(6);
  kept[4] = ObjectArray::newArray(2);
}

// The lines of `text` from the one that starts with `first` to the end.
std::vector<std::string> linesFrom(const std::string& text, const std::string& first) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  bool on = false;
  while (std::getline(in, line)) {
    on = on || line.rfind(first, 0) == 0;
    if (on) lines.push_back(line);
  }
  return lines;
}

TEST_F(HeapDump, KmkitReadsBackEveryObjectAndTheReportsFigures) {
  Object* volatile kept[5] = {};
  makeObjects(kept);
  collect(om);
  ASSERT_EQ(om->objectCount(), 5u);
  // A free block in the middle of the object heap as well as the rest.
  IntArray::newArray(1);
  kept[2] = nullptr;
  collect(om);
  ASSERT_EQ(om->objectCount(), 4u);

  // What the dump must show: the report's figures and both heaps as they are
  // now. The dump takes its snapshot before it makes its stream and buffer.
  const std::vector<std::string> report = logLinesOf([&] { om->logMemoryReport(); });
  std::vector<std::string> heapLines;
  for (MemoryManager* heap : {om->objectHeap(), om->dataHeap()}) {
    char line[96];
    std::snprintf(line, sizeof line, "%zu bytes, %zu used, %u free blocks", heap->heapSize(),
                  heap->usedBytes(), heap->freeBlockCount());
    heapLines.push_back(line);
  }
  const uint32_t objectFreeBlocks = om->objectHeap()->freeBlockCount();
  EXPECT_GE(objectFreeBlocks, 2u);
  ASSERT_TRUE(om->writeHeapDump());

  KmkitRun run = runKmkit({"dump", dumpPath()}, root_.path());
  ASSERT_EQ(run.exit, 0) << run.output;
  const std::string& out = run.out;
  EXPECT_NE(out.find("heap dump version 1, 8-byte references"), std::string::npos) << out;
  EXPECT_NE(out.find("objects: 4\n"), std::string::npos) << out;
  for (Object* o : {kept[0], kept[1], kept[3], kept[4]}) {
    char address[32];
    std::snprintf(address, sizeof address, "0x%016llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(o)));
    EXPECT_NE(out.find(address), std::string::npos) << address << "\n" << out;
  }
  // The free lists: as many records as each heap had free blocks.
  for (const std::string& line : heapLines)
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  const std::vector<std::string> objectFree = linesFrom(out, "free blocks, object heap:");
  ASSERT_GT(objectFree.size(), objectFreeBlocks);
  for (uint32_t i = 1; i <= objectFreeBlocks; ++i)
    EXPECT_EQ(objectFree[i].rfind("  offset 0x", 0), 0u) << objectFree[i];
  EXPECT_EQ(objectFree[objectFreeBlocks + 1], "free blocks, data heap:");

  // The same classes, bytes and counts as the memory report, and the total
  // without the static store.
  std::vector<std::string> byClass = linesFrom(out, "by class");
  ASSERT_EQ(byClass.size(), report.size() - 1) << out;
  for (size_t i = 1; i + 2 < report.size(); ++i) EXPECT_EQ(byClass[i], "  " + report[i].substr(1));
  int64_t total = 0;
  for (Object* o : {kept[0], kept[1], kept[3], kept[4]})
    total += static_cast<int64_t>(om->objectHeap()->blockSize(o));
  total += 33 + 12 * 4 + 2 * int64_t{sizeof(Object*)};
  EXPECT_EQ(byClass.back(), "  TOTAL: " + std::to_string(total) + " (4)");
}

TEST_F(HeapDump, KmkitRefusesACutOrForeignFile) {
  ASSERT_TRUE(om->writeHeapDump());
  const std::vector<uint8_t> whole = kit::readFile(dumpPath());
  ASSERT_GT(whole.size(), 56u);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  std::vector<uint8_t> foreign = whole;
  foreign[0] = 'X';
  std::vector<uint8_t> longer = whole;
  longer.push_back(0);
  const Case cases[] = {
      {"empty", {}, "not a heap dump"},
      {"header only", std::vector<uint8_t>(whole.begin(), whole.begin() + 56),
       "cut short in class name 0"},
      {"foreign", foreign, "not a heap dump"},
      {"cut in the objects", std::vector<uint8_t>(whole.begin(), whole.end() - 3), "expected for"},
      {"a byte too many", longer, "expected for"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit::writeFile(root_.path() + "/bad.dat", c.bytes);
    KmkitRun run = runKmkit({"dump", root_.path() + "/bad.dat"}, root_.path());
    EXPECT_EQ(run.exit, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(HeapDump, WithoutTheApplicationFolderItSaysSoAndAnswersFalse) {
  std::filesystem::remove_all(kit::appFolderIn(root_.path()));
  bool written = true;
  const std::vector<std::string> lines = logLinesOf([&] { written = om->writeHeapDump(); });
  EXPECT_FALSE(written);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(),
            "ObjectManager::writeHeapDump: cannot write \\Program "
            "Files\\Vantorel\\Kestrelmoor\\memdump.dat");
}

}  // namespace
}  // namespace rt
