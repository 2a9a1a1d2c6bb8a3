// The input of a fuzz target read byte by byte; past its end every byte
// reads 0, so any input describes a whole case.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

struct InputBytes {
  const uint8_t* p;
  size_t n;
  uint8_t byte() {
    if (!n) return 0;
    --n;
    return *p++;
  }
};

}  // namespace fuzzsupport
