/*
 * Converts between an instant in milliseconds since 1970 and calendar fields, and writes dates as
 * text. computeFields goes from time to the packed date and timeOfDay words, computeTime goes
 * back, and both ask the zone for its offset. set alters the packed words and clears timeValid, so
 * the instant is worked out when it is next needed; dayOfWeek 0 marks fields not yet normalised.
 * computeFields does not look at timeValid, so time must be current before it runs. A Date makes
 * its own calendar at its first toString, and the text functions read the fields through get.
 */
#include "runtime/util/java_util_Calendar.h"

#include <ctime>

#include "runtime/core/Array.h"
#include "runtime/core/Class.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/lang/StringBuffer.h"
#include "runtime/lang/java_lang_Integer.h"
#include "runtime/lang/java_lang_Throwable.h"
#include "runtime/util/java_util_TimeZone.h"
#include "runtime/util/UtilStatics.h"

namespace {

constexpr int64_t kDay = java_util_Calendar::kDayMillis;
// The Julian day number of 1 January 1970, which julianDayOf also yields for that date;
// subtracting it turns a Julian day into days since 1970.
constexpr int64_t kEpochJulianDay = 2440588;
constexpr int32_t kConstantDefault = 1;
constexpr int32_t kConstantNoDate = 257;
constexpr int32_t kConstantMonthNames = 258;
constexpr int32_t kConstantDayNames = 270;
constexpr int32_t kConstantNoIso = 277;

// Days of the year before each month, indexed [leap][month 0-11]: March starts after 59 days, or
// 60 in a leap year.
constexpr int32_t kDaysBefore[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};

// Rounds towards minus infinity for a positive d, where plain division rounds towards zero. One
// millisecond before 1970 must fall on day -1: (-1 + 1) / 86400000 - 1 = -1.
int64_t floorDiv(int64_t n, int64_t d) { return n >= 0 ? n / d : (n + 1) / d - 1; }
int64_t floorMod(int64_t n, int64_t d) { return n - d * floorDiv(n, d); }

// a + b, pinned to the int64 range instead of wrapping.
int64_t pinnedAdd(int64_t a, int64_t b) {
  int64_t sum;
  // The builtin returns true on overflow. A sum can overflow only when both operands have the same
  // sign, so the sign of b tells which end to pin to.
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? INT64_MAX : INT64_MIN;
}

// The static day table (normal or leap), made by the first calendar.
IntArray* daysBefore(bool leap) {
  Object*& slot = utilStatic(leap ? UtilStatic::kDaysBeforeMonthLeap : UtilStatic::kDaysBeforeMonth);
  if (!slot) {
    IntArray* t = IntArray::newArray(12);
    if (!t) return nullptr;
    for (int32_t m = 0; m < 12; ++m) IntArray::set(t, m, kDaysBefore[leap][m]);
    // Stored once filled, so a failed allocation leaves the slot null and the next call tries
    // again. julianDayOf falls back on the constant table when it gets null.
    slot = t;
  }
  return static_cast<IntArray*>(slot);
}

void raiseBadField() {
  Application::throwException(newObjectWithId<java_lang_Throwable>(
      cid::java_lang_ArrayIndexOutOfBoundsException, static_cast<String*>(nullptr)));
}

bool isCalendar(Object* o) {
  return o && Class::isSubclassOf(Class::forId(o->classId()), Class::forId(cid::java_util_Calendar));
}

}  // namespace

KM_INSTANCE_FACTORY(java_util_Calendar);
KM_INSTANCE_FACTORY(java_util_Date);

// ---- java_util_Calendar ----------------------------------------------------------------

void java_util_Calendar::init() {
  Object::init();
  daysBefore(false);
  daysBefore(true);
  // -1 means nothing is waiting; 0 would not do, since it is a real AM_PM value and a real hour.
  pendingHour = -1;
  pendingAmPm = -1;
  timeOfDay = 0;
  date = 0;
  dayOfWeek = 0;
  dateCache = nullptr;
  // computeFields needs the zone and the time, so both are set before it is called.
  zone = java_util_TimeZone::getDefault();
  time = java_util_Date::currentWallClockMillis();
  timeValid = 1;
  computeFields();
}

