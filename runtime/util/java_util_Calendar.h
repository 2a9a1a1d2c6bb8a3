// java_util_Calendar, java_util_Date and the date texts of
// java_util_CalendarImpl.
//
// The calendar keeps its fields packed in two words: timeOfDay (bits 0-9
// millisecond, 10-15 second, 16-21 minute, 22-26 hour of day) and date
// (bits 0-4 day, 5-8 month 0-11, 9-31 the signed year). Dates before
// 15 October 1582 are Julian, later ones Gregorian. getInstance hands out
// one shared calendar; a Date holds its own instant.
//
//   java_util_Calendar* c = java_util_Calendar::getInstance();
//   c->setTimeInMillis(0);
//   int32_t year = c->get(java_util_Calendar::YEAR);   // 1970 with a zero-offset zone
//   c->set(java_util_Calendar::MONTH, 5);              // fields changed: time computed on demand
#pragma once

#include <cstdint>

#include "runtime/core/Object.h"

class String;
class java_util_Date;
class java_util_TimeZone;

class java_util_Calendar : public Object {
  KM_CLASS(java_util_Calendar, cid::java_util_Calendar, Object)
  KM_REFS(java_util_Calendar, zone, dateCache)
 public:
  // Field numbers of get and set.
  static constexpr int32_t YEAR = 1, MONTH = 2, DATE = 5, DAY_OF_WEEK = 7, AM_PM = 9, HOUR = 10,
                           HOUR_OF_DAY = 11, MINUTE = 12, SECOND = 13, MILLISECOND = 14;
  static constexpr int64_t kDayMillis = 86400000;
  static constexpr int64_t kGregorianCutover = INT64_C(-12219292800000);

  int32_t timeOfDay;
  int32_t date;
  int32_t dayOfWeek;  // 1 Sunday .. 7; 0: not computed since the last change
  int64_t time;       // ms since 1970-01-01 00:00 UTC
  uint8_t timeValid;
  java_util_TimeZone* zone;
  java_util_Date* dateCache;
  int32_t pendingHour;  // an HOUR waiting for its AM_PM, -1 when none
  int32_t pendingAmPm;  // an AM_PM waiting for its HOUR, -1 when none

  // The default zone, the wall clock.
  void init();

  static java_util_Calendar* getInstance();
  static java_util_Calendar* getInstance(java_util_TimeZone* zone);

  // A field number outside the list raises
  // java_lang_ArrayIndexOutOfBoundsException without a message.
  int32_t get(int32_t field);
  void set(int32_t field, int32_t value);  // stored unnormalised

  int64_t getTimeInMillis();
  void setTimeInMillis(int64_t ms);
  void setTime(java_util_Date* d);
  java_util_Date* getTime();
  java_util_TimeZone* getTimeZone() { return zone; }
  void setTimeZone(java_util_TimeZone* z);

  bool equals(Object* other) override;
  bool before(Object* other);
  bool after(Object* other);

  // The zone's whole offset (raw and daylight) at this calendar's time.
  int32_t currentZoneOffset();

  void computeFields();
  void computeTime();

  // Slots 6 and 7: the date word and dayOfWeek from a local time; the Julian
  // day number of the date word's month and day in `year`.
  virtual void setDateFields(int64_t local);
  virtual int64_t julianDayOf(bool isGregorian, int32_t year);

  // The calendar date of a local time.
  struct CivilDate {
    int32_t year, month, day, dayOfWeek;
  };
  static CivilDate civilDateOf(int64_t local);
  static int32_t dayOfWeekOfJulianDay(int64_t jd);

 private:
  void bringTimeUpToDate();
  int32_t hourOfDay() const { return timeOfDay >> 22; }
  void setHourOfDay(int32_t hour) {
    timeOfDay = static_cast<int32_t>((static_cast<uint32_t>(timeOfDay) & 0x3FFFFFu) |
                                     (static_cast<uint32_t>(hour & 0x1F) << 22));
  }
};

class java_util_Date : public Object {
  KM_CLASS(java_util_Date, cid::java_util_Date, Object)
  KM_REFS(java_util_Date, calendar)
 public:
  java_util_Calendar* calendar;  // its own, made for the date text
  int64_t time;                  // ms since 1970-01-01 00:00 UTC

  void init(int64_t ms);
  void init();  // the wall clock

  int64_t getTime() { return time; }
  void setTime(int64_t ms) { time = ms; }

  bool equals(Object* other) override;
  int32_t hashCode() override;
  String* toString() override;  // java_util_CalendarImpl::formatDate

  // Calendar time: whole seconds of the system clock since 1970, times 1000.
  static int64_t currentWallClockMillis();
};

// The date texts (constant strings name the months, 258-269, and the days,
// 270-276).
class java_util_CalendarImpl {
 public:
  // "Thu Jan 01 00:00:00 <zone> 1970"; null gives constant string 257.
  static String* formatDate(java_util_Calendar* c);
  // "1970 01 01 00 00 00 +0000"; null gives constant string 277.
  static String* formatIso(java_util_Calendar* c);
};
