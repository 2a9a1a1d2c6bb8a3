// java_lang_Integer (instantiated: collections hold boxed ints) with the
// integer natives, and java_lang_Long and java_lang_Byte, which exist as
// classes and are never instantiated.
//
// Parsing follows the C atoi reading (see text::parseDecimal): white space,
// an optional sign, decimal digits up to the first other unit; no digits give
// 0; a value beyond the 32-bit range gives the nearest limit. Nothing raises
// java_lang_NumberFormatException except parseByte.
#pragma once

#include <cstdint>

#include "runtime/core/Object.h"

class java_lang_Integer : public Object {
  KM_CLASS(java_lang_Integer, cid::java_lang_Integer, Object)
 public:
  int32_t value;

  void init(int32_t v) { value = v; }

  // Another java_lang_Integer whose intValue equals the value.
  bool equals(Object* other) override;
  String* toString() override;  // "%d"
  int32_t hashCode() override { return value; }
  virtual int8_t byteValue() { return static_cast<int8_t>(value); }
  virtual int16_t shortValue() { return static_cast<int16_t>(value); }
  virtual int32_t intValue() { return value; }
  virtual int64_t longValue() { return value; }

  // A radix other than 10 logs "base == 10" and the call trace; the text is
  // read in decimal anyway. A null text gives 0 (logged).
  static int32_t parseInt(String* text, int32_t radix);
  static int32_t parseInt(String* text);
  // A new Integer of parseInt's reading (no radix check); null text gives 0.
  static java_lang_Integer* valueOf(String* text);
  static java_lang_Integer* valueOf(String* text, int32_t radix);
  static String* toString(int32_t v);                 // "%d"
  static String* toString(int32_t v, int32_t radix);  // the same: "%d"
  static String* toHexString(int32_t v);              // "%x" of the 32-bit pattern
  static String* toBinaryString(int32_t v);           // no leading zeros; 0 gives "0"
};

class java_lang_Long : public Object {
  KM_CLASS(java_lang_Long, cid::java_lang_Long, Object)
 public:
  int64_t value;

  void init(int64_t v) { value = v; }
  bool equals(Object* other) override;  // another Long with the same value
  String* toString() override;
  int64_t longValue() { return value; }
  int32_t intValue() { return static_cast<int32_t>(value); }

  // parseInt's reading, sign-extended to 64 bits (the radix as parseInt's).
  static int64_t parseLong(String* text, int32_t radix);
  static int64_t parseLong(String* text);
  static String* toString(int64_t v);  // the whole 64-bit value in decimal
};

class java_lang_Byte : public Object {
  KM_CLASS(java_lang_Byte, cid::java_lang_Byte, Object)
 public:
  int8_t value;

  void init(int8_t v) { value = v; }
  bool equals(Object* other) override;  // another Byte whose byteValue equals the value
  String* toString() override;          // "%d"
  int32_t hashCode() override { return value; }
  virtual int8_t byteValue() { return value; }

  // parseInt(text, radix) when it lies in -128..127; otherwise a new
  // java_lang_NumberFormatException (default message) is thrown and 0
  // returned.
  static int8_t parseByte(String* text, int32_t radix);
  static int8_t parseByte(String* text);
};
