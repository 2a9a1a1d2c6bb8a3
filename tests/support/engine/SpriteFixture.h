// Sprite tests: a running runtime with the sprite statics, sprite data from
// the kit's writer, and the comparison of a loaded ASprite with the model it
// was written from.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/sprite/ASprite.h"
#include "kit/Sprite.h"
#include "runtime/core/StaticClass.h"
#include "tests/support/runtime/RuntimeContext.h"

namespace spritetest {

// Loads sprites into a running runtime and checks the result against the model they were written
// from. A kit::Sprite is serialised by the kit, copied into a ByteArray and loaded into an
// ASprite, then expectMatches rebuilds each expected table from the model and compares it. The
// expectations follow the model's flags, so an absent table is checked as null or length zero.
// RandomSprite feeds this path with models drawn from one seeded generator, keeping indexes and
// sizes within the limits their flags choose.
class SpriteTest : public rt::RuntimeTest {
 protected:
  // The base set-up comes first because staticInit needs the runtime that it starts.
  void SetUp() override {
    rt::RuntimeTest::SetUp();
    ASprite::staticInit();
  }

  static ByteArray* bytesOf(const std::vector<uint8_t>& bytes) {
    ByteArray* a = ByteArray::newArray(static_cast<int32_t>(bytes.size()));
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes, so the copy is skipped and the array stays at length 0.
    if (!bytes.empty()) std::memcpy(a->elements(), bytes.data(), bytes.size());
    return a;
  }
  // A new sprite loaded from `bytes`; *loaded tells whether load accepted it.
  static ASprite* loadBytes(const std::vector<uint8_t>& bytes, bool* loaded = nullptr) {
    ASprite* s = newObject<ASprite>();
    ByteArray* data = bytesOf(bytes);
    const bool ok = s->load(data, 0);
    if (loaded) *loaded = ok;
    return s;
  }
  // The check on ok does not stop the test, so the sprite is returned even when load refused the
  // bytes.
  static ASprite* load(const kit::Sprite& model) {
    bool ok = false;
    ASprite* s = loadBytes(kit::writeSprite(model), &ok);
    EXPECT_TRUE(ok);
    return s;
  }
};

// ---- the model as the game reads it back ------------------------------------------------

inline int32_t kindOf(uint8_t code) {
  // Maps the codes of the written format to the small numbers held in moduleKind. An unknown code
  // gives -1, which matches none of the kinds 0 to 7.
  switch (code) {
    case kit::kModuleImage: return 0;
    case kit::kModuleRectOutline: return 1;
    case kit::kModuleRectFilled: return 2;
    case kit::kModuleArcOutline: return 3;
    case kit::kModuleArcFilled: return 4;
    case kit::kModuleEmptyBox: return 5;
    case kit::kModuleTriangleOutline: return 6;
    case kit::kModuleTriangleFilled: return 7;
    default: return -1;
  }
}

// The flag alone is not enough: a sprite without modules is expected to have no palettes and no
// pixel data even with kImageBlock set.
inline bool hasImageBlock(const kit::Sprite& m) {
  return (m.flags & kit::Sprite::kImageBlock) && !m.modules.empty();
}

// The decoded ARGB pixels of image module `mod` with palette `pal`.
inline std::vector<uint32_t> expectedPixels(const kit::Sprite& m, const kit::SpriteModule& mod,
                                            const std::vector<uint32_t>& pal) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < mod.pixels.size(); ++i) {
    // at() throws when a pixel index is past the palette, so a bad model fails loudly rather than
    // reading stray memory.
    uint32_t c = pal.at(mod.pixels[i]);
    // With kEncodeAlpha the pixel's own alpha replaces the palette's: colour 0xFF102030 with alpha
    // 0x80 becomes 0x80102030. mod.alpha must then be as long as mod.pixels.
    if (m.encoding == kit::kEncodeAlpha) c = (c & 0x00FFFFFFu) | (uint32_t{mod.alpha[i]} << 24);
    out.push_back(c);
  }
  return out;
}

