// The call trace, the pending exception and the log line.
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/support/runtime/RuntimeTestSupport.h"
#include "runtime/core/Log.h"
#include "wince/win32.h"

namespace rt {
namespace {

// Exercises three pieces of state behind the runtime's diagnostics: the call trace, the pending
// exception and the log line. Entries go in through CallTraceScope or pushCallTrace and come back
// as text from formatCallTrace, which callTrace() calls with a full-size buffer; the log tests
// read what LogCapture collected. Trace and pending exception belong to the running thread and
// outlive a test, so pushes and pops must balance and the exception must go back to null, or a
// later test would not start from a bare heading.
std::string callTrace() {
  char text[Application::kCallTraceBufferSize];
  Application::formatCallTrace(text, sizeof text);
  return text;
}

TEST(CallTrace, ListsEntriesNewestFirst) {
  EXPECT_EQ(callTrace(), "stacktrace:\n");
  {
    CallTraceScope outer("outer()");
    Application::pushCallTrace("inner()");
    EXPECT_EQ(callTrace(), "stacktrace:\ninner()\nouter()\n");
    Application::popCallTrace();
    EXPECT_EQ(callTrace(), "stacktrace:\nouter()\n");
  }
  EXPECT_EQ(callTrace(), "stacktrace:\n");
  Application::popCallTrace();  // an extra pop changes nothing
  EXPECT_EQ(callTrace(), "stacktrace:\n");
}

TEST(CallTrace, TextIsCutToTheBuffer) {
  CallTraceScope a("first entry");
  CallTraceScope b("second entry");
  char text[24];
  std::memset(text, 'x', sizeof text);
  // The size counts the terminator, so 20 leaves 19 characters: the 12 of "stacktrace:\n" and then
  // the 7 of "second ". The terminator lands at index 19, hence the check for untouched bytes
  // starts at 20.
  size_t n = Application::formatCallTrace(text, 20);
  EXPECT_EQ(n, 19u);
  EXPECT_EQ(std::string(text), std::string("stacktrace:\nsecond entry").substr(0, 19));
  for (size_t i = 20; i < sizeof text; ++i) EXPECT_EQ(text[i], 'x') << i;  // untouched
  // A size of 1 has room for the terminator alone, and a size of 0 must not write at all, which is
  // why a null buffer is allowed there.
  EXPECT_EQ(Application::formatCallTrace(text, 1), 0u);
  EXPECT_EQ(text[0], '\0');
  EXPECT_EQ(Application::formatCallTrace(nullptr, 0), 0u);
}

TEST(CallTrace, DeeperThanItsEntriesStaysBalanced) {
  for (int i = 0; i < 300; ++i) Application::pushCallTrace("deep");
  std::string text = callTrace();
  // 12 characters of heading plus the 5 of "deep\n" make 17.
  EXPECT_EQ(text.substr(0, 17), "stacktrace:\ndeep\n");
  EXPECT_LT(text.size(), Application::kCallTraceBufferSize);
  for (int i = 0; i < 300; ++i) Application::popCallTrace();
  EXPECT_EQ(callTrace(), "stacktrace:\n");
}

TEST(CallTrace, LoggedAsOneLine) {
  CallTraceScope scope("ObjectManager::gc()");
  LogCapture log;
  Application::logCallTrace();
  char expected[64];
  // The id is upper-case hex. The trace already ends in a newline after its last entry and the log
  // adds its own, hence the two at the end.
  std::snprintf(expected, sizeof expected, "<%X> stacktrace:\nObjectManager::gc()\n\n",
                static_cast<unsigned>(GetCurrentThreadId()));
  EXPECT_EQ(log.text(), expected);
}

// Another thread's context is logged as it stands, the running one by
// logStackTrace.
TEST(CallTrace, AGivenContextAndTheRunningOneAreLoggedAsTheirOwn) {
  ThreadState other{};
  other.callTrace[0] = "Worker::run()";
  // The depth, not the array, tells how many entries count; with 0 the name stored above would not
  // be listed.
  other.callTraceDepth = 1;
  CallTraceScope scope("cGame::run()");
  LogCapture log;
  Application::logCallTrace(other);
  Application::logStackTrace();
  const std::string text = log.text();
  EXPECT_NE(text.find("stacktrace:\nWorker::run()\n"), std::string::npos) << text;
  EXPECT_NE(text.find("stacktrace:\ncGame::run()\n"), std::string::npos) << text;
  EXPECT_LT(text.find("Worker::run()"), text.find("cGame::run()"));
}

TEST(PendingException, CheckRecordsTheCallSite) {
  EXPECT_EQ(Application::checkPendingException(3), 0);
  // Raw bytes that merely supply an address: no Object is ever constructed here, so the pointer
  // may be compared but not used.
  alignas(8) static unsigned char storage[sizeof(Object)];
  Object* e = reinterpret_cast<Object*>(storage);
  Application::setPendingException(e);
  EXPECT_EQ(Application::checkPendingException(7), 1);
  EXPECT_EQ(Application::getPendingLocation(), 7);
  EXPECT_EQ(Application::getPendingException(), e);
  Application::setPendingException(nullptr);
  EXPECT_EQ(Application::checkPendingException(8), 0);
}

TEST(PendingException, EachThreadHasItsOwnCallTraceAndPendingException) {
  alignas(8) static unsigned char storage[2][sizeof(Object)];
  Object* mine = reinterpret_cast<Object*>(storage[0]);
  Object* theirs = reinterpret_cast<Object*>(storage[1]);
  Application::setPendingException(mine);
  CallTraceScope scope("main()");
  std::atomic<bool> sawNothing{false}, sawOwn{false};
  std::string otherTrace;
  std::thread other([&] {
    // Must be read before this thread sets anything of its own; it shows that neither main()'s
    // entry nor its exception is visible here.
    sawNothing = Application::getPendingException() == nullptr && callTrace() == "stacktrace:\n";
    Application::setPendingException(theirs);
    CallTraceScope own("worker()");
    otherTrace = callTrace();
    sawOwn =
        Application::checkPendingException(1) == 1 && Application::getPendingException() == theirs;
    Application::setPendingException(nullptr);
  });
  // The join also orders the worker's write to the plain string otherTrace before the reads below.
  other.join();
  EXPECT_TRUE(sawNothing);
  EXPECT_TRUE(sawOwn);
  EXPECT_EQ(otherTrace, "stacktrace:\nworker()\n");
  EXPECT_EQ(Application::getPendingException(), mine);
  EXPECT_EQ(callTrace(), "stacktrace:\nmain()\n");
  Application::setPendingException(nullptr);
}

TEST(LogPrint, WritesTheThreadIdAndOneLine) {
  LogCapture log;
  Log::print("x=%d", 5);
  char expected[32];
  std::snprintf(expected, sizeof expected, "<%X> x=5\n",
                static_cast<unsigned>(GetCurrentThreadId()));
  EXPECT_EQ(log.text(), expected);
}

TEST(LogPrint, CutsALongTextToItsBuffer) {
  std::string longText(3000, 'a');
  LogCapture log;
  Log::print("%s", longText.c_str());
  std::string text = log.text();
  size_t start = text.find("> ") + 2;
  // The limit applies to the message without its thread prefix: one byte goes to the terminator,
  // and the newline still follows the cut text.
  EXPECT_EQ(text.substr(start), std::string(Log::kBufferSize - 1, 'a') + "\n");
}

}  // namespace
}  // namespace rt
