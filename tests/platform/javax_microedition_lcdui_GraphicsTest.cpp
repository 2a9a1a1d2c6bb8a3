// javax_microedition_lcdui_Graphics on a running runtime: the colour, clip and translation
// fields as each operation hands them to the raster core, every primitive under a
// translation and a clip that cuts it, drawRegion's eight transforms against a per-pixel
// model, anchors, drawRGB with alpha and its array checks, and drawing while the data
// heap moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/platform/LcduiTestSupport.h"

namespace lcdui {
namespace {

using Words = std::vector<uint16_t>;

// The visible words of an image, row after row (padding left out).
Words wordsOf(Image* image) {
  Words out;
  for (int32_t y = 0; y < image->getHeight(); ++y)
    for (int32_t x = 0; x < image->getWidth(); ++x) out.push_back(wordAt(image, x, y));
  return out;
}

// A mutable image filled with one RGB565 value.
Image* filled(int32_t w, int32_t h, uint16_t pixel) {
  Image* image = Image::createImage(w, h);
  // Goes over the whole array, any padding included, so words outside the visible width get the
  // value too.
  ShortArray* words = image->getPixelArray();
  for (int32_t i = 0; i < words->length; ++i) ShortArray::set(words, i, static_cast<int16_t>(pixel));
  return image;
}

// An opaque w x h image whose pixels all differ (type 0, or 1 with the key at (0, 0)).
Image* numbered(int32_t w, int32_t h, bool keyed = false) {
  Pixels rgb;
  // The top byte 0xFF makes each pixel opaque; the step changes red, green and blue at once.
  for (int32_t i = 0; i < w * h; ++i) rgb.push_back(0xFF000000u | static_cast<uint32_t>(i * 0x010307 + 0x081018));
  // All zero means fully transparent, and that one pixel is what makes a keyed image out of the
  // opaque one.
  if (keyed) rgb[0] = 0;
  return Image::createRGBImage(intArray(rgb), w, h, keyed);
}

// Pixels of `image` inside the absolute rectangle kept, all others set to `outside`.
Words masked(Image* image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t outside) {
  // The left and top edges belong to the rectangle, the right and bottom ones do not. `outside` is
  // an RGB565 word and not an ARGB colour.
  Words w = wordsOf(image);
  for (int32_t y = 0; y < image->getHeight(); ++y)
    for (int32_t x = 0; x < image->getWidth(); ++x)
      if (x < x1 || x >= x2 || y < y1 || y >= y2) w[y * image->getWidth() + x] = outside;
  return w;
}

class GraphicsTest : public rt::RuntimeTest {};

// ---- the context ----------------------------------------------------------------------------

TEST_F(GraphicsTest, NewGraphicsDrawsNothingUntilAColourIsSet) {
  // White to begin with, so that drawing in black would show.
  Image* image = filled(4, 3, 0xFFFF);
  Graphics* g = image->getGraphics();
  // Here 0 has a zero alpha byte as well, and the fills and the line below leave the image alone.
  EXPECT_EQ(g->getColor(), 0);
  EXPECT_EQ(g->getClipX(), 0);
  EXPECT_EQ(g->getClipY(), 0);
  EXPECT_EQ(g->getClipWidth(), 4);
  EXPECT_EQ(g->getClipHeight(), 3);
  g->fillRect(0, 0, 4, 3);
  g->drawLine(0, 0, 3, 2);
  g->fillTriangle(0, 0, 3, 0, 0, 2);
  EXPECT_EQ(wordsOf(image), Words(12, 0xFFFF));
  // The same black, but setColor adds the opaque alpha byte, and now the fill takes effect.
  g->setColor(0x000000);
  g->fillRect(0, 0, 4, 3);
  EXPECT_EQ(wordsOf(image), Words(12, 0x0000));
}

TEST_F(GraphicsTest, SetColorForcesOpaqueAndLogsEachBadComponent) {
  // In the third row 256 shifted into red's place falls into the alpha byte, which is 0xFF anyway,
  // and red stays 0. In the fourth, -1 shifted by 8 fills red and green together. In the last, red
  // gives 0xFFFF0000, 300 << 8 is 0x12C00 and 256 is 0x100, which makes 0xFFFF2D00, with one log
  // entry for each of the three.
  struct Case {
    std::function<void(Graphics*)> set;
    uint32_t colour;
    Lines log;
  } cases[] = {
      {[](Graphics* g) { g->setColor(0x80FF0000); }, 0xFFFF0000, {}},
      {[](Graphics* g) { g->setColor(1, 2, 3); }, 0xFF010203, {}},
      {[](Graphics* g) { g->setColor(256, 0, 0); }, 0xFF000000, checkFailed("setColor r")},
      // Green and blue are OR'ed in unmasked.
      {[](Graphics* g) { g->setColor(0, -1, 0); }, 0xFFFFFF00, checkFailed("setColor g")},
      {[](Graphics* g) { g->setColor(-1, 300, 256); }, 0xFFFF0000 | 300 << 8 | 256,
       {"setColor r", "stacktrace:", "setColor g", "stacktrace:", "setColor b", "stacktrace:"}},
  };
  Graphics* g = Image::createImage(1, 1)->getGraphics();
  for (const Case& c : cases) {
    EXPECT_EQ(logOf([&] { c.set(g); }), c.log);
    // A bad component is logged but does not stop the call: the colour is set all the same.
    EXPECT_EQ(static_cast<uint32_t>(g->getColor()), c.colour);
    // The component getters cut their byte out of the stored colour, so they answer the combined
    // value and not the argument passed.
    EXPECT_EQ(g->getRedComponent(), static_cast<int32_t>(c.colour >> 16 & 0xFF));
    EXPECT_EQ(g->getGreenComponent(), static_cast<int32_t>(c.colour >> 8 & 0xFF));
    EXPECT_EQ(g->getBlueComponent(), static_cast<int32_t>(c.colour & 0xFF));
  }
  EXPECT_EQ(Graphics::getDisplayColor(0x12345678), 0x12345678);
}

TEST_F(GraphicsTest, ClipAndTranslationFieldsCombine) {
  // In "translations add up" the origin ends at (-5, 5). The clip 0, 0, 10, 10 is then x -5 to 5
  // on the image and is cut to 0 to 5, which the getters report as x 5 and width 5. In the
  // disjoint case the left edge moves to 50 while the right one stays at 20, hence the width of
  // -30, and a fill reaches nothing.
  struct Case {
    const char* what;
    std::function<void(Graphics*)> ops;
    int32_t clipX, clipY, clipW, clipH;  // as the getters answer
    int32_t x1, y1, x2, y2;              // the absolute rectangle a fill reaches
  } cases[] = {
      {"setClip cut at the image's corner", [](Graphics* g) { g->setClip(-10, -10, 50, 50); },
       0, 0, 40, 40, 0, 0, 40, 40},
      {"translate, then setClip in translated coordinates",
       [](Graphics* g) { g->translate(10, 5); g->setClip(0, 0, 20, 20); },
       0, 0, 20, 20, 10, 5, 30, 25},
      {"setClip, then translate: the clip stays where it was",
       [](Graphics* g) { g->setClip(0, 0, 20, 20); g->translate(10, 5); },
       -10, -5, 20, 20, 0, 0, 20, 20},
      {"clipRect intersects", [](Graphics* g) { g->setClip(10, 10, 50, 50); g->clipRect(30, 0, 100, 40); },
       30, 10, 30, 30, 30, 10, 60, 40},
      {"clipRect in translated coordinates, clamped at 0",
       [](Graphics* g) { g->translate(20, 20); g->clipRect(-30, -30, 40, 40); },
       -20, -20, 30, 30, 0, 0, 30, 30},
      {"translations add up", [](Graphics* g) { g->translate(3, 4); g->translate(-8, 1); g->setClip(0, 0, 10, 10); },
       5, 0, 5, 10, 0, 5, 5, 15},
      {"setClip beyond the image", [](Graphics* g) { g->setClip(90, 95, 50, 50); },
       90, 95, 10, 5, 90, 95, 100, 100},
      {"disjoint clipRect: inverted and empty",
       [](Graphics* g) { g->setClip(10, 10, 10, 10); g->clipRect(50, 50, 10, 10); },
       50, 50, -30, -30, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Image* image = Image::createImage(100, 100);
    Graphics* g = image->getGraphics();
    c.ops(g);
    EXPECT_EQ(g->getClipX(), c.clipX) << c.what;
    EXPECT_EQ(g->getClipY(), c.clipY) << c.what;
    EXPECT_EQ(g->getClipWidth(), c.clipW) << c.what;
    EXPECT_EQ(g->getClipHeight(), c.clipH) << c.what;
    g->setColor(0xFFFFFF);
    // Far larger than the image on all sides, under any of the translations, so only the clip
    // decides what is painted.
    g->fillRect(-1000, -1000, 3000, 3000);
    Image* expected = Image::createImage(100, 100);
    // A fresh Graphics with no translation and the full clip, so the fill lands at the absolute
    // rectangle as written.
    Graphics* e = expected->getGraphics();
    e->setColor(0xFFFFFF);
    e->fillRect(c.x1, c.y1, c.x2 - c.x1, c.y2 - c.y1);
    EXPECT_EQ(wordsOf(image), wordsOf(expected)) << c.what;
  }
}

// ---- primitives under translation and clip ----------------------------------------------

TEST_F(GraphicsTest, EveryPrimitiveIsTranslatedAndClipped) {
  constexpr int32_t kTx = 7, kTy = 5;
  // The clip in translated coordinates, and where it lies on the image.
  constexpr int32_t kClipX = 5, kClipY = 3, kClipW = 14, kClipH = 12;
  // The clip on the image is x 12 to 26 and y 8 to 20, the right and bottom edges excluded.
  constexpr int32_t kX1 = kClipX + kTx, kY1 = kClipY + kTy, kX2 = kX1 + kClipW, kY2 = kY1 + kClipH;
  Image* source = numbered(9, 6);
  IntArray* argb = intArray(Pixels(9 * 6, 0xFF3366CC));
  // Each drawing adds dx and dy to its coordinates, so the same shape can be placed either by the
  // Graphics' translation or by the caller.
  struct Case {
    const char* what;
    std::function<void(Graphics*, int32_t dx, int32_t dy)> draw;
  } cases[] = {
      {"fillRect", [](Graphics* g, int dx, int dy) { g->fillRect(dx + 2, dy + 1, 20, 9); }},
      {"drawRect", [](Graphics* g, int dx, int dy) { g->drawRect(dx + 2, dy + 1, 20, 9); }},
      // Lines along an axis: a slanted line clipped is drawn again from the cut points.
      {"drawLine across", [](Graphics* g, int dx, int dy) { g->drawLine(dx + 1, dy + 8, dx + 25, dy + 8); }},
      {"drawLine down", [](Graphics* g, int dx, int dy) { g->drawLine(dx + 10, dy + 25, dx + 10, dy); }},
      {"drawRoundRect", [](Graphics* g, int dx, int dy) { g->drawRoundRect(dx + 8, dy + 5, 14, 12, 10, 10); }},
      {"fillRoundRect", [](Graphics* g, int dx, int dy) { g->fillRoundRect(dx + 2, dy + 1, 22, 16, 10, 10); }},
      {"drawArc", [](Graphics* g, int dx, int dy) { g->drawArc(dx + 2, dy + 1, 22, 16, 0, 360); }},
      {"fillArc", [](Graphics* g, int dx, int dy) { g->fillArc(dx + 2, dy + 1, 22, 16, 90, 180); }},
      {"fillTriangle",
       [](Graphics* g, int dx, int dy) { g->fillTriangle(dx + 1, dy + 1, dx + 25, dy + 8, dx + 6, dy + 19); }},
      {"drawImage", [source](Graphics* g, int dx, int dy) { g->drawImage(source, dx + 2, dy + 1, 0); }},
      {"drawRegion",
       [source](Graphics* g, int dx, int dy) { g->drawRegion(source, 1, 1, 8, 5, raster::TRANS_ROT90, dx + 9, dy + 14, 0); }},
      {"drawRGB", [argb](Graphics* g, int dx, int dy) { g->drawRGB(argb, 0, 9, dx + 1, dy, 9, 6, false); }},
  };
  for (const Case& c : cases) {
    Image* image = Image::createImage(40, 40);
    Graphics* g = image->getGraphics();
    g->setColor(0xFFFFFF);
    g->translate(kTx, kTy);
    g->setClip(kClipX, kClipY, kClipW, kClipH);
    // Zero offsets: here the translation alone moves the shape.
    c.draw(g, 0, 0);
    // The same shape drawn at its absolute place without a clip, then cut to the clip.
    Image* whole = Image::createImage(40, 40);
    Graphics* w = whole->getGraphics();
    w->setColor(0xFFFFFF);
    c.draw(w, kTx, kTy);
    EXPECT_EQ(wordsOf(image), masked(whole, kX1, kY1, kX2, kY2, 0)) << c.what;
    // Guards the test itself: a shape lying wholly inside the clip would pass without showing that
    // anything is cut.
    EXPECT_NE(wordsOf(whole), masked(whole, kX1, kY1, kX2, kY2, 0)) << c.what << " is not cut";
    // The opposite guard: if the clip removed everything, two black images would be equal.
    EXPECT_NE(wordsOf(image), Words(1600, 0)) << c.what << " draws nothing";
  }
}

TEST_F(GraphicsTest, ShapesAtTheClipEdgesCoverExactlyTheirPixels) {
  // The expected number is the count of white pixels. A fill from x 5 of width 5 ends before
  // column 10, where the clip starts, so nothing shows; width 6 reaches that one column in 5 rows.
  // The fill from (2, 1) leaves 2 x 2 pixels inside a 4 x 3 clip. An arc from 45 over 90 degrees
  // holds no whole quadrant and draws nothing.
  struct Case {
    const char* what;
    std::function<void(Graphics*)> draw;
    int pixels;
  } cases[] = {
      {"fillRect of width 0", [](Graphics* g) { g->fillRect(2, 2, 0, 5); }, 0},
      {"fillRect ending exactly at the clip's left edge",
       [](Graphics* g) { g->setClip(10, 0, 10, 10); g->fillRect(5, 0, 5, 5); }, 0},
      {"fillRect one column past it", [](Graphics* g) { g->setClip(10, 0, 10, 10); g->fillRect(5, 0, 6, 5); }, 5},
      {"fillRect over the clip's right and bottom edges",
       [](Graphics* g) { g->setClip(0, 0, 4, 3); g->fillRect(2, 1, 10, 10); }, 4},
      {"drawLine holds both end points", [](Graphics* g) { g->drawLine(0, 0, 3, 0); }, 4},
      {"drawLine along the clip's last column",
       [](Graphics* g) { g->setClip(0, 0, 5, 5); g->drawLine(4, -3, 4, 30); }, 5},
      {"drawLine just outside the clip", [](Graphics* g) { g->setClip(0, 0, 5, 5); g->drawLine(5, 0, 5, 4); }, 0},
      {"drawRect(0, 0, 2, 2) is a 3 x 3 outline", [](Graphics* g) { g->drawRect(0, 0, 2, 2); }, 8},
      {"fillArc of less than a quadrant", [](Graphics* g) { g->fillArc(0, 0, 10, 10, 45, 90); }, 0},
      {"fillTriangle on one row", [](Graphics* g) { g->fillTriangle(1, 3, 9, 3, 5, 3); }, 0},
  };
  for (const Case& c : cases) {
    Image* image = Image::createImage(24, 24);
    Graphics* g = image->getGraphics();
    g->setColor(0xFFFFFF);
    c.draw(g);
    const Words w = wordsOf(image);
    // White is 0xFFFF in RGB565. Only the number of pixels is checked, not where they lie.
    EXPECT_EQ(std::count(w.begin(), w.end(), 0xFFFF), c.pixels) << c.what;
  }
}

// ---- drawRegion and anchors ---------------------------------------------------------------------

// Source pixel (sx, sy) of a w x h region for destination pixel (u, v) of its box.
void sourceOf(int32_t transform, int32_t w, int32_t h, int32_t u, int32_t v, int32_t& sx, int32_t& sy) {
  // Works backwards, from a pixel of the drawn box to its source. The first four transforms keep
  // the box at w x h. The others turn it to h x w, so u runs along the source's height and v along
  // its width. For TRANS_ROT90 of a 4 x 2 region, box pixel (0, 0) comes from source pixel (0, 1),
  // the bottom left corner.
  switch (transform) {
    case raster::TRANS_NONE: sx = u, sy = v; break;
    case raster::TRANS_MIRROR_ROT180: sx = u, sy = h - 1 - v; break;
    case raster::TRANS_MIRROR: sx = w - 1 - u, sy = v; break;
    case raster::TRANS_ROT180: sx = w - 1 - u, sy = h - 1 - v; break;
    case raster::TRANS_MIRROR_ROT270: sx = v, sy = u; break;
    case raster::TRANS_ROT90: sx = v, sy = h - 1 - u; break;
    case raster::TRANS_ROT270: sx = w - 1 - v, sy = u; break;
    // The one left over, TRANS_MIRROR_ROT90.
    default: sx = w - 1 - v, sy = h - 1 - u; break;
  }
}

TEST_F(GraphicsTest, DrawRegionEightTransformsMatchAPixelModelUnderClipAndTranslation) {
  // The regions start away from the source's corner, so forgetting xSrc or ySrc would give other
  // pixels.
  struct Size {
    int32_t srcW, srcH, xSrc, ySrc, w, h;
  } sizes[] = {{6, 4, 1, 1, 4, 2}, {30, 25, 2, 3, 19, 21}};  // small, and past the 8-pixel blocks
  for (const Size& s : sizes) {
    Image* source = numbered(s.srcW, s.srcH);
    const Words src = wordsOf(source);
    for (int32_t t = 0; t < 8; ++t) {
      // Relies on the numbering of the transforms: from 4 on, width and height change places.
      const bool swap = t >= 4;
      const int32_t boxW = swap ? s.h : s.w, boxH = swap ? s.w : s.h;
      constexpr uint16_t kBackground = 0x4208;
      // The background is not black, so a pixel wrongly cleared to 0 would show.
      Image* image = filled(48, 48, kBackground);
      Graphics* g = image->getGraphics();
      g->translate(3, 2);
      // The box starts at (4, 3); the clip cuts one column and one row on every side.
      const int32_t bx = 4, by = 3;
      // The wanted absolute corner is (5, 4); the translation is taken off because setClip adds it
      // again.
      g->setClip(bx + 1 - 3, by + 1 - 2, boxW - 2, boxH - 2);
      g->drawRegion(source, s.xSrc, s.ySrc, s.w, s.h, t, 1, 1, raster::TOP | raster::LEFT);
      Words expected(48 * 48, kBackground);
      // Leaves out the outermost rows and columns of the box, which the clip removes and which
      // keep the background.
      for (int32_t v = 1; v < boxH - 1; ++v)
        for (int32_t u = 1; u < boxW - 1; ++u) {
          int32_t sx, sy;
          sourceOf(t, s.w, s.h, u, v, sx, sy);
          // For the larger region, transform 0 and u = v = 1: the target is row 4, column 5, entry
          // 197, and the source is row 4, column 3 of a 30-wide image, entry 123.
          expected[(by + v) * 48 + bx + u] = src[(s.ySrc + sy) * s.srcW + s.xSrc + sx];
        }
      EXPECT_EQ(wordsOf(image), expected) << "transform " << t << ", region " << s.w << "x" << s.h;
    }
  }
}

TEST_F(GraphicsTest, KeyedSourceLeavesTheTargetUnderTheKey) {
  Image* source = numbered(3, 2, true);
  // The rest means something only if the transparent pixel really gave a keyed image.
  ASSERT_EQ(source->m_pixelType, raster::kPixelKeyed565);
  Image* image = filled(3, 2, 0xFFFF);
  image->getGraphics()->drawImage(source, 0, 0, raster::TOP | raster::LEFT);
  const Words w = wordsOf(image), s = wordsOf(source);
  // Pixel (0, 0) holds the key, so the white target stays there; the other five are copied word
  // for word.
  EXPECT_EQ(w[0], 0xFFFF);
  EXPECT_EQ(Words(w.begin() + 1, w.end()), Words(s.begin() + 1, s.end()));
}

TEST_F(GraphicsTest, AnchorsMoveTheBoxAndAreNeverValidated) {
  using raster::BASELINE, raster::BOTTOM, raster::HCENTER, raster::LEFT, raster::RIGHT,
      raster::TOP, raster::VCENTER;
  // The anchor point is (52 - 2, 47 + 3) = (50, 50) and the region 10 x 20. Centred both ways, the
  // box starts at (50 - 5, 50 - 10) = (45, 40). BASELINE and the unknown 128 move nothing. With
  // TRANS_ROT90 the turned size counts: the box is 20 x 10, so RIGHT and BOTTOM give (30, 40).
  struct Case {
    int32_t anchor, transform;
    int32_t x, y, w, h;  // the absolute box covered
  } cases[] = {
      {HCENTER | VCENTER, 0, 45, 40, 10, 20},
      {TOP | LEFT, 0, 50, 50, 10, 20},
      {RIGHT | BOTTOM, 0, 40, 30, 10, 20},
      {BASELINE | LEFT, 0, 50, 50, 10, 20},
      {0, 0, 50, 50, 10, 20},
      {HCENTER | RIGHT | VCENTER | BOTTOM, 0, 45, 40, 10, 20},  // the centres win
      {128, 0, 50, 50, 10, 20},
      {RIGHT | BOTTOM, raster::TRANS_ROT90, 30, 40, 20, 10},  // the box of the turned region
  };
  Image* source = filled(10, 20, 0xFFFF);
  for (const Case& c : cases) {
    Image* image = Image::createImage(100, 100);
    Graphics* g = image->getGraphics();
    g->translate(-2, 3);
    // The empty log shows that no anchor is refused, neither the contradictory ones nor the
    // unknown one.
    EXPECT_EQ(logOf([&] { g->drawRegion(source, 0, 0, 10, 20, c.transform, 52, 47, c.anchor); }), Lines{});
    Image* expected = Image::createImage(100, 100);
    Graphics* e = expected->getGraphics();
    e->setColor(0xFFFFFF);
    e->fillRect(c.x, c.y, c.w, c.h);
    EXPECT_EQ(wordsOf(image), wordsOf(expected)) << "anchor " << c.anchor;
  }
  // drawImage anchors the same way.
  Image* image = Image::createImage(100, 100);
  image->getGraphics()->drawImage(source, 50, 50, HCENTER | VCENTER);
  // The image covers x 45 to 54 and y 40 to 59. Two opposite corners must be white and the pixels
  // just beside them black.
  EXPECT_EQ(wordAt(image, 45, 40), 0xFFFF);
  EXPECT_EQ(wordAt(image, 54, 59), 0xFFFF);
  EXPECT_EQ(wordAt(image, 44, 40), 0x0000);
  EXPECT_EQ(wordAt(image, 55, 59), 0x0000);
}

TEST_F(GraphicsTest, DrawRegionFailedChecksDrawNothing) {
  Image* source = numbered(4, 4);
  Image* palette = newObject<Image>(4, 4, raster::kPixelPalette8, 0);
  // A source 4 wide cannot give 2 columns from column 3. drawImage reports a null image under
  // drawRegion's name, since it draws by way of it. The last row has the same bad x_src as the
  // third, but its target column 20 is beyond the 8-pixel image, so it returns before the check.
  struct Case {
    std::function<void(Graphics*)> draw;
    Lines log;
  } cases[] = {
      {[](Graphics* g) { g->drawImage(nullptr, 0, 0, 0); }, checkFailed("drawRegion pSrc")},
      {[](Graphics* g) { g->drawRegion(nullptr, 0, 0, 2, 2, 0, 0, 0, 0); }, checkFailed("drawRegion pSrc")},
      {[source](Graphics* g) { g->drawRegion(source, -1, 0, 2, 2, 0, 0, 0, 0); }, checkFailed("drawRegion x_src")},
      {[source](Graphics* g) { g->drawRegion(source, 3, 0, 2, 2, 0, 0, 0, 0); }, checkFailed("drawRegion x_src")},
      {[source](Graphics* g) { g->drawRegion(source, 0, 3, 2, 2, 0, 0, 0, 0); }, checkFailed("drawRegion y_src")},
      {[source](Graphics* g) { g->drawRegion(source, 0, 0, 2, 2, 8, 0, 0, 0); }, checkFailed("drawRegion transform")},
      {[palette](Graphics* g) { g->drawImage(palette, 0, 0, 0); }, checkFailed("m_pixelType")},
      // Clipping comes first: a region that lands outside the clip is not looked at.
      {[source](Graphics* g) { g->drawRegion(source, -1, 0, 2, 2, 0, 20, 0, 0); }, {}},
  };
  for (const Case& c : cases) {
    Image* image = Image::createImage(8, 8);
    Graphics* g = image->getGraphics();
    EXPECT_EQ(logOf([&] { c.draw(g); }), c.log);
    // A failed check draws nothing at all, not even the part of the region that does exist.
    EXPECT_EQ(wordsOf(image), Words(64, 0));
  }
}

// ---- ARGB arrays ------------------------------------------------------------------------------

TEST_F(GraphicsTest, DrawRGBHonoursAlphaOnlyWhenAsked) {
  // Fully transparent, half, opaque, and the smallest alpha above zero.
  const Pixels argb = {0x00123456, 0x80FFFFFF, 0xFF0000FF, 0x01FFFFFF};
  // On the black target, white at alpha 0x80 gives 15 of 31, 31 of 63 and 15 of 31, just under
  // half. At alpha 1 it is too faint to leave anything. Without processAlpha the alpha byte is
  // ignored and even the fully transparent pixel is drawn in its colour.
  struct Case {
    bool processAlpha;
    Words words;
  } cases[] = {
      {true, {0x0000, 15 << 11 | 31 << 5 | 15, 0x001F, 0x0000}},
      {false, {raster::toRGB565(0x123456), 0xFFFF, 0x001F, 0xFFFF}},
  };
  for (const Case& c : cases) {
    Image* image = Image::createImage(4, 1);
    image->getGraphics()->drawRGB(intArray(argb), 0, 4, 0, 0, 4, 1, c.processAlpha);
    EXPECT_EQ(wordsOf(image), c.words) << c.processAlpha;
  }
}

TEST_F(GraphicsTest, DrawRGBIntoArgb4444KeepsAlphaAndReadsBack) {
  Image* image = Image::createRGBImage(intArray({0x80000000, 0, 0}), 3, 1, true);
  // The half-transparent first pixel is what leads to this type; a pixel that is only on or off
  // gives a keyed image.
  ASSERT_EQ(image->m_pixelType, raster::kPixelArgb4444);
  Graphics* g = nullptr;
  logOf([&] { g = image->getGraphics(); });  // "!mutable": drawn on all the same
  // Both settings must store the same words: into this type the pixels are written with their
  // alpha and not blended.
  for (bool processAlpha : {false, true}) {
    g->drawRGB(intArray({0x80FF8040, 0x00FFFFFF, 0xFF102030}), 0, 3, 0, 0, 3, 1, processAlpha);
    // The upper four bits of each byte are kept, alpha first, so 0x80FF8040 becomes 0x8F84. A
    // pixel of alpha 0 keeps its colour as well.
    EXPECT_EQ(wordsOf(image), (Words{0x8F84, 0x0FFF, 0xF123})) << processAlpha;
    // Reading back doubles each digit, so alpha 0x80 returns as 0x88 and red 0x10 as 0x11.
    EXPECT_EQ(argbOf(image), (Pixels{0x88FF8844, 0x00FFFFFF, 0xFF112233}));
  }
}

TEST_F(GraphicsTest, DrawRGBChecksTheWholeArrayRange) {
  const Pixels values = {0xFF100000, 0xFF200000, 0xFF300000, 0xFF400000, 0xFF500000, 0xFF600000};
  IntArray* six = intArray(values);
  // Row r starts at offset + r * scan, and all rows must lie inside the 6 values. Three rows of 3
  // need 9. Offset 4 with a width of 3 ends at 7. A scan of -3 from offset 0 puts the second row
  // at -3, while from offset 3 the rows start at 3 and 0 and both fit.
  struct Case {
    const char* what;
    IntArray* rgb;
    int32_t offset, scan, x, y, w, h;
    Lines log;
    bool draws;
  } cases[] = {
      {"null", nullptr, 0, 3, 0, 0, 3, 2, checkFailed("drawRGB rgbData"), false},
      {"rows past the end", six, 0, 3, 0, 0, 3, 3, checkFailed("drawRGB length"), false},
      {"the last row's end past the end", six, 4, 3, 0, 0, 3, 1, checkFailed("drawRGB length"), false},
      {"a negative offset", six, -1, 3, 0, 0, 3, 1, checkFailed("drawRGB length"), false},
      {"a negative scanlength below the start", six, 0, -3, 0, 0, 3, 2, checkFailed("drawRGB length"), false},
      // Only part of the rectangle is visible, but the whole must lie in the array.
      {"clipped, array too short", six, 0, 3, 6, 0, 3, 3, checkFailed("drawRGB length"), false},
      {"a negative scanlength walks upwards", six, 3, -3, 0, 0, 3, 2, {}, true},
      {"empty", six, 0, 3, 0, 0, 0, 2, {}, false},
  };
  for (const Case& c : cases) {
    Image* image = Image::createImage(8, 2);
    EXPECT_EQ(logOf([&] { image->getGraphics()->drawRGB(c.rgb, c.offset, c.scan, c.x, c.y, c.w, c.h, false); }),
              c.log)
        << c.what;
    // The image starts black, so any difference from black means that something was drawn.
    EXPECT_EQ(wordsOf(image) != Words(16, 0), c.draws) << c.what;
  }
  Image* upwards = Image::createImage(3, 2);
  upwards->getGraphics()->drawRGB(six, 3, -3, 0, 0, 3, 2, false);
  Words expected;
  // The first row comes from entries 3 to 5 and the second from 0 to 2, as the scan of -3 steps
  // backwards.
  for (int i : {3, 4, 5, 0, 1, 2}) expected.push_back(raster::toRGB565(values[i]));
  EXPECT_EQ(wordsOf(upwards), expected);
}

// ---- the data heap moves between calls ------------------------------------------------------

TEST_F(GraphicsTest, DrawingFollowsItsImagesWhenTheDataHeapMoves) {
  Image* source = numbered(12, 9, true);
  IntArray* argb = intArray(Pixels(12, 0x80FF0000));
  // The same drawing is run twice, once left in peace and once with the heap disturbed after each
  // step. The steps share one Graphics, so its colour, clip and translation must last from one to
  // the next.
  auto scene = [&](Graphics* g, bool move) {
    const std::function<void()> steps[] = {
        [&] { g->setColor(0x00FF00); g->fillRect(0, 0, 30, 20); },
        [&] { g->translate(2, 1); g->clipRect(0, 0, 25, 15); },
        [&] { g->drawImage(source, 1, 1, 0); },
        [&] { g->drawRegion(source, 0, 0, 12, 9, raster::TRANS_MIRROR_ROT90, 14, 2, 0); },
        [&] { g->drawRGB(argb, 0, 12, 3, 12, 12, 1, true); },
        [&] { g->setColor(0xFFFFFF); g->drawLine(0, 0, 29, 19); },
    };
    for (const auto& step : steps) {
      step();
      if (move) {
        // Short-lived arrays that nothing refers to, which gives the collection something to free.
        for (int i = 0; i < 10; ++i) ByteArray::newArray(64);
        rt::collect(om);
        // After this the pixel and array data lie elsewhere. A data address remembered from an
        // earlier step would be stale, so each drawing call has to look up its blocks again.
        om->dataHeap()->moveAllBlocks();
      }
    }
  };
  Image* still = Image::createImage(30, 20);
  scene(still->getGraphics(), false);
  Image* moving = Image::createImage(30, 20);
  scene(moving->getGraphics(), true);
  // Any write to an old place would leave the moved image short of pixels that the still one has.
  EXPECT_EQ(wordsOf(moving), wordsOf(still));
  // Two blank images would also be equal, so the scene must have drawn something.
  EXPECT_NE(wordsOf(still), Words(600, 0));
}

}  // namespace
}  // namespace lcdui
