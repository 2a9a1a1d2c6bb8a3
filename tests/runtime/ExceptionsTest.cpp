// The pending exception, the exception tables and the 29 exception classes.
#include "tests/support/runtime/LangTestSupport.h"
#include "runtime/core/Exceptions.h"
#include "runtime/lang/java_lang_Throwable.h"

namespace rt {
namespace {

// These tests drive exception dispatch in the order translated code must keep: throwNew fills the
// pending slot, checkPendingException records the call site that noticed it, and
// findExceptionHandler searches a table with that site and the exception's class. The search
// answers the index of the first row that fits and empties the slot, or answers -1 and leaves the
// exception for the caller. The slot is shared through Application's static calls, so what one
// step leaves there is seen by the next. Other cases cover messages, stack traces, creation by
// class identifier and survival of a collection.
class ExceptionTest : public ConstantsTest {
 protected:
  void TearDown() override {
    // Some tests end with an unhandled exception, such as the NullPointerException in
    // SecondThrowReplacesTheFirst. The slot is emptied before the base class tears down, so that
    // none of it reaches the next test.
    Application::setPendingException(nullptr);
    ConstantsTest::TearDown();
  }
  // Throws a new exception of `classId` as noticed at call site `site`.
  java_lang_Throwable* throwAt(int32_t classId, int32_t site) {
    java_lang_Throwable* e = throwNew(classId);
    // An answer of 1 means something is pending. The call also stores `site`, without which the
    // following search would use an older site.
    EXPECT_EQ(Application::checkPendingException(site), 1);
    return e;
  }
};

// Closes each table: findExceptionHandler is given no row count.
constexpr ExceptionTableEntry kEnd{0, 0, 0};

TEST_F(ExceptionTest, TableRowsByLocation) {
  // Two catch-alls, the first covering site 1 only, the second sites 0-4.
  const ExceptionTableEntry table[] = {{54, 1, 2}, {54, 0, 5}, kEnd};
  // `row` is the expected index, -1 for no handler. The end of a range is exclusive: site 4 is
  // inside 0-5 and site 5 is not. Site 1 lies in both ranges and the earlier row wins.
  struct Case {
    int32_t site;
    int32_t row;
  } cases[] = {{1, 0}, {0, 1}, {4, 1}, {5, -1}, {-1, -1}};
  for (const Case& c : cases) {
    java_lang_Throwable* e = throwAt(cid::java_io_IOException, c.site);
    EXPECT_EQ(Application::findExceptionHandler(table), c.row) << "site " << c.site;
    // A handled exception is no longer pending; an unhandled one stays.
    EXPECT_EQ(Application::getPendingException(), c.row < 0 ? e : nullptr) << "site " << c.site;
    // Sites 5 and -1 leave their exception pending, so the slot is emptied for the next round.
    Application::setPendingException(nullptr);
  }
}

TEST_F(ExceptionTest, FirstMatchingRowByClass) {
  // An EOFException at site 3: the RuntimeException row covers it but does
  // not match; the IOException row is the first that matches.
  const ExceptionTableEntry table[] = {
      {cid::java_lang_RuntimeException, 0, 9}, {cid::java_io_IOException, 2, 4},
      {cid::java_io_EOFException, 0, 9}, kEnd};
  throwAt(cid::java_io_EOFException, 3);
  EXPECT_EQ(Application::findExceptionHandler(table), 1);
  // The class itself matches too.
  throwAt(cid::java_io_EOFException, 7);
  // Site 7 is past row 1, which ends before 4, so the search goes on to row 2. At site 3 row 2
  // fitted as well, but row 1 came first.
  EXPECT_EQ(Application::findExceptionHandler(table), 2);
}

TEST_F(ExceptionTest, NoMatchPropagatesToTheCaller) {
  const ExceptionTableEntry inner[] = {{cid::java_io_IOException, 0, 5}, kEnd};
  const ExceptionTableEntry outer[] = {{cid::java_lang_RuntimeException, 0, 2}, kEnd};
  java_lang_Throwable* e = throwAt(cid::java_lang_IllegalStateException, 1);
  // Site 1 is within the row's range; only the class fails to match.
  EXPECT_EQ(Application::findExceptionHandler(inner), -1);  // the callee returns
  EXPECT_EQ(Application::getPendingException(), e);
  // Site numbers belong to one method's table, so the caller records its own site before searching
  // `outer`.
  EXPECT_EQ(Application::checkPendingException(0), 1);  // noticed again in the caller
  EXPECT_EQ(Application::findExceptionHandler(outer), 0);
  EXPECT_EQ(Application::getPendingException(), nullptr);
  EXPECT_EQ(Application::checkPendingException(1), 0);
}

TEST_F(ExceptionTest, NothingPendingFindsNoHandler) {
  // The row takes any throwable at sites 0 to 99, so only the empty slot can explain the -1.
  const ExceptionTableEntry table[] = {{54, 0, 100}, kEnd};
  EXPECT_EQ(Application::findExceptionHandler(table), -1);
  EXPECT_EQ(Application::checkPendingException(3), 0);
}

TEST_F(ExceptionTest, SecondThrowReplacesTheFirst) {
  java_lang_Throwable* first = throwNew(cid::java_io_IOException);
  java_lang_Throwable* second = throwNew(cid::java_lang_NullPointerException);
  ASSERT_NE(first, second);
  EXPECT_EQ(Application::getPendingException(), second);
  const ExceptionTableEntry table[] = {{cid::java_io_IOException, 0, 1}, kEnd};
  // Called for its effect: it puts the site at 0, inside the row, so that the class alone decides.
  // The row would have caught `first`.
  Application::checkPendingException(0);
  EXPECT_EQ(Application::findExceptionHandler(table), -1);
}

TEST_F(ExceptionTest, StackTraceIsTheCallTraceOfTheThrow) {
  java_lang_Throwable* e = throwNew(cid::java_io_EOFException);
  // No call trace scope is open here, so the text is the heading alone.
  EXPECT_EQ(units(e->stackTrace), u"stacktrace:\n");
  {
    CallTraceScope trace("ObjectManager::gc()");
    String* text = Application::throwException(e);  // thrown again: the text is replaced
    EXPECT_EQ(text, e->stackTrace);
  }
  // The scope has closed by now, yet its line remains: the text is fixed at the throw.
  EXPECT_EQ(units(e->stackTrace), u"stacktrace:\nObjectManager::gc()\n");
}

TEST_F(ExceptionTest, PendingExceptionSurvivesACollection) {
  // Only the pending-exception slot refers to it; its message and stack
  // trace are reached through its reference fields.
  uintptr_t hidden;
  // The lambda is kept out of line and hands out the address only in hidden form, so that no plain
  // pointer in this frame keeps the exception alive.
  [&]() __attribute__((noinline)) {
    String* text = str(u"lost the connection to the record store");
    hidden = hide(throwNew(cid::javax_microedition_rms_RecordStoreException, text));
  }();
  collect(om);
  collect(om);
  auto* e = unhide<java_lang_Throwable>(hidden);
  ASSERT_EQ(e->classId(), cid::javax_microedition_rms_RecordStoreException);
  EXPECT_EQ(units(e->getMessage()), u"lost the connection to the record store");
  EXPECT_EQ(units(e->stackTrace), u"stacktrace:\n");
}

// Each of the 29 classes against rows of the catch classes 20, 22, 35, 50
// and 54 (java_io_EOFException, java_io_IOException, java_lang_Exception,
// java_lang_RuntimeException, java_lang_Throwable).
TEST_F(ExceptionTest, EveryClassAgainstTheCatchClasses) {
  // Letter k of `caughtBy` stands for catchClasses[k], so both must keep the same order. Class 20
  // with "xxx.x" is caught by 20, 22, 35 and 54, but not by 50.
  struct Case {
    int32_t classId;
    const char* caughtBy;  // one letter per catch class: 20 22 35 50 54
  } cases[] = {
      {54, "....x"},  {35, "..x.x"},  {34, "....x"},  {55, "....x"},  {47, "....x"},
      {50, "..xxx"},  {26, "..xxx"},  {28, "..xxx"},  {37, "..xxx"},  {46, "..xxx"},
      {38, "..xxx"},  {39, "..xxx"},  {40, "..xxx"},  {27, "..xxx"},  {45, "..xxx"},
      {59, "..xxx"},  {65, "..xxx"},  {32, "..x.x"},  {42, "..x.x"},  {22, ".xx.x"},
      {20, "xxx.x"},  {25, ".xx.x"},  {76, ".xx.x"},  {101, "..x.x"}, {116, "..x.x"},
      {109, "..x.x"}, {117, "..x.x"}, {118, "..x.x"}, {119, "..x.x"},
  };
  static_assert(sizeof cases / sizeof cases[0] == 29);
  const int32_t catchClasses[] = {20, 22, 35, 50, 54};
  for (const Case& c : cases) {
    EXPECT_TRUE(java_lang_Throwable::isExceptionClass(c.classId)) << c.classId;
    for (int k = 0; k < 5; ++k) {
      // The range holds just site 0, where the exception is noticed, so the outcome depends on the
      // class alone.
      const ExceptionTableEntry table[] = {{catchClasses[k], 0, 1}, kEnd};
      java_lang_Throwable* e = throwAt(c.classId, 0);
      ASSERT_NE(e, nullptr) << c.classId;
      EXPECT_EQ(e->classId(), c.classId);
      const bool caught = c.caughtBy[k] == 'x';
      EXPECT_EQ(Application::findExceptionHandler(table), caught ? 0 : -1)
          << "class " << c.classId << " against " << catchClasses[k];
      Application::setPendingException(nullptr);
    }
  }
}

TEST_F(ExceptionTest, MessagesAndToString) {
  // create makes the object without throwing it, so the pending slot and the stack trace stay
  // untouched.
  java_lang_Throwable* eof = java_lang_Throwable::create(cid::java_io_EOFException);
  // With no message argument this class takes a shared constant string; the comparison is of
  // addresses, not of text.
  EXPECT_EQ(eof->getMessage(), constant(1));
  EXPECT_EQ(eof->toString(), constant(1));
  EXPECT_EQ(eof->stackTrace, nullptr);  // until it is thrown

  java_lang_Throwable* bad = java_lang_Throwable::create(cid::java_lang_IllegalArgumentException, str(u"bad"));
  EXPECT_EQ(units(bad->toString()), u"bad");  // no class name

  // An explicit null message is kept as null and no default text replaces it.
  java_lang_Throwable* none = java_lang_Throwable::create(cid::java_io_IOException, nullptr);
  EXPECT_EQ(none->toString(), nullptr);

  auto* index = newObjectWithId<java_lang_Throwable>(cid::java_lang_ArrayIndexOutOfBoundsException,
                                                     int32_t{-12});
  EXPECT_EQ(units(index->getMessage()), u"Array index out of range: -12");
}

TEST_F(ExceptionTest, OnlyExceptionClassesAreMade) {
  for (int32_t id : {0, 2, 41, 53, 139, 140, -1}) {
    // A fresh capture for each identifier, so an earlier refusal's line cannot satisfy the search
    // below.
    LogCapture log;
    EXPECT_FALSE(java_lang_Throwable::isExceptionClass(id)) << id;
    EXPECT_EQ(throwNew(id), nullptr) << id;
    EXPECT_NE(log.text().find("is no exception class"), std::string::npos) << id;
  }
  EXPECT_EQ(Application::getPendingException(), nullptr);
}

// newInstance knows fewer classes than throwNew: 22 gives null here, though the tests above throw
// it.
TEST_F(ExceptionTest, NewInstanceOfTheExceptionIdentifiers) {
  Object* e = ObjectManager::newInstance(cid::java_io_EOFException);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->classId(), cid::java_io_EOFException);
  EXPECT_TRUE(Class::instanceOf(e, cid::java_io_IOException));
  // java_io_IOException is not created by identifier.
  EXPECT_EQ(ObjectManager::newInstance(cid::java_io_IOException), nullptr);
}

// A null argument does not become a pending NullPointerException; the log line is its only trace.
TEST_F(ExceptionTest, ThrowingNullThrowsNothing) {
  LogCapture log;
  EXPECT_EQ(Application::throwException(nullptr), nullptr);
  EXPECT_EQ(Application::getPendingException(), nullptr);
  EXPECT_NE(log.text().find("NullPointer"), std::string::npos);
}

}  // namespace
}  // namespace rt
