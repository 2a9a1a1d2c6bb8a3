// java_lang_Boolean, with its two static objects (TRUE and FALSE of the Java
// class, in words 1167 and 1171 of the static store; read through TRUE_ and
// FALSE_ here because the Windows names TRUE and FALSE are macros).
#pragma once

#include <cstdint>

#include "runtime/core/Object.h"

class java_lang_Boolean : public Object {
  KM_CLASS(java_lang_Boolean, cid::java_lang_Boolean, Object)
 public:
  uint8_t value;  // 1 or 0

  void init(int32_t v) { value = v != 0; }

  // Another java_lang_Boolean with the same value.
  bool equals(Object* other) override;
  // Constant string 177 for true, 289 for false.
  String* toString() override;
  int32_t hashCode() override { return value ? 1 : 0; }
  bool booleanValue() { return value != 0; }

  // The static fields, made by the static initialiser; null before it ran
  // and when no runtime context runs.
  static java_lang_Boolean* TRUE_();
  static java_lang_Boolean* FALSE_();
  // The static initialiser (start-up order 3): two new Booleans holding 1 and
  // 0 in the two reference words, roots of every collection from then on.
  static void staticInit();
};
