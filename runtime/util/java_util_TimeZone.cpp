/*
 * Computes the offset from UTC for a local date and time, with an optional daylight-saving period
 * bounded by two yearly rules. The full constructor stores the raw rule values, and decode checks
 * them and rewrites them in place into a mode with positive numbers. getOffset then uses compare
 * to place the given instant before, at or after each rule. The month lengths, the zone table, the
 * default zone and the identifier list live in shared static slots that are filled on first use.
 * Errors are left as pending exceptions, so the code checks for them and returns explicitly.
 */
#include "runtime/util/java_util_TimeZone.h"

#include "runtime/core/Array.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/lang/StringBuffer.h"
#include "runtime/util/UtilMonitor.h"
#include "runtime/util/UtilStatics.h"

namespace {

constexpr int32_t kConstantDefault = 1;
constexpr int32_t kConstantBadSavings = 233;
constexpr int32_t kConstantBadMonth = 234;
constexpr int32_t kConstantZone0 = 235;
constexpr int32_t kConstantZone1 = 246;
constexpr int32_t kDefaultSavings = 3600000;

void raise(String* message) { throwNew(cid::java_lang_IllegalArgumentException, message); }
bool raiseWith(int32_t constant, int32_t number) {
  raise(constantWithNumber(constant, number));
  return false;
}

// The month-length table and the zone table, made by the first constructor.
void makeTables() {
  Object*& lengths = utilStatic(UtilStatic::kMonthLengths);
  if (lengths) return;
  ByteArray* table = ByteArray::newArray(12);
  if (!table) return;
  const int8_t days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int32_t m = 0; m < 12; ++m) ByteArray::set(table, m, days[m]);
  // This must be stored before the zones are made: their constructor calls makeTables again, and
  // the filled slot is what stops that nested call at once.
  lengths = table;
  ObjectArray* zones = ObjectArray::newArray(2);
  if (!zones) return;
  utilStatic(UtilStatic::kZoneTable) = zones;
  ObjectArray::set(zones, 0,
                   newObject<java_util_TimeZoneImpl>(0, StaticClass::constant(kConstantZone0)));
  ObjectArray::set(zones, 1,
                   newObject<java_util_TimeZoneImpl>(0, StaticClass::constant(kConstantZone1)));
}

}  // namespace

KM_INSTANCE_FACTORY(java_util_TimeZoneImpl);

String* constantWithNumber(int32_t constant, int32_t number) {
  StringBuffer* b = newObject<StringBuffer>(16);
  if (!b) return nullptr;
  return b->append(StaticClass::constant(constant))->append(number)->toString();
}

// ---- java_util_TimeZone ----------------------------------------------------------------

java_util_TimeZone* java_util_TimeZone::getDefault() {
  // This is a reference to the static slot, so the assignment below publishes the zone for later
  // calls.
  Object*& zone = utilStatic(UtilStatic::kDefaultZone);
  if (!zone) zone = newObject<java_util_TimeZoneImpl>();
  return static_cast<java_util_TimeZone*>(zone);
}

ObjectArray* java_util_TimeZone::getAvailableIDs() {
  // Making the default zone also runs makeTables, so the zone table that listIDs reads has been
  // set up by then.
  auto* zone = static_cast<java_util_TimeZoneImpl*>(getDefault());
  return zone ? zone->listIDs() : nullptr;
}

// ---- java_util_TimeZoneImpl ------------------------------------------------------------

void java_util_TimeZoneImpl::init() {
  java_util_TimeZone::init();
  makeTables();
  useDaylight = 0;
  monthLength = static_cast<ByteArray*>(utilStatic(UtilStatic::kMonthLengths));
}

void java_util_TimeZoneImpl::init(int32_t raw, String* id) {
  init();
  rawOffset = raw;
  ID = id;
  dstSavings = kDefaultSavings;
}

