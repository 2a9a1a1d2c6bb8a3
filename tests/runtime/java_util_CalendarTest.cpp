// java_util_Calendar: fields of known instants on both sides of the 1582
// change-over and back, unnormalised fields, HOUR and AM_PM, bad field
// numbers, the shared instance and the date texts.
#include "runtime/util/java_util_Calendar.h"

#include <string>

#include "tests/support/runtime/RuntimeTestSupport.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/util/java_util_TimeZone.h"
#include "runtime/util/UtilStatics.h"

namespace rt {
namespace {

using C = java_util_Calendar;

// A null String becomes "<null>", so a text that was not produced fails the comparison instead of
// being dereferenced.
std::string text(String* s) { return s ? String::toNativeString(s) : "<null>"; }

class Calendars : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    resetUtilStatics();
    ObjectArray* constants = installConstantStrings(
        app, {{1, ""}, {235, "GMT"}, {246, "UTC"}, {257, "no calendar"}, {277, "no iso"}});
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // The names fill consecutive slots: months 258 to 269 from January, weekdays 270 to 276 from
    // Sunday. Months count from 0 and weekdays from 1, so Thursday (5) is read from slot 274.
    for (int i = 0; i < 12; ++i) ObjectArray::set(constants, 258 + i, String::fromCString(months[i]));
    for (int i = 0; i < 7; ++i) ObjectArray::set(constants, 270 + i, String::fromCString(days[i]));
  }
  void TearDown() override {
    // A test that provokes an exception has to clear it itself; one left pending at the end fails
    // here.
    EXPECT_EQ(Application::getPendingException(), nullptr);
    resetUtilStatics();
    RuntimeTest::TearDown();
  }
  // Makes a separate calendar rather than taking the shared one. It runs in the default zone,
  // whose offset is 0, which is why the expected fields below are plain UTC.
  static C* at(int64_t ms) {
    C* c = newObject<C>();
    c->setTimeInMillis(ms);
    return c;
  }
};

// Months run from 0 and weekdays from 1 (Sunday) to 7 (Saturday). The hour is that of the 24-hour
// clock.
struct Instant {
  int64_t ms;
  int32_t year, month, day, dayOfWeek, hour, minute, second, milli;
};

// Both directions of the conversion use these rows. The -1 row needs division that rounds down:
// rounding towards zero would leave it on 1 January 1970 with a negative time of day. At the
// change-over one millisecond moves the date from 15 back to 4 October, while the weekday only
// steps from Friday to Thursday.
const Instant kInstants[] = {
    {0, 1970, 0, 1, 5, 0, 0, 0, 0},
    {-1, 1969, 11, 31, 4, 23, 59, 59, 999},
    {INT64_C(-12219292800000), 1582, 9, 15, 6, 0, 0, 0, 0},   // the first Gregorian day
    {INT64_C(-12219292800001), 1582, 9, 4, 5, 23, 59, 59, 999},  // the last Julian day
    {INT64_C(-14825894400000), 1500, 1, 29, 7, 0, 0, 0, 0},   // a Julian leap day
    {INT64_C(978220800000), 2000, 11, 31, 1, 0, 0, 0, 0},     // day 366 of a leap year
    {INT64_C(951831005007), 2000, 1, 29, 3, 13, 30, 5, 7},
    {INT64_C(-2203891200000), 1900, 2, 1, 5, 0, 0, 0, 0},     // 1900 is no leap year
    {INT64_C(-11670955200000), 1600, 1, 29, 3, 12, 0, 0, 0},  // 1600 is one
    {INT64_C(1797872655999), 2026, 11, 21, 2, 17, 4, 15, 999},
};

TEST_F(Calendars, FieldsOfKnownInstants) {
  for (const Instant& i : kInstants) {
    SCOPED_TRACE(i.ms);
    C* c = at(i.ms);
    EXPECT_EQ(c->get(C::YEAR), i.year);
    EXPECT_EQ(c->get(C::MONTH), i.month);
    EXPECT_EQ(c->get(C::DATE), i.day);
    EXPECT_EQ(c->get(C::DAY_OF_WEEK), i.dayOfWeek);
    EXPECT_EQ(c->get(C::HOUR_OF_DAY), i.hour);
    EXPECT_EQ(c->get(C::MINUTE), i.minute);
    EXPECT_EQ(c->get(C::SECOND), i.second);
    EXPECT_EQ(c->get(C::MILLISECOND), i.milli);
  }
}