// Every caller gets the same object, with whatever time and zone the last user left in it. The
// wall clock is read when the calendar is made, not at each call.
java_util_Calendar* java_util_Calendar::getInstance() {
  Object*& shared = utilStatic(UtilStatic::kSharedCalendar);
  if (!shared) shared = newObject<java_util_Calendar>();
  return static_cast<java_util_Calendar*>(shared);
}

java_util_Calendar* java_util_Calendar::getInstance(java_util_TimeZone* z) {
  java_util_Calendar* c = getInstance();
  // Changes the zone of the shared calendar, so earlier holders of it see the new zone too.
  if (c) c->setTimeZone(z);
  return c;
}

java_util_Calendar::CivilDate java_util_Calendar::civilDateOf(int64_t local) {
  const int64_t days = floorDiv(local, kDay);
  int64_t year, dayOfYear;
  bool leap;
  if (local >= kGregorianCutover) {
    // Counts days from 1 January of year 1, then peels off cycles of 400, 100, 4 and 1 years. For
    // day 0 the count 719162 gives 4, 3, 17 and 1 with 0 left over: 1600 + 300 + 68 + 1 = 1969
    // full years, so the date is day 0 of 1970.
    int64_t rem = days + 719162;
    const int64_t q400 = floorDiv(rem, 146097);
    rem -= q400 * 146097;
    const int64_t q100 = rem / 36524;
    rem -= q100 * 36524;
    const int64_t q4 = rem / 1461;
    rem -= q4 * 1461;
    const int64_t q1 = rem / 365;
    rem -= q1 * 365;
    year = 400 * q400 + 100 * q100 + 4 * q4 + q1;
    // A quotient of 4 appears on the last day of a leap year that closes a 4 or 400 year cycle. 31
    // December 2000 gives q400 4 and q100 4: the year is already 2000 and must not be raised, and
    // the day is number 365 counted from 0.
    if (q100 != 4 && q1 != 4) {
      ++year;
      dayOfYear = rem;
    } else {
      dayOfYear = 365;
    }
    leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  } else {
    // In the Julian calendar each 4 years have 1461 days, and year 0 is a leap year that began
    // 719530 days before 1970. Day -141428 gives 4 * 578102 / 1461 = 1582 and day of year 276,
    // which is 4 October, the last Julian day.
    year = floorDiv(4 * (days + 719530), 1461);
    dayOfYear = days - 365 * year - floorDiv(year - 1, 4) + 719529;
    leap = year % 4 == 0;
  }
  const int64_t r = (days + 719163) % 7;
  // Treats February as if it had 30 days, so that one linear formula finds the month. 1 March of a
  // common year is day 59; with 2 added, (12 * 61 + 6) / 367 = 2, while without it the result
  // would be 1, February.
  const int64_t correction = dayOfYear < (leap ? 60 : 59) ? 0 : (leap ? 1 : 2);
  const int64_t month = (12 * (dayOfYear + correction) + 6) / 367;
  CivilDate d;
  d.year = static_cast<int32_t>(year);
  d.month = static_cast<int32_t>(month);
  d.day = static_cast<int32_t>(dayOfYear - kDaysBefore[leap][month] + 1);
  // The remainder is negative for days far enough before year 1, hence the second form: -1 becomes
  // 7, Saturday. Day 0 has remainder 4 and gives 5, Thursday.
  d.dayOfWeek = static_cast<int32_t>(r >= 0 ? r + 1 : r + 8);
  return d;
}

int32_t java_util_Calendar::dayOfWeekOfJulianDay(int64_t jd) {
  const int64_t r = (jd + 1) % 7;
  return static_cast<int32_t>(r >= 0 ? r + 1 : r + 8);
}

void java_util_Calendar::setDateFields(int64_t local) {
  const CivilDate d = civilDateOf(local);
  dayOfWeek = d.dayOfWeek;
  // The year is shifted as unsigned because it may be negative; reading it with an arithmetic date
  // >> 9 brings the sign back. 1 January 1970 packs to 1970 * 512 + 1 = 1008641.
  date = static_cast<int32_t>((static_cast<uint32_t>(d.year) << 9) |
                              (static_cast<uint32_t>(d.month & 0xF) << 5) |
                              static_cast<uint32_t>(d.day & 0x1F));
}

