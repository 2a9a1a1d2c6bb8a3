/*
 * Turns text into doubles and narrows doubles to the integer types. Both parsers end in readDouble
 * and differ in how they report a null text. The integer getters go through toInt or toLong, which
 * settle NaN and out-of-range values before the cast.
 */
#include "runtime/lang/java_lang_Double.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "runtime/core/Log.h"
#include "runtime/lang/String.h"

namespace {
// atof of the text's low bytes; units above 0xFF end the number.
double readDouble(String* s) {
  std::string bytes = String::toNativeString(s);
  const uint16_t* u = s->units();
  // A later unit above 0xFF may lengthen the string again, but with zero bytes, so strtod still
  // stops at the first cut.
  for (int32_t i = 0, n = s->length(); i < n; ++i)
    if (u[i] > 0xFF) bytes.resize(static_cast<size_t>(i));
  return std::strtod(bytes.c_str(), nullptr);
}
}  // namespace

String* java_lang_Double::toString() { return String::valueOf(value); }

int32_t java_lang_Double::toInt(double v) {
  if (std::isnan(v)) return 0;
  if (v <= -2147483648.0) return INT32_MIN;
  if (v >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(v);
}

int64_t java_lang_Double::toLong(double v) {
  if (std::isnan(v)) return 0;
  if (v <= -9223372036854775808.0) return INT64_MIN;
  // The bound is 2^63 itself, because a double cannot hold 2^63 - 1.
  if (v >= 9223372036854775808.0) return INT64_MAX;
  return static_cast<int64_t>(v);
}

// 300.7 becomes 300 and then 44; 1e10 is first cut to INT32_MAX and so gives -1.
int8_t java_lang_Double::byteValue() { return static_cast<int8_t>(intValue()); }
int16_t java_lang_Double::shortValue() { return static_cast<int16_t>(intValue()); }
int32_t java_lang_Double::intValue() { return toInt(value); }
int64_t java_lang_Double::longValue() { return toLong(value); }

bool java_lang_Double::isNaN(double v) { return std::isnan(v); }
bool java_lang_Double::isInfinite(double v) { return std::isinf(v); }

java_lang_Double* java_lang_Double::valueOf(String* text) {
  if (!text) {
    Log::print("java_lang_Double::valueOf(): param0 is NULL, returning 0.0 Double.\n");
    return newObject<java_lang_Double>(0.0);
  }
  return newObject<java_lang_Double>(readDouble(text));
}

double java_lang_Double::parseDouble(String* text) {
  if (!nullCheck(text)) return 0.0;
  return readDouble(text);
}
