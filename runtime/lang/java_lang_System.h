// The natives of java_lang_System.
#pragma once

#include <cstdint>

class Object;

class java_lang_System {
 public:
  // The tick counter in milliseconds since the device started (32 bits, so
  // it wraps after about 49.7 days) with a zero high word. Not calendar time.
  static int64_t currentTimeMillis();
  // A throttled collection: nothing when the last one is less than 2000 ms ago.
  static void gc();
  // Copies `count` elements between two arrays of the same class, overlap-safe
  // within one array. Null or freed arrays, two different classes, negative
  // positions or counts and ranges beyond either array are logged with the
  // call trace and copy nothing.
  static void arraycopy(Object* src, int32_t srcPos, Object* dst, int32_t dstPos, int32_t count);
};
