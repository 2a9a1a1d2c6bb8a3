#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/wince/scoped_env.h"
#include "wince/host.h"

namespace {

// A data root and a temp root of our own, with the application folder made
// in mixed case as an installer would leave it.
class DevicePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = folder_.path() + "/data";
    temp_ = folder_.path() + "/temp";
    folder_.touch("data/Vantorel/Kestrelmoor/Data.BAR");
    folder_.touch("data/Vantorel/Kestrelmoor/Mixed/a.txt");
    folder_.touch("data/Vantorel/Kestrelmoor/Mixed/A.TXT");
    folder_.touch("temp/keep");
    env_.set("KM_DATA_ROOT", data_.c_str()).set("KM_TEMP_ROOT", temp_.c_str()).reload();
  }
  // "D/..." and "T/..." stand for the data and temp roots.
  std::string expand(const std::string& s) const {
    if (s == "D") return data_;
    if (s == "T") return temp_;
    return (s[0] == 'D' ? data_ : temp_) + s.substr(1);
  }

  TempFolder folder_;
  ScopedEnv env_;
  std::string data_, temp_;
};

struct Accepted {
  const char* device;
  const char* host;
};

TEST_F(DevicePathTest, MapsOntoTheRootsMatchingExistingNamesIgnoringCase) {
  const Accepted cases[] = {
      {"\\Program Files\\Vantorel\\Kestrelmoor\\data.bar", "D/Vantorel/Kestrelmoor/Data.BAR"},
      {"\\program files\\VANTOREL\\kestrelmoor\\DATA.bar", "D/Vantorel/Kestrelmoor/Data.BAR"},
      {"/PROGRAM FILES/Vantorel/Kestrelmoor/Data.BAR", "D/Vantorel/Kestrelmoor/Data.BAR"},
      {"\\Program Files\\\\Vantorel//Kestrelmoor\\/data.bar", "D/Vantorel/Kestrelmoor/Data.BAR"},
      // A name that does not exist keeps its spelling, and so does all below it.
      {"\\Program Files\\Vantorel\\Missing\\Sub\\X.Bin", "D/Vantorel/Missing/Sub/X.Bin"},
      {"\\temp\\sound1.mid", "T/sound1.mid"},
      {"\\TEMP\\Sound1.MID", "T/Sound1.MID"},
      {"\\Temp\\KEEP", "T/keep"},
      // Two spellings exist: the exact one wins, else the first in name order.
      {"\\Program Files\\Vantorel\\Kestrelmoor\\Mixed\\a.txt",
       "D/Vantorel/Kestrelmoor/Mixed/a.txt"},
      {"\\Program Files\\Vantorel\\Kestrelmoor\\Mixed\\A.txt",
       "D/Vantorel/Kestrelmoor/Mixed/A.TXT"},
      {"\\Program Files", "D"},
      {"\\temp\\", "T"},
  };
  for (const Accepted& c : cases) {
    std::optional<std::string> host = wince::mapDevicePath(c.device);
    ASSERT_TRUE(host.has_value()) << c.device;
    EXPECT_EQ(*host, expand(c.host)) << c.device;
  }
}

TEST_F(DevicePathTest, RefusesEscapesForeignFoldersAndMalformedNames) {
  using namespace std::string_literals;
  const std::string cases[] = {
      "\\Program Files\\..\\..\\etc\\passwd",
      "\\temp\\a\\..\\b",
      "\\temp\\.\\x",
      "\\temp\\..",
      "/etc/passwd",
      "\\Windows\\x",
      "\\Program FilesX\\x",
      "\\tempo\\x",
      "",
      "\\",
      "//",
      "relative\\x",
      "Program Files\\x",
      "\\temp\\a\0b"s,
      "\\temp\\ab\0"s,
  };
  for (const std::string& c : cases) EXPECT_EQ(wince::mapDevicePath(c), std::nullopt) << c;
}

TEST(ProgramFolder, IsTheFolderOfThisTestProgram) {
  std::string folder = wince::programFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(folder + "/wince_tests"));
}

}  // namespace
