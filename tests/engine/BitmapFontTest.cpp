// BitmapFont: measuring, glyph decoding with and without the outline, the
// four ways of drawing a character against a per-pixel reference, the glyph
// image cache, and fonts that refuse their data.
#include <algorithm>

#include "engine/font/BitmapFont.h"
#include "runtime/lang/String.h"
#include "tests/support/engine/DrawTestSupport.h"

namespace drawtest {
namespace {

// Field values select the paint, as colourOf shows: 0 leaves the pixel alone, 1 takes the font
// colour, 2 and above take the outline colour. 'A' contains a 3, the largest value a 2-bit field
// can hold.
struct Glyph {
  uint16_t c;
  int32_t width;
  std::vector<int> fields;  // width x height, row by row
};

// The space width differs from every glyph width below, so a space measured from a glyph by
// mistake would show.
constexpr int32_t kHeight = 4, kSpace = 5;
// The order is the glyph index the tests rely on: decodeGlyph(0) is 'A', indexOf('B') is 1, and 3
// is the first index past the end. 'Z' is present but has no pixels, which keeps it distinct from
// a character the font lacks.
const std::vector<Glyph> kGlyphs = {
    {'A', 3, {0, 1, 0, 1, 2, 1, 1, 3, 1, 2, 0, 2}},
    {'B', 2, {1, 1, 1, 0, 1, 1, 0, 2}},
    {'Z', 0, {}},
};

// Fields packed bitsPerPixel bits each, the first in the high bits.
ByteArray* packed(const std::vector<int>& fields, int32_t bits) {
  // Rounds up to whole bytes. 'A' has 12 fields, 24 bits at 2 bits each, so 3 bytes; 'Z' gives (0
  // + 7) / 8 = 0, an empty array and not a null entry.
  const int32_t n = static_cast<int32_t>((fields.size() * bits + 7) / 8);
  ByteArray* a = ByteArray::newArray(n);
  for (size_t p = 0; p < fields.size(); ++p) {
    const size_t bit = p * bits;
    const int32_t at = static_cast<int32_t>(bit / 8);
    // With 2 bits per field, field 5 starts at bit 10: byte 1, shift 8 - 2 - 2 = 4. This holds
    // because 2, 4 and 8 divide 8, so no field crosses a byte boundary.
    const int shift = 8 - bits - static_cast<int>(bit % 8);
    // Several fields share a byte, so each is ORed into what is already there, which needs the new
    // array to start as zeros. The cast keeps the low eight bits even after a negative byte was
    // read back.
    ByteArray::set(a, at, static_cast<int8_t>(ByteArray::get(a, at) | fields[p] << shift));
  }
  return a;
}

class BitmapFontTest : public DrawTest {
 protected:
  // Runs before each test. The numbering test expects its first two fonts to be 1 and 2, so set-up
  // has to put the static state back whatever tests ran earlier.
  void SetUp() override {
    DrawTest::SetUp();
    BitmapFont::staticInit();
  }
  // Builds a loaded font with its colour set and no outline; tests that want the outline switch it
  // on afterwards. EXPECT_TRUE does not stop the test, so a refused load shows up first here and
  // then in the caller's checks.
  static BitmapFont* font(int32_t bits = 2) {
    BitmapFont* f = newObject<BitmapFont>();
    std::u16string chars;
    ByteArray* widths = ByteArray::newArray(static_cast<int32_t>(kGlyphs.size()));
    ObjectArray* glyphs = ObjectArray::newArray(static_cast<int32_t>(kGlyphs.size()));
    for (size_t i = 0; i < kGlyphs.size(); ++i) {
      chars += static_cast<char16_t>(kGlyphs[i].c);
      ByteArray::set(widths, static_cast<int32_t>(i), static_cast<int8_t>(kGlyphs[i].width));
      ObjectArray::set(glyphs, static_cast<int32_t>(i), packed(kGlyphs[i].fields, bits));
    }
    String* s = String::fromUnits(reinterpret_cast<const uint16_t*>(chars.data()),
                                  static_cast<int32_t>(chars.size()));
    EXPECT_TRUE(f->load(s, widths, glyphs, kHeight, bits, kSpace));
    f->setColor(0x10E0F0);
    return f;
  }
  static const Glyph& glyph(uint16_t c) {
    // The character must be in kGlyphs: the result of the search is dereferenced without a test
    // for the end.
    return *std::find_if(kGlyphs.begin(), kGlyphs.end(), [&](const Glyph& g) { return g.c == c; });
  }
  // The colour of a field as the font draws it.
  static uint32_t colourOf(int field, bool outline) {
    // The font was given 0x10E0F0 without alpha, yet its pixels are expected fully opaque.
    if (field == 1) return 0xFF10E0F0;
    if (field >= 2 && outline) return 0xFF402000;
    return 0;
  }
  // The reference of character c drawn at absolute (x, y) on `ref`.
  static void drawReference(Reference& ref, uint16_t c, int32_t x, int32_t y, bool outline) {
    const Glyph& g = glyph(c);
    // A colour of 0 is skipped, so the background pattern stays visible through the glyph. 'Z' has
    // width 0 and puts nothing.
    for (int32_t r = 0; r < kHeight; ++r)
      for (int32_t col = 0; col < g.width; ++col)
        if (uint32_t argb = colourOf(g.fields[r * g.width + col], outline))
          ref.put(x + col, y + r, argb);
  }
};

TEST_F(BitmapFontTest, CharWidthAsTheFontMeasuresIt) {
  BitmapFont* f = font();
  const struct {
    uint16_t c;
    // The three zeros have different reasons: '|' and 'Q' have no glyph, while 'Z' has one of
    // width 0. The space has no glyph either, but measures the width handed to load.
    int32_t width;
  } cases[] = {{'A', 3}, {'B', 2}, {' ', kSpace}, {'|', 0}, {'Q', 0}, {'Z', 0}};
  for (const auto& c : cases) EXPECT_EQ(f->charWidth(c.c), c.width) << char(c.c);
  EXPECT_EQ(f->getHeight(), kHeight);
  EXPECT_EQ(f->indexOf('B'), 1);
  EXPECT_EQ(f->indexOf('Q'), -1);
}

TEST_F(BitmapFontTest, DecodedGlyphsTakeTheOutlineColourOnlyWhenItIsOn) {
  for (int32_t bits : {2, 4, 8}) {
    SCOPED_TRACE(bits);
    BitmapFont* f = font(bits);
    // Without outline comes first because both passes share one font and setOutlineColor stays in
    // effect.
    for (bool outline : {false, true}) {
      if (outline) f->setOutlineColor(0x402000);
      // Exactly the 3 x 4 pixels of 'A'. The array of 11 further down is one short, and the log
      // names index 11.
      IntArray* out = IntArray::newArray(12);
      f->decodeGlyph(0, out);
      Pixels expected;
      for (int field : glyph('A').fields) expected.push_back(colourOf(field, outline));
      EXPECT_EQ(values(out), expected);
    }
  }
  BitmapFont* f = font();
  auto lines = logOf([&] {
    f->decodeGlyph(3, IntArray::newArray(12));
    f->decodeGlyph(0, IntArray::newArray(11));
  });
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "BitmapFont::decodeGlyph: no glyph 3");
  EXPECT_EQ(lines[1], "ArrayIndexOutOfBounds 11 length 11");
}

TEST_F(BitmapFontTest, EveryWayOfDrawingGivesTheGlyphsPixels) {
  using Draw = int32_t (BitmapFont::*)(Graphics*, uint16_t, int32_t, int32_t);
  // The drawing methods share one signature, so a member pointer can run them all through the same
  // checks. drawCharCached appears twice, since with no slots it must still draw the same pixels.
  const struct {
    const char* name;
    Draw draw;
    int32_t cacheSlots;
  } ways[] = {
      {"drawChar", &BitmapFont::drawChar, 0},
      {"drawCharChecked", &BitmapFont::drawCharChecked, 0},
      {"drawCharCached without a cache", &BitmapFont::drawCharCached, 0},
      {"drawCharCached", &BitmapFont::drawCharCached, 2},
      {"drawCharPixels", &BitmapFont::drawCharPixels, 0},
  };
  for (const auto& way : ways) {
    for (bool outline : {false, true}) {
      SCOPED_TRACE(std::string(way.name) + (outline ? " with outline" : ""));
      // The cache size is shared by all fonts, so it is set for every way of drawing, including
      // back to 0.
      BitmapFont::setGlyphCacheSize(way.cacheSlots);
      BitmapFont* f = font();
      if (outline) f->setOutlineColor(0x402000);
      Image* image = patterned(20, 12);
      Reference ref(patterned(20, 12));
      Graphics* g = image->getGraphics();
      g->translate(1, 2);
      int32_t x = 2;
      // The second 'A' makes the two-slot cache serve an image it already holds. The pen starts at
      // 2 and moves to 5, 7 and 10; 'Z' then adds nothing.
      for (uint16_t c : {'A', 'B', 'A', 'Z'}) {
        const int32_t advance = (f->*way.draw)(g, c, x, 3);
        EXPECT_EQ(advance, glyph(c).width);
        drawReference(ref, c, x + 1, 3 + 2, outline);
        x += advance;
      }
      // A character without a glyph must not advance, and the comparison that follows shows that
      // it left no pixels.
      EXPECT_EQ((f->*way.draw)(g, 'Q', 0, 0), 0);
      EXPECT_EQ(pixels(image), pixels(ref.image));
    }
  }
}

TEST_F(BitmapFontTest, SpaceAndBarAreOnlyMeasuredByTheCheckedDraw) {
  BitmapFont* f = font();
  Image* image = patterned(10, 10);
  Graphics* g = image->getGraphics();
  EXPECT_EQ(f->drawCharChecked(g, ' ', 0, 0), kSpace);
  EXPECT_EQ(f->drawCharChecked(g, '|', 0, 0), 0);
  EXPECT_EQ(pixels(image), pixels(patterned(10, 10)));
}

TEST_F(BitmapFontTest, DrawingPixelByPixelRestoresTheGraphicsColour) {
  BitmapFont* f = font();
  f->setOutlineColor(0x402000);
  Graphics* g = patterned(10, 10)->getGraphics();
  // Written to the field directly and with alpha 0, so the check demands the exact old value back,
  // not merely the same RGB made opaque.
  g->colour = 0x00123456;
  f->drawCharPixels(g, 'A', 0, 0);
  EXPECT_EQ(g->colour, 0x00123456u);
}

TEST_F(BitmapFontTest, TheGlyphCacheKeepsImagesPerFontStyleAndCharacterRoundRobin) {
  BitmapFont::setGlyphCacheSize(2);
  BitmapFont* f = font();
  Graphics* g = patterned(20, 10)->getGraphics();
  // Reads the slot array from the statics at each call, so it sees the current contents. The tests
  // compare object identity, not pixels.
  auto slot = [&](int32_t i) {
    return ObjectArray::get(statics()->getObject<ObjectArray>(BitmapFont::kCacheImagesWord), i);
  };
  f->drawCharCached(g, 'A', 0, 0);
  Object* a = slot(0);
  ASSERT_NE(a, nullptr);
  f->drawCharCached(g, 'B', 0, 0);
  Object* b = slot(1);
  ASSERT_NE(b, nullptr);
  f->drawCharCached(g, 'A', 0, 0);  // a hit
  EXPECT_EQ(slot(0), a);
  f->setStyle(1);  // another key: a miss into slot 0
  f->drawCharCached(g, 'A', 0, 0);
  // Two misses filled slots 0 and 1, so the third returns to slot 0. The hit in between must not
  // have moved the position, or 'B' would have been replaced.
  EXPECT_NE(slot(0), a);
  EXPECT_EQ(slot(1), b);
  BitmapFont* other = font();  // another instance: its own key
  // The first font's 'B' is still in slot 1 at this point. If the key ignored the instance, this
  // would be a hit and slot 1 would not change.
  other->drawCharCached(g, 'B', 0, 0);
  EXPECT_NE(slot(1), b);
}

TEST_F(BitmapFontTest, InstancesAreNumberedAndTheInitialiserIsRegistered) {
  BitmapFont* a = newObject<BitmapFont>();
  BitmapFont* b = newObject<BitmapFont>();
  EXPECT_EQ(a->instanceNumber, 1);
  EXPECT_EQ(b->instanceNumber, 2);
  EXPECT_FALSE(a->loaded);
  // An unloaded font answers 0 for drawing and measuring and needs no caller to test loaded first.
  EXPECT_EQ(a->drawChar(patterned(4, 4)->getGraphics(), 'A', 0, 0), 0);
  EXPECT_EQ(a->charWidth('A'), 0);
  EXPECT_EQ(StaticClass::initializer(5), &BitmapFont::staticInit);
}

TEST_F(BitmapFontTest, DataThatDoesNotFitIsRefusedAndTheFontStaysAsItWas) {
  String* two = String::fromCString("AB");
  ByteArray* widths = ByteArray::newArray(2);
  ByteArray::set(widths, 0, 3);
  ByteArray::set(widths, 1, 2);
  ObjectArray* glyphs = ObjectArray::newArray(2);
  ObjectArray::set(glyphs, 0, packed(glyph('A').fields, 2));
  ObjectArray::set(glyphs, 1, packed(glyph('B').fields, 2));
  // 'A' is complete, so the complaint must name glyph 1: 'B' needs 8 fields of 2 bits, 2 bytes,
  // and gets 1.
  ObjectArray* shortGlyph = ObjectArray::newArray(2);
  ObjectArray::set(shortGlyph, 0, packed(glyph('A').fields, 2));
  ObjectArray::set(shortGlyph, 1, ByteArray::newArray(1));
  const struct {
    String* chars;
    ByteArray* widths;
    ObjectArray* glyphs;
    int32_t height, bits;
    const char* line;
  } cases[] = {
      {nullptr, widths, glyphs, 4, 2, "BitmapFont::load: no characters, widths or glyphs"},
      {two, ByteArray::newArray(1), glyphs, 4, 2,
       "BitmapFont::load: fewer widths or glyphs than characters"},
      {two, widths, glyphs, 0, 2, "BitmapFont::load: height below 1"},
      {two, widths, glyphs, 4, 3, "BitmapFont::load: bits per pixel not 1, 2, 4 or 8"},
      {two, widths, shortGlyph, 4, 2, "BitmapFont::load: glyph 1 does not hold 8 pixels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    BitmapFont* f = newObject<BitmapFont>();
    // Starts as true so that the refusal has to come from load itself.
    bool ok = true;
    auto lines = logOf([&] { ok = f->load(c.chars, c.widths, c.glyphs, c.height, c.bits, 1); });
    EXPECT_FALSE(ok);
    // The whole log is compared: one refusal writes one line, and no second check reports after
    // it.
    EXPECT_EQ(lines, std::vector<std::string>{c.line});
    EXPECT_FALSE(f->loaded);
    EXPECT_EQ(f->characters, nullptr);
  }
}

}  // namespace
}  // namespace drawtest
