// java_lang_Throwable and its 28 subclasses: one C++ layout {message, stack
// trace} and one virtual table for all 29 classes, told apart by the class
// identifier in the header word (20 java_io_EOFException, 22
// java_io_IOException, 35 java_lang_Exception, ...; the superclass chain is
// the class table's). Create them with `java_lang_Throwable::create(id)` or
// throw one at once with `throwNew` (runtime/core/Exceptions.h).
#pragma once

#include <cstdint>

#include "runtime/core/Object.h"

class java_lang_Throwable : public Object {
  KM_CLASS(java_lang_Throwable, cid::java_lang_Throwable, Object)
  KM_REFS(java_lang_Throwable, message, stackTrace)
 public:
  String* message;     // the constructor's text; constant string 1 by default
  String* stackTrace;  // the call-trace text of the last throw; null before

  // The constructors. init() takes constant string 1 as the message; a null
  // message stays null. init(index) is java_lang_ArrayIndexOutOfBoundsException's:
  // constant string 278 followed by the index in decimal.
  void init();
  void init(String* text);
  // The field initialiser every class of the family shares: message and
  // stack trace null (the class's reference fields are registered with the
  // collector when its first object is made).
  void initFields();
  void init(int32_t index);

  // The message itself (not the class name); null when it is null.
  String* toString() override;
  String* getMessage() { return message; }
  // Prints the stack trace on System.err, which discards every byte: nothing
  // is visible, so nothing is written.
  void printStackTrace() {}

  // True for java_lang_Throwable (54) and its 28 subclasses.
  static bool isExceptionClass(int32_t classId);
  // A new exception of class `classId` with the default message, or with
  // `text`. Null when the heap is full, or (logged) when `classId` is not an
  // exception class.
  static java_lang_Throwable* create(int32_t classId);
  static java_lang_Throwable* create(int32_t classId, String* text);
};
