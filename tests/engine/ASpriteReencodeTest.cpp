// Re-encoding 8-bit module data into 0x56F2 packets: the pixels decode as
// before, the packets are the kit's packet form byte for byte, and data whose
// packet form is longer than the raw bytes is encoded whole.
#include <string>

#include "engine/sprite/SpriteCodec.h"
#include "tests/support/engine/SpriteFixture.h"

namespace spritetest {
namespace {

// Each byte string becomes a one-row module in two sprites with the same pixels, one raw and one
// already in packets. The raw sprite is loaded, re-encoded and compared with the packed one: data
// array first, then module offsets and lengths, then decoded pixels. The same strings also go
// straight to the packet encoder to check its size bound, and a 4-bit sprite must be refused.
struct Data {
  const char* name;
  std::vector<uint8_t> bytes;
};

// The unit must not be empty, or the loop would not end for n above 0.
std::vector<uint8_t> repeated(const std::vector<uint8_t>& unit, size_t n) {
  std::vector<uint8_t> out;
  while (out.size() < n) out.insert(out.end(), unit.begin(), unit.end());
  out.resize(n);
  return out;
}

std::vector<Data> cases() {
  RandomSprite gen(77);
  std::vector<uint8_t> incompressible(1000);
  // Neighbours differ by 7, or by 8 where i / 256 steps (249 at 255, 1 at 256), so no two adjacent
  // bytes are equal.
  for (size_t i = 0; i < incompressible.size(); ++i) incompressible[i] = static_cast<uint8_t>(i * 7 + i / 256);
  std::vector<uint8_t> runs;
  // Each run's value is its start offset modulo 200, giving 0, 127, 55, 56, 110, 165 and 167, so
  // neighbouring runs cannot merge.
  for (size_t n : {127u, 128u, 1u, 254u, 255u, 2u, 129u})
    runs.insert(runs.end(), n, static_cast<uint8_t>(runs.size() % 200));
  return {
      {"random", gen.indexes(2000, 256)},
      {"incompressible", incompressible},
      {"uniform", std::vector<uint8_t>(3000, 9)},
      {"runs of 127 and 128", runs},
      {"x x y", repeated({4, 4, 5}, 2997)},
      {"one byte", {200}},
      {"two equal bytes", {3, 3}},
      {"127 literals then a pair", [] {
         std::vector<uint8_t> v;
         for (int i = 0; i < 127; ++i) v.push_back(static_cast<uint8_t>(i));
         v.push_back(126);
         v.push_back(1);
         return v;
       }()},
  };
}

using ReencodeTest = SpriteTest;

TEST_F(ReencodeTest, PacketsDecodeToTheRawPixelsAndMatchTheKitsPackets) {
  const std::vector<Data> data = cases();
  kit::Sprite raw, packed;
  raw.flags = packed.flags = kit::Sprite::kImageBlock | kit::Sprite::kWideModules;
  std::vector<uint32_t> grey(256);
  for (uint32_t i = 0; i < 256; ++i) grey[i] = 0xFF000000u | (i * 0x010101u);
  raw.palettes = packed.palettes = {grey};
  raw.encoding = kit::kEncode8Bit;
  packed.encoding = kit::kEncodePackets;
  for (const Data& d : data) {
    kit::SpriteModule mod;
    mod.w = static_cast<int32_t>(d.bytes.size());
    mod.h = 1;
    mod.pixels = d.bytes;
    raw.modules.push_back(mod);
    packed.modules.push_back(mod);
  }
  // A shape has no pixels of its own, so the offsets of the modules after it must come out right
  // across a module without data.
  raw.modules.insert(raw.modules.begin() + 2, kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF000000, 3, 3));
  packed.modules.insert(packed.modules.begin() + 2, kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF000000, 3, 3));

  ASprite* s = load(raw);
  ASprite* want = load(packed);
  s->reencodeRunLength(false, nullptr);
  EXPECT_EQ(static_cast<uint32_t>(s->encoding), kit::kEncodePackets);
  // Byte for byte the kit's packet form, module by module.
  ASSERT_EQ(s->pixelData->length, want->pixelData->length);
  // The ASSERT on the lengths ends the test first if they differ, so this reads within both
  // arrays.
  EXPECT_EQ(0, std::memcmp(s->pixelData->elements(), want->pixelData->elements(), s->pixelData->length));
  for (int32_t m = 0; m < s->moduleCount; ++m) {
    EXPECT_EQ(s->getModuleDataOffset(m), want->getModuleDataOffset(m)) << m;
    EXPECT_EQ(s->getModuleDataLength(m), want->getModuleDataLength(m)) << m;
  }
  // And the pixels as before.
  expectMatches(s, [&] {
    kit::Sprite m = raw;
    m.encoding = kit::kEncodePackets;
    return m;
  }());
  // "x x y" grows by a third: the packets cannot be written over the raw data.
  const int32_t xxy = 5;
  // The case is fourth from zero in cases(), and the shape inserted before it makes it 5. Each 4 4
  // 5 takes 4 bytes as packets, so 999 groups need 3996.
  EXPECT_EQ(s->getModuleDataLength(xxy), 2997 / 3 * 4);
}

TEST_F(ReencodeTest, PacketsStayWithinTheBoundForEveryCase) {
  for (const Data& d : cases()) {
    // The 64 spare bytes keep a small overrun inside the vector, and a changed 0xAB just past the
    // bound reveals it.
    std::vector<uint8_t> out(sprite::packetBound(d.bytes.size()) + 64, 0xAB);
    const size_t n = sprite::encodePackets(d.bytes.data(), d.bytes.size(), out.data());
    EXPECT_LE(n, sprite::packetBound(d.bytes.size())) << d.name;
    EXPECT_EQ(out[sprite::packetBound(d.bytes.size())], 0xAB) << d.name;
  }
}

TEST_F(ReencodeTest, OnlyEightBitDataIsReencoded) {
  kit::Sprite m;
  m.flags = kit::Sprite::kImageBlock;
  m.palettes = {{0xFF000000, 0xFFFFFFFF}};
  m.encoding = kit::kEncode4Bit;
  kit::SpriteModule mod;
  mod.w = 3;
  mod.h = 1;
  mod.pixels = {0, 1, 1};
  m.modules.push_back(mod);
  ASprite* s = load(m);
  // Capturing starts after the load, so the text holds only what the refused call logs.
  rt::LogCapture capture;
  s->reencodeRunLength(true, nullptr);
  EXPECT_NE(capture.text().find("ASprite::reencodeRunLength: encoding 0x1600 is not 8-bit data"),
            std::string::npos);
  expectMatches(s, m);
}

}  // namespace
}  // namespace spritetest
