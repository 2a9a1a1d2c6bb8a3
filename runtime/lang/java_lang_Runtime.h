// java_lang_Runtime: the single Runtime object (word 1168, made by the static
// initialiser) and the memory figures of the device.
#pragma once

#include <cstdint>

#include "runtime/core/Object.h"

class java_lang_Runtime : public Object {
  KM_CLASS(java_lang_Runtime, cid::java_lang_Runtime, Object)
 public:
  void init() { Object::init(); }

  // The two operations of the class's own; both do nothing.
  virtual void reserved1() {}
  virtual void reserved2() {}

  // The static initialiser (sixteenth of the start-up sequence).
  static void staticInit();
  // The same object on every call.
  static java_lang_Runtime* getRuntime();

  // The machine's available and total physical memory in bytes (not the
  // runtime heaps), capped at 0x7FFFFFFF so that the high word is zero and an
  // int view stays positive.
  static int64_t freeMemory();
  static int64_t totalMemory();
};
