// The sprite drawing layer on both paths: without a target every operation
// is the Graphics' own (transforms against a per-pixel model); with one, the
// same drawing lands in the ARGB array and, presented onto a Graphics, gives
// what drawing on the Graphics gives. Translucent rectangles in the flat
// palette's colour, anti-aliased lines and outlines, the alpha copy of an
// image, reading the background, and the clip each leaves.
#include <algorithm>
#include <climits>

#include "tests/support/engine/DrawTestSupport.h"

namespace drawtest {
namespace {

// Draws through OffscreenTarget and compares the pixels with a plain Graphics call, a
// one-pixel-at-a-time Reference or an array worked out in the test. The installed target is shared
// static state: while one is set, calls write into its array, and these tests pass a Graphics only
// for its colour, or null. Calling setTarget with null sends drawing back to the Graphics, so a
// test that runs both paths has to switch between them in the right order. The array handed to
// setTarget is the one drawn into, so results are read straight from it.
class OffscreenTest : public DrawTest {
 protected:
  // A w x h target of the pattern (opaque), or cleared for an alpha target.
  IntArray* installTarget(int32_t w, int32_t h, bool alpha) {
    Pixels px;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) px.push_back(alpha ? 0 : patternAt(x, y));
    IntArray* t = ints(px);
    OffscreenTarget::setTarget(t, w, h, alpha);
    return t;
  }
  // The target presented onto a new Graphics at (0, 0).
  static Image* present(IntArray* target, int32_t w, int32_t h) {
    Image* image = Image::createImage(w, h);
    image->getGraphics()->drawRGB(target, 0, w, 0, 0, w, h, true);
    return image;
  }
  // A packed w x h source of distinct opaque colours, with a transparent
  // pixel and (unless left out) a translucent one.
  static Pixels sprite(int32_t w, int32_t h, bool translucent = true) {
    // Needs at least two pixels, and a second row when the translucent one is wanted, because that
    // one sits at index w, the start of row 1. From i = 24 on the colour sum runs past 24 bits;
    // the OR with 0xFF000000 keeps those pixels opaque all the same.
    Pixels px;
    for (int32_t i = 0; i < w * h; ++i)
      px.push_back(0xFF000000u | static_cast<uint32_t>(i * 0x0A0B0C + 0x102030));
    px[1] = 0x00FFFFFF;
    if (translucent) px[w] = 0x80FF0000;
    return px;
  }
};

// ---- without a target ---------------------------------------------------------------------

TEST_F(OffscreenTest, WithoutATargetFillRectAndDrawRGBAreTheGraphicsOwn) {
  Image* a = patterned(30, 20);
  Image* b = patterned(30, 20);
  Graphics* ga = a->getGraphics();
  Graphics* gb = b->getGraphics();
  // Both Graphics get the same offset, clip and colour, so a difference in the pixels can come
  // only from the calls below.
  for (Graphics* g : {ga, gb}) {
    g->translate(2, -1);
    g->setClip(1, 1, 20, 15);
    g->setColor(0x336699);
  }
  OffscreenTarget::fillRect(ga, 3, 3, 8, 6);
  gb->fillRect(3, 3, 8, 6);
  IntArray* px = ints(sprite(5, 4));
  OffscreenTarget::drawRGB(ga, px, 0, 5, 12, 2, 5, 4, true, true, 0);
  gb->drawRGB(px, 0, 5, 12, 2, 5, 4, true);
  // Starts at offset 1 with a row length of 5 and a width of 4, so the first source column is
  // skipped. Alpha processing is off here, unlike in the call before.
  OffscreenTarget::drawRGB(ga, px, 1, 5, 0, 12, 4, 3, false);
  gb->drawRGB(px, 1, 5, 0, 12, 4, 3, false);
  EXPECT_EQ(pixels(a), pixels(b));
}

TEST_F(OffscreenTest, WithoutATargetTransformsTurnThePixelsFirst) {
  const int32_t w = 5, h = 3;
  const Pixels src = sprite(w, h);
  // Flags 0 is the untransformed case of the test before. A source of 5 x 3 is not square, so a
  // mix-up of width and height shows.
  for (int32_t flags = 1; flags < 8; ++flags) {
    SCOPED_TRACE(flags);
    Image* image = patterned(20, 20);
    Reference ref(patterned(20, 20));
    OffscreenTarget::drawRGB(image->getGraphics(), ints(src), 0, w, 4, 6, w, h, true, true, flags);
    // Bit 4 of the flags swaps the sides: the 5 x 3 source covers a box of 3 x 5.
    const int32_t bw = (flags & 4) ? h : w, bh = (flags & 4) ? w : h;
    for (int32_t dy = 0; dy < bh; ++dy)
      for (int32_t dx = 0; dx < bw; ++dx) {
        int32_t sx, sy;
        // Works backwards from a box position to the source pixel that lands there, so each box
        // pixel is put exactly once and the translucent one blends once.
        sourceOf(flags, w, h, dx, dy, &sx, &sy);
        ref.put(4 + dx, 6 + dy, src[sy * w + sx]);
      }
    EXPECT_EQ(pixels(image), pixels(ref.image));
  }
}

TEST_F(OffscreenTest, DrawRectUsesTheFrameGraphics) {
  Image* image = patterned(20, 20);
  Image* ref = patterned(20, 20);
  // drawRect has no Graphics parameter, so the frame's Graphics and its colour have to be set
  // beforehand.
  GameFlow::frameGraphics = image->getGraphics();
  GameFlow::frameGraphics->setColor(0x00FF00);
  OffscreenTarget::drawRect(2, 3, 6, 4);
  Graphics* g = ref->getGraphics();
  g->setColor(0x00FF00);
  g->drawRect(2, 3, 6, 4);
  EXPECT_EQ(pixels(image), pixels(ref));

  GameFlow::frameGraphics = nullptr;
  // Without a frame Graphics the call logs one NullPointer line and returns to the caller.
  auto lines = logOf([] { OffscreenTarget::drawRect(2, 3, 6, 4); });
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "NullPointer"), 1);
}