TEST_F(Calendars, TimeFromFields) {
  for (const Instant& i : kInstants) {
    SCOPED_TRACE(i.ms);
    // The start is 1970-01-02 10:17:36.789, so the day and every part of the time differ from
    // those at instant 0. A set that had no effect would show in the result.
    C* c = at(123456789);
    const std::pair<int32_t, int32_t> fields[] = {
        {C::YEAR, i.year},         {C::MONTH, i.month},   {C::DATE, i.day},
        {C::HOUR_OF_DAY, i.hour},  {C::MINUTE, i.minute}, {C::SECOND, i.second},
        {C::MILLISECOND, i.milli}};
    for (auto [f, v] : fields) c->set(f, v);
    EXPECT_EQ(c->getTimeInMillis(), i.ms);
    // The weekday is not among the fields set, so it has to be derived from the new date.
    EXPECT_EQ(c->get(C::DAY_OF_WEEK), i.dayOfWeek);
  }
  // Month 13 stays in the field and counts as February of the next year.
  C* c = at(0);
  c->set(C::MONTH, 13);
  EXPECT_EQ(c->get(C::MONTH), 13);
  c->set(C::DATE, 3);
  // This is 398 days: 365 for 1970, 31 for January and 2 to reach the third of February.
  EXPECT_EQ(c->getTimeInMillis(), INT64_C(34387200000));  // 1971-02-03
  // Storing the same instant again makes the fields come from the time instead of from what was
  // set, which turns month 13 into month 1 of 1971.
  c->setTimeInMillis(c->getTimeInMillis());
  EXPECT_EQ(c->get(C::YEAR), 1971);
  EXPECT_EQ(c->get(C::MONTH), 1);
  // The extremes pin instead of wrapping.
  auto* east = newObject<java_util_TimeZoneImpl>(3600000, nullptr);
  // This instant reads 07:12:55 in UTC. Adding the zone's hour would overflow, so the local time
  // stops at INT64_MAX, still in hour 7, where an unlimited sum would give 8. The stored instant
  // must not be pinned along with it.
  C* far = at(INT64_MAX - 10);
  far->setTimeZone(east);
  EXPECT_EQ(far->get(C::HOUR_OF_DAY), 7);  // INT64_MAX as local time
  EXPECT_EQ(far->getTimeInMillis(), INT64_MAX - 10);
}

TEST_F(Calendars, HourAndAmPm) {
  struct Hour {
    int32_t hourOfDay, hour, amPm;
  };
  // The 12-hour clock has no 0 here: midnight and noon both read as HOUR 12, and only AM_PM tells
  // them apart.
  for (Hour h : {Hour{0, 12, 0}, Hour{1, 1, 0}, Hour{11, 11, 0}, Hour{12, 12, 1}, Hour{13, 1, 1},
                 Hour{23, 11, 1}}) {
    C* c = at(0);
    c->set(C::HOUR_OF_DAY, h.hourOfDay);
    c->set(C::MINUTE, 30);
    EXPECT_EQ(c->get(C::HOUR), h.hour) << h.hourOfDay;
    EXPECT_EQ(c->get(C::AM_PM), h.amPm) << h.hourOfDay;
  }
  struct Sets {
    int32_t first, firstValue, second, secondValue;
    int32_t hourOfDay;
  };
  // HOUR and AM_PM must combine the same way in either order. An HOUR of 12 counts as 0 within its
  // half of the day, so it gives 12 with PM and 0 with AM. The last two rows go beyond the range:
  // HOUR 20 followed by PM reads as 12, and HOUR_OF_DAY 27 reads as 3, which is 27 less 24,
  // although PM is set after it.
  const Sets sets[] = {
      {C::HOUR, 5, C::AM_PM, 1, 17},  {C::HOUR, 5, C::AM_PM, 0, 5},
      {C::HOUR, 12, C::AM_PM, 1, 12}, {C::HOUR, 12, C::AM_PM, 0, 0},
      {C::AM_PM, 1, C::HOUR, 12, 12}, {C::AM_PM, 0, C::HOUR, 12, 0},
      {C::AM_PM, 1, C::HOUR, 3, 15},  {C::AM_PM, 0, C::HOUR, 3, 3},
      {C::HOUR, 20, C::AM_PM, 1, 12}, {C::HOUR_OF_DAY, 27, C::AM_PM, 1, 3},
  };
  for (const Sets& s : sets) {
    SCOPED_TRACE(testing::Message() << s.first << "=" << s.firstValue << " then " << s.second
                                    << "=" << s.secondValue);
    C* c = at(0);
    c->set(s.first, s.firstValue);
    c->set(s.second, s.secondValue);
    EXPECT_EQ(c->get(C::HOUR_OF_DAY), s.hourOfDay);
  }
}

