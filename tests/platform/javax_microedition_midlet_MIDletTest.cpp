// The MIDlet's application properties: "app.jad" from the resource archive
// read into the MIDlet's table at construction, getAppProperty, the platform
// key, and the static word of the game's MIDlet.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/Archive.h"
#include "kit/DataRoot.h"
#include "platform/midlet/javax_microedition_midlet_MIDlet.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/util/java_util_Hashtable.h"
#include "tests/support/runtime/RuntimeContext.h"
#include "tests/support/wince/scoped_env.h"

namespace {

using MIDlet = javax_microedition_midlet_MIDlet;

// The property as native text (Latin-1 units as bytes), or nullopt for null.
std::optional<std::string> property(MIDlet* m, const std::u16string& key) {
  String* k = String::fromUnits(reinterpret_cast<const uint16_t*>(key.data()),
                                static_cast<int32_t>(key.size()));
  String* v = m->getAppProperty(k);
  if (!v) return std::nullopt;
  return String::toNativeString(v);
}

// What the data root holds.
enum class Descriptor { Given, NotInArchive, NoArchive };

// A data root made before the runtime context starts: an archive with
// "app.jad" of the given bytes, an archive without it, or no archive.
class MidletPropertiesTest : public rt::RuntimeTest {
 protected:
  void install(Descriptor what, const std::string& jad = "") {
    const std::string root = folder_.path() + "/data";
    env_.set("KM_DATA_ROOT", root.c_str()).reload();
    std::vector<kit::ArchiveFile> files{{"other.bin", {1, 2, 3}}};
    if (what == Descriptor::Given) files.push_back({"app.jad", {jad.begin(), jad.end()}});
    if (what != Descriptor::NoArchive) kit::installArchive(root, kit::buildArchive(files));
    rt::RuntimeTest::SetUp();
  }
  void SetUp() override {}  // each test installs its data root first

  TempFolder folder_;
  ScopedEnv env_;
};

TEST_F(MidletPropertiesTest, ReadsTheDescriptorIntoItsTable) {
  install(Descriptor::Given,
          "MIDlet-Name: Kestrelmoor\r\n"
          " \tLang\x01 :\t de \r\n"
          "Info-URL: http://example.org:8080/a:b\r\n"
          "just words without a colon\r\n"
          "Next: 3\n"
          "\r\n"
          "Dup: first\r\n"
          "microedition.platform: somewhere else\r\n"
          "Dup: second\r\n"
          "Nom: caf\xE9\r\n"
          "Last: end");
  MIDlet* m = newObjectWithId<MIDlet>(cid::VantoKM10);  // the game's MIDlet shares the layout
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(StaticClass::getInstance()->getRef(StaticClass::kMidletInstanceWord), m);
  rt::collect(om);  // the table is the MIDlet's: it outlives a collection

  struct Lookup {
    const char* what;
    std::u16string key;
    std::optional<std::string> value;
  };
  const Lookup cases[] = {
      {"CR LF and the blank after the colon go", u"MIDlet-Name", "Kestrelmoor"},
      {"blanks and control characters around key and value go", u"Lang", "de"},
      {"only the first colon splits", u"Info-URL", "http://example.org:8080/a:b"},
      {"a line without a colon does not swallow the next", u"Next", "3"},
      {"the later of two equal keys wins", u"Dup", "second"},
      {"bytes are Latin-1 characters", u"Nom", "caf\xE9"},
      {"the last line needs no line break", u"Last", "end"},
      {"the platform answers its key itself", u"microedition.platform", "windows mobile"},
      {"the platform key is compared on the units' low bytes", u"\u016Dicroedition.platform",
       "windows mobile"},
      {"keys match with their case", u"lang", std::nullopt},
      {"a line without a colon gives no key", u"just words without a colon", std::nullopt},
      {"an unknown key", u"MIDlet-Vendor", std::nullopt},
      {"the empty key", u"", std::nullopt},
  };
  for (const Lookup& c : cases) EXPECT_EQ(property(m, c.key), c.value) << c.what;

  java_util_Hashtable* table = m->properties;
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->size(), 8);
}

// Without a descriptor the table is empty and only the platform key answers.
void expectOnlyThePlatformKey(MIDlet* m) {
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->properties, nullptr);
  EXPECT_EQ(m->properties->size(), 0);
  EXPECT_EQ(property(m, u"MIDlet-Name"), std::nullopt);
  EXPECT_EQ(property(m, u"microedition.platform"), "windows mobile");
  EXPECT_EQ(StaticClass::getInstance()->getRef(StaticClass::kMidletInstanceWord), m);
}

TEST_F(MidletPropertiesTest, WithoutADescriptorInTheArchiveOnlyThePlatformKeyAnswers) {
  install(Descriptor::NotInArchive);
  expectOnlyThePlatformKey(newObject<MIDlet>());
}

TEST_F(MidletPropertiesTest, WithoutAnArchiveOnlyThePlatformKeyAnswers) {
  rt::LogCapture log;
  install(Descriptor::NoArchive);
  expectOnlyThePlatformKey(newObject<MIDlet>());
}

}  // namespace