// ---- the target path ----------------------------------------------------------------------

TEST_F(OffscreenTest, DrawRGBModesFollowProcessAlphaAndBlend) {
  // Blend matters only together with processAlpha. Without processAlpha the three pixels are
  // copied as they are, even the one of alpha 0. With it, alpha 0 leaves the background; alpha
  // 0x80 is stored unblended when blend is off, and mixed at weight 0x80 when it is on.
  const uint32_t bg = 0xFF204060;
  const Pixels src = {0x00FFFFFF, 0x80FF0000, 0xFF00FF00};
  const struct {
    bool processAlpha, blend;
    Pixels expected;
  } cases[] = {
      {false, false, src},
      {false, true, src},
      {true, false, {bg, 0x80FF0000, 0xFF00FF00}},
      {true, true, {bg, blendUp(bg, 0xFFFF0000, 0x80), 0xFF00FF00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.processAlpha * 2 + c.blend);
    // A new background for each case, since the drawing overwrites the array.
    IntArray* t = ints({bg, bg, bg});
    OffscreenTarget::setTarget(t, 3, 1, false);
    OffscreenTarget::drawRGB(nullptr, ints(src), 0, 3, 0, 0, 3, 1, c.processAlpha, c.blend, 0);
    EXPECT_EQ(values(t), c.expected);
  }
}

TEST_F(OffscreenTest, FillRectAndDrawRectInTheTargetUseTheColourMadeOpaque) {
  IntArray* t = installTarget(8, 6, true);
  // The Graphics belongs to a 4 x 4 image, yet the outline starts at column 5: only its colour is
  // used, not its size.
  Graphics* g = patterned(4, 4)->getGraphics();
  g->setColor(0x123456);
  g->colour = 0x40123456;  // a translucent colour word still fills opaque
  OffscreenTarget::fillRect(g, 1, 1, 3, 2);
  GameFlow::frameGraphics = g;
  OffscreenTarget::drawRect(5, 0, 2, 3);
  Pixels expected(48, 0);
  for (int32_t y = 1; y < 3; ++y)
    for (int32_t x = 1; x < 4; ++x) expected[y * 8 + x] = 0xFF123456;
  // An outline of width 2 and height 3 spans one pixel more each way: columns 5 to 7 and rows 0 to
  // 3.
  for (int32_t y = 0; y <= 3; ++y)
    for (int32_t x = 5; x <= 7; ++x)
      if (y == 0 || y == 3 || x == 5 || x == 7) expected[y * 8 + x] = 0xFF123456;
  EXPECT_EQ(values(t), expected);
}

TEST_F(OffscreenTest, SetClipAndClipRectOnTheTargetAreNotClamped) {
  installTarget(10, 10, false);
  // The clip reaches past both sides of the 10 x 10 target and is kept as given.
  OffscreenTarget::setClip(nullptr, -5, 2, 30, 4);
  EXPECT_EQ(targetClip(), (std::vector<int32_t>{-5, 2, 30, 4}));
  // The intersection runs from max(-5, 0) = 0 to min(25, 8) = 8 across, and from max(2, 0) = 2 to
  // min(6, 20) = 6 down, which makes 8 x 4.
  OffscreenTarget::clipRect(nullptr, 0, 0, 8, 20);
  EXPECT_EQ(targetClip(), (std::vector<int32_t>{0, 2, 8, 4}));
  // Without an overlap the sizes go negative instead of stopping at 0: 8 - 20 = -12 and 6 - 10 =
  // -4. Code that reads this clip must take a size below zero as empty.
  OffscreenTarget::clipRect(nullptr, 20, 10, 3, 3);
  EXPECT_EQ(targetClip(), (std::vector<int32_t>{20, 10, -12, -4}));
}

TEST_F(OffscreenTest, DrawingIntoTheTargetAndPresentingItEqualsDrawingOnAGraphics) {
  const int32_t w = 40, h = 30;
  Image* direct = patterned(w, h);
  IntArray* target = installTarget(w, h, false);
  // Opaque and transparent pixels only: those reach 16 bits the same way on
  // both paths (translucent ones blend in 8 bits in the target).
  IntArray* px = ints(sprite(6, 4, false));
  Image* picture = Image::createRGBImage(ints(sprite(7, 5)), 7, 5, false);
  // During the target pass this 1 x 1 image only supplies the colour; nothing of the drawing would
  // fit on it.
  Graphics* colourOnly = Image::createImage(1, 1)->getGraphics();

  // The same drawing twice: into the target, then on the Graphics.
  for (Graphics* on : {colourOnly, direct->getGraphics()}) {
    // The target pass has to come first. Removing the target here is what makes the second pass
    // reach the Graphics.
    if (on != colourOnly) OffscreenTarget::setTarget(nullptr, 0, 0, false);
    on->setColor(0xC08040);
    OffscreenTarget::setClip(on, 2, 2, 36, 26);
    // The clip starts at (2, 2), so of this 10 x 8 rectangle only columns 2 to 9 and rows 2 to 7
    // are filled.
    OffscreenTarget::fillRect(on, 0, 0, 10, 8);
    OffscreenTarget::drawRGB(on, px, 0, 6, 12, 3, 6, 4, true, false, 0);
    OffscreenTarget::drawRGB(on, px, 0, 6, 30, 20, 6, 4, true, false, 5);  // cut by the clip
    OffscreenTarget::drawImage(on, picture, 20, 15, raster::HCENTER | raster::VCENTER);
    // Anchored by its bottom right corner, the 7 x 5 picture covers columns 33 to 39 and rows 25
    // to 29. The clip ends before column 38 and row 28, so the last two columns and rows are cut.
    OffscreenTarget::drawImage(on, picture, 40, 30, raster::RIGHT | raster::BOTTOM);
  }
  EXPECT_EQ(pixels(present(target, w, h)), pixels(direct));
}

TEST_F(OffscreenTest, DrawImageIntoTheTargetGoesInChunksOfTheScratchBuffer) {
  // 80 rows at 37 a chunk take three rounds, of 37, 37 and 6 rows, so a full chunk, a following
  // one and a short last one are all copied.
  const int32_t w = 2000, h = 80;  // 37 rows a chunk
  // The product wraps in unsigned arithmetic and the shift leaves 24 bits, so neighbouring pixels
  // differ widely and a chunk put at the wrong row would show.
  Pixels rgb;
  for (int32_t i = 0; i < w * h; ++i)
    rgb.push_back(0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8));
  Image* image = Image::createRGBImage(ints(rgb), w, h, false);
  IntArray* target = installTarget(w, h + 4, false);
  OffscreenTarget::drawImage(nullptr, image, 0, 2, raster::TOP | raster::LEFT);
  // Read back from the image and not taken from rgb, so a colour change made by the image's own
  // storage is on both sides of the comparison.
  const Pixels expected = pixels(image);
  const Pixels got = values(target);
  // Checks each row but only one column in 97, enough to catch a misplaced chunk without 160000
  // assertions.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; x += 97)
      ASSERT_EQ(got[(y + 2) * w + x], expected[y * w + x]) << x << "," << y;
  // The picture starts at row 2 of a target four rows taller, so the rows above it must keep the
  // pattern.
  EXPECT_EQ(got[0], patternAt(0, 0));
}

