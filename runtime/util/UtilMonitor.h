// The synchronized operations of the java.util classes hold the object's
// monitor for the whole operation through this one guard (entered on
// construction, left on every way out).
//
//   Object* java_util_Vector::elementAt(int32_t index) {
//     KM_UTIL_SYNCHRONIZED(this);
//     ...
//   }
#pragma once

#include "runtime/thread/MonitorTable.h"

#define KM_UTIL_MONITOR_CAT2(a, b) a##b
#define KM_UTIL_MONITOR_CAT(a, b) KM_UTIL_MONITOR_CAT2(a, b)
#define KM_UTIL_SYNCHRONIZED(object) \
  MonitorGuard KM_UTIL_MONITOR_CAT(kmUtilMonitor_, __LINE__)(object)