int64_t java_util_Calendar::julianDayOf(bool isGregorian, int32_t yearArg) {
  int64_t year = yearArg;
  int32_t month = (date >> 5) & 0xF;
  // set can leave 12 to 15 in the four month bits. Month 13 becomes February of the next year, and
  // this must come before the leap test, which depends on the final year.
  if (month > 11) {
    year += month / 12;
    month %= 12;
  }
  bool leap = year % 4 == 0;
  int64_t jd = 365 * (year - 1) + floorDiv(year - 1, 4) + 1721423;
  if (isGregorian) {
    leap = leap && (year % 100 != 0 || year % 400 == 0);
    // Swaps the Julian leap day count for the Gregorian one. For 1970 this is 4 - 19 + 2 = -13,
    // the 13 days between the two calendars.
    jd += floorDiv(year - 1, 400) - floorDiv(year - 1, 100) + 2;
  }
  IntArray* table = daysBefore(leap);
  // The day is simply added, so 31 February runs on into March.
  return jd + (table ? IntArray::get(table, month) : kDaysBefore[leap][month]) + (date & 0x1F);
}

void java_util_Calendar::computeTime() {
  const int32_t year = date >> 9;
  // A first guess from the year alone, since the calendar in force depends on the instant being
  // computed. If the result lies on the other side of the cutover, the day is computed again with
  // the other rule. 4 October 1582 is first taken as Gregorian, lands before the cutover and is
  // redone as Julian.
  bool gregorian = year >= 1582;
  int64_t jd = julianDayOf(gregorian, year);
  int64_t millis = (jd - kEpochJulianDay) * kDay;
  if (gregorian != (millis >= kGregorianCutover) && jd != INT64_C(-106749550580)) {
    gregorian = !gregorian;
    jd = julianDayOf(gregorian, year);
    millis = (jd - kEpochJulianDay) * kDay;
  }
  const int64_t tod = timeOfDay;
  // Minutes and seconds can hold up to 63 and are summed without a check, so 1:61 counts as 2:01.
  millis += ((((tod >> 22) * 60 + ((tod >> 16) & 0x3F)) * 60 + ((tod >> 10) & 0x3F)) * 1000) +
            (tod & 0x3FF);
  int32_t total = 0;
  if (nullCheck(zone)) {
    // The zone is asked about the real date of the instant, so that
    // unnormalised fields (month 13, 31 February) never reach it.
    const CivilDate d = civilDateOf(millis);
    total = zone->getOffset(1, d.year, d.month, d.day, dayOfWeekOfJulianDay(jd),
                            static_cast<int32_t>(floorMod(millis, kDay)));
  }
  // The fields are local time, so the offset is taken off to reach UTC. It is widened before the
  // negation because the lowest int32 value has no positive counterpart.
  time = pinnedAdd(millis, -int64_t{total});
}

void java_util_Calendar::computeFields() {
  if (!nullCheck(zone)) return;
  const int32_t raw = zone->getRawOffset();
  const int64_t local = pinnedAdd(time, raw);
  // The zone decides on daylight time from the date, so the fields are first filled in standard
  // time and corrected below if needed.
  setDateFields(local);
  int64_t ms = local % kDay;
  if (ms < 0) ms += kDay;
  const int32_t year = date >> 9;
  const int32_t dst = static_cast<int32_t>(
      static_cast<uint32_t>(zone->getOffset(1, year, (date >> 5) & 0xF, date & 0x1F, dayOfWeek,
                                            static_cast<int32_t>(ms))) -
      static_cast<uint32_t>(raw));
  ms += dst;
  // Daylight time can push the clock past midnight. 23:30 plus one hour is 88200000 ms, so the
  // date is set again one day on and 1800000 ms, 00:30, remains.
  if (ms >= kDay) {
    setDateFields(pinnedAdd(local, dst));
    ms -= kDay;
  }
  timeOfDay = static_cast<int32_t>((ms % 1000) | ((ms / 1000) % 60) << 10 |
                                   ((ms / 60000) % 60) << 16 | (ms / 3600000) << 22);
}

void java_util_Calendar::bringTimeUpToDate() {
  if (timeValid) return;
  computeTime();
  timeValid = 1;
}

