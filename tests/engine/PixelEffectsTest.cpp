// The pixel effects: the switches and parameter arrays, each per-pixel
// effect against a reference written from its rule, which effect wins when
// several are on, the blends with a background read from the offscreen
// target under clips and transforms, the shine band and the edge fade.
#include <algorithm>
#include <functional>

#include "engine/effects/SpriteEffects.h"
#include "tests/support/engine/DrawTestSupport.h"

namespace drawtest {
namespace {

using PE = PixelEffects;

// Runs pixel arrays through PixelEffects and SpriteEffects and checks each value against a rule
// written out in the tests. The effects are steered by shared static words: a flags word chooses
// them, the slots of effectParams hold their settings, and result words report the size and alpha
// of what came out. SetUp starts the screen effects first because the slots do not exist before
// that. applyEffects picks the winning effect and returns an array: the source itself when nothing
// applies, null when there is nothing to draw. Blends also need a background, taken from the
// installed target or the own buffer.
class PixelEffectsTest : public DrawTest {
 protected:
  // The base class has to set up the runtime before the parameter arrays can be allocated in it.
  void SetUp() override {
    DrawTest::SetUp();
    PE::initScreenEffects();
  }
  static void setFlags(int32_t flags) { statics()->setInt(PE::kEffectFlagsWord, flags); }
  // Answers the live array, so a test that writes into it changes the settings of the next effect
  // call. It needs the parameter arrays to exist.
  static IntArray* slot(int32_t n) {
    return static_cast<IntArray*>(ObjectArray::get(PE::effectParams(), n));
  }
  // An effect returns only an array, so the width, height and alpha of the result travel in these
  // words. A transform can swap the sides, so callers cannot assume the source's size.
  static int32_t resultWidth() { return statics()->getInt(PE::kEffectResultWidthWord); }
  static int32_t resultHeight() { return statics()->getInt(PE::kEffectResultHeightWord); }
  static int32_t resultHasAlpha() { return statics()->getInt(PE::kEffectResultHasAlphaWord); }
};

uint32_t chan(uint32_t p, int shift) { return (p >> shift) & 0xFF; }
// The channels are not masked, so each must already be 0 to 255; a larger one would spill into its
// neighbour.
uint32_t pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

// Sums stop at 255 in each channel: 0x80 + 0xA0 = 288 becomes 255. The result is opaque and
// neither alpha takes part.
uint32_t refAdd(uint32_t s, uint32_t b) {
  return pack(255, std::min(chan(s, 16) + chan(b, 16), 255u),
              std::min(chan(s, 8) + chan(b, 8), 255u), std::min(chan(s, 0) + chan(b, 0), 255u));
}
// The sprite amplifies the background: b + b * s / 64, at most 255. With b = 128 and s = 32 that
// is 128 + 64 = 192. A black background stays black, and a black sprite changes nothing.
uint32_t refBrighten(uint32_t s, uint32_t b) {
  auto one = [&](int sh) { return std::min(chan(b, sh) + chan(b, sh) * chan(s, sh) / 64, 255u); };
  return pack(255, one(16), one(8), one(0));
}

// ---- switches and parameters --------------------------------------------------------------

TEST_F(PixelEffectsTest, StartValuesThenTheScreenEffectsStartUp) {
  // SetUp has already started the effects, so the statics are put back first to see their start
  // values.
  DrawHelpers::initDrawingStatics();
  EXPECT_EQ(PE::effectFlags(), 0);
  EXPECT_TRUE(PE::spriteEffectsEnabled());
  EXPECT_FALSE(PE::ownBufferEnabled());
  EXPECT_EQ(PE::effectParams(), nullptr);
  EXPECT_EQ(statics()->getInt(PE::kEffectsInitialisedWord), 0);
  EXPECT_EQ(DrawHelpers::stripWidth(), 800);
  // Room for 48 rows of the strip's 800 columns.
  EXPECT_EQ(DrawHelpers::stripBuffer()->length, 800 * 48);
  EXPECT_EQ(DrawHelpers::gradientHeight(), 480);

  PE::initScreenEffects();
  EXPECT_EQ(statics()->getInt(PE::kEffectsInitialisedWord), 1);
  ASSERT_NE(PE::effectParams(), nullptr);
  EXPECT_EQ(PE::effectParams()->length, 12);
  EXPECT_EQ(values(slot(7)), (Pixels{0xFFFFFFFF, 0xFFFFFFFF, 0}));
  EXPECT_EQ(values(slot(8)), (Pixels{0xFFFFFFFF, 0, 40, 0xFFFFFF, 0, 8}));
  EXPECT_EQ(values(slot(9)),
            (Pixels{172, 104, 2, 0, 0, 0, 256, 512, 4, 4, 16, 112, 64, 72, 3, 0, 0, 0, 0, 0}));
  EXPECT_EQ(values(slot(10)), (Pixels{0xFFFFFFFF, 255}));
  // These slots hold null, so code that goes through the slots must allow for effects without
  // parameters.
  for (int32_t n : {0, 6, 11}) EXPECT_EQ(ObjectArray::get(PE::effectParams(), n), nullptr);
  EXPECT_EQ(statics()->getInt(PE::kScreenEffectWidthWord), 800);
  // The own buffer is switched off at this point, so no image is made for it.
  EXPECT_EQ(statics()->getRef(PE::kBackgroundImageWord), nullptr);

  // The switch has to be on before the start-up runs, because that is when the image and its
  // Graphics are created.
  statics()->setInt(PE::kOwnBufferEnabledWord, 1);
  PE::initScreenEffects();
  auto* own = statics()->getObject<Image>(PE::kBackgroundImageWord);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->getWidth(), 800);
  EXPECT_EQ(own->getHeight(), 480);
  auto* g = statics()->getObject<Graphics>(PE::kBackgroundGraphicsWord);
  ASSERT_NE(g, nullptr);
  // The Graphics draws on this very image, so what is drawn through it can be read back as the
  // background.
  EXPECT_EQ(g->image, own);
}

TEST_F(PixelEffectsTest, EnableEffectSetsBitsAndOptionallyTheDefaults) {
  PE::enableEffect(3, false);
  PE::enableEffect(7, false);
  // Bits add up: 1 << 3 is 0x08 and 1 << 7 is 0x80. The low flags answer only the first.
  EXPECT_EQ(PE::effectFlags(), 0x88);
  EXPECT_EQ(PE::effectFlagsLow(), 0x08);
  // Shifting a 32-bit word by 32 or more is undefined in C++, so these numbers must be turned away
  // before the shift. The second one asks for defaults as well and is ignored too.
  PE::enableEffect(32, false);
  PE::enableEffect(40, true);
  EXPECT_EQ(PE::effectFlags(), 0x88);

  // Both slots are spoiled so that the next call can show which one it resets: only that of the
  // effect being enabled.
  IntArray::set(slot(7), 2, 99);
  IntArray::set(slot(10), 1, 3);
  PE::enableEffect(7, true);
  EXPECT_EQ(IntArray::get(slot(7), 2), 0);
  EXPECT_EQ(IntArray::get(slot(10), 1), 3);
  PE::setEffectDefaults(10);
  EXPECT_EQ(IntArray::get(slot(10), 1), 255);
  // Slot 6 is null, so the call has to cope with a missing array.
  PE::setEffectDefaults(6);  // no parameters: nothing
}

// ---- per-pixel effects ----------------------------------------------------------------------

const Pixels kSample = {0xFF102030, 0x80FF00FF, 0x00FFFFFF, 0xC0FF40FF, 0xFF000080, 0x40A0B0C0};

// processAlpha alone replaces the alpha but clears pixels of the key colour; with scale, the
// pixel's own alpha is multiplied instead. The rule gives the expected pixel for one source pixel.
struct AlphaCase {
  const char* name;
  int32_t alpha;
  bool processAlpha, scale;
  std::function<uint32_t(uint32_t)> rule;
};

TEST_F(PixelEffectsTest, AlphaPixelsReplaceOrScaleTheAlpha) {
  // Only the exact colour 0xFF00FF is cleared here, so the sample 0xC0FF40FF survives. Scaling by
  // 128 turns alpha 0x80 into 128 * 128 >> 8 = 64. Values outside 0 to 255 are clamped first: 300
  // acts as 255 and -5 as 0.
  const AlphaCase cases[] = {
      {"replace", 128, false, false, [](uint32_t p) { return 0x80000000u | (p & 0xFFFFFF); }},
      {"key family cleared", 128, true, false,
       [](uint32_t p) { return (p & 0xFFFFFF) == 0xFF00FF ? 0u : 0x80000000u | (p & 0xFFFFFF); }},
      {"scaled", 128, true, true,
       [](uint32_t p) { return ((128 * (p >> 24)) >> 8) << 24 | (p & 0xFFFFFF); }},
      {"clamped above", 300, false, false, [](uint32_t p) { return 0xFF000000u | (p & 0xFFFFFF); }},
      {"clamped below", -5, false, false, [](uint32_t p) { return p & 0xFFFFFF; }},
  };
  for (const AlphaCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so the 1 found afterwards was set by this call.
    statics()->setInt(PE::kEffectResultHasAlphaWord, 0);
    IntArray* target = IntArray::newArray(6);
    // The answer is the target array itself, not a new one.
    EXPECT_EQ(PE::alphaPixels(ints(kSample), target, 6, c.alpha, c.processAlpha, c.scale), target);
    Pixels expected;
    for (uint32_t p : kSample) expected.push_back(c.rule(p));
    EXPECT_EQ(values(target), expected);
    EXPECT_EQ(resultHasAlpha(), 1);
  }
}

// An alpha of -1 means that the pixels keep their own alpha, and then the result word is not
// touched either.
struct GreyCase {
  const char* name;
  int32_t saturation, alpha;
  bool processAlpha, scale;
  std::function<uint32_t(uint32_t)> rule;
  int32_t hasAlpha;  // the result word afterwards (it starts at 0)
};

TEST_F(PixelEffectsTest, GreyPixelsCopyRedOrMoveTowardIt) {
  // The red channel stands for the brightness: it is copied over green and blue, while the alpha
  // and red stay.
  auto grey = [](uint32_t p) { return (p & 0xFFFF0000u) | chan(p, 16) << 8 | chan(p, 16); };
  const GreyCase cases[] = {
      {"full grey", 0, -1, false, false, grey, 0},
      {"negative saturation", -20, -1, true, true, grey, 0},
      {"half saturation", 128, -1, false, false,
       [](uint32_t p) {
         // Green and blue move halfway to red. For 0xFF102030 green goes from 32 to 24 and blue
         // from 48 to 32. The differences can be negative, and the shift rounds them down: red 255
         // with green 0 gives 255 - 128 = 127, where a division would give 128.
         const int32_t r = chan(p, 16), g = chan(p, 8), b = chan(p, 0);
         return (p & 0xFFFF0000u) | static_cast<uint32_t>(r + (((g - r) * 128) >> 8)) << 8 |
                static_cast<uint32_t>(r + (((b - r) * 128) >> 8));
       },
       0},
      {"alpha replaced", 0, 0x60, false, false,
       [](uint32_t p) { return 0x60000000u + chan(p, 16) * 0x010101u; }, 1},
      {"alpha replaced, key family cleared", 0, 0x60, true, false,
       [](uint32_t p) {
         // The key test is wider than in alphaPixels: red and blue both at 255 are enough,
         // whatever green is. It clears 0xC0FF40FF and even white.
         return chan(p, 16) == 0xFF && chan(p, 0) == 0xFF ? 0u
                                                          : 0x60000000u + chan(p, 16) * 0x010101u;
       },
       1},
      {"alpha scaled", 0, 0x60, true, true,
       [](uint32_t p) { return ((0x60 * (p >> 24)) >> 8) << 24 | chan(p, 16) * 0x010101u; }, 1},
  };
  for (const GreyCase& c : cases) {
    SCOPED_TRACE(c.name);
    statics()->setInt(PE::kEffectResultHasAlphaWord, 0);
    IntArray* target = IntArray::newArray(6);
    EXPECT_EQ(
        PE::greyPixels(ints(kSample), target, 6, c.saturation, c.alpha, c.processAlpha, c.scale),
        target);
    Pixels expected;
    for (uint32_t p : kSample) expected.push_back(c.rule(p));
    EXPECT_EQ(values(target), expected);
    EXPECT_EQ(resultHasAlpha(), c.hasAlpha);
  }
  // The game's two figures.
  IntArray* target = IntArray::newArray(1);
  // Green and blue both become the red value, 0x10.
  PE::greyPixels(ints({0xFF102030}), target, 1, 0, -1, false, false);
  EXPECT_EQ(static_cast<uint32_t>(IntArray::get(target, 0)), 0xFF101010u);
  // Red is 0, so blue only halves: 128 * 128 >> 8 = 64.
  PE::greyPixels(ints({0xFF000080}), target, 1, 128, -1, false, false);
  EXPECT_EQ(static_cast<uint32_t>(IntArray::get(target, 0)), 0xFF000040u);
  // Full saturation answers the source itself.
  IntArray* source = ints(kSample);
  // The target has room for one pixel while six are asked for, and it is not written at all.
  // Callers must go on with the returned array, which here is the source.
  EXPECT_EQ(PE::greyPixels(source, target, 6, 255, -1, false, false), source);
}

TEST_F(PixelEffectsTest, GreyFromRed) {
  // Red 0xA0 fills the three colour channels and the alpha 0x80 is kept.
  EXPECT_EQ(static_cast<uint32_t>(PE::greyFromRed(static_cast<int32_t>(0x80A01020u))), 0x80A0A0A0u);
}

// A short target and a short source fail in the same way: the log names index 2, the first one
// past the end, and the answer is null.
TEST_F(PixelEffectsTest, ShortArraysAreLoggedAndAnswerNull) {
  IntArray* two = IntArray::newArray(2);
  auto lines = logOf([&] {
    EXPECT_EQ(PE::alphaPixels(ints(kSample), two, 6, 1, false, false), nullptr);
    EXPECT_EQ(PE::greyPixels(two, IntArray::newArray(6), 6, 0, -1, false, false), nullptr);
  });
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ArrayIndexOutOfBounds 2 length 2"), 2);
}

// ---- which effect wins ------------------------------------------------------------------------

class EffectOrderTest : public PixelEffectsTest {
 protected:
  // A 3 x 2 sprite over a background of 0xFF404040 in an 8 x 6 target.
  void SetUp() override {
    // The parameter slots come first. The target then provides the background and lets the tests
    // pass null as the Graphics.
    PixelEffectsTest::SetUp();
    OffscreenTarget::setTarget(ints(Pixels(48, 0xFF404040)), 8, 6, false);
  }
  const Pixels sprite = {0xFF102030, 0xFF804020, 0x80FF00FF, 0xFF000080, 0xFFFFFFFF, 0x40A0B0C0};
};

// The flags drop the winner step by step: bit 11 hides, then come bit 10 for transparency, 7 for
// grey and 8 for shine, and last 5 and 6 for the two blends. Grey beats shine although its bit is
// lower, so the order is not that of the bits. Only add and brighten work together.
TEST_F(EffectOrderTest, TheFirstEffectThatIsOnWins) {
  auto each = [&](std::function<uint32_t(uint32_t)> f) {
    Pixels out;
    for (uint32_t p : sprite) out.push_back(f(p));
    return out;
  };
  // Transparency at its default of 255 replaces the sprite's alpha, so even the translucent pixels
  // come out opaque.
  const Pixels alpha255 = each([](uint32_t p) { return 0xFF000000u | (p & 0xFFFFFF); });
  const Pixels greyed =
      each([](uint32_t p) { return (p & 0xFFFF0000u) | chan(p, 16) << 8 | chan(p, 16); });
  const Pixels added = each([](uint32_t p) { return refAdd(p, 0xFF404040); });
  const Pixels brightened = each([](uint32_t p) { return refBrighten(p, 0xFF404040); });
  // The order of the two matters. For a sprite channel of 0x20 over 0x40, adding first gives 0x60
  // and then 0x90; brightening first would give 0x60 and then 0x80.
  const Pixels both = each([](uint32_t p) { return refBrighten(p, refAdd(p, 0xFF404040)); });
  const struct {
    int32_t flags;
    const Pixels* expected;  // null: nothing to draw
    bool shine;
  } cases[] = {
      {0xDE0 | 0x1F, nullptr, false},  // hide
      {0x5E0, &alpha255, false},       // transparency over grey, shine, add, brighten
      {0x1E0, &greyed, false},         // grey over shine, add, brighten
      {0x160, nullptr, true},          // shine over add and brighten
      {0x060, &both, false},           // add, then brighten
      {0x020, &added, false},         {0x040, &brightened, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    OffscreenTarget::setTarget(ints(Pixels(48, 0xFF404040)), 8, 6, false);  // shine draws on it
    setFlags(c.flags);
    IntArray* result =
        SpriteEffects::applyEffects(nullptr, ints(sprite), 0, 0, 3, 2, 0, false, false);
    // Hide answers null, which tells the caller to draw nothing.
    if (!c.expected && !c.shine) {
      EXPECT_EQ(result, nullptr);
      continue;
    }
    ASSERT_NE(result, nullptr);
    // Only the six values of the 3 x 2 result are taken; an effect may work in a longer buffer.
    Pixels got = values(result, 6);
    // The band's alpha differs by column and has its own test, so only the colour is checked here.
    if (c.shine) {
      for (uint32_t p : got) EXPECT_EQ(p & 0xFFFFFF, 0xFFFFFFu);  // the band's colour
    } else {
      EXPECT_EQ(got, *c.expected);
    }
    EXPECT_EQ(resultWidth(), 3);
    EXPECT_EQ(resultHeight(), 2);
  }
  // Bit 9 alone: no effect, the pixels themselves.
  setFlags(0x200);
  IntArray* px = ints(sprite);
  // No copy is made when no effect applies: the very same array comes back.
  EXPECT_EQ(SpriteEffects::applyEffects(nullptr, px, 0, 0, 3, 2, 0, false, false), px);
}

// Mode 1 always replaces the alpha and mode 2 always scales it. With other values, -1 and 7 here,
// the caller's flag decides.
TEST_F(EffectOrderTest, TheModeParameterChoosesWhetherTheSpriteAlphaCounts) {
  setFlags(1 << PE::kTransparency);
  IntArray::set(slot(10), 1, 128);
  const struct {
    int32_t mode;
    bool spriteFlag, scaled;
  } cases[] = {
      {1, true, false}, {2, false, true}, {-1, true, true}, {-1, false, false}, {7, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    IntArray::set(slot(10), 0, c.mode);
    IntArray* result =
        SpriteEffects::applyEffects(nullptr, ints(sprite), 0, 0, 3, 2, 0, false, c.spriteFlag);
    // Pixel 2 has alpha 0x80: scaled it becomes 128 * 128 >> 8 = 64, replaced it is 128.
    EXPECT_EQ(static_cast<uint32_t>(IntArray::get(result, 2)) >> 24, c.scaled ? 64u : 128u);
  }
}

TEST_F(EffectOrderTest, OwnPixelEffectsWorkOnTheTransformedPixels) {
  setFlags(1 << PE::kGrey);
  // One mirrored transform, one with the sides swapped and one with all three bits set.
  for (int32_t transform : {1, 4, 7}) {
    SCOPED_TRACE(transform);
    IntArray* result =
        SpriteEffects::applyEffects(nullptr, ints(sprite), 0, 0, 3, 2, transform, true, false);
    ASSERT_NE(result, nullptr);
    // The transform comes before the effect, so the result words give the turned size: 2 x 3 for
    // transforms 4 and 7.
    const int32_t bw = (transform & 4) ? 2 : 3, bh = (transform & 4) ? 3 : 2;
    EXPECT_EQ(resultWidth(), bw);
    EXPECT_EQ(resultHeight(), bh);
    EXPECT_EQ(resultHasAlpha(), 1);  // processAlpha passed on
    for (int32_t dy = 0; dy < bh; ++dy)
      for (int32_t dx = 0; dx < bw; ++dx) {
        int32_t sx, sy;
        sourceOf(transform, 3, 2, dx, dy, &sx, &sy);
        // Looks up the source pixel for each place of the turned result; greying is the same for a
        // pixel wherever it lands.
        const uint32_t p = sprite[sy * 3 + sx];
        EXPECT_EQ(static_cast<uint32_t>(IntArray::get(result, dy * bw + dx)),
                  (p & 0xFFFF0000u) | chan(p, 16) << 8 | chan(p, 16));
      }
  }
}

// ---- blends with the background ---------------------------------------------------------------

TEST_F(PixelEffectsTest, AddAndBrightenAsTheGameFiguresThem) {
  // Checks the reference itself with one worked value before other tests rely on it.
  EXPECT_EQ(refAdd(0xFF808080, 0xFFA0A0A0), 0xFFFFFFFFu);
  const struct {
    int32_t flags;
    uint32_t sprite, background, expected;
  } cases[] = {
      {1 << PE::kAdd, 0xFF808080, 0xFFA0A0A0, 0xFFFFFFFF},
      {1 << PE::kAdd, 0x00102030, 0xFF010203, 0xFF112233},  // the sprite's alpha is not consulted
      {1 << PE::kBrighten, 0xFF202020, 0xFF808080, 0xFFC0C0C0},
      {1 << PE::kBrighten, 0xFF404040, 0xFF808080, 0xFFFFFFFF},
  };
  for (const auto& c : cases) {
    IntArray* background = ints({c.background});
    // A one-pixel target is the whole background, so each result follows from two colours. The
    // last case gives 128 + 128 * 64 / 64 = 256, which is cut to 255.
    OffscreenTarget::setTarget(background, 1, 1, false);
    setFlags(c.flags);
    IntArray* result =
        SpriteEffects::applyEffects(nullptr, ints({c.sprite}), 0, 0, 1, 1, 0, true, false);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(IntArray::get(result, 0)), c.expected);
    // The blended pixels are opaque, so the word is 0 even though processAlpha was passed as true.
    EXPECT_EQ(resultHasAlpha(), 0);
  }
}

// The position and transform decide how much of the sprite's box the clip leaves; the two switches
// choose the blend.
struct BlendCase {
  const char* name;
  int32_t x, y, transform;
  bool add, brighten;
};

TEST_F(PixelEffectsTest, BlendWithBackgroundCombinesTheVisiblePartInTransformOrder) {
  // The sides differ, so a transform that swaps them changes the box from 4 x 3 to 3 x 4.
  const int32_t tw = 12, th = 10, w = 4, h = 3;
  Pixels spritePx;
  for (int32_t i = 0; i < w * h; ++i)
    spritePx.push_back(0xFF000000u | static_cast<uint32_t>(i * 0x0F0B07));
  const BlendCase cases[] = {
      {"inside", 4, 3, 0, true, false},
      {"mirrored", 4, 3, 1, false, true},
      {"cut left and top", 1, 1, 0, true, true},
      {"rotated and cut", 1, 4, 5, true, false},
      {"rotated, cut right and bottom", 7, 5, 4, false, true},
  };
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(c.name);
    Pixels bg;
    // The mask keeps the background channels at 127 or less, leaving room for sums below the limit
    // of 255.
    for (int32_t y = 0; y < th; ++y)
      for (int32_t x = 0; x < tw; ++x) bg.push_back(patternAt(x, y) & 0xFF7F7F7F);
    OffscreenTarget::setTarget(ints(bg), tw, th, false);
    // Leaves columns 3 to 8 and rows 2 to 6. The sprite cut at the left and top covers columns 1
    // to 4 and rows 1 to 3, so only columns 3 and 4 of rows 2 and 3 remain.
    OffscreenTarget::setClip(nullptr, 3, 2, 6, 5);
    IntArray* out = ASprite::getScratchBuffer(nullptr);
    IntArray* result = SpriteEffects::blendWithBackground(nullptr, ints(spritePx), out, c.x, c.y, w,
                                                          h, c.transform, c.add, c.brighten, true);
    ASSERT_EQ(result, out);
    const int32_t u = (c.transform & 4) ? h : w, v = (c.transform & 4) ? w : h;
    // The result keeps the size of the full turned box even when it is cut, so a pixel stays at
    // row * width + column.
    EXPECT_EQ(resultWidth(), u);
    EXPECT_EQ(resultHeight(), v);
    for (int32_t r = 0; r < v; ++r)
      for (int32_t col = 0; col < u; ++col) {
        const int32_t X = c.x + col, Y = c.y + r;
        // The values at these places are not defined by the blend, so nothing may be read from
        // them.
        if (X < 3 || X >= 9 || Y < 2 || Y >= 7) continue;  // outside the clip: not drawn
        int32_t sx, sy;
        sourceOf(c.transform, w, h, col, r, &sx, &sy);
        const uint32_t s = spritePx[sy * w + sx];
        uint32_t e = bg[Y * tw + X];
        // Adding changes the background first, and brightening then works on that sum.
        if (c.add) e = refAdd(s, e);
        if (c.brighten) e = refBrighten(s, e);
        EXPECT_EQ(static_cast<uint32_t>(IntArray::get(result, r * u + col)), e) << col << "," << r;
      }
  }
  // Nothing visible: the pixels themselves, the result words untouched.
  statics()->setInt(PE::kEffectResultWidthWord, 77);
  // Column 20 lies beyond the 12 columns of the target. The marker 77 shows that the size words
  // keep their old values, so they must not be read after such a call.
  IntArray* px = ints(spritePx);
  EXPECT_EQ(SpriteEffects::blendWithBackground(nullptr, px, ASprite::getScratchBuffer(nullptr), 20,
                                               0, w, h, 0, true, false, true),
            px);
  EXPECT_EQ(resultWidth(), 77);
}

TEST_F(PixelEffectsTest, BlendWithBackgroundReadsTheOwnBufferOnAGraphics) {
  Image* own = patterned(20, 10);
  // No target is installed, so the background has to come from the own buffer.
  statics()->setInt(PE::kOwnBufferEnabledWord, 1);
  statics()->setRef(PE::kBackgroundImageWord, own);
  Graphics* g = patterned(20, 10)->getGraphics();
  g->setClip(0, 0, 20, 10);
  IntArray* result = SpriteEffects::blendWithBackground(g, ints(Pixels(4, 0xFF101010)),
                                                        ASprite::getScratchBuffer(nullptr), 5, 6, 2,
                                                        2, 0, true, false, true);
  // The 2 x 2 area under the sprite is read from the own image for comparison.
  IntArray* under = IntArray::newArray(4);
  own->getRGB(under, 0, 2, 5, 6, 2, 2);
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_EQ(static_cast<uint32_t>(IntArray::get(result, i)),
              refAdd(0xFF101010, static_cast<uint32_t>(IntArray::get(under, i))));
}

// ---- the shine band ---------------------------------------------------------------------------

TEST_F(PixelEffectsTest, ShineBandOverlaysAWeightedBandAfterDrawingTheSprite) {
  // The default band is 40 columns wide, so a sprite of 60 has columns inside and outside it.
  const int32_t w = 60, h = 2;
  Pixels spritePx(w * h, 0xFF204060);
  spritePx[5] = 0x00204060;  // transparent: no shine
  spritePx[w + 10] = 0x80204060;
  IntArray* t = ints(Pixels(w * h, 0xFF000000));
  OffscreenTarget::setTarget(t, w, h, false);
  const struct {
    bool scale;
    int32_t centre, x;  // slot 8 [4] and the sprite's x
  } cases[] = {{true, 0, 0}, {false, 0, 0}, {true, 1, 7}};
  for (const auto& c : cases) {
    // Tells the three cases apart as 10, 0 and 11.
    SCOPED_TRACE(c.scale * 10 + c.centre);
    IntArray::set(slot(8), 4, c.centre);
    IntArray* out = IntArray::newArray(w * h);
    IntArray* result =
        SpriteEffects::shineBand(nullptr, ints(spritePx), out, c.x, 0, w, h, 0, c.scale);
    ASSERT_EQ(result, out);
    EXPECT_EQ(resultHasAlpha(), 1);
    // s is the band's left edge in sprite columns. With the centre switch on, the band is centred
    // on column 0 of the target: for a sprite at 7, s = 0 - 20 - 7 = -27, and only sprite columns
    // 0 to 12 lie inside.
    const int32_t s = c.centre ? 0 - 20 - c.x : 0;
    for (int32_t i = 0; i < w * h; ++i) {
      const int32_t j = i % w, a = static_cast<int32_t>(spritePx[i] >> 24);
      int32_t weight = 0;
      // Both edges are outside the band, and a transparent sprite pixel gets no shine.
      if (j > s && j < s + 40 && a != 0) {
        // The distance from the middle is kept with 8 fraction bits. Five columns away d is 1280,
        // so the weight is 255 - 64 = 191 when scaled and 255 - 63 = 192 when not: the two
        // formulas differ by one wherever the division comes out even.
        const int32_t d = std::abs(j - s - 20) << 8;
        weight = 255 - (c.scale ? d : d - 1) / 20;
      }
      // Scaling multiplies by the sprite's alpha. The pixel of alpha 0x80 in column 10 has weight
      // 127, which gives 127 * 128 / 256 = 63.
      const uint32_t alpha =
          c.scale ? static_cast<uint32_t>(weight * a / 256) : static_cast<uint32_t>(weight & 255);
      EXPECT_EQ(static_cast<uint32_t>(IntArray::get(result, i)), alpha << 24 | 0xFFFFFF) << j;
    }
    // The sprite itself was drawn first, on the target.
    EXPECT_EQ(static_cast<uint32_t>(IntArray::get(t, 0)), 0xFF204060u);
  }
  // The centre of the band is brightest, its ends fade out.
  IntArray::set(slot(8), 4, 0);
  IntArray* out = IntArray::newArray(w * h);
  SpriteEffects::shineBand(nullptr, ints(Pixels(w * h, 0xFF000000)), out, 0, 0, w, h, 0, true);
  // The full weight 255 times alpha 255, divided by 256, is 254.
  EXPECT_EQ(static_cast<uint32_t>(IntArray::get(out, 20)) >> 24, 254u);
  EXPECT_EQ(static_cast<uint32_t>(IntArray::get(out, 0)) >> 24, 0u);
  EXPECT_EQ(static_cast<uint32_t>(IntArray::get(out, 40)) >> 24, 0u);
}

// ---- the edge fade ----------------------------------------------------------------------------

TEST_F(PixelEffectsTest, FadeEdgeTowardTheRightAsTheGameFiguresIt) {
  // One row of ten opaque columns, so the index is the column.
  IntArray* px = ints(Pixels(10, 0xFF123456));
  PE::fadeEdge(px, 10, 1, 8, 255, 0, 0, 0);
  const Pixels got = values(px);
  EXPECT_EQ(got[9] >> 24, 0u);
  // 255 spread over nine steps is about 28.3 a column, rounded down.
  EXPECT_EQ(got[8] >> 24, 28u);
  // The far side ends one below the full 255 through the same rounding.
  EXPECT_EQ(got[0] >> 24, 254u);
  for (uint32_t p : got) EXPECT_EQ(p & 0xFFFFFF, 0x123456u);
}

TEST_F(PixelEffectsTest, FadeEdgeTowardTheLeftKeepsTheExtent) {
  // A negative extent is a percentage of the width, a positive one a number of columns.
  for (int32_t extent : {3, -30}) {  // -30 % of 10 columns is 3
    IntArray* px = ints(Pixels(10, 0xFF000000));
    IntArray::set(px, 4, 0x00ABCDEF);  // alpha 0: left alone
    PE::fadeEdge(px, 10, 1, 4, 200, 20, extent, 0);
    const Pixels got = values(px);
    // The extent is the part at the right that keeps the full 200 before the fade starts.
    for (int32_t i : {7, 8, 9}) EXPECT_EQ(got[i] >> 24, 200u) << i;
    // From 200 in column 7 to 20 in column 0 are seven steps of about 25.7, so column 6 has 174.
    EXPECT_EQ(got[6] >> 24, 174u);
    EXPECT_EQ(got[0] >> 24, 20u);
    EXPECT_EQ(got[4], 0x00ABCDEFu);
    for (int32_t i = 1; i < 10; ++i) {
      // Column 4 keeps alpha 0 and would break the rising order, so the two pairs that contain it
      // are left out.
      if (i != 4 && i - 1 != 4) {
        EXPECT_LE(got[i - 1] >> 24, got[i] >> 24) << i;
      }
    }
  }
}

TEST_F(PixelEffectsTest, RowFadesAreColumnFadesOfTheTransposedImage) {
  const int32_t w = 7, h = 5;
  // Every third pixel has alpha 0, so the rule that such pixels are left alone is tried along rows
  // as well.
  Pixels image;
  for (int32_t i = 0; i < w * h; ++i)
    image.push_back((i % 3 ? 0xFF000000u : 0u) | static_cast<uint32_t>(i));
  auto transposed = [](const Pixels& p, int32_t pw, int32_t ph) {
    Pixels t(p.size());
    // Row y, column x moves to row x, column y, and the new row length is the old height.
    for (int32_t y = 0; y < ph; ++y)
      for (int32_t x = 0; x < pw; ++x) t[x * ph + y] = p[y * pw + x];
    return t;
  };
  // Pairs each row kind with the column kind that must act the same once the image is turned.
  for (auto [rowKind, columnKind] : {std::pair{16, 4}, {32, 8}}) {
    SCOPED_TRACE(rowKind);
    IntArray* rows = ints(image);
    PE::fadeEdge(rows, w, h, rowKind, 230, 10, 2, 0);
    IntArray* cols = ints(transposed(image, w, h));
    // Width and height are swapped, because the transposed image is 5 x 7.
    PE::fadeEdge(cols, h, w, columnKind, 230, 10, 2, 0);
    EXPECT_EQ(values(rows), transposed(values(cols), h, w));
  }
}

TEST_F(PixelEffectsTest, FadeEdgeIgnoresOtherKindsAndRefusesShortBuffers) {
  IntArray* px = ints(Pixels(6, 0xFF000000));
  // Kind 5 is not one of the fade kinds, although it contains bit 4, so kinds are compared whole.
  // The next call has a width of 0 and nothing to fade.
  PE::fadeEdge(px, 3, 2, 5, 0, 0, 0, 0);
  PE::fadeEdge(px, 0, 2, 4, 0, 0, 0, 0);
  EXPECT_EQ(values(px), Pixels(6, 0xFF000000));
  // 4 x 2 pixels need eight values and the array has six. The log names index 6, and the pixels
  // are unchanged, so the size is checked before the first write.
  auto lines = logOf([&] { PE::fadeEdge(px, 4, 2, 4, 0, 0, 0, 0); });
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "ArrayIndexOutOfBounds 6 length 6");
  EXPECT_EQ(values(px), Pixels(6, 0xFF000000));
}

}  // namespace
}  // namespace drawtest
