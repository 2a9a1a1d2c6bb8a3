// The pixel codec on hand-made bytes: palette colour conversion, the packet
// rules of each encoding, and the limits that keep a decoder inside its
// buffers (writes cut at the pixel count, reads at the data, indexes at the
// palette).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/sprite/SpriteCodec.h"

namespace {

using namespace sprite;

// In the table, transparent is true for a colour with less than full alpha, and translucent just
// for one between none and full. Alpha 0x80 therefore sets both, and alpha 0 sets transparent
// alone.
struct ColourCase {
  uint16_t format;
  uint32_t raw;
  uint32_t argb;
  bool transparent, translucent;
};

TEST(SpriteCodecTest, PaletteColoursConvertToArgb) {
  // Four-bit channels are doubled: 0x7ABC gives 0x77AABBCC. Five-bit channels move up by 3, so 31
  // becomes 0xF8 and not 0xFF, and the six-bit green of 6505 moves up by 2, so 63 becomes 0xFC. In
  // 5515 the top bit is the alpha: 0x0421 has it clear and 1 in each channel, which gives
  // 0x00080808.
  const ColourCase cases[] = {
      {kPalette8888, 0x80123456, 0x80123456, true, true},
      {kPalette8888, 0xFF123456, 0xFF123456, false, false},
      {kPalette8888, 0x00123456, 0x00123456, true, false},
      {kPalette4444, 0xF123, 0xFF112233, false, false},
      {kPalette4444, 0x0FFF, 0x00FFFFFF, true, false},
      {kPalette4444, 0x7ABC, 0x77AABBCC, true, true},
      {kPalette5515, 0xFFFF, 0xFFF8F8F8, false, false},
      {kPalette5515, 0x7C1F, 0x00FF00FF, true, false},  // magenta without the opaque bit: the key
      {kPalette5515, 0x0421, 0x00080808, true, false},
      {kPalette6505, 0xF81F, 0x00FF00FF, true, false},
      {kPalette6505, 0xFFFF, 0xFFF8FCF8, false, false},
      {kPalette6505, 0x07E0, 0xFF00FC00, false, false},
  };
  for (const ColourCase& c : cases) {
    // Both flags start as false for each row, so a true left by the row before cannot pass for a
    // result.
    bool transparent = false, translucent = false;
    EXPECT_EQ(convertColour(c.format, c.raw, &transparent, &translucent), c.argb)
        << std::hex << c.format << " " << c.raw;
    EXPECT_EQ(transparent, c.transparent) << std::hex << c.raw;
    EXPECT_EQ(translucent, c.translucent) << std::hex << c.raw;
  }
}

struct DecodeCase {
  const char* name;
  uint16_t encoding;
  std::vector<uint8_t> data;
  // The count is the number of pixels asked for. It may be more or fewer than the data holds,
  // which is how the cuts at either end are reached.
  int32_t count;
  std::vector<uint32_t> pixels;  // as palette indexes; kKey past the data, alpha in the top byte
  int32_t colours = 16;
};

constexpr uint32_t K = 0xFFFFFFFF;  // marks the transparent key in the expectations

// Colour i of the test palette is 0xFF0000i0 + i.
uint32_t colourOf(uint32_t i) { return 0xFF000000u | (i << 4) | i; }

// In the alpha encoding the colours come first, in the packets form, then the alpha values, where
// 0xFE starts a run of count and value. In the first such row 0x82 1 2, 2 3 gives the colours 1 2
// 3 3, and 0x40, 0xFE 3 0x80 gives the alphas 40 80 80 80. An alpha of 0xFE itself must thus be
// written as a run. A literal cut at the count still uses up its bytes, or the alpha values would
// be read from the wrong place.
TEST(SpriteCodecTest, EncodingsFollowTheirPacketRules) {
  // In runs, a byte below 0x80 is one pixel, and 0x83 9 is three pixels of 9. In packets the high
  // bit means the opposite: 3 4 repeats 4 three times, and 0x82 5 6 copies two indexes. In masked
  // data the low bits are the index and the rest is the run less one: with 16 colours, 0x21 is
  // index 1 for 2 + 1 = 3 pixels, and 0xF2 asks for 16 and is cut at 5.
  const DecodeCase cases[] = {
      {"1 bit, most significant first", kEncode1Bit, {0xA5, 0x80}, 10, {1, 0, 1, 0, 0, 1, 0, 1, 1, 0}},
      {"2 bits", kEncode2Bit, {0x1B, 0xC0}, 5, {0, 1, 2, 3, 3}},
      {"4 bits, high nibble first", kEncode4Bit, {0x12, 0x3F}, 3, {1, 2, 3}},
      {"8 bits", kEncode8Bit, {5, 6, 7}, 3, {5, 6, 7}},
      {"packed data that ends early", kEncode4Bit, {0x12}, 4, {1, 2, K, K}},
      {"runs: single pixels and a run", kEncodeRuns, {3, 0x83, 9, 4}, 5, {3, 9, 9, 9, 4}},
      {"runs: 0x80 gives no pixel", kEncodeRuns, {0x80, 5, 2}, 1, {2}},
      {"runs: a run cut at the count", kEncodeRuns, {0x85, 1, 2}, 3, {1, 1, 1}},
      {"runs: index byte missing", kEncodeRuns, {1, 0x82}, 3, {1, K, K}},
      {"packets: run and literal", kEncodePackets, {3, 4, 0x82, 5, 6}, 5, {4, 4, 4, 5, 6}},
      {"packets: 0x00 and 0x80 give one pixel", kEncodePackets, {0x00, 7, 0x80, 8}, 2, {7, 8}},
      {"packets: a literal cut by the data", kEncodePackets, {0x84, 1, 2}, 4, {1, 2, K, K}},
      {"masked: index and run", kEncodeMasked, {0x21, 0x03}, 4, {1, 1, 1, 3}},
      {"masked: run cut at the count", kEncodeMasked, {0xF2}, 5, {2, 2, 2, 2, 2}},
      {"alpha: colours then alpha values", kEncodeAlpha, {0x82, 1, 2, 2, 3, 0x40, 0xFE, 3, 0x80},
       4, {0x40000001, 0x80000002, 0x80000003, 0x80000003}},
      {"alpha: a colour run of 0 gives no pixel", kEncodeAlpha, {0, 9, 1, 4, 0x11}, 1, {0x11000004}},
      {"alpha: 0xFE as a run of one", kEncodeAlpha, {1, 2, 0xFE, 1, 0xFE}, 1, {0xFE000002}},
      {"alpha: a literal cut at the count keeps its bytes", kEncodeAlpha, {0x83, 1, 2, 3, 0x10, 0x20},
       2, {0x10000001, 0x20000002}},
      {"alpha: values missing keep the palette's", kEncodeAlpha, {2, 5, 0x10}, 2, {0x10000005, 0xFF000005}},
      {"an index past the palette is the key", kEncode8Bit, {2, 9}, 2, {2, K}, 4},
      {"masked index past the palette", kEncodeMasked, {0x0F}, 1, {K}, 9},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int32_t> colours(c.colours);
    // All test colours are opaque, so an alpha other than 0xFF in the output comes from the data.
    for (int32_t i = 0; i < c.colours; ++i) colours[i] = static_cast<int32_t>(colourOf(i));
    Palette pal;
    makePalette(colours.data(), c.colours, &pal);
    // The mask passed below has this many low bits set: 16 colours give 4 bits and 0x0F, 9 colours
    // still need 4.
    const int32_t bits = maskedIndexBits(c.colours);
    // The 16 spare elements and the fill value show a write past the count.
    std::vector<uint32_t> out(c.count + 16, 0xDEADBEEF);
    // An exact copy of the data, so that a read past it is seen.
    std::vector<uint8_t> data(c.data);
    ASSERT_TRUE(decode(c.encoding, data.data(), data.size(), c.count, pal, (1 << bits) - 1, bits, out.data()));
    for (int32_t i = 0; i < c.count; ++i) {
      const uint32_t p = c.pixels[i];
      // K is tested first because its top byte would otherwise pass for an alpha. An expected
      // 0x40000001 is colour 1, 0xFF000011, with its alpha replaced: 0x40000011.
      uint32_t want;
      if (p == K)
        want = kTransparentKey;
      else if (p >> 24)
        want = (colourOf(p & 0xFFFF) & 0x00FFFFFFu) | (p & 0xFF000000u);
      else
        want = colourOf(p);
      EXPECT_EQ(out[i], want) << "pixel " << i;
    }
    for (size_t i = c.count; i < out.size(); ++i) EXPECT_EQ(out[i], 0xDEADBEEF) << "written past the count";
  }
}

TEST(SpriteCodecTest, MaskedIndexBitsFollowTheColourCount) {
  // The result is the fewest bits that can hold the highest index. 16 colours end at index 15 and
  // fit 4 bits; the 17th needs a fifth. A single colour needs none.
  EXPECT_EQ(maskedIndexBits(1), 0);
  EXPECT_EQ(maskedIndexBits(2), 1);
  EXPECT_EQ(maskedIndexBits(16), 4);
  EXPECT_EQ(maskedIndexBits(17), 5);
  EXPECT_EQ(maskedIndexBits(256), 8);
}

TEST(SpriteCodecTest, UnknownEncodingsDecodeNothing) {
  Palette pal;
  makePalette(nullptr, 0, &pal);
  // The output starts with known values, so that a pixel written before the refusal would be seen.
  uint32_t out[2] = {1, 2};
  const uint8_t data[1] = {0};
  EXPECT_FALSE(decode(0xA640, data, 1, 2, pal, 0, 0, out));
  EXPECT_EQ(out[0], 1u);
}

}  // namespace