// Apart from DAY_OF_WEEK, fields are read straight from the packed words, as set left them. DATE
// 31 set in April reads back as 31 until DAY_OF_WEEK is asked for; that call normalises the
// fields, and DATE is then 1 and MONTH 4.
int32_t java_util_Calendar::get(int32_t field) {
  switch (field) {
    case YEAR:
      return date >> 9;
    case MONTH:
      return (date >> 5) & 0xF;
    case DATE:
      return date & 0x1F;
    case DAY_OF_WEEK:
      if (dayOfWeek == 0) {
        bringTimeUpToDate();
        computeFields();
      }
      return dayOfWeek;
    case AM_PM:
      return hourOfDay() >= 12 ? 1 : 0;
    case HOUR: {
      const int32_t h = hourOfDay() % 12;
      // On the 12 hour clock both midnight and noon read as 12, never 0.
      return h == 0 ? 12 : h;
    }
    case HOUR_OF_DAY:
      return hourOfDay();
    case MINUTE:
      return (timeOfDay >> 16) & 0x3F;
    case SECOND:
      return (timeOfDay >> 10) & 0x3F;
    case MILLISECOND:
      return timeOfDay & 0x3FF;
    default:
      raiseBadField();
      return 0;
  }
}

void java_util_Calendar::set(int32_t field, int32_t value) {
  // Done before the field number is checked, so even a rejected number makes the time be computed
  // again. DAY_OF_WEEK has no case here and is rejected.
  timeValid = 0;
  dayOfWeek = 0;
  const uint32_t v = static_cast<uint32_t>(value);
  auto setBits = [](int32_t word, int shift, uint32_t mask, uint32_t bits) {
    // Bits beyond the mask are dropped so that they cannot spill into the neighbouring field:
    // minute 64 is stored as 0.
    return static_cast<int32_t>((static_cast<uint32_t>(word) & ~(mask << shift)) |
                                ((bits & mask) << shift));
  };
  switch (field) {
    case YEAR:
      date = static_cast<int32_t>((static_cast<uint32_t>(date) & 0x1FFu) | (v << 9));
      break;
    case MONTH:
      date = setBits(date, 5, 0xF, v);
      break;
    case DATE:
      date = setBits(date, 0, 0x1F, v);
      break;
    case MINUTE:
      timeOfDay = setBits(timeOfDay, 16, 0x3F, v);
      break;
    case SECOND:
      timeOfDay = setBits(timeOfDay, 10, 0x3F, v);
      break;
    case MILLISECOND:
      timeOfDay = setBits(timeOfDay, 0, 0x3FF, v);
      break;
    case HOUR_OF_DAY:
      setHourOfDay(value % 24);
      // A full hour settles the matter, so half of an HOUR and AM_PM pair set earlier must not
      // change it later.
      pendingHour = pendingAmPm = -1;
      break;
    case HOUR: {
      const int32_t h = value < 12 ? value : 12;
      // HOUR and AM_PM may be set in either order. Without an AM_PM the hour is stored as given
      // and remembered, so that a later AM_PM can correct it.
      if (pendingAmPm == -1) {
        setHourOfDay(h);
        pendingHour = h;
      } else {
        // For PM, 3 becomes 15 and 12 stays 12; for AM, 3 stays 3 and 12 becomes 0.
        setHourOfDay(pendingAmPm == 1 ? (value < 12 ? h + 12 : h) : (value < 12 ? h : 0));
        pendingHour = pendingAmPm = -1;
      }
      break;
    }
    case AM_PM:
      if (pendingHour == -1) {
        // With no HOUR waiting, timeOfDay stays as it is; AM_PM takes effect at the next HOUR.
        pendingAmPm = value;
      } else {
        if (value == 1) {
          if (pendingHour != 12) pendingHour += 12;
        } else if (pendingHour == 12) {
          pendingHour = 0;
        }
        setHourOfDay(pendingHour);
        pendingHour = pendingAmPm = -1;
      }
      break;
    default:
      raiseBadField();
      break;
  }
}

int64_t java_util_Calendar::getTimeInMillis() {
  bringTimeUpToDate();
  return time;
}

