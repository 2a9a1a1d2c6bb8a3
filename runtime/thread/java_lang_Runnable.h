// The java.lang.Runnable interface: one operation, run. A class that
// implements it derives from java_lang_Runnable after its runtime superclass
// and answers getInterface(cid::java_lang_Runnable) with
// static_cast<java_lang_Runnable*>(this) (its Runnable view).
#pragma once

#include "runtime/core/ClassIds.h"

class java_lang_Runnable {
 public:
  static constexpr uint16_t kClassId = cid::java_lang_Runnable;
  virtual void run() = 0;
};
