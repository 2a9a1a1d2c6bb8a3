/*
 * Makes an exception pending together with its call trace, and later matches the pending one
 * against a method's table by call location and class.
 */
#include "runtime/core/Exceptions.h"

#include "runtime/core/Class.h"
#include "runtime/lang/java_lang_Throwable.h"

String* Application::throwException(java_lang_Throwable* exception) {
  if (!nullCheck(exception)) return nullptr;
  String* trace = callTraceString();
  exception->stackTrace = trace;
  setPendingException(exception);
  return trace;
}

int32_t Application::findExceptionHandler(const ExceptionTableEntry* table) {
  Object* pending = getPendingException();
  if (!pending || !table) return -1;
  const int32_t location = getPendingLocation();
  // Catch class 0 ends the table, so a row cannot name Object, whose identifier is 0.
  for (int32_t i = 0; table[i].catchClass != 0; ++i) {
    const ExceptionTableEntry& row = table[i];
    if (location < row.first || location >= row.end) continue;
    if (Class::instanceOf(pending, row.catchClass)) {
      // Cleared on a match, so the handler starts with nothing pending; without a match the
      // exception stays pending for the caller's table.
      setPendingException(nullptr);
      return i;
    }
  }
  return -1;
}

java_lang_Throwable* throwNew(int32_t classId) {
  java_lang_Throwable* e = java_lang_Throwable::create(classId);
  if (e) Application::throwException(e);
  return e;
}

java_lang_Throwable* throwNew(int32_t classId, String* message) {
  java_lang_Throwable* e = java_lang_Throwable::create(classId, message);
  if (e) Application::throwException(e);
  return e;
}
