/*
 * Compares and prints boxed truth values, and keeps the two shared objects in the static store,
 * where staticInit puts them and TRUE_ and FALSE_ look them up on each call.
 */
#include "runtime/lang/java_lang_Boolean.h"

#include "runtime/core/Class.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/ConstantStrings.h"

KM_INSTANCE_FACTORY(java_lang_Boolean);

bool java_lang_Boolean::equals(Object* other) {
  // The class test must come first, because static_cast checks nothing. Values compare directly
  // since init reduces any non-zero argument to 1.
  return Class::instanceOf(other, cid::java_lang_Boolean) &&
         static_cast<java_lang_Boolean*>(other)->value == value;
}

String* java_lang_Boolean::toString() { return getConstantString(value ? 177 : 289); }

void java_lang_Boolean::staticInit() {
  StaticClass* s = StaticClass::getInstance();
  // Without a store nothing is created.
  if (!s) return;
  // Each is a root once stored, so the second allocation may collect.
  s->setRef(StaticClass::kBooleanTrueWord, newObject<java_lang_Boolean>(1));
  s->setRef(StaticClass::kBooleanFalseWord, newObject<java_lang_Boolean>(0));
}

java_lang_Boolean* java_lang_Boolean::TRUE_() {
  StaticClass* s = StaticClass::getInstance();
  return s ? s->getObject<java_lang_Boolean>(StaticClass::kBooleanTrueWord) : nullptr;
}

java_lang_Boolean* java_lang_Boolean::FALSE_() {
  StaticClass* s = StaticClass::getInstance();
  return s ? s->getObject<java_lang_Boolean>(StaticClass::kBooleanFalseWord) : nullptr;
}