// Reads a table whose elements are 16 bits when wide and 8 bits otherwise. The same byte 0xF0
// gives -16 when signed and 240 when unsigned, so the caller must say which it means.
inline int32_t element(Array* a, int32_t i, bool wide, bool isUnsigned) {
  if (wide) return isUnsigned ? Array::getChar(a, i) : Array::getShort(a, i);
  return isUnsigned ? (Array::getByte(a, i) & 0xFF) : Array::getByte(a, i);
}

// A table holds four elements per box: two signed offsets, then two unsigned sizes. Box 2
// therefore starts at element 8. No boxes means a null table, not an empty one. A fatal failure
// here leaves only this function, and the caller goes on with its other checks.
inline void expectBoxes(Array* table, const std::vector<kit::SpriteRect>& want, bool wide,
                        const char* what) {
  if (want.empty()) {
    EXPECT_EQ(table, nullptr) << what;
    return;
  }
  ASSERT_NE(table, nullptr) << what;
  ASSERT_EQ(table->length, static_cast<int32_t>(4 * want.size())) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    const kit::SpriteRect got{element(table, 4 * i, wide, false), element(table, 4 * i + 1, wide, false),
                              element(table, 4 * i + 2, wide, true), element(table, 4 * i + 3, wide, true)};
    EXPECT_EQ(got, want[i]) << what << " " << i;
  }
}

