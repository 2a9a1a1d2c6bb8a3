// The static reference fields of the java.util classes that are made on
// first use (the default zone, the zone and month tables, the shared
// calendar and its day tables, the date-text name tables). They live in
// slots that are collector roots of the running runtime.
// Application::close clears them, so that a runtime started after it in the
// same process begins with them all null.
//
//   Object*& zone = utilStatic(UtilStatic::kDefaultZone);
//   if (!zone) zone = newObject<java_util_TimeZoneImpl>();
#pragma once

class Object;

enum class UtilStatic {
  kDefaultZone,
  kZoneIds,
  kMonthLengths,
  kZoneTable,
  kSharedCalendar,
  kDaysBeforeMonth,
  kDaysBeforeMonthLeap,
  kMonthNames,
  kDayNames,
  kCount
};

Object*& utilStatic(UtilStatic which);
// Clears every slot and takes them off the collector's roots.
void resetUtilStatics();
