// The pack, typed-array, text-pack and string-list writers: their byte
// layouts on small examples, and the inputs they refuse.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/Bytes.h"
#include "kit/Lzma.h"
#include "kit/Pack.h"
#include "kit/TextPack.h"
#include "kit/TypedArray.h"

namespace {

using Bytes = std::vector<uint8_t>;
using kit::PackEntry;
using kit::TypedArray;

// Gives the writers inputs small enough to work out by hand and compares the bytes they return,
// all in memory. Where LZMA output makes the exact bytes unpredictable, the test reads the offsets
// with le32 and decodes the payload instead. Inputs outside a format's limits must end in
// kit::Error. le32 takes the low byte first and does not check bounds, so four bytes have to exist
// at `at`.
uint32_t le32(const Bytes& b, size_t at) {
  // Each byte is widened before its shift, so a top byte of 0x80 or more does not run into the
  // sign bit of an int.
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(PackWriters, APackOfThreeSubPackFiles) {
  const Bytes text = kit::sampleText(500, 1);
  const std::vector<PackEntry> entries = {PackEntry::stored({7, 8, 9}, 126), PackEntry::none(),
                                          PackEntry::lzma(text, 128), PackEntry::stored({}, 3)};
  // Sub-pack 1 is empty.
  const auto files = kit::buildPack("lv.pack", entries, {0, 2, 2}, ".");
  // A sub-pack runs from its first entry up to the next one's: {0, 2, 2} gives entries 0 and 1 to
  // the first file, none to the second, 2 and 3 to the third.
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].name, "lv.pack");
  EXPECT_EQ(files[1].name, "lv.pack.1");
  EXPECT_EQ(files[2].name, "lv.pack.2");

  const Bytes& f0 = files[0].data;
  // Entry count 4, sub-pack count 3, then the first entries 0, 2, 2, each as 16 bits with the low
  // byte first.
  const Bytes head{4, 0, 3, 0, 0, 0, 2, 0, 2, 0};
  ASSERT_GE(f0.size(), 26u);
  EXPECT_EQ(Bytes(f0.begin(), f0.begin() + 10), head);
  // Offsets from the file's start, the header counted: entry 0 of 4 bytes,
  // entry 1 empty.
  EXPECT_EQ(le32(f0, 10), 22u);
  // Two entries need three offsets, the last being the end. The 10 header bytes and 12 offset
  // bytes put entry 0 at 22, its 4 bytes end at 26, and the empty entry 1 starts and ends there.
  EXPECT_EQ(le32(f0, 14), 26u);
  EXPECT_EQ(le32(f0, 18), 26u);
  EXPECT_EQ(Bytes(f0.begin() + 22, f0.end()), (Bytes{126, 7, 8, 9}));

  // Later files have no header. With no entries, only the end offset is left, equal to the file's
  // size of 4.
  EXPECT_EQ(files[1].data, (Bytes{4, 0, 0, 0}));

  const Bytes& f2 = files[2].data;
  const uint32_t compressedEnd = le32(f2, 4);
  EXPECT_EQ(le32(f2, 0), 12u);
  // A stored entry without data still takes its type byte, unlike PackEntry::none(), which takes
  // nothing.
  EXPECT_EQ(le32(f2, 8), compressedEnd + 1);
  EXPECT_EQ(f2.size(), compressedEnd + 1);
  EXPECT_EQ(f2[12], 255);  // 127 + type 128
  EXPECT_EQ(f2.back(), 3);
  Bytes decoded;
  // The payload starts at 13, past the type byte at 12.
  ASSERT_TRUE(kit::lzmaDecompressReference(f2.data() + 13, compressedEnd - 13, &decoded));
  EXPECT_EQ(decoded, text);
}

TEST(PackWriters, EvenSplitsAndSplitPacks) {
  EXPECT_EQ(kit::splitEvenly(10, 3), (std::vector<uint16_t>{0, 4, 7}));
  // With more sub-packs than entries, the surplus ones start at the entry count and so are empty.
  EXPECT_EQ(kit::splitEvenly(2, 4), (std::vector<uint16_t>{0, 1, 2, 2}));
  EXPECT_EQ(kit::splitEvenly(0, 1), (std::vector<uint16_t>{0}));

  const auto parts = kit::buildSplitPack("s", {PackEntry::stored({1, 2}, 5), PackEntry::stored({3})}, 8);
  // u16 count 3, positions 14, 17, 19, then 05 01 02 00 03, in parts of 8.
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[1].name, "s_1");
  // Parts are cut by size alone, here through the middle of the offset 17, so the layout can be
  // checked only after joining them.
  Bytes all;
  for (const auto& p : parts) all.insert(all.end(), p.data.begin(), p.data.end());
  EXPECT_EQ(all, (Bytes{3, 0, 14, 0, 0, 0, 17, 0, 0, 0, 19, 0, 0, 0, 5, 1, 2, 0, 3}));
  EXPECT_EQ(parts[2].data.size(), 3u);
}

