// java_lang_System: the standard streams, the system properties and the
// natives behind them (clock, collection, array copy).
//
// Its statics: out (word 1164) and err (word 1165) are one java_io_PrintStream
// over a java_io_ConsoleOutputStream, which discards every byte (the visible
// log is Log::print); properties (word 1166) is a java_util_Hashtable that
// the static initialiser fills with one entry (constant 281 -> constant 282).
#pragma once

#include <cstdint>

class Object;
class String;
class java_io_PrintStream;
class java_util_Hashtable;

class java_lang_System {
 public:
  // The static initialiser (first of the start-up sequence).
  static void staticInit();

  static java_io_PrintStream* out();
  static java_io_PrintStream* err();
  static java_util_Hashtable* properties();

  // The tick counter in milliseconds since the device started (32 bits, so
  // it wraps after about 49.7 days) with a zero high word. Not calendar time.
  static int64_t currentTimeMillis();
  // A throttled collection: nothing when the last one is less than 2000 ms ago.
  static void gc();
  // A key that is "microedition.media.version" or a beginning of it (the
  // empty key too) gives a new String "1.0"; any other key is looked up in
  // the property table, and a missing one gives a new String
  // "PROPERTY VALUE EMPTY". A null key is logged and gives null.
  static String* getProperty(String* key);
  // Copies `count` elements between two arrays of the same class, overlap-safe
  // within one array. Null or freed arrays, two different classes, negative
  // positions or counts and ranges beyond either array are logged with the
  // call trace and copy nothing.
  static void arraycopy(Object* src, int32_t srcPos, Object* dst, int32_t dstPos, int32_t count);
};
