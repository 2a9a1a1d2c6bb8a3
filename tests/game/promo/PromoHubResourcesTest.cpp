// The promotion file read back by the screen's own reader: kit-written
// files field by field (0-3 titles, narrow and wide glyph records, with and
// without the extra page), the links that the application properties give
// the slots and list rows, and one table of malformed files: each reads
// without a crash to its stated outcome, with a log line.
#include <gtest/gtest.h>

#include "game/promo/PromoHub.h"
#include "runtime/lang/ConstantStrings.h"
#include "tests/support/game/PromoFileSupport.h"

namespace promotest {
namespace {

using rt::logLinesOf;

// The fixture adds nothing of its own; installing a file, running the load steps and reading
// arrays back all come from PromoFileTest and its support header.
class PromoHubResourcesTest : public PromoFileTest {};

// Availability and link are separate arrays, so a slot can be available with a null link: list
// pages are, since their links belong to their rows.
bool slotOn(int32_t s) { return BoolArray::get(PromoHub::slotAvailable, s) != 0; }
std::string slotLink(int32_t s) { return strAt(PromoHub::slotLinks, s); }

// Matches by substring, so a test names only the telling part of a log message and the wording
// around it can change.
bool anyLine(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

// 0-3 titles, both glyph formats, with and without the extra page: every
// field lands where the screen reads it.
TEST_F(PromoHubResourcesTest, KitWrittenFilesReadBackFieldByField) {
  // The five rows pair the options rather than crossing them all: zero titles, each glyph format,
  // and the extra page with both formats.
  struct Case {
    int titles;
    bool wide, extra;
  } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}, {3, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.titles << " titles, wide " << c.wide << ", extra " << c.extra);
    SampleOptions o;
    o.titles = c.titles;
    o.wide = c.wide;
    o.extra = c.extra;
    // The file and its properties must be in place before setupResources, which reads entry 0 and
    // works out the slots and links from both.
    install(kit::buildPromoData(sampleFile(o)), plainLinks(c.titles));
    PromoHub::setupResources();
    const int32_t t = c.titles;
    EXPECT_EQ(strAt(PromoHub::textSetCodes, 0), "en");
    EXPECT_EQ(strAt(PromoHub::textSetCodes, 1), "fr");
    // A null array gives -1, which fails the comparison without being dereferenced. With no titles
    // the array must still exist, with length 0.
    EXPECT_EQ(PromoHub::titleKeys ? int32_t{PromoHub::titleKeys->length} : -1, t);
    if (t > 0) {
      EXPECT_EQ(strAt(PromoHub::titleKeys, t - 1), "title" + std::to_string(t - 1));
    }
    EXPECT_EQ(strAt(arrayAt(PromoHub::listKeys, 0), 2), "a2");
    EXPECT_EQ(strAt(arrayAt(PromoHub::listKeys, 1), 1), "b1");
    EXPECT_EQ(strAt(arrayAt(PromoHub::listKeys, 2), 0), "c0");
    EXPECT_EQ(bool{PromoHub::hasExtraSlot}, c.extra);
    EXPECT_EQ(bool{PromoHub::fontWide}, c.wide);
    // Slots run in a fixed order: titles, catalogue, two lists, portal, then the extra page if
    // there is one. Three titles put the catalogue at 3, the lists at 4 and 5, the portal at 6 and
    // the extra page at 7.
    EXPECT_EQ(PromoHub::slotCount, t + 4 + (c.extra ? 1 : 0));
    EXPECT_EQ(PromoHub::catalogueSlot, t);
    EXPECT_EQ(PromoHub::listSlotA, t + 1);
    EXPECT_EQ(PromoHub::listSlotB, t + 2);
    EXPECT_EQ(PromoHub::portalSlot, t + 3);
    EXPECT_EQ(PromoHub::offsetTable, nullptr);  // dropped after entry 0
    // The text indices shift with the titles after the first, so zero titles and one title give
    // the same base of 4. Three titles give base 6 and indices 6, 20, 23 and 26; the 3 and 2 in
    // the last sum are the key counts of the two lists.
    const int32_t base = (t > 1 ? t - 1 : 0) + 4;
    EXPECT_EQ(IntArray::get(PromoHub::textIndices, 0), base);
    EXPECT_EQ(IntArray::get(PromoHub::textIndices, 1), base + 14);
    EXPECT_EQ(IntArray::get(PromoHub::textIndices, 2), base + 17);
    EXPECT_EQ(IntArray::get(PromoHub::textIndices, 3), base + 15 + 3 + 2);
    for (int32_t i = 0; i < t; ++i) {
      EXPECT_TRUE(slotOn(i));
      EXPECT_EQ(slotLink(i), "https://t" + std::to_string(i) + ".invalid/");
      EXPECT_EQ(IntArray::get(PromoHub::slotKinds, i), PromoHub::kKindTitle);
    }
    // With the extra page only the extra slot and the titles exist.
    EXPECT_EQ(slotOn(t), !c.extra);
    EXPECT_EQ(slotOn(t + 1), !c.extra);
    EXPECT_EQ(slotOn(t + 2), !c.extra);
    EXPECT_EQ(slotOn(t + 3), !c.extra);
    // The home link moves with the layout: it belongs to the extra slot when that exists and to
    // the portal slot otherwise.
    if (c.extra) {
      EXPECT_TRUE(slotOn(t + 4));
      EXPECT_EQ(slotLink(t + 4), "https://home.invalid/");
    } else {
      EXPECT_EQ(IntArray::get(PromoHub::slotKinds, t), PromoHub::kKindCatalogue);
      EXPECT_EQ(slotLink(t), "https://catalogue.invalid/");
      EXPECT_EQ(slotLink(t + 3), "https://home.invalid/");
      EXPECT_EQ(IntArray::get(PromoHub::listCounts, 0), 3);
      EXPECT_EQ(IntArray::get(PromoHub::listCounts, 1), 2);
      EXPECT_EQ(strAt(arrayAt(PromoHub::listLinks, 0), 2), "https://a-last.invalid/");
      EXPECT_EQ(strAt(arrayAt(PromoHub::listLinks, 1), 0), "https://b0.invalid/");
    }
    // Counts the available slots, not the places: three titles with the extra page give 4 out of a
    // slotCount of 8, and without it 7 out of 7.
    EXPECT_EQ(PromoHub::availableCount, t + (c.extra ? 1 : 4));
    EXPECT_TRUE(PromoHub::dataReady);

    // The argument picks the text set. Set 1 shows in the "s1" prefix of the texts and in the
    // 22-wide catalogue banner below.
    loadAll(1);
    ObjectArray* texts = PromoHub::texts;
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts->length, 30);
    EXPECT_EQ(strAt(texts, 0), "s1t0");
    EXPECT_EQ(strAt(texts, 1), "(null)");  // an empty span gives no text
    EXPECT_EQ(strAt(texts, 29), "s1t29");
    // The table keeps null for the empty span, but getText gives empty text for the same index.
    EXPECT_EQ(str(PromoHub::getText(1)), "");
    EXPECT_EQ(str(PromoHub::getText(2)), "s1t2");
    // A glyph record takes 4 bytes when narrow and 6 when wide. The table is indexed directly by
    // character code, so codes 0 to 90 need 91 records: 364 or 546 bytes.
    const int32_t r = c.wide ? 6 : 4;
    ByteArray* glyphs = PromoHub::glyphTable;
    ASSERT_NE(glyphs, nullptr);
    EXPECT_EQ(glyphs->length, 91 * r);
    // The mask reads a stored byte as 0 to 255. Code 65 starts at byte 260 in the narrow format
    // and at byte 390 in the wide one.
    auto metric = [&](int32_t code, int32_t at) { return ByteArray::get(glyphs, code * r + at) & 0xFF; };
    EXPECT_EQ(metric(65, 0), 1);
    // The first two fields widen to two bytes, so the later ones sit at 2, 4 and 5 instead of 1, 2
    // and 3.
    EXPECT_EQ(metric(65, c.wide ? 2 : 1), 2);
    EXPECT_EQ(metric(65, c.wide ? 4 : 2), 3);
    EXPECT_EQ(metric(65, c.wide ? 5 : 3), 4);
    // The wide value is stored low byte first: 300 is 44 + 1 * 256. It does not fit in one byte,
    // so the narrow file uses 30 and a reader that drops the high byte fails here.
    EXPECT_EQ(metric(32, 0) | (c.wide ? metric(32, 1) << 8 : 0), c.wide ? 300 : 30);
    EXPECT_EQ(metric(90, 0), 7);
    EXPECT_EQ(metric(66, 0), 0);  // no record
    EXPECT_EQ(PromoHub::lineHeight, 13);
    EXPECT_EQ(PromoHub::letterSpacing, 0);
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(sizeAt(PromoHub::glyphStrips, k), "16x8") << k;
    // The sample images differ in size, so a size tells which image landed in a place. Interface
    // image i is i + 1 wide, which makes 11x1 image 10 and 12x1 image 11 in the checks below.
    for (int32_t i = 0; i < 14; ++i) EXPECT_EQ(sizeAt(PromoHub::interfaceImages, i), std::to_string(i + 1) + "x1");
    ObjectArray* pages = PromoHub::pageImages;
    for (int32_t i = 0; i < t; ++i) EXPECT_EQ(sizeAt(pages, i), "10x" + std::to_string(i + 1));
    EXPECT_EQ(sizeAt(pages, t), "20x1");
    EXPECT_EQ(sizeOf(PromoHub::catalogueBanner), "22x1");  // the banner of set 1
    EXPECT_EQ(sizeAt(pages, t + 1), "11x1");                // interface image 10
    EXPECT_EQ(sizeAt(pages, t + 2), "11x1");
    EXPECT_EQ(sizeAt(pages, t + 3), "50x1");
    // The page array has a place after the portal even without the extra page; "-" stands for no
    // image there.
    EXPECT_EQ(sizeAt(pages, t + 4), c.extra ? "52x1" : "-");
    ObjectArray* rows0 = arrayAt(PromoHub::listRowImages, 0);
    ObjectArray* rows1 = arrayAt(PromoHub::listRowImages, 1);
    // The file holds one row image fewer than the list has keys: list 0 has three keys and gets
    // 30x1 and 31x1 from the file.
    EXPECT_EQ(sizeAt(rows0, 0), "30x1");
    EXPECT_EQ(sizeAt(rows0, 1), "31x1");
    EXPECT_EQ(sizeAt(rows0, 2), "12x1");  // the last key shows interface image 11
    EXPECT_EQ(sizeAt(rows1, 0), "40x1");
    EXPECT_EQ(sizeAt(rows1, 1), "12x1");
    EXPECT_EQ(sizeOf(PromoHub::specialBanner), "-");  // "fr" is not a special code
    EXPECT_EQ(PromoHub::offsetTable, nullptr);        // released by the last step

