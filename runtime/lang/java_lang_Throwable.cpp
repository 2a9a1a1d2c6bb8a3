/*
 * Builds the objects of a whole family of exception classes from one C++ type, told apart by class
 * identifier. Static initialisation registers a factory for each listed identifier, while create
 * makes an object directly from an identifier once it has checked that it belongs to the family.
 * Creating an exception does not throw it.
 */
#include "runtime/lang/java_lang_Throwable.h"

#include "runtime/core/Class.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/StringBuffer.h"

namespace {
constexpr int32_t kDefaultMessage = 1;
constexpr int32_t kIndexMessage = 278;

// ObjectManager::newInstance for the exception classes that are created by
// identifier: allocation and header step with the identifier.
template <uint16_t Id>
Object* throwableFactory() {
  // The class is registered under Id, not under java_lang_Throwable's own identifier, and before
  // memory is taken; if either step fails the result is null.
  if (!registerClass<java_lang_Throwable>(Id)) return nullptr;
  void* memory = allocateObjectMemory(sizeof(java_lang_Throwable));
  return memory ? constructObject<java_lang_Throwable>(memory, Id) : nullptr;
}

// Each identifier gets its own instantiation, because the factory takes no argument that could
// carry it. The fold stops at the first registration that returns false.
template <uint16_t... Ids>
bool registerFactories() {
  return (ObjectManager::registerFactory(Ids, &throwableFactory<Ids>) && ...);
}

// The variable exists for the side effect of its initialiser.
[[maybe_unused]] const bool kFactories = registerFactories<
    cid::java_io_EOFException, cid::java_io_UTFDataFormatException,
    cid::java_lang_ArrayIndexOutOfBoundsException, cid::java_lang_Exception,
    cid::java_lang_IllegalArgumentException, cid::java_lang_IllegalStateException,
    cid::java_lang_IndexOutOfBoundsException, cid::java_lang_NullPointerException,
    cid::java_lang_NumberFormatException, cid::java_lang_RuntimeException,
    cid::java_util_EmptyStackException, cid::java_util_NoSuchElementException,
    cid::javax_microedition_rms_InvalidRecordIDException,
    cid::javax_microedition_rms_RecordStoreException,
    cid::javax_microedition_rms_RecordStoreFullException,
    cid::javax_microedition_rms_RecordStoreNotFoundException>();
}  // namespace

void java_lang_Throwable::init() { init(getConstantString(kDefaultMessage)); }

void java_lang_Throwable::initFields() {
  message = nullptr;
  stackTrace = nullptr;
}

void java_lang_Throwable::init(String* text) {
  // Clears both fields, so it has to come before message is set.
  initFields();
  message = text;
}

void java_lang_Throwable::init(int32_t index) {
  // Sets both fields first, so that a failed buffer allocation leaves an object with a null
  // message.
  init(static_cast<String*>(nullptr));
  StringBuffer* b = newObject<StringBuffer>(16);
  if (!b) return;
  message = b->append(getConstantString(kIndexMessage))->append(index)->toString();
}

String* java_lang_Throwable::toString() { return message; }

bool java_lang_Throwable::isExceptionClass(int32_t classId) {
  return Class::isSubclassOf(Class::forId(classId), Class::forId(cid::java_lang_Throwable));
}

namespace {
bool checkExceptionClass(int32_t classId) {
  if (java_lang_Throwable::isExceptionClass(classId)) return true;
  Log::print("class %d is no exception class", classId);
  return false;
}
}  // namespace

java_lang_Throwable* java_lang_Throwable::create(int32_t classId) {
  // The check sees all 32 bits before the cast to uint16_t, which would wrap 65571 to 35,
  // java_lang_Exception.
  if (!checkExceptionClass(classId)) return nullptr;
  return newObjectWithId<java_lang_Throwable>(static_cast<uint16_t>(classId));
}

java_lang_Throwable* java_lang_Throwable::create(int32_t classId, String* text) {
  if (!checkExceptionClass(classId)) return nullptr;
  return newObjectWithId<java_lang_Throwable>(static_cast<uint16_t>(classId), text);
}
