// java_lang_Character (a class that is never instantiated) and the case
// converter that its character tests use. Units are 16-bit; the rules cover
// ASCII and Latin-1 only:
//   lower case  0x61-0x7A, 0xDF-0xF6, 0xF8-0xFF
//   upper case  0x41-0x5A, 0xC0-0xD6, 0xD8-0xDE
//   digits      0x30-0x39
// toLowerCase adds 0x20 to an upper-case unit, toUpperCase subtracts 0x20
// from a lower-case one (so 0xDF becomes 0xBF and 0xFF becomes 0xDF).
#pragma once

#include <cstdint>

#include "runtime/core/Object.h"

class com_sun_cldc_i18n_uclc_DefaultCaseConverter : public Object {
  KM_CLASS(com_sun_cldc_i18n_uclc_DefaultCaseConverter,
           cid::com_sun_cldc_i18n_uclc_DefaultCaseConverter, Object)
 public:
  static bool isLowerCase(uint16_t unit);
  static bool isUpperCase(uint16_t unit);
  static bool isDigit(uint16_t unit);
  static uint16_t toLowerCase(uint16_t unit);
  static uint16_t toUpperCase(uint16_t unit);
  // The unit's value in `radix` (2-36): digits, then letters from 10 (the
  // letter's low five bits + 9); -1 when it has none below the radix or the
  // radix is out of range.
  static int32_t digit(uint16_t unit, int32_t radix);
};

class java_lang_Character : public Object {
  KM_CLASS(java_lang_Character, cid::java_lang_Character, Object)
 public:
  uint16_t value;

  void init(uint16_t v) { value = v; }
  uint16_t charValue() { return value; }
  int32_t hashCode() override { return value; }
  bool equals(Object* other) override;  // another Character with the same unit
  String* toString() override;          // the one unit

  static bool isLowerCase(uint16_t unit) {
    return com_sun_cldc_i18n_uclc_DefaultCaseConverter::isLowerCase(unit);
  }
  static bool isUpperCase(uint16_t unit) {
    return com_sun_cldc_i18n_uclc_DefaultCaseConverter::isUpperCase(unit);
  }
  static bool isDigit(uint16_t unit) {
    return com_sun_cldc_i18n_uclc_DefaultCaseConverter::isDigit(unit);
  }
  static uint16_t toLowerCase(uint16_t unit) {
    return com_sun_cldc_i18n_uclc_DefaultCaseConverter::toLowerCase(unit);
  }
  static uint16_t toUpperCase(uint16_t unit) {
    return com_sun_cldc_i18n_uclc_DefaultCaseConverter::toUpperCase(unit);
  }
  static int32_t digit(uint16_t unit, int32_t radix) {
    return com_sun_cldc_i18n_uclc_DefaultCaseConverter::digit(unit, radix);
  }
};