    // Releasing everything here lets the next case start from nothing, so a field its own load
    // fails to fill cannot pass on an old value.
    PromoHub::unloadResources(true);
    EXPECT_EQ(PromoHub::glyphTable, nullptr);
    EXPECT_EQ(PromoHub::texts, nullptr);
    EXPECT_EQ(PromoHub::pageImages, nullptr);
    EXPECT_EQ(PromoHub::catalogueBanner, nullptr);
  }
}

// The banner depends on the code of the loaded set: "de" brings it here, while "fr" in the test
// above leaves it null.
TEST_F(PromoHubResourcesTest, TheStripIsRecolouredAndTheSpecialBannerComesWithItsCodes) {
  SampleOptions o;
  o.codes = {"en", "de"};  // constant 55
  install(kit::buildPromoData(sampleFile(o)), plainLinks(2));
  PromoHub::setupResources();
  loadAll(1);
  EXPECT_EQ(sizeOf(PromoHub::specialBanner), "51x1");
  // Ink pixels: white as stored, then 0x00B4EF and 0xFF0000 (as RGB565 gives them back).
  const uint32_t want[3] = {0xFFFFFF, 0x00B4EF, 0xFF0000};
  for (int32_t k = 0; k < 3; ++k) {
    auto* strip = static_cast<Image*>(element(PromoHub::glyphStrips, k));
    ASSERT_NE(strip, nullptr);
    // Reads the first two pixels of the top row. Only pixel 0, an ink pixel, is compared, with its
    // alpha byte masked off.
    IntArray* px = IntArray::newArray(2);
    strip->getRGB(px, 0, 2, 0, 0, 2, 1);
    const uint32_t ink = static_cast<uint32_t>(IntArray::get(px, 0)) & 0xFFFFFF;
    // Compares one channel with a tolerance of 7, because RGB565 drops up to three low bits: blue
    // 0xEF is 239, and cut to five bits it becomes 232.
    auto near = [](uint32_t a, uint32_t b, int shift) {
      return std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) < 8;
    };
    EXPECT_TRUE(near(ink, want[k], 16) && near(ink, want[k], 8) && near(ink, want[k], 0))
        << k << ": " << std::hex << ink;
  }
}

