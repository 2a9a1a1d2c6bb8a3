// The start-up of the static store over any data.bar: the archive index, the
// lookup of "/constants.bin" and the loading of its strings. The first byte
// chooses what the rest is: the whole archive (even), or the constants file
// inside a well-formed archive (odd; bit 1 makes its entry claim more bytes
// than the archive holds). Every run ends in a defined state: a started store
// whose constants are all there and never collected, or a failed start-up
// that closed the context again; nothing is left pending either way.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/StaticClass.h"
#include "wince/host.h"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

std::string gRoot;
std::string gArchivePath;

void removeRoot() {
  std::error_code ec;
  std::filesystem::remove_all(gRoot, ec);
}

void setUpOnce() {
  std::string root = wince::makeTempFolder("km-fuzz-startup-");
  check(!root.empty());
  gRoot = root;
  std::atexit(removeRoot);
  setenv("KM_DATA_ROOT", root.c_str(), 1);
  setenv("KM_BACKEND", "headless", 1);
  wince::reloadSettings();
  check(mkdir((root + "/Vantorel").c_str(), 0700) == 0);
  check(mkdir((root + "/Vantorel/Kestrelmoor").c_str(), 0700) == 0);
  gArchivePath = root + "/Vantorel/Kestrelmoor/data.bar";
  // The log is not what is tested; keep the runs fast.
  check(std::freopen("/dev/null", "w", stdout) != nullptr);
  for (int order = 1; order <= StaticClass::kInitializerCount; ++order)
    StaticClass::registerInitializer(order, [] {});
}

void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v >> 16);
  put16(out, v);
}

// An archive of one entry "constants.bin" holding `data`.
std::vector<uint8_t> wrap(const uint8_t* data, size_t size, bool claimMore) {
  static constexpr char kName[] = "constants.bin";
  std::vector<uint8_t> out;
  put16(out, 1);
  put16(out, sizeof kName - 1);
  out.insert(out.end(), kName, kName + sizeof kName - 1);
  const uint32_t offset = uint32_t(out.size() + 8);
  put32(out, offset);
  put32(out, uint32_t(size + (claimMore ? 17 : 0)));
  out.insert(out.end(), data, data + size);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (setUpOnce(), true);
  (void)ready;
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  std::vector<uint8_t> archive = (mode & 1) ? wrap(data + 1, size - 1, (mode & 2) != 0)
                                            : std::vector<uint8_t>(data + 1, data + size);
  std::FILE* f = std::fopen(gArchivePath.c_str(), "wb");
  check(f != nullptr);
  if (!archive.empty()) check(std::fwrite(archive.data(), 1, archive.size(), f) == archive.size());
  std::fclose(f);

  Application app;
  const bool started =
      app.init(0x40000, 0x100000, Application::Startup::kStaticStore);
  check(Application::getPendingException() == nullptr);
  if (started) {
    StaticClass* s = StaticClass::getInstance();
    check(s != nullptr);
    const int32_t count = s->constantCount();
    // Every string takes at least its two length bytes.
    check(uint64_t(count) * 2 <= archive.size());
    for (int32_t i = 0; i < count; ++i) {
      Object* c = reinterpret_cast<Object*>(s->getConstantString(i));
      check(c != nullptr && !c->header.collectable() && c->classId() == cid::String);
    }
    app.close();
  } else {
    check(Application::getInstance() == nullptr);
  }
  return 0;
}
