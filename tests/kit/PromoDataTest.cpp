// The promotion file's writer: the byte layout of the header, entry 0, the
// text sets and the glyph records, the palette PNGs, the text layout by role
// and what the writer refuses. The game's reader reads the same files back
// in tests/game/promo/.
#include "kit/PromoData.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "kit/Bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds promotion data from smallFile, an input the writer accepts, and has each test change the
// fields its case needs. buildPromoEntries turns that input into separate byte blocks, and
// buildPromoFile joins them behind a table of offsets, so the blocks and the joining are checked
// apart. Palette PNGs and the text layout are tested on their own inputs. le32 reads the promotion
// file's numbers, low byte first, and be32 the PNG's, high byte first; neither checks bounds.
uint32_t le32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint32_t be32(const Bytes& b, size_t at) {
  return static_cast<uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

// Returned by value, so a test can spoil its copy without affecting another.
kit::PromoFile smallFile() {
  kit::PromoFile f;
  f.textSetCodes = {"en"};
  f.textSets = {{"A", "", "BC"}};
  f.titleKeys = {"t"};
  f.list0Keys = {"a", "b"};
  f.fontFormat = "narrow";
  f.font.strip = kit::plainPng(2, 2, 0, 0xFFFFFF);
  f.font.highestCode = 65;
  f.font.glyphs = {{65, 1, 2, 3, 4}};
  // The count has to be 14: with one image fewer buildPromoEntries throws.
  f.interfaceImages.assign(14, kit::plainPng(1, 1, 0, 0));
  f.titleImages = {kit::plainPng(1, 1, 0, 0)};
  f.catalogueImage = kit::plainPng(1, 1, 0, 0);
  f.banners = {kit::plainPng(1, 1, 0, 0)};
  f.list0Images = {kit::plainPng(1, 1, 0, 0)};
  f.portalImage = kit::plainPng(1, 1, 0, 0);
  return f;
}

TEST(PromoData, HeaderCountsOneOffsetMoreThanEntriesAndEndsAtTheData) {
  const auto entries = kit::buildPromoEntries(smallFile());
  ASSERT_EQ(entries.size(), 9u);  // no extra page
  const Bytes file = kit::buildPromoFile(entries);
  const uint32_t n = file[0] | file[1] << 8;
  ASSERT_EQ(n, 10u);
  // Offsets count from the end of the table, 2 + 4 * 10 = 42 here, and not from the file's start,
  // which is why the first one is 0.
  const size_t dataStart = 2 + 4 * n;
  EXPECT_EQ(le32(file, 2), 0u);
  for (size_t i = 0; i < entries.size(); ++i) {
    // Entry i ends where the next offset points, at 2 + 4 * (i + 1); the tenth offset serves the
    // last entry.
    const uint32_t from = le32(file, 2 + 4 * i), to = le32(file, 6 + 4 * i);
    // Has to stop the test on a mismatch, or the comparison below could read past the file's end.
    ASSERT_EQ(to - from, entries[i].size()) << i;
    EXPECT_TRUE(std::equal(entries[i].begin(), entries[i].end(), file.begin() + dataStart + from)) << i;
  }
  EXPECT_EQ(dataStart + le32(file, 2 + 4 * (n - 1)), file.size());

  kit::PromoFile extra = smallFile();
  extra.extraFlag = 1;
  extra.extraImage = kit::plainPng(1, 1, 0, 0);
  EXPECT_EQ(kit::buildPromoEntries(extra).size(), 10u);
}

TEST(PromoData, EntryZeroAndTheTextSetsByteForByte) {
  const auto entries = kit::buildPromoEntries(smallFile());
  // Strings carry a 16-bit length and lists a 16-bit count, so the two keys of list 0 read 2, then
  // 1 'a', then 1 'b'.
  const Bytes head = {0, 0,  0, 0,  1, 0, 2, 0, 'e', 'n',  1, 0, 1, 0, 't',  2, 0, 1, 0, 'a', 1, 0, 'b',
                      0, 0,  0, 0,  0, 0,  6, 0, 'n', 'a', 'r', 'r', 'o', 'w'};
  EXPECT_EQ(entries[0], head);
  // One blob per set: B = 3, "ABC", 0, count 3, the ends of texts 0 and 1.
  const Bytes set = {3, 0, 'A', 'B', 'C', 0, 0, 3, 0, 1, 0, 1, 0};
  // Texts 0 and 1 both end at 1 because text 1 is empty. The last text's end is not stored, being
  // the length 3 at the front.
  EXPECT_EQ(kit::buildPromoTextSet({"A", "", "BC"}), set);
  // In the entry the set follows its own 16-bit length, 13.
  Bytes blob = {static_cast<uint8_t>(set.size()), 0};
  blob.insert(blob.end(), set.begin(), set.end());
  EXPECT_EQ(entries[1], blob);
}

TEST(PromoData, GlyphRecordsNarrowAndWide) {
  kit::PromoFile f = smallFile();
  f.font.glyphs = {{65, 300, 2, 3, 4}};
  EXPECT_THROW(kit::buildPromoEntries(f), kit::Error);  // x 300 needs the wide records
  f.font.wide = true;
  const Bytes font = kit::buildPromoEntries(f)[2];
  // Two bytes come before the strip PNG, and the glyph data follows it.
  const size_t strip = 2 + f.font.strip.size();
  const Bytes tail(font.begin() + static_cast<ptrdiff_t>(strip), font.end());
  // 8 is the byte length of the records, and the first 65 the highest code. A wide record has
  // 16-bit x and y, so 300 is written 2C 01.
  EXPECT_EQ(tail, (Bytes{8, 0, 65, 0, 65, 0, 0x2C, 1, 2, 0, 3, 4}));

  f.font.wide = false;
  // Records keep the order given, 65 before 32. A narrow one takes 6 bytes, so two make 12.
  f.font.glyphs = {{65, 1, 2, 3, 4}, {32, 5, 6, 7, 8}};
  const Bytes narrow = kit::buildPromoEntries(f)[2];
  EXPECT_EQ(Bytes(narrow.begin() + static_cast<ptrdiff_t>(strip), narrow.end()),
            (Bytes{12, 0, 65, 0, 65, 0, 1, 2, 3, 4, 32, 0, 5, 6, 7, 8}));

  f.font.glyphs = {{66, 1, 2, 3, 4}};
  EXPECT_THROW(kit::buildPromoEntries(f), kit::Error);  // above the highest code 65
}

TEST(PromoData, RefusesWhatTheFormatCannotHold) {
  kit::PromoFile f = smallFile();
  f.interfaceImages.pop_back();
  EXPECT_THROW(kit::buildPromoEntries(f), kit::Error);
  // Starts afresh so that the key's length, too large for 16 bits, is the only fault left.
  f = smallFile();
  f.titleKeys = {std::string(70000, 'k')};
  EXPECT_THROW(kit::buildPromoEntries(f), kit::Error);
  // One fault each: a pixel using colour 1 of a one-colour palette, an empty palette, and three
  // pixels for a 2x2 image.
  EXPECT_THROW(kit::encodePalettePng({2, 2, {0}, {0, 0, 0, 1}, false}), kit::Error);
  EXPECT_THROW(kit::encodePalettePng({2, 2, {}, {0, 0, 0, 0}, false}), kit::Error);
  EXPECT_THROW(kit::encodePalettePng({2, 2, {0}, {0, 0, 0}, false}), kit::Error);
}

TEST(PromoData, PalettePngChunksInOrderWithValidCrcs) {
  const Bytes png = kit::encodePalettePng({3, 2, {0x102030, 0xFFFFFF}, {0, 1, 0, 1, 1, 0}, true});
  ASSERT_GT(png.size(), 8u);
  std::vector<std::string> types;
  // Starts past the 8-byte signature. Length, type and CRC add 12 bytes to each chunk's data.
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t len = be32(png, at);
    types.emplace_back(png.begin() + static_cast<ptrdiff_t>(at + 4), png.begin() + static_cast<ptrdiff_t>(at + 8));
    // A PNG chunk's CRC covers the type and the data but not the length, hence the start at + 4
    // and the size len + 4.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, png.data() + at + 4, len + 4));
    EXPECT_EQ(be32(png, at + 8 + len), crc) << types.back();
    if (types.back() == "PLTE") {
      EXPECT_EQ(len, 6u);
      EXPECT_EQ(png[at + 8], 0x10);
      EXPECT_EQ(png[at + 13], 0xFF);
    }
    at += 12 + len;
  }
  // PNG requires PLTE before tRNS, and both before IDAT.
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "PLTE", "tRNS", "IDAT", "IEND"}));
}