TEST_F(OffscreenTest, AnImageWiderThanTheScratchBufferIsNotCopiedIntoTheTarget) {
  // One pixel more than the buffer holds means that not even a single row fits, so a chunk would
  // have no rows.
  Image* wide = Image::createImage(ASprite::kPixelScratchSize + 1, 1);
  IntArray* target = installTarget(4, 4, false);
  const Pixels before = values(target);
  OffscreenTarget::drawImage(nullptr, wide, 0, 0, raster::TOP | raster::LEFT);
  EXPECT_EQ(values(target), before);
}

TEST_F(OffscreenTest, ReadBackgroundComesFromTheTargetOrTheOwnBuffer) {
  // Starts as zeros, so the zeros found after the first call show that nothing was written.
  IntArray* out = IntArray::newArray(4);
  // Neither: nothing is read.
  OffscreenTarget::readBackground(out, 0, 2, 0, 0, 2, 2);
  EXPECT_EQ(values(out), Pixels(4, 0));

  Image* own = patterned(10, 10);
  statics()->setRef(PixelEffects::kBackgroundImageWord, own);
  // The image alone is not the whole setup: the test also turns on the word that enables the own
  // buffer.
  statics()->setInt(PixelEffects::kOwnBufferEnabledWord, 1);
  OffscreenTarget::readBackground(out, 0, 2, 3, 4, 2, 2);
  IntArray* expected = IntArray::newArray(4);
  own->getRGB(expected, 0, 2, 3, 4, 2, 2);
  EXPECT_EQ(values(out), values(expected));

  // The own buffer stays enabled, so this reads with both sources present and expects the target's
  // pixels.
  installTarget(10, 10, false);
  OffscreenTarget::readBackground(out, 0, 2, 3, 4, 2, 2);
  EXPECT_EQ(values(out),
            (Pixels{patternAt(3, 4), patternAt(4, 4), patternAt(3, 5), patternAt(4, 5)}));
}

