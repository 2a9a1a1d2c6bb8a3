/*
 * Classifies and converts single units by fixed ranges, and gives the boxed character its equality
 * and text.
 */
#include "runtime/lang/java_lang_Character.h"

#include "runtime/core/Array.h"
#include "runtime/core/Class.h"
#include "runtime/lang/String.h"

using CaseConverter = com_sun_cldc_i18n_uclc_DefaultCaseConverter;

bool CaseConverter::isLowerCase(uint16_t u) {
  // 0xF7, the division sign, is left out because it is no letter; isUpperCase skips 0xD7, the
  // multiplication sign, likewise.
  return (u >= 0x61 && u <= 0x7A) || (u >= 0xDF && u <= 0xF6) || (u >= 0xF8 && u <= 0xFF);
}

bool CaseConverter::isUpperCase(uint16_t u) {
  return (u >= 0x41 && u <= 0x5A) || (u >= 0xC0 && u <= 0xD6) || (u >= 0xD8 && u <= 0xDE);
}

bool CaseConverter::isDigit(uint16_t u) { return u >= 0x30 && u <= 0x39; }

uint16_t CaseConverter::toLowerCase(uint16_t u) { return isUpperCase(u) ? u + 0x20 : u; }

uint16_t CaseConverter::toUpperCase(uint16_t u) { return isLowerCase(u) ? u - 0x20 : u; }

int32_t CaseConverter::digit(uint16_t u, int32_t radix) {
  if (radix < 2 || radix > 36) return -1;
  int32_t v = -1;
  // The mask drops the case bit: 0x46 and 0x66 both give 6 + 9 = 15.
  if (isDigit(u))
    v = u - 0x30;
  else if (isLowerCase(u) || isUpperCase(u))
    v = (u & 0x1F) + 9;
  // A -1 from above passes through; 9 in radix 8 becomes -1.
  return v < radix ? v : -1;
}

bool java_lang_Character::equals(Object* other) {
  return Class::instanceOf(other, cid::java_lang_Character) &&
         static_cast<java_lang_Character*>(other)->value == value;
}

String* java_lang_Character::toString() {
  // The array carries its own length, so no closing 0 is needed.
  CharArray* one = CharArray::newArray(1);
  CharArray::set(one, 0, value);
  return newObject<String>(one);
}
