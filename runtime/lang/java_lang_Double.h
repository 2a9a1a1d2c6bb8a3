// java_lang_Double (instantiated) with the double natives, and
// java_lang_Float, which only its class record takes part in.
//
// Two distinct Doubles are never equal and hash to their addresses (the
// Object operations). The conversions to integers truncate toward zero; a
// value beyond the target range gives the nearest limit and NaN gives 0.
#pragma once

#include <cstdint>

#include "runtime/core/Object.h"

class java_lang_Double : public Object {
  KM_CLASS(java_lang_Double, cid::java_lang_Double, Object)
 public:
  double value;

  void init(double v) { value = v; }

  String* toString() override;  // "%f": 2.5 gives 2.500000
  virtual int8_t byteValue();   // the low 8 bits of intValue
  virtual int16_t shortValue();
  virtual int32_t intValue();
  virtual int64_t longValue();
  virtual float floatValue() { return static_cast<float>(value); }
  double doubleValue() { return value; }
  bool isNaN() { return isNaN(value); }
  bool isInfinite() { return isInfinite(value); }

  static bool isNaN(double v);
  static bool isInfinite(double v);
  // The C atof reading: white space, sign, digits, point, exponent up to the
  // first other character; 0.0 when there is none. A null text logs
  // "java_lang_Double::valueOf(): param0 is NULL, returning 0.0 Double.\n"
  // and gives a Double of 0.0.
  static java_lang_Double* valueOf(String* text);
  static double parseDouble(String* text);

  // The saturating conversions behind intValue and longValue.
  static int32_t toInt(double v);
  static int64_t toLong(double v);
};

class java_lang_Float : public Object {
  KM_CLASS(java_lang_Float, cid::java_lang_Float, Object)
 public:
  float value;

  void init(float v) { value = v; }
  float floatValue() { return value; }
};
