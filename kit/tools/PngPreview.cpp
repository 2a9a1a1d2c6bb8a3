#include <cstdio>

#include "kit/tools/Commands.h"

namespace kit::tools {

int pngPreview(const std::vector<std::string>&) {
  std::fprintf(stderr, "kmkit: png-preview is not available yet\n");
  return 1;
}

}  // namespace kit::tools
