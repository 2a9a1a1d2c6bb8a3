// java_lang_System and java_lang_Runtime: the statics their initialisers
// make, getProperty's fixed answer and table, the collection throttle, the
// tick clock and the memory figures.
#include "runtime/lang/java_lang_System.h"

#include <string>

#include "tests/support/runtime/RuntimeTestSupport.h"
#include "runtime/core/StaticClass.h"
#include "runtime/io/java_io_OutputStream.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_Runtime.h"
#include "runtime/util/java_util_Hashtable.h"

namespace rt {
namespace {

class SystemClass : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // Installed before the initialisers run, since the property table they build is expected to
    // hold this pair as its single entry.
    installConstantStrings(app, {{281, "microedition.locale"}, {282, "en-US"}});
    java_lang_System::staticInit();
    java_lang_Runtime::staticInit();
  }
  static std::string property(const char* key) {
    String* value = java_lang_System::getProperty(String::fromCString(key));
    // A null result becomes visible text, so a missing value shows up as an ordinary mismatch.
    return value ? String::toNativeString(value) : "<null>";
  }
};

TEST_F(SystemClass, OutAndErrAreOneSilentPrintStream) {
  java_io_PrintStream* out = java_lang_System::out();
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out, java_lang_System::err());
  EXPECT_EQ(out->out->classId(), cid::java_io_ConsoleOutputStream);
  LogCapture log;
  out->println(String::fromCString("nothing to see"));
  java_lang_System::err()->println(int32_t{42});
  // The capture was opened before both println calls, so an empty log shows that neither wrote to
  // it.
  EXPECT_EQ(log.text(), "");
  EXPECT_EQ(Application::getPendingException(), nullptr);
  EXPECT_EQ(java_lang_System::properties()->size(), 1);
  EXPECT_EQ(java_lang_System::properties()->table->length, 11);
}

// A key that is a prefix of "microedition.media.version" gets "1.0" without a table lookup; "m" is
// enough. "microedition.locale" departs from that text after the dot and so reaches the table. One
// extra letter or a different case also ends the match, and a key found nowhere gets a fixed text,
// not null.
TEST_F(SystemClass, GetPropertyAnswersMediaVersionPrefixesThenTheTable) {
  const std::pair<const char*, const char*> cases[] = {
      {"microedition.media.version", "1.0"},
      {"microedition.media", "1.0"},
      {"m", "1.0"},
      {"", "1.0"},
      {"microedition.media.versionX", "PROPERTY VALUE EMPTY"},
      {"microedition.media.Version", "PROPERTY VALUE EMPTY"},
      {"microedition.locale", "en-US"},
      {"microedition.locale.x", "PROPERTY VALUE EMPTY"},
      {"microedition.platform", "PROPERTY VALUE EMPTY"},
  };
  for (auto [key, value] : cases) EXPECT_EQ(property(key), value) << '"' << key << '"';
  // Opened after the loop, so the message found below can come only from the null key.
  LogCapture log;
  EXPECT_EQ(java_lang_System::getProperty(nullptr), nullptr);
  EXPECT_NE(log.text().find("NullPointer"), std::string::npos);
}

TEST_F(SystemClass, GcCollectsAtMostOnceEveryTwoSeconds) {
  ASSERT_TRUE(wince::clock::isVirtual());
  // Moves past the throttle window of any earlier collection, so the first gc() below is due.
  wince::clock::advance(ObjectManager::kThrottleMs);
  const uint32_t before = om->collectionCount();
  java_lang_System::gc();
  EXPECT_EQ(om->collectionCount(), before + 1);
  wince::clock::advance(1000);
  java_lang_System::gc();
  EXPECT_EQ(om->collectionCount(), before + 1);
  wince::clock::advance(1000);
  // Exactly 2000 ms after the last real collection, which is already enough. The refused call at
  // 1000 ms did not restart the window, or this one would be refused as well.
  java_lang_System::gc();
  EXPECT_EQ(om->collectionCount(), before + 2);
}

TEST_F(SystemClass, TheTickClockWrapsAfter32Bits) {
  ASSERT_TRUE(wince::clock::isVirtual());
  wince::clock::setTicks(0xFFFFFFF0u);
  const int64_t before = java_lang_System::currentTimeMillis();
  // The tick count is widened as unsigned; with sign extension it would read -16.
  EXPECT_EQ(before, int64_t{0xFFFFFFF0});
  wince::clock::advance(0x20);
  const int64_t after = java_lang_System::currentTimeMillis();
  // 0xFFFFFFF0 + 0x20 is 0x100000010, of which the low 32 bits, 0x10, remain. The clock therefore
  // steps back here, and a difference taken across the wrap is negative even in 64 bits.
  EXPECT_EQ(after, 0x10);
  EXPECT_LT(after, before);
}

TEST_F(SystemClass, OneRuntimeAndTheMachinesMemory) {
  java_lang_Runtime* r = java_lang_Runtime::getRuntime();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(java_lang_Runtime::getRuntime(), r);
  EXPECT_EQ(r->classId(), cid::java_lang_Runtime);
  collect(om);
  EXPECT_EQ(java_lang_Runtime::getRuntime(), r);  // word 1168 keeps it
  const int64_t total = java_lang_Runtime::totalMemory();
  const int64_t free = java_lang_Runtime::freeMemory();
  EXPECT_GT(total, 0);
  // The total comes back as 64 bits but must still fit a positive signed 32-bit value.
  EXPECT_LE(total, 0x7FFFFFFF);
  EXPECT_GT(free, 0);
  EXPECT_LE(free, total);
}

}  // namespace
}  // namespace rt