void java_util_Calendar::setTimeInMillis(int64_t ms) {
  timeValid = 1;
  dayOfWeek = 0;
  time = ms;
  computeFields();
}

void java_util_Calendar::setTime(java_util_Date* d) {
  if (!nullCheck(d)) return;
  setTimeInMillis(d->getTime());
}

java_util_Date* java_util_Calendar::getTime() {
  const int64_t ms = getTimeInMillis();
  if (dateCache) {
    // The same Date is updated and handed out each time, so one kept from an earlier call changes
    // with it.
    dateCache->setTime(ms);
    return dateCache;
  }
  dateCache = newObject<java_util_Date>(ms);
  return dateCache;
}

void java_util_Calendar::setTimeZone(java_util_TimeZone* z) {
  // The new zone is stored before the time is brought up to date, so fields still waiting are read
  // as local time in the new zone. If the time was already valid, the instant stays and the fields
  // move.
  zone = z;
  bringTimeUpToDate();
  computeFields();
}

bool java_util_Calendar::equals(Object* other) {
  if (other == this) return true;
  if (!isCalendar(other)) return false;
  auto* c = static_cast<java_util_Calendar*>(other);
  // The same instant in two different zones is not equal. Comparing may compute a waiting time on
  // either calendar.
  return getTimeInMillis() == c->getTimeInMillis() && zone && zone->equals(c->zone);
}

bool java_util_Calendar::before(Object* other) {
  return isCalendar(other) &&
         getTimeInMillis() < static_cast<java_util_Calendar*>(other)->getTimeInMillis();
}

bool java_util_Calendar::after(Object* other) {
  return isCalendar(other) &&
         getTimeInMillis() > static_cast<java_util_Calendar*>(other)->getTimeInMillis();
}

int32_t java_util_Calendar::currentZoneOffset() {
  if (dayOfWeek == 0) {
    bringTimeUpToDate();
    computeFields();
  }
  if (!nullCheck(zone)) return 0;
  // The zone is given the time of day in standard time, as in computeFields; a negative remainder,
  // from before 1970, is moved up into the day.
  int64_t ms = pinnedAdd(time, zone->getRawOffset()) % kDay;
  if (ms < 0) ms += kDay;
  return zone->getOffset(1, date >> 9, (date >> 5) & 0xF, date & 0x1F, dayOfWeek,
                         static_cast<int32_t>(ms));
}

// ---- java_util_Date --------------------------------------------------------------------

void java_util_Date::init(int64_t ms) {
  Object::init();
  calendar = nullptr;
  time = ms;
}

void java_util_Date::init() { init(currentWallClockMillis()); }

int64_t java_util_Date::currentWallClockMillis() {
  return static_cast<int64_t>(std::time(nullptr)) * 1000;
}

bool java_util_Date::equals(Object* other) {
  // Compares the exact class, so an object of a subclass is never equal.
  return other && other->classId() == cid::java_util_Date &&
         static_cast<java_util_Date*>(other)->getTime() == getTime();
}

int32_t java_util_Date::hashCode() {
  const uint64_t t = static_cast<uint64_t>(getTime());
  // Folds the two halves together, so equal dates have equal hashes. -1 gives 0.
  return static_cast<int32_t>(static_cast<uint32_t>(t) ^ static_cast<uint32_t>(t >> 32));
}

String* java_util_Date::toString() {
  // The calendar is kept for later calls and takes the default zone of the moment it is made. Not
  // using the shared one leaves that one's time alone.
  if (!calendar) calendar = newObject<java_util_Calendar>();
  if (!calendar) return nullptr;
  calendar->setTimeInMillis(time);
  return java_util_CalendarImpl::formatDate(calendar);
}

// ---- java_util_CalendarImpl ------------------------------------------------------------

