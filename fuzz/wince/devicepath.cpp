// Any device path the mapper accepts must land under the data root or the
// temp root, never beside or above them.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "wince/host.h"

namespace {

// Set once in LLVMFuzzerInitialize and written without a trailing slash, which isUnder relies on
// when it looks for the separator after the root.
std::string gData, gTemp;

bool isUnder(const std::string& path, const std::string& root) {
  if (path == root) return true;
  // Equal paths have already returned, so a matching prefix means path is longer and the index is
  // in range. The slash test keeps siblings out: with root "/t/data", "/t/database" matches the
  // prefix but has 'b' next.
  if (path.compare(0, root.size(), root) != 0 || path[root.size()] != '/') return false;
  // No component below the root may climb or be empty.
  std::string_view rest = std::string_view(path).substr(root.size() + 1);
  size_t i = 0;
  // The bound is inclusive so that a trailing slash is caught: for "a/" the second pass starts at
  // 2, equal to the size, and finds an empty part.
  while (i <= rest.size()) {
    size_t end = rest.find('/', i);
    if (end == std::string_view::npos) end = rest.size();
    std::string_view part = rest.substr(i, end - i);
    if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string_view::npos)
      return false;
    i = end + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Static storage lets the captureless exit handler below use it.
  static std::string base = wince::makeTempFolder("km-fuzz-devicepath-");
  if (base.empty()) abort();
  atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
  });
  gData = base + "/data";
  gTemp = base + "/temp";
  std::filesystem::create_directories(gData + "/Vantorel/Kestrelmoor/Sub");
  std::filesystem::create_directories(gTemp);
  std::ofstream(gData + "/Vantorel/Kestrelmoor/Data.BAR").put('x');
  std::ofstream(gTemp + "/Sound1.MID").put('x');
  setenv("KM_DATA_ROOT", gData.c_str(), 1);
  setenv("KM_TEMP_ROOT", gTemp.c_str(), 1);
  wince::reloadSettings();
  // The roots must have been taken up exactly, or each later check would compare against the wrong
  // folders.
  if (wince::settings().dataRoot != gData || wince::settings().tempRoot != gTemp) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view device(reinterpret_cast<const char*>(data), size);
  std::optional<std::string> host = wince::mapDevicePath(device);
  // A refusal (no value) is a valid outcome; only an accepted path is checked.
  if (host && !isUnder(*host, gData) && !isUnder(*host, gTemp)) {
    std::fprintf(stderr, "mapped outside the roots: %s\n", host->c_str());
    abort();
  }
  return 0;
}