TEST_F(Calendars, BadFieldNumbersRaise) {
  C* c = at(0);
  for (int32_t field : {0, 3, 4, 6, 8, 15, -1}) {
    SCOPED_TRACE(field);
    c->get(field);
    Object* e = Application::getPendingException();
    // Clearing after each call matters: an exception left over from get would satisfy the check on
    // set by itself.
    Application::setPendingException(nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->classId(), cid::java_lang_ArrayIndexOutOfBoundsException);
    c->set(field, 1);
    e = Application::getPendingException();
    Application::setPendingException(nullptr);
    ASSERT_NE(e, nullptr);
    // The time is not marked valid after a set that raised, so an exception does not mean that the
    // time is current.
    EXPECT_EQ(c->timeValid, 0);
  }
}

TEST_F(Calendars, SharedInstanceAndComparisons) {
  C* shared = C::getInstance();
  ASSERT_NE(shared, nullptr);
  // A collection between the two calls must not make the second one build a new calendar.
  om->gc(1);
  EXPECT_EQ(C::getInstance(), shared);
  auto* zone = newObject<java_util_TimeZoneImpl>(2 * 3600000, nullptr);
  shared->setTimeInMillis(0);
  // Passing a zone changes the shared calendar instead of making another, so everyone holding it
  // sees the new zone: instant 0 now reads as hour 2.
  EXPECT_EQ(C::getInstance(zone), shared);
  EXPECT_EQ(shared->get(C::HOUR_OF_DAY), 2);
  EXPECT_EQ(shared->currentZoneOffset(), 2 * 3600000);
  C* a = at(1000);
  C* b = at(2000);
  EXPECT_TRUE(a->before(b));
  EXPECT_FALSE(a->after(b));
  // The Date is later than a, yet the answer is false, because only another calendar is compared
  // by time.
  EXPECT_FALSE(a->before(newObject<java_util_Date>(int64_t{5000})));
  EXPECT_FALSE(a->equals(b));
  EXPECT_TRUE(a->equals(at(1000)));
  java_util_Date* d = a->getTime();
  EXPECT_EQ(d->getTime(), 1000);
  a->setTimeInMillis(7000);
  // The calendar hands out one Date and updates it, so d, taken at 1000, reads 7000 now. A caller
  // that needs a fixed instant has to copy the value.
  EXPECT_EQ(a->getTime(), d);
  EXPECT_EQ(d->getTime(), 7000);
}

TEST_F(Calendars, DateTexts) {
  C* c = at(0);
  EXPECT_EQ(text(java_util_CalendarImpl::formatDate(c)), "Thu Jan 01 00:00:00 1970");
  EXPECT_EQ(text(java_util_CalendarImpl::formatIso(c)), "1970 01 01 00 00 00 +0000");
  // The offset of minus five and a half hours checks that the sign applies to hours and minutes
  // together: the text must be -0530.
  auto* zone = newObject<java_util_TimeZoneImpl>(-(5 * 3600000 + 30 * 60000),
                                                 String::fromCString("XST"));
  c->setTimeZone(zone);
  c->setTimeInMillis(0);
  c->set(C::YEAR, 7);  // the texts read the fields as they stand
  EXPECT_EQ(text(java_util_CalendarImpl::formatIso(c)), "0007 12 31 18 30 00 -0530");
  // DAY_OF_WEEK brings the time up to date: Julian 31 December 7 was a Saturday.
  EXPECT_EQ(text(java_util_CalendarImpl::formatDate(c)), "Sat Dec 31 18:30:00 XST 0007");
  c->setTimeInMillis(INT64_C(1797872655999));
  // 17:04:15 UTC less 5:30 is 11:34:15 on the same day.
  EXPECT_EQ(text(java_util_CalendarImpl::formatDate(c)), "Mon Dec 21 11:34:15 XST 2026");
  // A null calendar yields a fixed text, a different one for each format, and raises nothing.
  EXPECT_EQ(text(java_util_CalendarImpl::formatDate(nullptr)), "no calendar");
  EXPECT_EQ(text(java_util_CalendarImpl::formatIso(nullptr)), "no iso");
}

}  // namespace
}  // namespace rt