void java_util_TimeZoneImpl::init(int32_t raw, String* id, int32_t sMonth, int32_t sDay,
                                  int32_t sDayOfWeek, int32_t sTime, int32_t eMonth, int32_t eDay,
                                  int32_t eDayOfWeek, int32_t eTime, int32_t savings) {
  init();
  rawOffset = raw;
  ID = id;
  startMonth = sMonth;
  startDay = sDay;
  startDayOfWeek = sDayOfWeek;
  startTime = sTime;
  endMonth = eMonth;
  endDay = eDay;
  endDayOfWeek = eDayOfWeek;
  endTime = eTime;
  dstSavings = savings;
  // All rule fields must be set before this, because each decode call derives useDaylight from
  // both the start day and the end day.
  decode(startRule());
  // A pending exception does not unwind the constructor; without this return the end rule would be
  // decoded after a failed start rule.
  if (Application::getPendingException()) return;
  decode(endRule());
  if (Application::getPendingException()) return;
  if (dstSavings <= 0) raise(StaticClass::constant(kConstantBadSavings));
}

int32_t java_util_TimeZoneImpl::lengthOfMonth(int32_t month) {
  return ByteArray::getByte(monthLength, month);
}

void java_util_TimeZoneImpl::decode(const Rule& r) {
  useDaylight = startDay != 0 && endDay != 0;
  // Day 0 means that there is no such rule: daylight time is already off, and the other values of
  // the rule go unchecked.
  if (*r.day == 0) return;
  if (*r.month < 0 || *r.month > 11) {
    raiseWith(r.firstMessage, *r.month);
    return;
  }
  // The full day length is allowed here, although getOffset takes only smaller millis. Such a rule
  // is still ahead during its whole day and has passed on the next one.
  if (*r.time < 0 || *r.time > kDayMillis) {
    raiseWith(r.firstMessage + 1, *r.time);
    return;
  }
  // The signs choose the mode. With day 8, dayOfWeek 1 would ask for an eighth Sunday and fail the
  // range check below, while -1 means the first Sunday on or after the 8th. Day -25 with dayOfWeek
  // -1 means the last Sunday on or before the 25th.
  if (*r.dayOfWeek == 0) {
    *r.mode = 1;
  } else if (*r.dayOfWeek > 0) {
    *r.mode = 2;
  } else {
    *r.dayOfWeek = -*r.dayOfWeek;
    if (*r.day > 0) {
      *r.mode = 3;
    } else {
      *r.day = -*r.day;
      *r.mode = 4;
    }
  }
  if (*r.mode != 1 && *r.dayOfWeek > 7) {
    raiseWith(r.firstMessage + 2, *r.dayOfWeek);
    return;
  }
  if (*r.mode == 2) {
    if (*r.day < -5 || *r.day > 5) raiseWith(r.firstMessage + 3, *r.day);
  } else if (*r.day > lengthOfMonth(*r.month)) {
    raiseWith(r.firstMessage + 4, *r.day);
  }
}