TEST(PromoData, TextsLaidOutByRole) {
  kit::PromoTexts t;
  t.slotTexts = {"s0"};
  t.fixedTexts = {"f1", "f2"};
  t.list0Captions = {"a", "b", "c"};
  t.reloadBanner = "r";
  struct Case {
    size_t titles;
    size_t base;
  };
  // Titles count as at least one, so 0 and 1 share base 4, while 3 titles move it to 6.
  for (const Case c : {Case{0, 4}, Case{1, 4}, Case{3, 6}}) {
    const std::vector<std::string> v = t.layout(c.titles);
    // The 13 fixed texts keep their places even though two are given, so captions start at base +
    // 14. For base 4 that makes 24 texts, with the reload banner last, at 23.
    ASSERT_EQ(v.size(), c.base + 1 + 13 + 3 + 1 + 2) << c.titles;  // list 1 keeps room for one
    EXPECT_EQ(v[0], "s0");
    EXPECT_EQ(v[c.base + 1], "f1");
    EXPECT_EQ(v[c.base + 2], "f2");
    EXPECT_EQ(v[c.base + 14], "a");
    EXPECT_EQ(v[c.base + 16], "c");
    EXPECT_EQ(v[c.base + 15 + 3 + 1], "r");
  }
  // Six slot texts do not fit ahead of the fixed ones when one title leaves the base at 4.
  t.slotTexts.assign(6, "x");
  EXPECT_THROW(t.layout(1), kit::Error);
}

}  // namespace