namespace {

// The name table of `which` (first constant string, count), made once.
ObjectArray* names(UtilStatic which, int32_t first, int32_t count) {
  Object*& slot = utilStatic(which);
  if (!slot) {
    ObjectArray* t = ObjectArray::newArray(count);
    if (!t) return nullptr;
    for (int32_t i = 0; i < count; ++i) ObjectArray::set(t, i, StaticClass::constant(first + i));
    slot = t;
  }
  return static_cast<ObjectArray*>(slot);
}

void twoDigits(StringBuffer* b, int32_t v) {
  if (v < 10) b->append(static_cast<uint16_t>('0'));
  b->append(v);
}

void fourDigits(StringBuffer* b, int32_t v) {
  // Pads years 0 to 999 to four digits: 45 is below 1000 and 100 but not 10, so two zeros go
  // first, giving 0045. Negative years are not padded.
  if (v >= 0 && v <= 999)
    for (int32_t limit = 1000; limit > 1 && v < limit; limit /= 10)
      b->append(static_cast<uint16_t>('0'));
  b->append(v);
}

void blank(StringBuffer* b) { b->append(static_cast<uint16_t>(' ')); }

}  // namespace

String* java_util_CalendarImpl::formatDate(java_util_Calendar* c) {
  if (!c) return StaticClass::constant(kConstantNoDate);
  // Must be the first field read: it normalises the others when they were changed by set. A month
  // left at 13 would index past the twelve names.
  const int32_t dayOfWeek = c->get(java_util_Calendar::DAY_OF_WEEK);
  const int32_t month = c->get(java_util_Calendar::MONTH);
  const int32_t day = c->get(java_util_Calendar::DATE);
  const int32_t hour = c->get(java_util_Calendar::HOUR_OF_DAY);
  const int32_t minute = c->get(java_util_Calendar::MINUTE);
  const int32_t second = c->get(java_util_Calendar::SECOND);
  const int32_t year = c->get(java_util_Calendar::YEAR);
  String* yearText = java_lang_Integer::toString(year);
  String* zoneText = c->zone ? c->zone->getID() : nullptr;
  if (!zoneText) zoneText = StaticClass::constant(kConstantDefault);
  ObjectArray* monthNames = names(UtilStatic::kMonthNames, kConstantMonthNames, 12);
  ObjectArray* dayNames = names(UtilStatic::kDayNames, kConstantDayNames, 7);
  if (!yearText || !monthNames || !dayNames) return nullptr;
  const int32_t zoneLength = zoneText ? zoneText->length() : 0;
  StringBuffer* b = newObject<StringBuffer>(zoneLength + yearText->length() + 25);
  if (!b) return nullptr;
  b->append(static_cast<String*>(ObjectArray::get(dayNames, dayOfWeek - 1)));
  blank(b);
  b->append(static_cast<String*>(ObjectArray::get(monthNames, month)));
  blank(b);
  twoDigits(b, day);
  blank(b);
  twoDigits(b, hour);
  b->append(static_cast<uint16_t>(':'));
  twoDigits(b, minute);
  b->append(static_cast<uint16_t>(':'));
  twoDigits(b, second);
  blank(b);
  // Without zone text its blank is left out too, so that a single blank precedes the year.
  if (zoneLength > 0) {
    b->append(zoneText);
    blank(b);
  }
  fourDigits(b, year);
  return b->toString();
}

String* java_util_CalendarImpl::formatIso(java_util_Calendar* c) {
  if (!c) return StaticClass::constant(kConstantNoIso);
  const int32_t year = c->get(java_util_Calendar::YEAR);
  String* yearText = java_lang_Integer::toString(year);
  if (!yearText) return nullptr;
  StringBuffer* b = newObject<StringBuffer>(yearText->length() + 25);
  if (!b) return nullptr;
  fourDigits(b, year);
  blank(b);
  twoDigits(b, c->get(java_util_Calendar::MONTH) + 1);
  for (int32_t field : {java_util_Calendar::DATE, java_util_Calendar::HOUR_OF_DAY,
                        java_util_Calendar::MINUTE, java_util_Calendar::SECOND}) {
    blank(b);
    twoDigits(b, c->get(field));
  }
  blank(b);
  // The raw offset in whole minutes, without daylight time. The sign is written first and the
  // digits come from the absolute value: -12600000 ms is -210 minutes and gives -0330.
  const int32_t minutes = (c->zone ? c->zone->getRawOffset() : 0) / 60000;
  b->append(static_cast<uint16_t>(minutes < 0 ? '-' : '+'));
  const int32_t m = minutes < 0 ? -minutes : minutes;
  twoDigits(b, m / 60);
  twoDigits(b, m % 60);
  return b->toString();
}
