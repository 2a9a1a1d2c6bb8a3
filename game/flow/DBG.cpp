/*
 * Registers a start-up initialiser that allocates the profiling arrays, and prints messages
 * filtered by level. The arrays are only created here, and print does not use them.
 */
#include "game/flow/DBG.h"

#include "runtime/core/Array.h"
#include "runtime/io/java_io_OutputStream.h"
#include "runtime/lang/java_lang_System.h"

namespace {
const struct Registrar {
  Registrar() { StaticClass::registerInitializer(13, &DBG::staticInit); }
} registrar;
}  // namespace

void DBG::staticInit() {
  StaticClass* s = StaticClass::getInstance();
  ObjectArray* names = ObjectArray::newArray(kProfileNames);
  profileNames = names;
  // The inclusive bound is 95 - 80 = 15, so 16 names go into the 17 slots; a null array skips the
  // loop.
  for (int32_t i = 0; names && i <= kLastNameConstant - kFirstNameConstant; ++i)
    ObjectArray::set(names, i,
                     reinterpret_cast<Object*>(s->getConstantString(kFirstNameConstant + i)));
  profileStarts = Long64Array::newArray(kProfileNames);
  profileTotals = Long64Array::newArray(kProfileSamples);
  ObjectArray* counts = ObjectArray::newArray(2);
  profileCounts = counts;
  for (int32_t i = 0; counts && i < 2; ++i)
    ObjectArray::set(counts, i, IntArray::newArray(kProfileSamples));
}

void DBG::print(String* message, int32_t level) {
  // Level 4 still prints; 5 and above return before the stream is fetched.
  if (level > kMaxLevel) return;
  if (java_io_PrintStream* out = java_lang_System::out()) out->println(message);
}
