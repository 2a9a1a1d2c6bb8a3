/*
 * Parses and formats whole numbers for the boxed integer classes. The parsers all come down to
 * readDecimal, so its 32-bit decimal reading also governs the long and byte forms, whatever radix
 * is passed. Formatting goes through String::valueOf, or through a NumberText buffer for hex and
 * binary.
 */
#include "runtime/lang/java_lang_Integer.h"

#include "runtime/core/Application.h"
#include "runtime/core/Class.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/lang/String.h"
#include "runtime/lang/TextSupport.h"

KM_INSTANCE_FACTORY(java_lang_Integer);

namespace {

int32_t readDecimal(String* s) {
  if (!nullCheck(s)) return 0;
  return text::parseDecimal(s->units(), s->length());
}

// Reports without stopping the caller, which goes on in decimal: "ff" with radix 16 is logged and
// gives 0.
void checkRadix(int32_t radix) {
  if (radix == 10) return;
  Log::print("base == 10");
  Application::logCallTrace();
}
}  // namespace

// ---- java_lang_Integer ------------------------------------------------------------------

bool java_lang_Integer::equals(Object* other) {
  return Class::instanceOf(other, cid::java_lang_Integer) &&
         static_cast<java_lang_Integer*>(other)->intValue() == value;
}

String* java_lang_Integer::toString() { return toString(value); }

int32_t java_lang_Integer::parseInt(String* text, int32_t radix) {
  checkRadix(radix);
  return readDecimal(text);
}

int32_t java_lang_Integer::parseInt(String* text) { return readDecimal(text); }

java_lang_Integer* java_lang_Integer::valueOf(String* text) {
  // Testing for null here keeps readDecimal's nullCheck from being reached, so a null text gives 0
  // without its report.
  return newObject<java_lang_Integer>(text ? readDecimal(text) : 0);
}

java_lang_Integer* java_lang_Integer::valueOf(String* text, int32_t) { return valueOf(text); }

String* java_lang_Integer::toString(int32_t v) { return String::valueOf(v); }
String* java_lang_Integer::toString(int32_t v, int32_t) { return String::valueOf(v); }

String* java_lang_Integer::toHexString(int32_t v) {
  // The unsigned cast keeps the two's complement pattern, so -1 gives ffffffff.
  const text::NumberText t = text::NumberText::ofHex(static_cast<uint32_t>(v));
  return String::fromCString(t.text);
}

String* java_lang_Integer::toBinaryString(int32_t v) {
  const text::NumberText t = text::NumberText::ofBinary(static_cast<uint32_t>(v));
  return String::fromCString(t.text);
}

// ---- java_lang_Long ------------------------------------------------------------------------

bool java_lang_Long::equals(Object* other) {
  return Class::instanceOf(other, cid::java_lang_Long) &&
         static_cast<java_lang_Long*>(other)->value == value;
}

String* java_lang_Long::toString() { return toString(value); }

int64_t java_lang_Long::parseLong(String* text, int32_t radix) {
  // The value is cut to 32 bits before it is widened, so "3000000000" gives 2147483647.
  return java_lang_Integer::parseInt(text, radix);
}

int64_t java_lang_Long::parseLong(String* text) { return java_lang_Integer::parseInt(text); }

String* java_lang_Long::toString(int64_t v) { return String::valueOf(v); }

// ---- java_lang_Byte ------------------------------------------------------------------------

bool java_lang_Byte::equals(Object* other) {
  return Class::instanceOf(other, cid::java_lang_Byte) &&
         static_cast<java_lang_Byte*>(other)->byteValue() == value;
}

String* java_lang_Byte::toString() { return String::valueOf(int32_t{value}); }

int8_t java_lang_Byte::parseByte(String* text, int32_t radix) {
  const int32_t v = java_lang_Integer::parseInt(text, radix);
  // Tested at 32 bits, before the cast, which would turn "200" into -56. A null text reads as 0,
  // passes the test and throws nothing.
  if (v < -128 || v > 127) {
    throwNew(cid::java_lang_NumberFormatException);
    return 0;
  }
  return static_cast<int8_t>(v);
}

int8_t java_lang_Byte::parseByte(String* text) { return parseByte(text, 10); }
