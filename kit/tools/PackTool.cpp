#include <cstdio>

#include "kit/tools/Commands.h"

namespace kit::tools {

int pack(const std::vector<std::string>&) {
  std::fprintf(stderr, "kmkit: pack is not available yet\n");
  return 1;
}

}  // namespace kit::tools