// ---- translucent rectangles -------------------------------------------------------------------

struct AlphaRectCase {
  // The name labels failures; the rectangle is tried against a clip of columns 2 to 41 and rows 3
  // to 32.
  const char* name;
  int32_t x, y, w, h;
};

TEST_F(OffscreenTest, FillRectAlphaBlendsThePaletteColourInsideTheClipAndRestoresIt) {
  // The 20 x 20 case needs a second block of 4 pixels each way after the first 16. The last two
  // cases draw nothing: one lies beyond the 48 x 40 picture, the other has width 0.
  const AlphaRectCase cases[] = {
      {"one block", 4, 5, 10, 10},
      {"16 x 16 blocks", 4, 5, 20, 20},
      {"wider than the clip", -30, 3, 200, 30},
      {"outside the clip", 50, 50, 10, 10},
      {"empty", 5, 5, 0, 10},
  };
  const uint32_t colour = 0x70FF8000;
  // fillRectAlpha takes no colour argument; it draws with the palette set here.
  DrawHelpers::setFlatPalette(static_cast<int32_t>(colour));
  for (const AlphaRectCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The Graphics path: one pixel at a time as the reference.
    Image* image = patterned(48, 40);
    Reference ref(patterned(48, 40));
    Graphics* g = image->getGraphics();
    g->setClip(2, 3, 40, 30);
    OffscreenTarget::fillRectAlpha(g, c.x, c.y, c.w, c.h);
    // The loop limits are the rectangle cut by the clip. For the wide case, columns -30 to 169
    // become 2 to 41.
    for (int32_t y = std::max(c.y, 3); y < std::min(c.y + c.h, 33); ++y)
      for (int32_t x = std::max(c.x, 2); x < std::min(c.x + c.w, 42); ++x) ref.put(x, y, colour);
    EXPECT_EQ(pixels(image), pixels(ref.image));
    // Drawing in blocks may move the clip on the way, so the caller's clip must be back
    // afterwards.
    EXPECT_EQ(clipOf(g), (std::vector<int32_t>{2, 3, 40, 30}));

    // The target path: each pixel blended exactly once.
    IntArray* t = installTarget(48, 40, false);
    OffscreenTarget::setClip(nullptr, 2, 3, 40, 30);
    OffscreenTarget::fillRectAlpha(nullptr, c.x, c.y, c.w, c.h);
    Pixels expected;
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 48; ++x) {
        const bool in = x >= std::max(c.x, 2) && x < std::min(c.x + c.w, 42) &&
                        y >= std::max(c.y, 3) && y < std::min(c.y + c.h, 33);
        // The weight is the colour's own alpha, 0x70. A pixel shared by two blocks would be
        // blended twice and come out stronger than this.
        expected.push_back(in ? blendUp(patternAt(x, y), colour, colour >> 24) : patternAt(x, y));
      }
    EXPECT_EQ(values(t), expected);
    EXPECT_EQ(targetClip(), (std::vector<int32_t>{2, 3, 40, 30}));
    // Without this the next case would send its Graphics half into the target.
    OffscreenTarget::setTarget(nullptr, 0, 0, false);
  }
}

