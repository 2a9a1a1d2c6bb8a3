#include "runtime/lang/ConstantStrings.h"

#include <atomic>

#include "runtime/core/Object.h"

namespace {
std::atomic<ConstantStringSource> gSource{nullptr};
}

String* getConstantString(int32_t index) {
  ConstantStringSource source = gSource.load(std::memory_order_acquire);
  if (!source) [[unlikely]] {
    reportNullPointer();
    return nullptr;
  }
  return source(index);
}

void setConstantStringSource(ConstantStringSource source) {
  gSource.store(source, std::memory_order_release);
}
