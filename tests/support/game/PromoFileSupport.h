// The promotion screen's resource file in a runtime of the test's own: a
// data root whose archive holds the demo's constant strings
// (data/constants.txt), an app.jad of the test's properties and the
// promotion file the kit writes; PromoHub's statics set as at start-up, with
// a MIDlet that reads that app.jad. sampleFile() is a small kit-made file
// whose every image has a size of its own, so a test can tell which image
// landed where.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/promo/PromoHub.h"
#include "kit/AppJad.h"
#include "kit/Archive.h"
#include "kit/Constants.h"
#include "kit/DataRoot.h"
#include "kit/DemoSet.h"
#include "kit/PromoData.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "platform/midlet/javax_microedition_midlet_MIDlet.h"
#include "runtime/core/Array.h"
#include "runtime/lang/String.h"
#include "tests/support/runtime/RuntimeContext.h"
#include "tests/support/wince/scoped_env.h"

namespace promotest {

using Bytes = std::vector<uint8_t>;
using Image = javax_microedition_lcdui_Image;
using Properties = std::vector<kit::AppProperty>;

// The demo's constant strings.
inline std::vector<std::string> demoConstants() {
  const Bytes b = kit::readFile(std::string(KM_SOURCE_DIR) + "/data/constants.txt");
  std::vector<std::string> out(300, "");
  for (const auto& [n, s] : kit::parseNumberedLines(std::string(b.begin(), b.end()), "constants.txt")) {
    if (n >= static_cast<int>(out.size())) out.resize(n + 1);
    out[n] = s;
  }
  return out;
}

// A w x h two-colour image.
inline Bytes png(int32_t w, int32_t h) { return kit::plainPng(w, h, 0x204060, 0xFFFFFF); }

// The glyph strip of the sample font: 16 x 8, ink (palette entry 1) in its
// left half.
inline Bytes stripPng() {
  kit::PaletteImage img{16, 8, {0x000000, 0xFFFFFF}, Bytes(16 * 8, 0), true};
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) img.pixels[static_cast<size_t>(y) * 16 + x] = 1;
  return kit::encodePalettePng(img);
}

struct SampleOptions {
  int titles = 2;
  bool wide = false;
  bool extra = false;
  std::vector<std::string> codes = {"en", "fr"};
};

// Text i of set s is "s<s>t<i>", except that text 1 of every set is empty.
inline std::string sampleText(size_t set, size_t i) {
  return i == 1 ? "" : "s" + std::to_string(set) + "t" + std::to_string(i);
}

// Sizes: interface image i is (i + 1) x 1; title i 10 x (i + 1); the
// catalogue 20 x 1, banner s 21 + s x 1; list-0 row i 30 + i x 1, list-1 row
// i 40 + i x 1; the portal 50 x 1, the special banner 51 x 1, the extra page
// 52 x 1. Glyphs: 'A' (65) at (1, 2) advance 3 height 4; the space at
// (300, 4) (wide) or (30, 4), advance 5, height 13; a record for code 90,
// the highest code.
inline kit::PromoFile sampleFile(const SampleOptions& o = {}) {
  kit::PromoFile f;
  f.textSetCodes = o.codes;
  for (size_t s = 0; s < o.codes.size(); ++s) {
    std::vector<std::string> texts;
    for (size_t i = 0; i < 30; ++i) texts.push_back(sampleText(s, i));
    f.textSets.push_back(texts);
  }
  for (int i = 0; i < o.titles; ++i) f.titleKeys.push_back("title" + std::to_string(i));
  f.list0Keys = {"a0", "a1", "a2"};
  f.list1Keys = {"b0", "b1"};
  f.list2Keys = {"c0"};
  f.extraFlag = o.extra ? 1 : 0;
  f.fontFormat = o.wide ? "wide" : "narrow";
  f.font.strip = stripPng();
  f.font.wide = o.wide;
  f.font.highestCode = 90;
  f.font.glyphs = {{65, 1, 2, 3, 4}, {32, o.wide ? 300u : 30u, 4, 5, 13}, {90, 7, 7, 7, 7}};
  for (int32_t i = 0; i < 14; ++i) f.interfaceImages.push_back(png(i + 1, 1));
  for (int i = 0; i < o.titles; ++i) f.titleImages.push_back(png(10, i + 1));
  f.catalogueImage = png(20, 1);
  for (size_t s = 0; s < o.codes.size(); ++s) f.banners.push_back(png(21 + static_cast<int32_t>(s), 1));
  f.list0Images = {png(30, 1), png(31, 1)};
  f.list1Images = {png(40, 1)};
  f.portalImage = png(50, 1);
  f.specialBanner = png(51, 1);
  f.extraImage = png(52, 1);
  return f;
}