int32_t java_util_TimeZoneImpl::getOffset(int32_t era, int32_t year, int32_t month, int32_t day,
                                          int32_t dayOfWeek, int32_t millis) {
  // The month is checked apart from the other arguments because it indexes the length table next.
  if (month < 0 || month > 11) {
    raiseWith(kConstantBadMonth, month);
    return 0;
  }
  const int32_t monthDays = lengthOfMonth(month);
  if ((era != 0 && era != 1) || day < 1 || day > monthDays || dayOfWeek < 1 || dayOfWeek > 7 ||
      millis < 0 || millis >= kDayMillis || monthDays < 28 || monthDays > 31) {
    raise(StaticClass::constant(kConstantDefault));
    return 0;
  }
  const int32_t result = rawOffset;
  if (!useDaylight || year < startYear || era != 1) return result;
  // An end month before the start month means that daylight time runs across the new year.
  const bool southern = endMonth < startMonth;
  const int32_t startCompare = compare(month, monthDays, day, dayOfWeek, millis, startMode,
                                       startMonth, startDayOfWeek, startDay, startTime);
  int32_t endCompare = 0;
  // The end rule is consulted only when the start rule leaves the answer open: after the start in
  // the northern case, before it in the southern one. Otherwise endCompare stays 0 and does not
  // affect the result.
  if (southern != (startCompare >= 0)) {
    // The end rule is given in daylight time: move the instant into it.
    int64_t local = int64_t{millis} + dstSavings;
    // With one hour of savings, 23:30 becomes 00:30 of the next day, and weekday 7 wraps to 1.
    // Leaving December gives month 12, which compare places after any rule month.
    while (local >= kDayMillis) {
      local -= kDayMillis;
      dayOfWeek = dayOfWeek % 7 + 1;
      if (++day > monthDays) {
        day = 1;
        ++month;
      }
    }
    endCompare = compare(month, monthDays, day, dayOfWeek, static_cast<int32_t>(local), endMode,
                         endMonth, endDayOfWeek, endDay, endTime);
  }
  // An exact match compares as 0, so daylight time includes its start instant and excludes its end
  // instant.
  const bool daylight = southern ? (startCompare >= 0 || endCompare < 0)
                                 : (startCompare >= 0 && endCompare < 0);
  return daylight ? static_cast<int32_t>(static_cast<uint32_t>(result) +
                                         static_cast<uint32_t>(dstSavings))
                  : result;
}

int32_t java_util_TimeZoneImpl::compare(int32_t month, int32_t monthDays, int32_t day,
                                        int32_t dayOfWeek, int32_t millis, int32_t mode,
                                        int32_t ruleMonth, int32_t w, int32_t d,
                                        int32_t ruleTime) {
  // Different months settle the order at once. The weekday formulas below work only within the
  // rule's month, since they count from the given day and its weekday.
  if (month < ruleMonth) return -1;
  if (month > ruleMonth) return 1;
  int32_t r = 0;
  switch (mode) {
    case 1:
      r = d;
      break;
    case 2:
      // If the 10th is a Wednesday (4) in a month of 31 days, the second Sunday is 14 - 6 + 13 % 7
      // = 14 and the last is -7 + 31 + 7 - 31 % 7 = 28. A fifth Sunday would give 35, so every day
      // of that month counts as before the rule.
      r = d > 0 ? 7 * d - 6 + (day + w - dayOfWeek + 6) % 7
                : 7 * d + monthDays + 7 - (monthDays + dayOfWeek - day - w + 7) % 7;
      break;
    case 3:
      // Adding 49, a multiple of 7, keeps the dividend positive without changing the remainder.
      // With the 10th a Wednesday, the first Sunday on or after the 8th is 8 + 48 % 7 = 14.
      r = d + (day + w - dayOfWeek - d + 49) % 7;
      break;
    case 4:
      r = d - (dayOfWeek + d - day - w + 49) % 7;
      break;
    default:
      break;
  }
  if (day != r) return day < r ? -1 : 1;
  if (millis != ruleTime) return millis < ruleTime ? -1 : 1;
  return 0;
}

ObjectArray* java_util_TimeZoneImpl::listIDs() {
  KM_UTIL_SYNCHRONIZED(this);
  Object*& ids = utilStatic(UtilStatic::kZoneIds);
  if (ids) return static_cast<ObjectArray*>(ids);
  auto* zones = static_cast<ObjectArray*>(utilStatic(UtilStatic::kZoneTable));
  if (!nullCheck(zones)) return nullptr;
  ObjectArray* list = ObjectArray::newArray(zones->length);
  if (!list) return nullptr;
  for (int32_t i = 0; i < zones->length; ++i) {
    auto* z = static_cast<java_util_TimeZone*>(ObjectArray::get(zones, i));
    ObjectArray::set(list, i, z ? z->getID() : nullptr);
  }
  // The list is cached only once it is filled. Later callers get this same array, so a change one
  // of them makes is seen by the others.
  ids = list;
  return list;
}