TEST(PackWriters, TypedArrayEncodings) {
  Bytes three00{0x0A, 0x2C, 0x01};
  three00.resize(3 + 300, 0);
  TypedArray wide = TypedArray::bytes({1});
  wide.wideCount = true;
  TypedArray kind6 = TypedArray::nested({});
  kind6.nestedKind = 6;
  struct Case {
    const char* what;
    TypedArray value;
    Bytes bytes;
  };
  // The first byte holds the kind in its low bits (0 bytes, 1 shorts, 2 ints, 3 nested), 0x08 for
  // a two-byte count and 0x10 or 0x20 for wider elements. Unless a width is given, the values
  // decide it: -129 no longer fits a signed byte and takes two, 32768 no longer fits a signed
  // short and takes four.
  const Case cases[] = {
      {"bytes", TypedArray::bytes({1, -1, 127}), {0x00, 3, 0x01, 0xFF, 0x7F}},
      {"small shorts", TypedArray::shorts({-1, 2}), {0x01, 2, 0xFF, 0x02}},
      {"shorts of width 1", TypedArray::shorts({-1, 2}, 1), {0x11, 2, 0xFF, 0xFF, 0x02, 0x00}},
      {"large shorts", TypedArray::shorts({-129}), {0x11, 1, 0x7F, 0xFF}},
      {"ints of two bytes", TypedArray::ints({-32768}), {0x12, 1, 0x00, 0x80}},
      {"ints of four bytes", TypedArray::ints({32768}), {0x22, 1, 0x00, 0x80, 0x00, 0x00}},
      {"300 ints", TypedArray::ints(std::vector<int32_t>(300, 0)), three00},
      {"a forced two-byte count", wide, {0x08, 1, 0, 1}},
      {"nested", TypedArray::nested({TypedArray::bytes({}), TypedArray::ints({-1})}),
       {0x03, 2, 0x00, 0, 0x02, 1, 0xFF}},
      {"nested as kind 6", kind6, {0x06, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(kit::encodeTypedArray(c.value), c.bytes) << c.what;
}

TEST(PackWriters, TextPacksAndStringLists) {
  // The ends 2, 2 and 3 count text bytes only, so the empty text repeats the end before it.
  EXPECT_EQ(kit::buildTextPack(2, {"ab", "", "c"}),
            (Bytes{2, 3, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'}));
  EXPECT_EQ(kit::buildStringList({"a", "bc", ""}), (Bytes{3, 1, 'a', 2, 'b', 'c', 0}));
}

TEST(PackWriters, WhatTheWritersRefuse) {
  const std::vector<std::string> tooManyStrings(256, "x");
  // The calls are wrapped in lambdas so that they throw inside the loop's check and not while the
  // table is built. Many limits come from field sizes: 65536 is one too many for a 16-bit count,
  // 256 for a one-byte count or length.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"stored type 127", [] { PackEntry::stored({}, 127).encode(); }},
      {"compressed type 129", [] { PackEntry::lzma({}, 129).encode(); }},
      {"negative type", [] { PackEntry::stored({}, -1).encode(); }},
      {"first sub-pack not at 0",
       [] { kit::buildPack("p", {PackEntry::none()}, std::vector<uint16_t>{1}, "_"); }},
      {"falling first entries",
       [] { kit::buildPack("p", std::vector<PackEntry>(3, PackEntry::none()), {0, 2, 1}, "_"); }},
      {"first entry past the count", [] { kit::buildPack("p", {PackEntry::none()}, {0, 2}, "_"); }},
      {"no sub-packs", [] { kit::buildPack("p", {PackEntry::none()}, 0); }},
      {"65536 entries", [] { kit::buildPack("p", std::vector<PackEntry>(65536, PackEntry::none())); }},
      {"text slot 32", [] { kit::buildTextPack(32, {}); }},
      {"1025 texts", [] { kit::buildTextPack(0, std::vector<std::string>(1025, "")); }},
      {"256 list strings", [&] { kit::buildStringList(tooManyStrings); }},
      {"a list string of 256 bytes", [] { kit::buildStringList({std::string(256, 'x')}); }},
      {"typed width 16", [] { kit::encodeTypedArray(TypedArray::ints({1}, 16)); }},
      {"65536 elements", [] { kit::encodeTypedArray(TypedArray::bytes(std::vector<int32_t>(65536))); }},
      {"nested kind 2",
       [] {
         TypedArray t = TypedArray::nested({});
         t.nestedKind = 2;
         kit::encodeTypedArray(t);
       }},
      {"split part size 0", [] { kit::buildSplitPack("s", {}, 0); }},
  };
  for (const auto& [what, make] : cases) EXPECT_THROW(make(), kit::Error) << what;
}

}  // namespace