// The slots' links from the application properties.
TEST_F(PromoHubResourcesTest, LinksFromThePropertyTables) {
  const std::string tpl = "https://shop.invalid/{v}/go";
  // Each row states the whole result for one property set. Rows kept in a list are packed: when a1
  // is "none", the link of a2 moves up to row 1 and no gap remains.
  struct Case {
    const char* what;
    Properties props;
    std::vector<std::string> want;  // slot links of slots 0 .. 5 (2 titles), "(null)" unavailable
    std::vector<std::string> rows0, rows1;
  } cases[] = {
      {"plain keys", plainLinks(2),
       {"https://t0.invalid/", "https://t1.invalid/", "https://catalogue.invalid/", "(null)", "(null)",
        "https://home.invalid/"},
       {"https://a0.invalid/", "https://a1.invalid/", "https://a-last.invalid/"},
       {"https://b0.invalid/", "https://b-last.invalid/"}},
      {"unusable values give no page",
       {{"promo-link-title0", "none"}, {"promo-link-title1", "null"}, {"promo-catalogue", "0"},
        {"promo-home", "NONE"}, {"promo-more-a0", "https://a0.invalid/"}},
       {"(null)", "(null)", "(null)", "(null)", "(null)", "(null)"},
       {"https://a0.invalid/"},
       {}},
      {"a template: values placed into the base, the rest from the default link",
       {{"promo-template", tpl},
        {"promo-titles", "title0=zero; title1= one ;x=y"},
        {"promo-home", "https://home.invalid/?x"},
        {"promo-pages", "catalogue=cat;portal=yes;a2=last"},
        {"promo-list0", "a0=r0;a1=none"},
        {"promo-list1", "b0=0"}},
       {"https://shop.invalid/zero/go", "https://shop.invalid/one/go", "https://home.invalid/?x", "(null)",
        "(null)", "https://home.invalid/?x"},
       {"https://shop.invalid/r0/go", "https://home.invalid/?x"},  // a1's "none" keeps no row
       {}},
      {"a template with the text-set marker: counts padded below ten",
       {{"promo-template", tpl + "&lang=xx"},
        {"promo-titles", "title0=zero;title1=one"},
        {"promo-home", "https://home.invalid/"},
        {"promo-pages", "catalogue=cat;portal=p;a2=last;b1=end"}},
       {"https://shop.invalid/zero/go&lang=xx&n=01", "https://shop.invalid/one/go&lang=xx&n=02",
        "https://home.invalid/&page=cat", "(null)", "(null)", "https://home.invalid/&from=portal"},
       {"https://home.invalid/&page=last"},
       {"https://home.invalid/&page=end"}},
      {"a template value without a separator runs to the end; a missing key gives no page",
       {{"promo-template", tpl}, {"promo-titles", "title1=tail value"}, {"promo-home", "https://h.invalid/"}},
       {"(null)", "https://shop.invalid/tail value/go", "(null)", "(null)", "(null)", "(null)"},
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    install(kit::buildPromoData(sampleFile()), c.props);
    PromoHub::setupResources();
    for (int32_t s = 0; s < 6; ++s) {
      // Two different states read as "(null)" here: a slot that is unavailable, and an available
      // list slot, which has no link of its own. The check after the rows tells them apart for
      // slots 3 and 4.
      EXPECT_EQ(slotOn(s) ? slotLink(s) : "(null)", c.want[s]) << "slot " << s;
    }
    for (int32_t l = 0; l < 2; ++l) {
      const std::vector<std::string>& want = l == 0 ? c.rows0 : c.rows1;
      // Stops the test on a wrong count, so the loop below does not index rows that were not
      // stored.
      ASSERT_EQ(IntArray::get(PromoHub::listCounts, l), static_cast<int32_t>(want.size())) << "list " << l;
      for (size_t r = 0; r < want.size(); ++r)
        EXPECT_EQ(strAt(arrayAt(PromoHub::listLinks, l), static_cast<int32_t>(r)), want[r]) << l << " " << r;
      // With two titles list 0 is slot 3 and list 1 is slot 4. A list page exists exactly when at
      // least one of its keys has a usable link.
      EXPECT_EQ(slotOn(l == 0 ? 3 : 4), !want.empty());
    }
  }
}

// The count is the title's index plus one, written with at least two digits: slot 8 gives 09, slot
// 9 gives 10. Eleven titles cover both sides of that change.
TEST_F(PromoHubResourcesTest, TenOrMoreLinkedTitlesCountWithoutPadding) {
  SampleOptions o;
  o.titles = 11;
  kit::PromoFile f = sampleFile(o);
  // This template carries lang=en rather than the lang=xx marker and still gets the count, whereas
  // the templates above without a lang parameter get none.
  Properties p{{"promo-template", "https://x.invalid/{v}&lang=en"}};
  std::string values;
  // Builds "title0=v0;title1=v1;" and so on, with a separator after the last pair too.
  for (int i = 0; i < 11; ++i) values += "title" + std::to_string(i) + "=v" + std::to_string(i) + ";";
  p.push_back({"promo-titles", values});
  install(kit::buildPromoData(f), p);
  PromoHub::setupResources();
  EXPECT_EQ(slotLink(8), "https://x.invalid/v8&lang=en&n=09");
  EXPECT_EQ(slotLink(9), "https://x.invalid/v9&lang=en&n=10");
  EXPECT_EQ(slotLink(10), "https://x.invalid/v10&lang=en&n=11");
}

TEST_F(PromoHubResourcesTest, UsableLinksAndTemplateValues) {
  // Neither function needs a promotion file or properties; both work only on their arguments.
  install({}, {});
  // The flags are bits that each switch on a rejection. Null and blank fail with 7 but pass with
  // 6, where bit 1 is clear; "None" passes with 5, where bit 2 is clear, and "0" with 3, where bit
  // 4 is clear. Surrounding spaces do not count, so " 0 " fails like "0".
  struct Usable {
    const char* value;
    int32_t flags;
    bool usable;
  } usable[] = {{nullptr, 7, false}, {nullptr, 6, true}, {"  ", 7, false}, {" ", 6, true},
                {"none", 7, false},  {"None", 5, true},  {"null", 7, false}, {" 0 ", 7, false},
                {"0", 3, true},      {"https://a.invalid/", 7, true}};
  for (const Usable& u : usable)
    EXPECT_EQ(PromoHub::isUsableLink(u.value ? String::fromCString(u.value) : nullptr, u.flags), u.usable)
        << (u.value ? u.value : "null") << " " << u.flags;
  // Values are trimmed and only the first {v} is replaced, so "{v}{v}" becomes "v{v}". A missing
  // key, a blank base, or an empty, "0" or "null" value gives empty text. "NoNe" passes through
  // here, so the caller has to reject it. The key "portal" gives its bare value and ignores the
  // base.
  struct Extract {
    const char *tpl, *key, *base, *want;
  } extract[] = {
      {"k=v", "k", "b{v}e", "bve"},          {"x=1;k= v ;y=2", "k", "<{v}>", "<v>"},
      {"k=v", "j", "b{v}", ""},              {"k=v", "k", "  ", ""},
      {"k=", "k", "b{v}", ""},               {"k=0", "k", "b{v}", ""},
      {"k=Null", "k", "b{v}", ""},           {"k=NoNe", "k", "b{v}", "NoNe"},
      {"portal=p", "portal", "b{v}", "p"},   {"k=v", "k", "plain", "plain"},
      {"k=v;", "k", "{v}{v}", "v{v}"},
  };
  for (const Extract& e : extract)
    EXPECT_EQ(str(PromoHub::extractLinkValue(String::fromCString(e.tpl), String::fromCString(e.key),
                                             String::fromCString(e.base))),
              e.want)
        << e.tpl << " / " << e.key << " / " << e.base;
  EXPECT_EQ(str(PromoHub::extractLinkValue(nullptr, String::fromCString("k"), String::fromCString("b"))), "");
}

// ---- malformed files ----------------------------------------------------------------------

Bytes withEntry(const kit::PromoFile& f, size_t i, const Bytes& entry) {
  // The file is reassembled around the replaced entry, so its offsets fit the new length. Only the
  // entry's contents are wrong, and the damage reaches the entry's own reader instead of failing
  // the file checks.
  auto entries = kit::buildPromoEntries(f);
  entries[i] = entry;
  return kit::buildPromoFile(entries);
}

// Entry 2 of the sample file with its strip replaced.
Bytes fontEntryWithStrip(const Bytes& strip) {
  // Rebuilding through the kit keeps the strip length stored in the entry in step with the
  // replacement strip.
  kit::PromoFile f = sampleFile();
  f.font.strip = strip;
  return kit::buildPromoEntries(f)[2];
}

// Gives the byte offset of the text. Building the string from a range keeps zero bytes, so binary
// data before the match does not end the search.
size_t find(const Bytes& b, const char* what) {
  const std::string s(b.begin(), b.end());
  return s.find(what);
}

TEST_F(PromoHubResourcesTest, MalformedFilesReadToTheirStatedOutcomeWithALogLine) {
  const kit::PromoFile good = sampleFile();
  const Bytes goodFile = kit::buildPromoData(good);
  const auto entries = kit::buildPromoEntries(good);
  Bytes strip = stripPng();
  // In a PNG the four bytes before a chunk's type are its length, high byte first. The cases below
  // use this offset to damage the type, the length or the space before it.
  const size_t plte = find(strip, "PLTE");

  // logPart is the message that identifies the check which caught the damage, so a file refused
  // for another reason fails the case.
  struct Case {
    const char* what;
    Bytes file;
    const char* logPart;
    // What is checked after the set-up and every load step.
    enum Outcome { kClosed, kNoTexts, kUncoloured, kGlyphsSkipped, kSomeTexts, kNoImages } outcome;
  };
  std::vector<Case> cases;
  cases.push_back({"no file", {}, "no promotion file", Case::kClosed});
  cases.push_back({"n = 0", kit::buildPromoFileRaw(0, {}, {}), "entry 0 is missing", Case::kClosed});
  // An entry lies between its own offset and the next one, so a single offset cannot bound entry
  // 0.
  cases.push_back({"n = 1", kit::buildPromoFileRaw(1, {0}, {}), "entry 0 is missing", Case::kClosed});
  cases.push_back({"cut in the count", {5}, "ends in its entry count", Case::kClosed});
  // Nine bytes hold the count, the whole of offset 0 and three of the four bytes of offset 1.
  cases.push_back({"cut in the offsets", Bytes(goodFile.begin(), goodFile.begin() + 9), "ends in offset",
                   Case::kClosed});
  {
    Bytes f = goodFile;  // offset 1 below offset 0
    // Byte 2 is the low byte of offset 0; 0xFF lifts that offset above offset 1.
    f[2] = 0xFF;
    cases.push_back({"entry 0 backwards", f, "ends before it starts", Case::kClosed});
  }
  {
    Bytes f = goodFile;  // the last offset far past the file
    // Offsets are four bytes each after the two-byte count, so this is offset 9. Setting its high
    // byte to 0x10 adds 268,435,456.
    const size_t at = 2 + 4 * 9;
    f[at + 3] = 0x10;
    cases.push_back({"entry past the file", f, "runs past the end of the file", Case::kNoImages});
  }
  // The count and ten offsets take 42 bytes and stay whole; only five bytes of entry 0 follow, so
  // the table reads well and the entry itself does not fit.
  cases.push_back({"the file ends inside entry 0", Bytes(goodFile.begin(), goodFile.begin() + 2 + 40 + 5),
                   "runs past the end of the file", Case::kClosed});
  {
    Bytes e0 = entries[0];
    e0.resize(e0.size() - 3);  // the font format cut
    cases.push_back({"entry 0 cut short", withEntry(good, 0, e0), "entry 0 is cut short", Case::kClosed});
  }
  {
    Bytes s = strip;  // "PLTE" spelt otherwise: no palette
    s[plte] = 'Q';
    cases.push_back({"PLTE missing", withEntry(good, 2, fontEntryWithStrip(s)), "has no palette",
                     Case::kUncoloured});
  }
  {
    Bytes s = strip;  // a palette chunk length of 3: entry 1 is past it
    // This is the low byte of the chunk length. A palette entry is three bytes, so a length of 3
    // covers entry 0 alone, and recolouring needs entry 1.
    s[plte - 1] = 3;
    cases.push_back({"PLTE short", withEntry(good, 2, fontEntryWithStrip(s)), "too short", Case::kUncoloured});
  }
  {
    // "PLTE" now sits at byte 2, which leaves no room for the four length bytes a chunk has before
    // its type.
    Bytes s(strip.begin() + static_cast<ptrdiff_t>(plte - 2), strip.end());  // starts 2 bytes before "PLTE"
    cases.push_back({"PLTE before byte 4", withEntry(good, 2, fontEntryWithStrip(s)), "before its first chunk",
                     Case::kUncoloured});
  }
  {
    kit::PromoFile f = good;
    f.font.highestCode = 200;  // written with 200, then the highest code cut to 64 in the bytes
    f.font.glyphs.push_back({150, 1, 1, 1, 1});
    Bytes e2 = kit::buildPromoEntries(f)[2];
    // Skips the two-byte strip length, the strip and two more bytes to reach the highest code,
    // which is stored low byte first.
    const size_t at = 2 + f.font.strip.size() + 2;
    e2[at] = 64;
    e2[at + 1] = 0;
    cases.push_back({"glyph codes above A", withEntry(good, 2, e2), "above the highest code",
                     Case::kGlyphsSkipped});
  }
  {
    // Text data "abcdef" (B = 6), 4 texts with ends 2, 9 (past B), 1 (backwards).
    kit::ByteWriter set;
    set.le16(6);
    set.bytes("abcdef", 6);
    set.le16(0);
    set.le16(4);
    // Three ends serve four texts, since the last runs to B. Text 0 is bytes 0 to 2, "ab". End 9
    // is past 6 and end 1 is below the start 2, so texts 1 and 2 are null. Neither bad end moves
    // the start, so text 3 begins at 2 and gives "cdef".
    for (uint32_t e : {2u, 9u, 1u}) set.le16(e);
    kit::ByteWriter e1;
    e1.le16(static_cast<uint32_t>(set.size()));
    e1.bytes(set.data());
    cases.push_back({"text offsets past B or backwards", withEntry(good, 1, e1.take()), "end past the data",
                     Case::kSomeTexts});
  }
  {
    kit::ByteWriter e1;  // a set blob longer than the entry
    // Claims a set of 500 bytes while two follow. The file's offsets are right, so the set length
    // has to be checked against the entry.
    e1.le16(500);
    e1.bytes("xy", 2);
    cases.push_back({"text set past its entry", withEntry(good, 1, e1.take()), "runs past the end of its entry",
                     Case::kNoTexts});
  }
  {
    Bytes e3 = entries[3];
    e3.resize(e3.size() / 2);  // images cut in the middle
    cases.push_back({"interface images cut short", withEntry(good, 3, e3), "runs past the end of its entry",
                     Case::kNoImages});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    install(c.file, plainLinks(2));
    // Captures the log over set-up and loading together, because some damage is met only when a
    // load step reads its entry.
    const std::vector<std::string> lines = logLinesOf([&] {
      PromoHub::setupResources();
      // A file refused at set-up has nothing to load, so the closed cases stop here.
      if (PromoHub::dataReady) loadAll(0);
    });
    EXPECT_TRUE(anyLine(lines, "PromoData: ")) << "no log line";
    EXPECT_TRUE(anyLine(lines, c.logPart)) << "no line with \"" << c.logPart << "\"";
    switch (c.outcome) {
      case Case::kClosed:
        EXPECT_FALSE(PromoHub::dataReady);
        break;
      case Case::kNoTexts:
        EXPECT_TRUE(PromoHub::dataReady);
        EXPECT_EQ(PromoHub::texts, nullptr);
        EXPECT_NE(PromoHub::glyphTable, nullptr);  // the other entries still load
        break;
      // Strip 0 is compared with strip 1 and not with a fixed size, since a strip cut at its front
      // need not decode to an image at all.
      case Case::kUncoloured: {
        EXPECT_EQ(sizeAt(PromoHub::glyphStrips, 0), c.outcome == Case::kUncoloured ? sizeAt(PromoHub::glyphStrips, 1)
                                                                                 : "");
        EXPECT_NE(PromoHub::glyphTable, nullptr);
        break;
      }
      // The highest code is now 64, so the table has 65 records of four bytes, 260 in all. The
      // glyphs at 65, 90 and 150 fall outside it and are skipped.
      case Case::kGlyphsSkipped:
        ASSERT_NE(PromoHub::glyphTable, nullptr);
        EXPECT_EQ(PromoHub::glyphTable->length, 65 * 4);
        EXPECT_EQ(PromoHub::lineHeight, 13);  // the space's record is kept
        break;
      case Case::kSomeTexts:
        ASSERT_NE(PromoHub::texts, nullptr);
        EXPECT_EQ(strAt(PromoHub::texts, 0), "ab");
        EXPECT_EQ(strAt(PromoHub::texts, 1), "(null)");
        EXPECT_EQ(strAt(PromoHub::texts, 2), "(null)");
        EXPECT_EQ(strAt(PromoHub::texts, 3), "cdef");  // the last text ends at B
        break;
      // These cases damage what comes after the font entry, so the set-up must succeed and the
      // glyph table must still be there.
      case Case::kNoImages:
        EXPECT_TRUE(PromoHub::dataReady);
        EXPECT_NE(PromoHub::glyphTable, nullptr);
        break;
    }
    // Runs for the refused files too, so unloading has to cope with nothing having been loaded.
    PromoHub::unloadResources(true);
  }
}

TEST_F(PromoHubResourcesTest, AnUnreadableEntryLeavesItsStepWithNothing) {
  // Entry 4 (the title images) empty: the titles keep no image, every other step loads.
  const kit::PromoFile f = sampleFile();
  // An empty entry has equal start and end offsets, so the entries after it keep their numbers and
  // load as usual.
  install(withEntry(f, 4, {}), plainLinks(2));
  PromoHub::setupResources();
  loadAll(0);
  EXPECT_EQ(sizeAt(PromoHub::pageImages, 0), "-");
  EXPECT_EQ(sizeAt(PromoHub::pageImages, 2), "20x1");
  // An index on either side of the table gives null, the same result a load step must handle for
  // an entry it cannot read.
  EXPECT_EQ(PromoHub::readEntry(-1), nullptr);
  EXPECT_EQ(PromoHub::readEntry(100), nullptr);
}

TEST_F(PromoHubResourcesTest, AListOfOneKeyStillShowsItsPageAndRowImages) {
  // Its entry 6 holds no image (one per key but the last) and reads as null.
  kit::PromoFile f = sampleFile();
  // The single key is also the last one, so its row takes the shared interface image and the file
  // needs no row image for it.
  f.list0Keys = {"a2"};
  f.list0Images.clear();
  install(kit::buildPromoData(f), plainLinks(2));
  PromoHub::setupResources();
  // Slot 3 is list 0 with two titles. The page must be available first, or the image checks below
  // would say nothing about it.
  ASSERT_TRUE(slotOn(3));
  loadAll(0);
  // Both images come from the interface set, 10 for the page and 11 for the row, so a null entry 6
  // must not end the step before they are assigned.
  EXPECT_EQ(sizeAt(PromoHub::pageImages, 3), "11x1");
  EXPECT_EQ(sizeAt(arrayAt(PromoHub::listRowImages, 0), 0), "12x1");
}

}  // namespace
}  // namespace promotest
