// java_util_TimeZone and java_util_TimeZoneImpl: the default zone and the
// zone table, rule decoding and its errors, the getOffset argument bounds
// and a northern-hemisphere daylight rule around its two change instants.
#include "runtime/util/java_util_TimeZone.h"

#include <string>

#include "tests/support/runtime/RuntimeTestSupport.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_Throwable.h"
#include "runtime/util/UtilStatics.h"

namespace rt {
namespace {

constexpr int32_t kHour = 3600000;

// The pending exception's message ("" when none is pending), cleared.
std::string takeMessage() {
  // Takes the message and clears the exception in one step, so each table row starts with nothing
  // pending. An exception without a message gives "<null>", which keeps it apart from the "" of no
  // exception.
  auto* e = static_cast<java_lang_Throwable*>(Application::getPendingException());
  Application::setPendingException(nullptr);
  if (!e) return "";
  EXPECT_EQ(e->classId(), cid::java_lang_IllegalArgumentException);
  return e->message ? String::toNativeString(e->message) : "<null>";
}

std::string text(String* s) { return s ? String::toNativeString(s) : "<null>"; }

class TimeZones : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    resetUtilStatics();
    // The entries ending in a space are prefixes: the refused number is appended, as in "month
    // 12", and the prefix tells which argument was refused.
    installConstantStrings(app, {{1, "bad argument"},
                                 {233, "bad savings"},
                                 {234, "month "},
                                 {235, "GMT"},
                                 {236, "sm "},
                                 {237, "st "},
                                 {238, "sdow "},
                                 {239, "sdim "},
                                 {240, "sd "},
                                 {241, "em "},
                                 {242, "et "},
                                 {243, "edow "},
                                 {244, "edim "},
                                 {245, "ed "},
                                 {246, "UTC"}});
  }
  void TearDown() override {
    EXPECT_EQ(Application::getPendingException(), nullptr);
    resetUtilStatics();
    RuntimeTest::TearDown();
  }
  // Eastern-like: raw -5 h; from the first Sunday of April 02:00 to the last
  // Sunday of October 02:00 (daylight time).
  static java_util_TimeZoneImpl* northern() {
    // Months count from 0, so 3 is April and 9 is October. Day 1 with weekday 1 picks the first
    // Sunday, and day -1 the last. As the end is given in daylight time, its 02:00 is 01:00 in
    // standard time.
    return newObject<java_util_TimeZoneImpl>(-5 * kHour, String::fromCString("EST"), 3, 1, 1,
                                             2 * kHour, 9, -1, 1, 2 * kHour, kHour);
  }
};

TEST_F(TimeZones, DefaultZoneAndTable) {
  java_util_TimeZone* z = java_util_TimeZone::getDefault();
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z, java_util_TimeZone::getDefault());
  EXPECT_EQ(z->getID(), nullptr);
  EXPECT_EQ(z->getRawOffset(), 0);
  EXPECT_FALSE(z->useDaylightTime());
  EXPECT_EQ(z->getOffset(1, 2026, 6, 21, 1, 0), 0);
  // An era 0 date with a negative year is accepted, and so is the last millisecond of the day.
  EXPECT_EQ(z->getOffset(0, -44, 2, 15, 5, 86399999), 0);
  om->gc(1);  // the tables are roots
  ObjectArray* ids = java_util_TimeZone::getAvailableIDs();
  ASSERT_NE(ids, nullptr);
  ASSERT_EQ(ids->length, 2);
  EXPECT_EQ(text(static_cast<String*>(ObjectArray::get(ids, 0))), "GMT");
  EXPECT_EQ(text(static_cast<String*>(ObjectArray::get(ids, 1))), "UTC");
  // The same array comes back on each call, so a caller that changed an element would change it
  // for everyone.
  EXPECT_EQ(java_util_TimeZone::getAvailableIDs(), ids);
}

