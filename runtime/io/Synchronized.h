// The synchronized methods of the stream and table classes hold the object's
// monitor from start to end (entered on construction, left on every way out);
// this is the one place where they take it.
//
//   int32_t java_io_ByteArrayInputStream::read() {
//     KM_SYNCHRONIZED(this);
//     ...
//   }
#pragma once

#include "runtime/thread/MonitorTable.h"

#define KM_SYNCHRONIZED_CAT2(a, b) a##b
#define KM_SYNCHRONIZED_CAT(a, b) KM_SYNCHRONIZED_CAT2(a, b)
#define KM_SYNCHRONIZED(object) MonitorGuard KM_SYNCHRONIZED_CAT(kmSynchronized_, __LINE__)(object)