// Every table of `s` against the model it was written from, the measured
// bounds and the decoded pixels of every palette included.
inline void expectMatches(ASprite* s, const kit::Sprite& m) {
  using K = kit::Sprite;
  // Fatal, because everything below picks its expected tables from m.flags and would report
  // misleading differences if the sprite had other flags.
  ASSERT_EQ(static_cast<uint32_t>(s->flags), m.flags);
  const int32_t nm = static_cast<int32_t>(m.modules.size());
  ASSERT_EQ(s->moduleCount, nm);
  if (nm == 0) {
    EXPECT_EQ(s->moduleKind, nullptr);
    EXPECT_EQ(s->moduleMappings, nullptr);
  } else {
    ASSERT_NE(s->moduleMappings, nullptr);
    EXPECT_EQ(s->moduleMappings->length, 16);
  }
  // Either flag makes the position tables exist. If both are set the 16-bit form is expected,
  // since only kShortPositions decides the width.
  const bool positions = m.flags & (K::kShortPositions | K::kBytePositions);
  for (int32_t i = 0; i < nm; ++i) {
    const kit::SpriteModule& mod = m.modules[i];
    SCOPED_TRACE(::testing::Message() << "module " << i);
    EXPECT_EQ(ByteArray::get(s->moduleKind, i), kindOf(mod.code));
    // Images and empty boxes are expected to hold colour 0 whatever colour the model carries;
    // random models give a colour to those too.
    const bool coloured = mod.code != kit::kModuleImage && mod.code != kit::kModuleEmptyBox;
    EXPECT_EQ(static_cast<uint32_t>(IntArray::get(s->moduleColour, i)), coloured ? mod.colour : 0u);
    const bool triangle = mod.code == kit::kModuleTriangleOutline || mod.code == kit::kModuleTriangleFilled;
    // The mask undoes the sign of a 16-bit element, so a width of 40000 is not read as -25536.
    // Triangles are described by their parameters, and their stored size is expected to be 0.
    EXPECT_EQ(ShortArray::get(s->moduleWidth, i) & 0xFFFF, triangle ? 0 : mod.w);
    EXPECT_EQ(ShortArray::get(s->moduleHeight, i) & 0xFFFF, triangle ? 0 : mod.h);
    if (positions) {
      const bool wide = m.flags & K::kShortPositions;
      const bool image = mod.code == kit::kModuleImage;
      // Only images keep a position. Other kinds hold 0 here even when the model has one.
      EXPECT_EQ(element(s->moduleX, i, wide, false), image ? mod.x : 0);
      EXPECT_EQ(element(s->moduleY, i, wide, false), image ? mod.y : 0);
    }
  }
  if (!positions) {
    EXPECT_EQ(s->moduleX, nullptr);
    EXPECT_EQ(s->moduleY, nullptr);
  }
  // Parameters: (module, first) pairs in module order.
  std::vector<int32_t> params, index;
  // Modules without parameters get no pair. For an image, an arc with 2 parameters and a triangle
  // with 4, the pairs are (1, 0) and (2, 2), and moduleParams has 6 elements.
  for (int32_t i = 0; i < nm; ++i) {
    if (m.modules[i].params.empty()) continue;
    index.push_back(i);
    index.push_back(static_cast<int32_t>(params.size()));
    params.insert(params.end(), m.modules[i].params.begin(), m.modules[i].params.end());
  }
  if (index.empty()) {
    EXPECT_EQ(s->moduleParamIndex, nullptr);
  } else {
    ASSERT_EQ(s->moduleParams->length, static_cast<int32_t>(params.size()));
    ASSERT_EQ(s->moduleParamIndex->length, static_cast<int32_t>(index.size()));
    for (size_t k = 0; k < params.size(); ++k) EXPECT_EQ(ShortArray::get(s->moduleParams, k), params[k]);
    for (size_t k = 0; k < index.size(); ++k) EXPECT_EQ(ShortArray::get(s->moduleParamIndex, k), index[k]);
  }

  // Frame modules.
  const int32_t nfm = static_cast<int32_t>(m.fmodules.size());
  // A null table counts as length 0, so a sprite without frame modules passes whether the table is
  // missing or empty.
  EXPECT_EQ(s->fmoduleFlags ? s->fmoduleFlags->length : 0, nfm);
  for (int32_t j = 0; j < nfm; ++j) {
    const kit::SpriteFModule& fm = m.fmodules[j];
    SCOPED_TRACE(::testing::Message() << "frame module " << j);
    EXPECT_EQ(ByteArray::get(s->fmoduleIndex, j) & 0xFF, fm.index & 0xFF);
    // The index is split over two bytes: its low 8 bits go in fmoduleIndex and its next two in
    // bits 6 and 7 of the flags. Index 299 with flags 0x10 is stored as 43 and 0x50. The model's
    // flags must leave those two bits clear, and indexes end at 1023.
    EXPECT_EQ(ByteArray::get(s->fmoduleFlags, j) & 0xFF, fm.flags | ((fm.index >> 8) << 6));
    EXPECT_EQ(ShortArray::get(s->fmoduleX, j), fm.x);
    EXPECT_EQ(ShortArray::get(s->fmoduleY, j), fm.y);
    if (m.flags & K::kFModulePalettes) {
      EXPECT_EQ(ByteArray::get(s->fmodulePalette, j) & 0xFF, fm.palette);
    }
  }

  // Frames, their bounds (given or measured) and collision rectangles.
  const bool wide = m.flags & K::kWideFrames;
  const int32_t nf = static_cast<int32_t>(m.frames.size());
  EXPECT_EQ(s->getFrameCount(), nf);
  std::vector<kit::SpriteRect> bounds;
  for (int32_t f = 0; f < nf; ++f) {
    const kit::SpriteFrame& fr = m.frames[f];
    EXPECT_EQ(ByteArray::get(s->frameModuleCount, f) & 0xFF, fr.fmoduleCount);
    EXPECT_EQ(ShortArray::get(s->frameFirstModule, f), fr.firstFModule);
    // The expected box has three sources: the written one, the measured one passed through
    // storedBounds to get the form the table holds, or zeros.
    if (!(m.flags & K::kMeasureBounds))
      bounds.push_back(fr.bounds);
    else if (nm > 0)
      bounds.push_back(kit::storedBounds(m, kit::measureFrame(m, f)));
    else
      bounds.push_back({});  // nothing is measured without modules
  }
  expectBoxes(s->frameBounds, bounds, wide, "frame bounds");
  if (m.flags & K::kFrameRects) {
    expectBoxes(s->frameRects, m.rects, wide, "collision rectangles");
    if (nf > 0) {
      ASSERT_NE(s->frameFirstRect, nullptr);
      int32_t first = 0;
      // The table has one entry more than there are frames, so frame f owns the rectangles from
      // entry f up to entry f + 1. Counts 2, 0, 1 give 0, 2, 2, 3.
      for (int32_t f = 0; f <= nf; ++f) {
        EXPECT_EQ(ShortArray::get(s->frameFirstRect, f), first) << "first rectangle " << f;
        if (f < nf) first += m.frames[f].rectCount;
      }
    }
  } else {
    EXPECT_EQ(s->frameRects, nullptr);
    EXPECT_EQ(s->frameFirstRect, nullptr);
  }

  // Animation frames and animations.
  const int32_t naf = static_cast<int32_t>(m.aframes.size());
  EXPECT_EQ(s->aframeFrame ? s->aframeFrame->length : 0, naf);
  for (int32_t i = 0; i < naf; ++i) {
    const kit::SpriteAFrame& af = m.aframes[i];
    SCOPED_TRACE(::testing::Message() << "animation frame " << i);
    EXPECT_EQ(ByteArray::get(s->aframeFrame, i) & 0xFF, af.frame & 0xFF);
    EXPECT_EQ(ByteArray::get(s->aframeTime, i) & 0xFF, af.time);
    EXPECT_EQ(ShortArray::get(s->aframeX, i), af.x);
    EXPECT_EQ(ShortArray::get(s->aframeY, i), af.y);
    // Frame indexes of animation frames are split in the same way as those of frame modules, with
    // the two high bits above the flags.
    EXPECT_EQ(ByteArray::get(s->aframeFlags, i) & 0xFF, af.flags | ((af.frame >> 8) << 6));
  }
  const int32_t na = static_cast<int32_t>(m.anims.size());
  EXPECT_EQ(s->animFrameCount ? s->animFrameCount->length : 0, na);
  for (int32_t a = 0; a < na; ++a) {
    EXPECT_EQ(s->getAFrameCount(a), m.anims[a].aframeCount);
    EXPECT_EQ(ShortArray::get(s->animFirstFrame, a), m.anims[a].firstAFrame);
    for (int32_t k = 0; k < m.anims[a].aframeCount; ++k) {
      const kit::SpriteAFrame& af = m.aframes[m.anims[a].firstAFrame + k];
      // Unlike the raw tables above, the getter must return the whole index, with the high bits
      // joined back on.
      EXPECT_EQ(s->getAnimFrame(a, k), af.frame);
      EXPECT_EQ(s->getAFrameTime(a, k), af.time);
    }
  }

  // The image block: palettes, flags and every module decoded with every
  // palette.
  if (!hasImageBlock(m)) {
    EXPECT_EQ(s->palettes, nullptr);
    EXPECT_EQ(s->pixelData, nullptr);
    return;
  }
  ASSERT_EQ(s->paletteCount, static_cast<int32_t>(m.palettes.size()));
  ASSERT_EQ(s->colourCount, m.colours());
  EXPECT_EQ(static_cast<uint32_t>(s->encoding), m.encoding);
  // Per-pixel alpha sets both expectations at once. Otherwise the palettes decide: any alpha other
  // than 0xFF makes the sprite transparent, but only one strictly between 0 and 0xFF makes it
  // translucent. Opaque colours plus 0x00FF00FF give transparency without alpha.
  bool transparent = m.encoding == kit::kEncodeAlpha, translucent = transparent;
  for (size_t p = 0; p < m.palettes.size(); ++p) {
    IntArray* pal = static_cast<IntArray*>(ObjectArray::get(s->palettes, p));
    ASSERT_NE(pal, nullptr);
    ASSERT_EQ(pal->length, m.colours());
    for (int32_t c = 0; c < pal->length; ++c) {
      const uint32_t want = m.palettes[p][c];
      EXPECT_EQ(static_cast<uint32_t>(IntArray::get(pal, c)), want) << "palette " << p << " colour " << c;
      transparent = transparent || (want >> 24) != 0xFF;
      translucent = translucent || ((want >> 24) != 0xFF && (want >> 24) != 0);
    }
  }
  EXPECT_EQ(s->hasTransparency != 0, transparent);
  EXPECT_EQ(s->hasAlpha != 0, translucent);
  for (size_t p = 0; p < m.palettes.size(); ++p) {
    // decodeModule takes no palette argument, so the current one must be chosen before the modules
    // are decoded. The sprite is left on its last palette afterwards.
    s->setCurrentPalette(static_cast<int32_t>(p));
    for (int32_t i = 0; i < nm; ++i) {
      const kit::SpriteModule& mod = m.modules[i];
      if (mod.code != kit::kModuleImage || mod.pixels.empty()) continue;
      IntArray* px = s->decodeModule(i);
      ASSERT_NE(px, nullptr) << "module " << i;
      const std::vector<uint32_t> want = expectedPixels(m, mod, m.palettes[p]);
      const uint32_t* got = reinterpret_cast<const uint32_t*>(px->elements());
      // The pixels are compared as one vector, so a wrong module gives one failure instead of one
      // per pixel, and the first one ends the comparison.
      ASSERT_EQ(std::vector<uint32_t>(got, got + want.size()), want)
          << "module " << i << " palette " << p;
    }
  }
}