TEST_F(TimeZones, RuleDecoding) {
  struct Case {
    int32_t sMonth, sDay, sDow, sTime, eMonth, eDay, eDow, eTime, savings;
    const char* message;  // "" when it is accepted
    bool daylight;
    int32_t startMode, endMode;
  };
  const int32_t h = 2 * kHour;
  // The signs of day and weekday choose the mode: weekday 0 gives 1, a positive weekday 2, and a
  // negative weekday 3 with a positive day or 4 with a negative one. The modes also show how far
  // decoding got: a bad start leaves endMode at 0, and a bad month or time leaves that side's own
  // mode at 0. Savings of 0 are refused only after both sides are decoded. A rule time may be
  // 86400000, the end of the day, but no more.
  const Case cases[] = {
      {3, 1, 1, h, 9, -1, 1, h, kHour, "", true, 2, 2},
      {3, 0, 1, h, 9, -1, 1, h, kHour, "", false, 0, 2},   // no start day: no daylight
      {3, 1, 1, h, 9, 0, 1, h, kHour, "", false, 2, 0},
      {2, 8, -1, h, 10, -7, -1, h, kHour, "", true, 3, 4},
      {2, 15, 0, h, 11, 31, 0, 86400000, kHour, "", true, 1, 1},
      {12, 1, 1, h, 9, 1, 1, h, kHour, "sm 12", true, 0, 0},
      {3, 1, 1, h, -1, 1, 1, h, kHour, "em -1", true, 2, 0},
      {3, 1, 1, -1, 9, 1, 1, h, kHour, "st -1", true, 0, 0},
      {3, 1, 1, h, 9, 1, 1, 86400001, kHour, "et 86400001", true, 2, 0},
      {3, 1, 8, h, 9, 1, 1, h, kHour, "sdow 8", true, 2, 0},
      {3, 1, 1, h, 9, 1, -8, h, kHour, "edow 8", true, 2, 3},
      {3, 6, 1, h, 9, 1, 1, h, kHour, "sdim 6", true, 2, 0},
      {3, 1, 1, h, 9, -6, 1, h, kHour, "edim -6", true, 2, 2},
      {3, -5, 1, h, 9, 1, 1, h, kHour, "", true, 2, 2},
      {3, 31, 0, h, 9, 1, 1, h, kHour, "sd 31", true, 1, 0},   // April has 30 days
      {1, 30, -1, h, 9, 1, 1, h, kHour, "sd 30", true, 3, 0},  // February 29 at most
      {3, 1, 1, h, 9, -32, -1, h, kHour, "ed 32", true, 2, 4},
      {3, 1, 1, h, 9, 1, 1, h, 0, "bad savings", true, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.sMonth << "/" << c.sDay << "/" << c.sDow
                                    << " end " << c.eMonth << "/" << c.eDay << "/" << c.eDow);
    auto* z = newObject<java_util_TimeZoneImpl>(0, nullptr, c.sMonth, c.sDay, c.sDow, c.sTime,
                                                c.eMonth, c.eDay, c.eDow, c.eTime, c.savings);
    EXPECT_EQ(takeMessage(), c.message);
    // The constructor call still yields an object when the rule is refused, and that object
    // reports daylight time whenever both days are nonzero. Callers have to look at the pending
    // exception.
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->useDaylightTime(), c.daylight);
    EXPECT_EQ(z->startMode, c.startMode);
    EXPECT_EQ(z->endMode, c.endMode);
  }
}

TEST_F(TimeZones, OffsetArgumentBounds) {
  java_util_TimeZoneImpl* z = northern();
  struct Case {
    int32_t era, month, day, dayOfWeek, millis;
    const char* message;
  };
  // Weekdays run from 1 to 7 and the era is 0 or 1. Milliseconds stop at 86399999, unlike a rule
  // time, which may be 86400000. February 29 passes although 2027 is not a leap year, because the
  // day limit does not depend on the year.
  const Case cases[] = {
      {1, 1, 29, 1, 0, ""},            // February 29 in any year
      {1, 1, 30, 1, 0, "bad argument"},
      {1, 12, 1, 1, 0, "month 12"},
      {1, -1, 1, 1, 0, "month -1"},
      {2, 0, 1, 1, 0, "bad argument"},
      {0, 0, 1, 1, 0, ""},
      {1, 0, 0, 1, 0, "bad argument"},
      {1, 0, 31, 1, 0, ""},
      {1, 3, 31, 1, 0, "bad argument"},
      {1, 0, 1, 0, 0, "bad argument"},
      {1, 0, 1, 8, 0, "bad argument"},
      {1, 0, 1, 7, 86399999, ""},
      {1, 0, 1, 7, 86400000, "bad argument"},
      {1, 0, 1, 7, -1, "bad argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.era << " " << c.month << "/" << c.day << " dow "
                                    << c.dayOfWeek << " ms " << c.millis);
    const int32_t off = z->getOffset(c.era, 2027, c.month, c.day, c.dayOfWeek, c.millis);
    const std::string m = takeMessage();
    EXPECT_EQ(m, c.message);
    // The offset is compared only for accepted arguments; what comes back along with an exception
    // is left open.
    if (m.empty()) {
      EXPECT_EQ(off, -5 * kHour);  // winter, or BC
    }
  }
}

TEST_F(TimeZones, NorthernRuleChangesAtBothInstants) {
  java_util_TimeZoneImpl* z = northern();
  // 2026: Sunday 5 April and Sunday 25 October.
  struct Case {
    int32_t month, day, dayOfWeek, millis;
    bool daylight;
  };
  // The milliseconds are standard time throughout. The start is therefore tested at 2 hours, but
  // the end at 1 hour, which is 02:00 once the saved hour is added. On 31 October at 23:30 that
  // added hour leads into November, and the result must still count as after the end.
  const Case cases[] = {
      {0, 15, 5, 0, false},
      {3, 4, 7, 86399999, false},
      {3, 5, 1, 2 * kHour - 1, false},
      {3, 5, 1, 2 * kHour, true},
      {6, 4, 7, 12 * kHour, true},
      {9, 25, 1, kHour - 1, true},   // 01:59:59.999 daylight time
      {9, 25, 1, kHour, false},      // 02:00 daylight time: the end
      {9, 31, 7, 23 * kHour + 30 * 60000, false},  // the move to the next day stays past the end
      {11, 31, 5, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.month << "/" << c.day << " ms " << c.millis);
    EXPECT_EQ(z->getOffset(1, 2026, c.month, c.day, c.dayOfWeek, c.millis),
              c.daylight ? -4 * kHour : -5 * kHour);
  }
  // A southern rule: daylight time from October to March.
  auto* south = newObject<java_util_TimeZoneImpl>(10 * kHour, nullptr, 9, 1, 1, 2 * kHour, 3,
                                                  1, 1, 2 * kHour, kHour);
  EXPECT_EQ(south->getOffset(1, 2026, 0, 15, 5, 0), 11 * kHour);
  EXPECT_EQ(south->getOffset(1, 2026, 6, 15, 4, 0), 10 * kHour);
}

}  // namespace
}  // namespace rt