TEST_F(OffscreenTest, FillRectAlphaWithoutThePaletteIsLoggedAndLeavesTheClip) {
  Image* image = patterned(10, 10);
  Graphics* g = image->getGraphics();
  g->setClip(1, 1, 5, 5);
  auto lines = logOf([&] { OffscreenTarget::fillRectAlpha(g, 0, 0, 10, 10); });
  // The failure is logged once, not once for each block.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "NullPointer"), 1);
  EXPECT_EQ(pixels(image), pixels(patterned(10, 10)));
  EXPECT_EQ(clipOf(g), (std::vector<int32_t>{1, 1, 5, 5}));
}

// ---- anti-aliased lines -----------------------------------------------------------------------

TEST_F(OffscreenTest, HorizontalLineOfFullAlphaDrawsAlpha254AndNotItsFarEnd) {
  // The target starts at alpha 0, so the alpha found in the array is what the line wrote.
  IntArray* t = installTarget(6, 2, true);
  OffscreenTarget::drawLineAA(nullptr, 0, 0, 4, 0, 0x112233, 255, 255);
  const Pixels got = values(t);
  for (int32_t x = 0; x < 4; ++x) {
    // Alpha 255 times a full weight of 255, divided by 256, is 254, which is why a line at full
    // alpha is not quite opaque.
    EXPECT_EQ(got[x], 0xFE112233u) << x;
    EXPECT_EQ(got[6 + x] >> 24, 0u) << x;  // the lower pixel has weight 0
  }
  // The end point is left out, so lines joined end to end do not blend their shared pixel twice.
  EXPECT_EQ(got[4], 0u);
  EXPECT_EQ(got[5], 0u);
}

TEST_F(OffscreenTest, VerticalLineRampsItsAlphaFromEndToEnd) {
  IntArray* t = installTarget(4, 4, true);
  // Drawn from the bottom up: the ends are ordered, each keeping its alpha.
  OffscreenTarget::drawLineAA(nullptr, 2, 3, 2, 0, 0x0000FF, 0, 255);
  const Pixels got = values(t);
  // After the ends are ordered the line starts at row 0 with alpha 255 and loses 85 a row: 255,
  // 170, 85. Times 255 / 256 these give 254, 169 and 84.
  EXPECT_EQ(got[0 * 4 + 2], 0xFE0000FFu);
  EXPECT_EQ(got[1 * 4 + 2] >> 24, 169u);  // (255 - 255 / 3) << 16 times 255, top byte
  EXPECT_EQ(got[2 * 4 + 2] >> 24, 84u);
  EXPECT_EQ(got[3 * 4 + 2], 0u);  // the far end
  // A steep line puts its second, weighted pixel to the right instead of below; on an exact column
  // that weight is 0.
  for (int32_t y = 0; y < 3; ++y) EXPECT_EQ(got[y * 4 + 3] >> 24, 0u);
}

