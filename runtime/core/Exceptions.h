// Exceptions of converted code: a throw records the exception as the calling
// thread's pending exception and returns; every caller tests after each call
// that can throw and either returns too or looks the exception up in its own
// exception table.
//
//   throwNew(cid::java_io_EOFException);                    // throw new EOFException();
//   return 0;                                               // the method's default value
//
//   int32_t b = in->read();
//   if (Application::checkPendingException(3)) return 0;   // not inside a try block
//
// Application::throwException and Application::findExceptionHandler are
// defined in Exceptions.cpp.
#pragma once

#include <cstdint>

#include "runtime/core/Application.h"

class String;
class java_lang_Throwable;

// One row of a converted method's exception table: the rows in handler
// order, ended by a row whose catch class is 0. A row covers the call sites
// first <= n < end and catches its class and every descendant (54
// java_lang_Throwable catches everything).
struct ExceptionTableEntry {
  int32_t catchClass;
  int32_t first;
  int32_t end;
};

// Creates an exception of class `classId` (default message, or `message`)
// and throws it. The caller then returns its default value (0, false, null).
// Answers the exception (null when it could not be made: nothing is thrown).
java_lang_Throwable* throwNew(int32_t classId);
java_lang_Throwable* throwNew(int32_t classId, String* message);