// Links for every page without a template (the demo's keys).
inline Properties plainLinks(int titles) {
  Properties p;
  for (int i = 0; i < titles; ++i)
    p.push_back({"promo-link-title" + std::to_string(i), "https://t" + std::to_string(i) + ".invalid/"});
  p.push_back({"promo-catalogue", "https://catalogue.invalid/"});
  p.push_back({"promo-home", "https://home.invalid/"});
  p.push_back({"promo-more-a0", "https://a0.invalid/"});
  p.push_back({"promo-more-a1", "https://a1.invalid/"});
  p.push_back({"promo-more", "https://a-last.invalid/"});
  p.push_back({"promo-also-b0", "https://b0.invalid/"});
  p.push_back({"promo-also", "https://b-last.invalid/"});
  return p;
}

class PromoFileTest : public rt::RuntimeTest {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.path().empty());
    env_.set("KM_DATA_ROOT", root_.path().c_str()).set("KM_BACKEND", "headless").reload();
    kit::installArchive(root_.path(), kit::buildArchive({{"constants.bin", kit::buildConstants(demoConstants())}}));
    RuntimeTest::SetUp();
    ASSERT_TRUE(app.staticClass->loadConstantStrings());
  }
  void TearDown() override {
    EXPECT_EQ(Application::getPendingException(), nullptr);
    RuntimeTest::TearDown();
  }

  // Writes the archive (the promotion file unless `file` is empty, app.jad of
  // `properties`), makes the runtime read it again and sets PromoHub's
  // statics up as at start-up, with a MIDlet of these properties.
  void install(const Bytes& file, const Properties& properties) {
    std::vector<kit::ArchiveFile> files{{"constants.bin", kit::buildConstants(demoConstants())},
                                        {"app.jad", kit::buildAppJad(properties)}};
    if (!file.empty()) files.push_back({"promo.bin", file});
    kit::installArchive(root_.path(), kit::buildArchive(files));
    app.staticClass->setRef(StaticClass::kArchiveFileWord, nullptr);
    PromoHub::staticInit();
    PromoHub::midlet = newObject<javax_microedition_midlet_MIDlet>();
  }

  // Set-up, then every load step of text set `set`.
  void loadAll(int32_t set) {
    PromoHub::textSetIndex = set;
    const int32_t last = PromoHub::hasExtraSlot ? 10 : 9;
    for (int32_t step = -1; step <= last; ++step) PromoHub::loadStep(step);
  }

 private:
  TempFolder root_;
  ScopedEnv env_;
};

inline std::string str(String* s) { return s ? String::toNativeString(s) : "(null)"; }

inline Object* element(ObjectArray* a, int32_t i) {
  return a && i >= 0 && i < a->length ? ObjectArray::get(a, i) : nullptr;
}
inline std::string strAt(ObjectArray* a, int32_t i) {
  Object* o = element(a, i);
  return o && o->classId() == cid::String ? str(static_cast<String*>(o)) : "(null)";
}
inline ObjectArray* arrayAt(ObjectArray* a, int32_t i) { return static_cast<ObjectArray*>(element(a, i)); }
// "WxH" of an image, "-" for none.
inline std::string sizeOf(Object* o) {
  auto* img = static_cast<Image*>(o);
  return img ? std::to_string(img->getWidth()) + "x" + std::to_string(img->getHeight()) : "-";
}
inline std::string sizeAt(ObjectArray* a, int32_t i) { return sizeOf(element(a, i)); }

}  // namespace promotest
