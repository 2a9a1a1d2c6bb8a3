// A running runtime over a data root of the test's own: an archive that the
// kit writes at test time, holding "/constants.bin" (with the constants the
// pack reader uses) and the test's files; and helpers to read the reader's
// results as plain bytes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/runtime/RuntimeContext.h"
#include "tests/support/wince/scoped_env.h"
#include "engine/resources/ResourcePack.h"
#include "engine/resources/TextPack.h"
#include "kit/Archive.h"
#include "kit/Constants.h"
#include "kit/DataRoot.h"
#include "kit/Pack.h"
#include "runtime/core/Array.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/String.h"

namespace packtest {

using Bytes = std::vector<uint8_t>;

// The constants the reader uses: 1 the default text, 54 the text encoding,
// 186 the text file, 225 the sub-pack separator.
inline constexpr const char* kSeparator = "_";
inline constexpr const char* kDefaultText = "(none)";

class PackTest : public rt::RuntimeTest {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.path().empty());
    env_.set("KM_DATA_ROOT", root_.path().c_str()).reload();
    install({});
    RuntimeTest::SetUp();
    ASSERT_TRUE(app.staticClass->loadConstantStrings());
    TextPack::setTextEncoding(getConstantString(54));
  }
  void TearDown() override {
    EXPECT_EQ(Application::getPendingException(), nullptr);
    RuntimeTest::TearDown();
  }

  // Writes the archive of `files` (and the constants) and makes the runtime
  // read its index again.
  // `named` adds constants of the test's own (a pack's name, ...).
  void install(const std::vector<kit::PackFile>& files,
               const std::vector<std::pair<int, std::string>>& named = {}) {
    std::vector<std::string> constants(226, "");
    constants[1] = kDefaultText;
    constants[54] = "UTF-8";
    constants[186] = "/text.pack";
    constants[225] = kSeparator;
    for (const auto& [index, text] : named) constants.at(static_cast<size_t>(index)) = text;
    std::vector<kit::ArchiveFile> archive{{"constants.bin", kit::buildConstants(constants)}};
    for (const kit::PackFile& f : files) {
      std::string name = f.name;
      if (!name.empty() && name[0] == '/') name.erase(0, 1);
      archive.push_back({name, f.data});
    }
    kit::installArchive(root_.path(), kit::buildArchive(archive));
    if (StaticClass* s = StaticClass::getInstance()) s->setRef(StaticClass::kArchiveFileWord, nullptr);
  }
  // A file of its own in the application folder (a ".bar" pack file).
  std::string writeAppFile(const std::string& name, const Bytes& data) {
    std::string path = kit::appFolderIn(root_.path()) + "/" + name;
    kit::writeFile(path, data);
    return path;
  }

  static String* str(const char* text) { return String::fromCString(text); }

  static void openPack(const char* name) { ResourcePack::openPack(str(name)); }

  static Bytes bytesOf(const ByteArray* a) {
    if (!a || a->length <= 0) return {};
    const auto* p = reinterpret_cast<const uint8_t*>(a->elements());
    return Bytes(p, p + a->length);
  }
  static std::string text(String* s) { return s ? String::toNativeString(s) : "<null>"; }

  TempFolder root_;
  ScopedEnv env_;
};

// Sample bytes that differ per seed.
inline Bytes sample(size_t size, uint32_t seed) {
  Bytes out(size);
  uint32_t s = seed * 2654435761u + 7;
  for (auto& b : out) {
    s = s * 1103515245u + 12345u;
    b = static_cast<uint8_t>(s >> 24);
  }
  return out;
}

}  // namespace packtest
