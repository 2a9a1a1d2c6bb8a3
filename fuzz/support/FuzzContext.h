// The runtime context the engine's fuzz targets share: made once per
// process over a data root in a temporary folder whose archive holds the
// constant strings the pack reader uses; the log goes to /dev/null.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/resources/TextPack.h"
#include "kit/Archive.h"
#include "kit/Constants.h"
#include "kit/DataRoot.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/ConstantStrings.h"
#include "wince/host.h"

namespace fuzzctx {

inline void check(bool condition) {
  if (!condition) __builtin_trap();
}

inline std::string& root() {
  static std::string r;
  return r;
}

// Writes the archive of `files` (the constants always among them) and makes
// the runtime read its index again.
inline void installArchive(std::vector<kit::ArchiveFile> files) {
  std::vector<std::string> constants(226, "");
  constants[1] = "default";
  constants[54] = "UTF-8";
  constants[225] = "_";
  files.push_back({"constants.bin", kit::buildConstants(constants)});
  kit::installArchive(root(), kit::buildArchive(files));
  if (StaticClass* s = StaticClass::getInstance()) s->setRef(StaticClass::kArchiveFileWord, nullptr);
}

// The running context (made on the first call).
inline Application& context() {
  static Application* app = [] {
    root() = wince::makeTempFolder("km-fuzz-engine-");
    check(!root().empty());
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(root(), ec);
    });
    setenv("KM_DATA_ROOT", root().c_str(), 1);
    setenv("KM_BACKEND", "headless", 1);
    wince::reloadSettings();
    check(std::freopen("/dev/null", "w", stdout) != nullptr);
    installArchive({});
    auto* a = new Application;
    check(a->init(0x100000, 0x800000));
    check(a->staticClass->loadConstantStrings());
    TextPack::setTextEncoding(getConstantString(54));
    return a;
  }();
  return *app;
}

// A new ByteArray holding `data`.
inline ByteArray* bytesOf(const uint8_t* data, size_t size) {
  ByteArray* a = ByteArray::newArray(static_cast<int32_t>(size));
  check(a != nullptr && (size == 0 || a->data != nullptr));
  for (size_t i = 0; i < size; ++i) a->elements()[i] = static_cast<int8_t>(data[i]);
  return a;
}

}  // namespace fuzzctx