// ---- random sprites --------------------------------------------------------------------------

class RandomSprite {
 public:
  // The seed fixes the generator's sequence, and each draw advances it. Adding, removing or moving
  // a draw changes everything that follows for the same seed.
  explicit RandomSprite(uint32_t seed) : rng_(seed) {}

  int32_t range(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng_); }
  // The draw runs from 1 to 100 inclusive, so 0 percent never succeeds and 100 always does.
  bool chance(int percent) { return range(1, 100) <= percent; }

  // Pixel indexes below `colours` with runs of every length now and then.
  std::vector<uint8_t> indexes(size_t n, int32_t colours) {
    std::vector<uint8_t> out;
    while (out.size() < n) {
      const size_t run = chance(30) ? static_cast<size_t>(range(2, 300)) : 1;
      // The last run is cut to the space left, so exactly n indexes come back. At most 256 colours
      // are allowed, or the index would not fit its byte.
      out.insert(out.end(), std::min(run, n - out.size()), static_cast<uint8_t>(range(0, colours - 1)));
    }
    return out;
  }

  // The draws in sprite() use fixed ranges, 0 to 3 here and 0 to 7 for kEncodings, so they must
  // change along with these arrays.
  static constexpr uint16_t kFormats[4] = {kit::kPalette8888, kit::kPalette4444, kit::kPalette5515,
                                           kit::kPalette6505};
  static constexpr uint16_t kEncodings[8] = {kit::kEncode1Bit, kit::kEncode2Bit,  kit::kEncode4Bit,
                                             kit::kEncode8Bit, kit::kEncodeRuns,  kit::kEncodePackets,
                                             kit::kEncodeMasked, kit::kEncodeAlpha};
  static constexpr uint32_t kFlagBits[11] = {
      kit::Sprite::kBytePositions, kit::Sprite::kImageData,     kit::Sprite::kWideModules,
      kit::Sprite::kShortPositions, kit::Sprite::kLongLengths,  kit::Sprite::kWideFrames,
      kit::Sprite::kMeasureBounds, kit::Sprite::kFModulePalettes, kit::Sprite::kFrameRects,
      kit::Sprite::kWideAFrames,   kit::Sprite::kImageBlock};

  uint32_t randomFlags() {
    uint32_t f = 0;
    for (uint32_t bit : kFlagBits)
      if (chance(bit == kit::Sprite::kImageBlock ? 80 : 50)) f |= bit;
    return f;
  }

  // A palette of `colours` colours as `format` reads them back.
  std::vector<uint32_t> palette(uint16_t format, int32_t colours) {
    std::vector<uint32_t> p;
    for (int32_t c = 0; c < colours; ++c) {
      // The adjustments apply in order, and a later one overrides an earlier one. Quantizing comes
      // last so that the model holds the colour that survives the format's precision; otherwise
      // the comparison after loading would fail on rounding.
      uint32_t argb = static_cast<uint32_t>(rng_());
      if (chance(20)) argb |= 0xFF000000u;
      if (chance(10)) argb &= 0x00FFFFFFu;
      if (chance(5)) argb = 0x00FF00FF;
      p.push_back(kit::quantizeColour(format, argb));
    }
    return p;
  }

  kit::Sprite sprite(uint32_t flags) {
    using K = kit::Sprite;
    kit::Sprite s;
    s.flags = flags;
    const bool wideModules = flags & K::kWideModules, wideFrames = flags & K::kWideFrames;
    const bool image = flags & K::kImageBlock;
    s.paletteFormat = kFormats[range(0, 3)];
    s.encoding = kEncodings[range(0, 7)];
    const int bits = s.encoding == kit::kEncode1Bit ? 1 : s.encoding == kit::kEncode2Bit ? 2
                   : s.encoding == kit::kEncode4Bit ? 4 : 8;
    // The colour count stays within what the encoding's index can address: 1 to 4 colours for the
    // 2-bit encoding, up to 256 for those treated as 8-bit.
    const int32_t colours = range(1, 1 << bits);
    const int32_t paletteCount = image ? range(chance(10) ? 0 : 1, chance(20) ? 16 : 3) : 0;
    for (int32_t p = 0; p < paletteCount; ++p) s.palettes.push_back(palette(s.paletteFormat, colours));
    s.colourCount = colours;

    static constexpr uint8_t kCodes[8] = {kit::kModuleImage, kit::kModuleRectOutline, kit::kModuleRectFilled,
                                          kit::kModuleArcOutline, kit::kModuleArcFilled, kit::kModuleEmptyBox,
                                          kit::kModuleTriangleOutline, kit::kModuleTriangleFilled};
    const int32_t moduleCount = chance(10) ? 0 : range(1, 12);
    for (int32_t i = 0; i < moduleCount; ++i) {
      kit::SpriteModule m;
      m.code = kCodes[chance(50) ? 0 : range(1, 7)];
      m.colour = static_cast<uint32_t>(rng_());
      // Sizes stay within one byte unless kWideModules is set. Images are kept smaller than shapes
      // because each of their pixels is generated and later decoded with every palette.
      const int32_t most = m.code == kit::kModuleImage ? (wideModules && chance(30) ? 300 : 40)
                                                       : (wideModules ? 4000 : 255);
      m.w = range(0, most);
      m.h = range(0, m.code == kit::kModuleImage && m.w > 40 ? 60 : most);
      m.x = (flags & K::kShortPositions) ? range(-32768, 32767) : range(-128, 127);
      m.y = (flags & K::kShortPositions) ? range(-32768, 32767) : range(-128, 127);
      if (m.code == kit::kModuleArcOutline || m.code == kit::kModuleArcFilled)
        m.params = {range(-360, 360), range(-360, 360)};
      if (m.code == kit::kModuleTriangleOutline || m.code == kit::kModuleTriangleFilled)
        m.params = {range(-500, 500), range(-500, 500), range(-500, 500), range(-500, 500)};
      if (m.code == kit::kModuleImage) {
        const size_t n = static_cast<size_t>(m.w) * m.h;
        const bool fits = (flags & K::kLongLengths) || n <= 10000;
        // Without kLongLengths an image above 10000 pixels shrinks to a square: 300 x 60 becomes
        // 40 x 40, and 35 x 300 becomes 35 x 35. This must precede the making of the pixels, whose
        // number follows the final size.
        if (!fits) m.h = m.w = std::min(m.w, 40);
        m.pixels = indexes(static_cast<size_t>(m.w) * m.h, colours);
        if (s.encoding == kit::kEncodeAlpha)
          for (size_t k = 0; k < m.pixels.size(); ++k)
            m.alpha.push_back(static_cast<uint8_t>(chance(30) ? 0xFE : range(0, 255)));
      }
      s.modules.push_back(std::move(m));
    }

    const int32_t offsetMost = wideFrames ? 3000 : 127;
    const int32_t frameCount = chance(10) ? 0 : range(1, 10);
    std::vector<int64_t> paints;  // modules painted by each frame, nested ones included
    for (int32_t f = 0; f < frameCount; ++f) {
      std::vector<kit::SpriteFModule> parts;
      const int32_t n = chance(15) ? 0 : range(1, 5);
      paints.push_back(0);
      for (int32_t k = 0; k < n; ++k) {
        kit::SpriteFModule fm;
        const int32_t child = f > 0 ? range(0, f - 1) : 0;
        // A frame nests only earlier frames, so there can be no cycle. Nesting could multiply the
        // work by five at each level, so a child must paint fewer than 500 modules, which keeps
        // any frame to at most 5 x 499 = 2495.
        const bool nested = f > 0 && (moduleCount == 0 || chance(25)) && paints[child] < 500;
        // Without modules the first frame stays empty, and later ones can hold only nested frames.
        if (!nested && moduleCount == 0) continue;
        paints[f] += nested ? paints[child] : 1;
        fm.index = nested ? child : range(0, moduleCount - 1);
        // Bit 0x10 marks the index as a frame rather than a module. The random part uses just the
        // low four bits, leaving bits 6 and 7 free for the high index bits.
        fm.flags = static_cast<uint8_t>(range(0, 15) | (nested ? 0x10 : 0));
        fm.x = range(-offsetMost, offsetMost);
        fm.y = range(-offsetMost, offsetMost);
        fm.palette = static_cast<uint8_t>(paletteCount > 0 ? range(0, paletteCount - 1) : 0);
        parts.push_back(fm);
      }
      std::vector<kit::SpriteRect> rects;
      if (flags & K::kFrameRects)
        for (int32_t k = range(0, 3); k > 0; --k)
          rects.push_back(box(wideFrames));
      s.addFrame(parts, rects);
      // Bounds are filled in even when kMeasureBounds is set; expectMatches then ignores them and
      // uses measured ones.
      s.frames.back().bounds = box(wideFrames);
    }
    // Frames past 255 through the high index bits now and then.
    if (frameCount > 0 && chance(10)) {
      while (s.frames.size() < 300) s.addFrame({});
      // Padding to 300 frames makes 299 the last valid index. This extra frame nests it, which
      // needs more than 8 bits; the padding frames are empty, so they add no painting.
      s.addFrame({{299, 1, 2, 0, 0x10}});
    }

    const int32_t afMost = (flags & K::kWideAFrames) ? 32767 : 127;
    // With no frames the range for a frame index would be 0 to -1, which the distribution does not
    // allow.
    if (!s.frames.empty()) {
      for (int32_t a = range(0, 4); a > 0; --a) {
        std::vector<kit::SpriteAFrame> parts;
        // The count may be 0, so animations without any frames are covered too.
        for (int32_t k = range(0, 4); k > 0; --k)
          parts.push_back({range(0, static_cast<int32_t>(s.frames.size()) - 1), range(0, 255),
                           range(-afMost, afMost), range(-afMost, afMost),
                           static_cast<uint8_t>(range(0, 15))});
        s.addAnimation(parts);
      }
    }
    return s;
  }

 private:
  // The limits match how expectBoxes reads a table: signed offsets and unsigned sizes, in 16 or 8
  // bits. A larger value would be cut when stored and no longer match the model.
  kit::SpriteRect box(bool wide) {
    return wide ? kit::SpriteRect{range(-32768, 32767), range(-32768, 32767), range(0, 65535), range(0, 65535)}
                : kit::SpriteRect{range(-128, 127), range(-128, 127), range(0, 255), range(0, 255)};
  }

  std::mt19937 rng_;
};

}  // namespace spritetest
