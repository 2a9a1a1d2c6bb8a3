#include "runtime/lang/java_lang_Boolean.h"

#include "runtime/core/Class.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/lang/ConstantStrings.h"

KM_INSTANCE_FACTORY(java_lang_Boolean);

java_lang_Boolean* java_lang_Boolean::TRUE_ = nullptr;
java_lang_Boolean* java_lang_Boolean::FALSE_ = nullptr;

bool java_lang_Boolean::equals(Object* other) {
  return Class::instanceOf(other, cid::java_lang_Boolean) &&
         static_cast<java_lang_Boolean*>(other)->value == value;
}

String* java_lang_Boolean::toString() { return getConstantString(value ? 177 : 289); }

void java_lang_Boolean::clinit() {
  ObjectManager* manager = ObjectManager::getInstance();
  if (!manager) return;
  static Object* slots[2];
  manager->removeRootSlots(ObjectManager::kStaticFields, slots);
  slots[0] = slots[1] = nullptr;
  manager->addRootSlots(ObjectManager::kStaticFields, slots, 2);
  slots[0] = TRUE_ = newObject<java_lang_Boolean>(1);
  slots[1] = FALSE_ = newObject<java_lang_Boolean>(0);
}
