// java_util_TimeZone and java_util_TimeZoneImpl: a raw offset from UTC and an
// optional daylight-saving rule (a start and an end rule within the year).
// The default zone has no identifier, offset 0 and no daylight time; the
// zone table holds two fixed zones of offset 0 (identifiers: constant
// strings 235 and 246).
//
// A rule is given as (month, day, dayOfWeek, time) and decoded into a mode:
// 1 day of month, 2 the d-th (negative: from the end) dayOfWeek of the
// month, 3 the first dayOfWeek on or after day, 4 the last on or before it.
//
//   java_util_TimeZone* utc = java_util_TimeZone::getDefault();
//   int32_t off = zone->getOffset(1, 2026, 6, 21, 1, 0);   // ms to add to UTC
#pragma once

#include <cstdint>

#include "runtime/core/Object.h"

class ByteArray;
class ObjectArray;
class String;

class java_util_TimeZone : public Object {
  KM_CLASS(java_util_TimeZone, cid::java_util_TimeZone, Object)
 public:
  void init() { Object::init(); }

  virtual int32_t getOffset(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
  virtual int32_t getRawOffset() { return 0; }
  virtual bool useDaylightTime() { return false; }
  virtual String* getID() { return nullptr; }

  // The default zone, made on the first call.
  static java_util_TimeZone* getDefault();
  // The identifiers of the zone table, one cached array.
  static ObjectArray* getAvailableIDs();
};

class java_util_TimeZoneImpl : public java_util_TimeZone {
  KM_CLASS(java_util_TimeZoneImpl, cid::java_util_TimeZoneImpl, java_util_TimeZone)
  KM_REFS(java_util_TimeZoneImpl, ID, monthLength)
 public:
  static constexpr int32_t kDayMillis = 86400000;

  String* ID;
  int32_t startMonth, startDay, startDayOfWeek, startTime;
  int32_t endMonth, endDay, endDayOfWeek, endTime;
  int32_t startYear;  // 0
  int32_t rawOffset;
  uint8_t useDaylight;
  ByteArray* monthLength;  // the shared table, February 29
  int32_t startMode, endMode;
  int32_t dstSavings;

  void init();
  void init(int32_t raw, String* id);  // one hour of daylight saving
  // Every bad rule value raises java_lang_IllegalArgumentException with a
  // message naming it.
  void init(int32_t raw, String* id, int32_t startMonth, int32_t startDay,
            int32_t startDayOfWeek, int32_t startTime, int32_t endMonth, int32_t endDay,
            int32_t endDayOfWeek, int32_t endTime, int32_t dstSavings);

  // era 0 BC, 1 AD; month 0-11; dayOfWeek 1 Sunday .. 7; millis of the
  // local standard day. Bad arguments raise IllegalArgumentException.
  int32_t getOffset(int32_t era, int32_t year, int32_t month, int32_t day, int32_t dayOfWeek,
                    int32_t millis) override;
  int32_t getRawOffset() override { return rawOffset; }
  bool useDaylightTime() override { return useDaylight != 0; }
  String* getID() override { return ID; }

  ObjectArray* listIDs();

 private:
  struct Rule {
    int32_t* month;
    int32_t* day;
    int32_t* dayOfWeek;
    int32_t* time;
    int32_t* mode;
    int32_t firstMessage;  // constant string of the month message; the next four follow
  };
  Rule startRule() {
    return {&startMonth, &startDay, &startDayOfWeek, &startTime, &startMode, 236};
  }
  Rule endRule() { return {&endMonth, &endDay, &endDayOfWeek, &endTime, &endMode, 241}; }
  void decode(const Rule& r);
  int32_t lengthOfMonth(int32_t month);
  static int32_t compare(int32_t month, int32_t monthDays, int32_t day, int32_t dayOfWeek,
                         int32_t millis, int32_t mode, int32_t ruleMonth, int32_t ruleDayOfWeek,
                         int32_t ruleDay, int32_t ruleTime);
};

// "<constant><number>" as a new String (a StringBuffer of capacity 16).
String* constantWithNumber(int32_t constant, int32_t number);
