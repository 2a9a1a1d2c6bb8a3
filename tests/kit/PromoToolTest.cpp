// kmkit promo list, end to end: the demo data's promotion file and a bare
// kit-written one, read by the screen's own reader inside kmkit; the exit
// codes for a file that offers no page and for wrong use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/AppJad.h"
#include "kit/Bytes.h"
#include "kit/PromoData.h"
#include "tests/support/kit/KmkitRun.h"

namespace {

using Bytes = std::vector<uint8_t>;

class PromoTool : public KmkitTest {
 protected:
  int run(std::vector<std::string> args) {
    args.insert(args.begin(), "promo");
    return KmkitTest::run(args);
  }
  bool has(const std::string& line) const { return out_.find(line + "\n") != std::string::npos; }
};

TEST_F(PromoTool, ListsTheDemoFileAsTheScreenFindsIt) {
  ASSERT_EQ(KmkitTest::run({"demo", "build", std::string(KM_SOURCE_DIR) + "/data", path("root")}), 0) << err_;
  ASSERT_EQ(run({"list", path("root")}), 0) << err_;
  for (const char* line : {
           "entries: 9 (10 offsets)",
           "text sets: en fr",
           "titles: skyreach tidewatch",
           "list 0 keys: runes lanterns all",
           "list 1 keys: soundtrack news",
           "extra page: no; font: narrow",
           "slots: 6, 6 available",
           "  slot 0 title skyreach: available, kind 4, link \"https://skyreach.kestrelmoor.invalid/\"",
           "  slot 2 catalogue: available, kind 5, link \"https://games.kestrelmoor.invalid/catalogue\"",
           "    row 2: key all, caption text 21, link \"https://games.kestrelmoor.invalid/more\"",
           "    row 1: key news, caption text 23, link \"https://games.kestrelmoor.invalid/news\"",
           "  slot 5 portal: available, kind 0, link \"https://games.kestrelmoor.invalid/\"",
           "loaded text set 0 (en): 26 texts",
           "  text 21: \"All games\"",
           "catalogue banner: 120x40; special banner: -",
       })
    EXPECT_TRUE(has(line)) << line << "\n" << out_;
  EXPECT_EQ(err_, "");  // the reader logs nothing for a well-formed file
  // Every link is a placeholder under the reserved domain.
  for (size_t at = out_.find("https://"); at != std::string::npos; at = out_.find("https://", at + 1)) {
    const size_t end = out_.find('/', at + 8);
    EXPECT_EQ(out_.substr(end - 8, 8), ".invalid") << out_.substr(at, 60);
  }
}

TEST_F(PromoTool, ABareFileWithTheConstantsAndPropertiesGiven) {
  kit::PromoFile f;
  f.textSetCodes = {"xx"};
  f.textSets = {{"only"}};
  f.titleKeys = {"solo"};
  f.fontFormat = "wide";
  f.font.wide = true;
  f.font.strip = kit::plainPng(4, 4, 0, 0xFFFFFF);
  f.font.highestCode = 32;
  f.font.glyphs = {{32, 0, 0, 2, 9}};
  f.interfaceImages.assign(14, kit::plainPng(2, 2, 0, 0));
  f.titleImages = {kit::plainPng(3, 3, 0, 0)};
  f.catalogueImage = kit::plainPng(4, 4, 0, 0);
  f.banners = {kit::plainPng(5, 5, 0, 0)};
  f.portalImage = kit::plainPng(6, 6, 0, 0);
  kit::writeFile(path("promo.bin"), kit::buildPromoData(f));
  kit::writeFile(path("app.jad"), kit::buildAppJad({{"promo-link-solo", "https://solo.invalid/"}}));
  ASSERT_EQ(run({"list", path("promo.bin"), "--constants", std::string(KM_SOURCE_DIR) + "/data/constants.txt",
                 "--jad", path("app.jad")}),
            0)
      << err_;
  EXPECT_TRUE(has("slots: 5, 1 available")) << out_;
  EXPECT_TRUE(has("extra page: no; font: wide")) << out_;
  EXPECT_TRUE(has("  slot 0 title solo: available, kind 4, link \"https://solo.invalid/\"")) << out_;
  EXPECT_TRUE(has("glyph table: codes 0-32, line height 9, letter spacing -1; strips 4x4 4x4 4x4")) << out_;
  EXPECT_TRUE(has("page images: 3x3 4x4 2x2 2x2 6x6")) << out_;

  // Without the properties no page has a link: exit code 1.
  EXPECT_EQ(run({"list", path("promo.bin"), "--constants", std::string(KM_SOURCE_DIR) + "/data/constants.txt"}), 1);
  EXPECT_TRUE(has("no page is available: the menus do not offer the promotion screen")) << out_;
  // A file that is not one: its log line, exit code 1.
  kit::writeFile(path("bad.bin"), Bytes{9, 0, 1});
  EXPECT_EQ(run({"list", path("bad.bin")}), 1);
  EXPECT_NE(err_.find("PromoData: the promotion file ends in offset 0 of 9"), std::string::npos) << err_;
  EXPECT_EQ(run({"list"}), 2);
  EXPECT_EQ(run({"list", path("promo.bin"), "--colour"}), 2);
  EXPECT_EQ(run({"show"}), 2);
}

}  // namespace