TEST_F(OffscreenTest, LineEndsFarOutsideCostOnlyTheVisiblePart) {
  IntArray* t = installTarget(16, 4, true);
  // The ends are 2147483647 apart, the largest difference an int32_t can hold. Walking the whole
  // length would take far too long, so the line has to be cut to the target first.
  OffscreenTarget::drawLineAA(nullptr, INT_MIN / 2, 1, INT_MAX / 2, 1, 0xFFFFFF, 255, 255);
  for (int32_t x = 0; x < 16; ++x)
    EXPECT_EQ(static_cast<uint32_t>(IntArray::get(t, 16 + x)), 0xFEFFFFFFu);
  // A single point draws nothing.
  OffscreenTarget::drawLineAA(nullptr, 3, 3, 3, 3, 0xFFFFFF, 255, 255);
  // Start and end are the same pixel, and the end is not drawn.
  EXPECT_EQ(IntArray::get(t, 3 * 16 + 3), 0);
}

TEST_F(OffscreenTest, RectangleOutlineBlendsEachPixelOnce) {
  IntArray* t = installTarget(8, 5, false);
  // The alpha comes from the colour word here, where drawLineAA takes one alpha for each end.
  const uint32_t argb = 0x80336699;
  OffscreenTarget::drawRectAA(nullptr, 1, 1, 4, 2, static_cast<int32_t>(argb));
  // 0x80 << 16 times weight 255, top byte: alpha 127.
  Pixels expected;
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      // The outline spans columns 1 to 5 and rows 1 to 3. The corners belong to two sides each, so
      // they are where a double blend would show.
      const bool outline =
          x >= 1 && x <= 5 && y >= 1 && y <= 3 && (x == 1 || x == 5 || y == 1 || y == 3);
      expected.push_back(outline ? blendUp(patternAt(x, y), argb, 127) : patternAt(x, y));
    }
  EXPECT_EQ(values(t), expected);
}

TEST_F(OffscreenTest, LinesOnAGraphicsBlendThroughDrawRGB) {
  Image* image = patterned(10, 6);
  Reference ref(patterned(10, 6));
  OffscreenTarget::drawLineAA(image->getGraphics(), 1, 2, 6, 2, 0xFF0000, 255, 255);
  // Columns 1 to 5 only, at alpha 254, as in a target; column 6 is the end that is left out.
  for (int32_t x = 1; x < 6; ++x) ref.put(x, 2, 0xFEFF0000);
  EXPECT_EQ(pixels(image), pixels(ref.image));
}

// ---- the alpha copy of an image ---------------------------------------------------------------

TEST_F(OffscreenTest, AlphaImageMakesMagentaAndTransparentPixelsSeeThrough) {
  Pixels rgb = {0xFFFF00FF, 0xFF112233, 0x00000000, 0xFF445566};  // magenta, opaque, transparent
  Image* source = Image::createRGBImage(ints(rgb), 2, 2, true);
  Image* alpha = OffscreenTarget::toAlphaImage(source);
  ASSERT_NE(alpha, nullptr);
  // Drawing over plain green makes transparency visible: a see-through pixel comes out green.
  Image* onGreen = Image::createImage(2, 2);
  Graphics* g = onGreen->getGraphics();
  g->setColor(0x00FF00);
  g->fillRect(0, 0, 2, 2);
  g->drawImage(alpha, 0, 0, raster::TOP | raster::LEFT);
  const Pixels got = pixels(onGreen);
  EXPECT_EQ(got[0], 0xFF00FF00u);
  EXPECT_EQ(got[2], 0xFF00FF00u);
  // Compared with the source image and not with rgb, because storing a colour in an image can
  // already change it.
  EXPECT_EQ(got[1], pixels(source)[1]);
  EXPECT_EQ(got[3], pixels(source)[3]);
  // Null is answered with null.
  EXPECT_EQ(OffscreenTarget::toAlphaImage(nullptr), nullptr);
}

}  // namespace
}  // namespace drawtest
