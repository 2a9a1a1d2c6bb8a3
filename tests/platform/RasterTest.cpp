// The raster core: pixel layouts, the drawing context, the primitives under clip and
// translation, drawRegion with its eight transforms against a per-pixel model, anchors,
// drawRGB / getRGB and createRGBImage.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/lcdui/raster/Internal.h"
#include "platform/lcdui/raster/Raster.h"

using namespace raster;

namespace {

// A 16-bit image in a plain vector.
struct Canvas {
  // Members are initialised in this order and words is sized from stride, so stride has to stay
  // declared before it. The stride is in bytes.
  int32_t width, height, type, stride;
  std::vector<uint16_t> words;
  Canvas(int32_t w, int32_t h, int32_t pixelType = kPixelRgb565, uint16_t fill = 0)
      : width(w), height(h), type(pixelType), stride(strideFor(pixelType, w)),
        words(static_cast<size_t>(h) * stride / 2, fill) {}
  // The surface borrows the vector's memory and is valid while this canvas lives and words is not
  // resized. A copied canvas has its own pixels and needs its own surface.
  PixelSurface surface() { return {words.data(), width, height, stride, type, nullptr}; }
  uint16_t& at(int32_t x, int32_t y) { return words[static_cast<size_t>(y) * stride / 2 + x]; }
  // Counts whole rows including padding words, so the result is a pixel count only for even
  // widths, where a 16-bit row has no padding.
  int count(uint16_t v) const { return static_cast<int>(std::count(words.begin(), words.end(), v)); }
};

// The log lines printed while a piece of code runs, without their "<thread id> " prefix.
std::vector<std::string> logOf(const std::function<void()>& f) {
  // Captures stdout while f runs and splits it into lines. A line like "<1A4> imagetype" comes
  // back as "imagetype", which lets tests compare messages without depending on the thread. Calls
  // cannot be nested, since gtest holds one stdout capture at a time.
  testing::internal::CaptureStdout();
  f();
  std::string out = testing::internal::GetCapturedStdout();
  std::vector<std::string> lines;
  for (size_t start = 0; start < out.size();) {
    size_t end = out.find('\n', start);
    EXPECT_NE(end, std::string::npos) << "unterminated log line";
    std::string l = out.substr(start, end - start);
    size_t close = l.find("> ");
    // Requires '<', at least one upper-case hexadecimal digit and then "> ": the first character
    // that is not a digit must be the closing bracket itself.
    bool prefixed = l.size() > 2 && l[0] == '<' && close != std::string::npos && close > 1 &&
                    l.find_first_not_of("0123456789ABCDEF", 1) == close;
    EXPECT_TRUE(prefixed) << l;
    lines.push_back(prefixed ? l.substr(close + 2) : l);
    // Needed to end the loop: npos + 1 wraps to 0 and would start again at the first line.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

using Lines = std::vector<std::string>;

// Fields are not masked, so callers must keep red and blue within 0..31 and green within 0..63.
uint16_t rgb565(int r5, int g6, int b5) { return static_cast<uint16_t>(r5 << 11 | g6 << 5 | b5); }

// The per-channel blend written out: each field moves towards the source by
// floor(difference * alpha / 256).
uint16_t modelBlend(uint16_t d, int sr5, int sg6, int sb5, int a) {
  // floor matters when the target is brighter than the source. From 31 to 0 at alpha 128 the step
  // is -15.5, rounded to -16, which leaves 15; truncation would leave 16. Going up, alpha 255
  // stops one short: 0 to 31 gives 30.
  auto f = [a](int dv, int sv) { return dv + static_cast<int>(std::floor((sv - dv) * a / 256.0)); };
  return rgb565(f(d >> 11, sr5), f((d >> 5) & 63, sg6), f(d & 31, sb5));
}

// ---- layouts and pixel types ---------------------------------------------------------------

TEST(RasterLayout, StrideAndArrayPerPixelType) {
  struct Case {
    // typeWord is the pixel type, possibly combined with kMutableBit, which the layout must strip
    // off again. For palette images, extra is the number of bytes in front of the pixels.
    int32_t w, h, typeWord, extra;
    int32_t type, stride, elementBytes;
    // Byte images hold extra + height * stride + 1 elements: 5 x 3 with 8-bit indices and 7 in
    // front gives 7 + 15 + 1. Sizes are not clamped, so height -2 with a stride of 8 bytes gives
    // -8 elements of two bytes.
    int64_t count, first;
    bool mutableImage;
    Lines log;
  } cases[] = {
      {3, 2, kMutableBit, 0, 0, 8, 2, 8, 0, true, {}},  // createImage(3, 2)
      {4, 3, 0, 0, 0, 8, 2, 12, 0, false, {}},
      {5, 2, kPixelKeyed565, 0, 1, 12, 2, 12, 0, false, {}},
      {1, 1, kPixelArgb4444 | kMutableBit, 0, 2, 4, 2, 2, 0, true, {"imagetype"}},
      {5, 3, kPixelPalette8, 7, 3, 5, 1, 7 + 15 + 1, 7, false, {}},
      {5, 3, kPixelPalette4, 2, 4, 3, 1, 2 + 9 + 1, 2, false, {}},
      {4, 3, 9, 0, 9, 2, 1, 7, 0, false, {}},
      {3, -2, 0, 0, 0, 8, 2, -8, 0, false, {}},
  };
  for (const Case& c : cases) {
    PixelLayout l;
    EXPECT_EQ(logOf([&] { l = pixelLayout(c.w, c.h, c.typeWord, c.extra); }), c.log);
    EXPECT_EQ(l.pixelType, c.type);
    EXPECT_EQ(l.stride, c.stride) << c.w << " type " << c.type;
    EXPECT_EQ(l.elementBytes, c.elementBytes);
    EXPECT_EQ(l.elementCount, c.count) << c.w << "x" << c.h << " type " << c.type;
    EXPECT_EQ(l.firstPixelByte, c.first);
    EXPECT_EQ(l.mutableImage, c.mutableImage);
  }
}

// applyColorKey looks at whole rows of memory, so a stray key value in the padding turns an opaque
// image into a keyed one. Code that makes pixel buffers has to clear the padding.
TEST(RasterLayout, ColorKeyScanIncludesRowPadding) {
  Canvas c(3, 2);
  EXPECT_EQ(applyColorKey(c.surface()), kPixelRgb565);
  c.words[3] = kColorKey;  // the padding word of row 0
  EXPECT_EQ(applyColorKey(c.surface()), kPixelKeyed565);
}

// Reading back widens each field by its own top bits: 0x0821 has 1 in all three, which become 8, 4
// and 8. ARGB4444 doubles each digit, so 0x8F84 reads 0x88FF8844. The key is plain magenta in an
// RGB565 image and transparent in a keyed one.
TEST(RasterLayout, EachPixelTypeReadsBack) {
  // 16-bit types through getRGB.
  struct Case {
    int32_t type;
    uint16_t pixel;
    uint32_t argb;
  } cases[] = {
      {kPixelRgb565, 0x07E0, 0xFF00FF00}, {kPixelRgb565, kColorKey, 0xFFFF00FF},
      {kPixelRgb565, 0x0821, 0xFF080408}, {kPixelKeyed565, kColorKey, 0x00000000},
      {kPixelKeyed565, 0xFFFF, 0xFFFFFFFF}, {kPixelArgb4444, 0x8F84, 0x88FF8844},
      {kPixelArgb4444, 0x0000, 0x00000000},
  };
  for (const Case& c : cases) {
    Canvas img(3, 1, c.type);
    img.at(1, 0) = c.pixel;
    // A start value that no case expects, so a call that wrote nothing cannot pass for a pixel
    // that reads as 0.
    int32_t out = 0x5A5A5A5A;
    getRGB(img.surface(), &out, 1, 0, 1, 1, 0, 1, 1);
    EXPECT_EQ(static_cast<uint32_t>(out), c.argb) << "type " << c.type << " pixel " << c.pixel;
  }
  // Palette types through their row blitters: indices 0..5, entry 2 is the key.
  const uint16_t palette[16] = {0x0001, 0x0002, kColorKey, 0x0004, 0x0005, 0x0006};
  for (int32_t type : {kPixelPalette8, kPixelPalette4}) {
    const int32_t w = 5, h = 2;
    // Three bytes in front put the first pixel at an odd offset in the array, as happens when a
    // palette image shares its array with other data.
    PixelLayout l = pixelLayout(w, h, type, 3);
    std::vector<uint8_t> array(static_cast<size_t>(l.elementCount), 0);
    uint8_t* px = array.data() + l.firstPixelByte;
    // Row 0 uses indices 0 to 4 and row 1 uses 3, 4, 5, 0, 1, so the six entries in use all
    // appear, the key among them.
    auto index = [](int x, int y) { return (x + 3 * y) % 6; };
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Four-bit images keep two pixels in a byte, the even column in the high half. Columns 2
        // and 3 of row 0 share the byte 0x23.
        uint8_t& b = type == kPixelPalette8 ? px[y * l.stride + x] : px[y * l.stride + x / 2];
        b |= type == kPixelPalette8 ? index(x, y) : (x & 1 ? index(x, y) : index(x, y) << 4);
      }
    // Starting at column 1 tests an odd first pixel. With 8-bit indices the pointer moves by one;
    // with 4-bit indices it stays on the same byte and sourceNibble selects the low half.
    for (int firstX : {0, 1}) {
      Canvas out(w, h, kPixelRgb565, 0x7777);
      BlitParams p;
      p.width = w - firstX;
      p.height = h;
      p.sourceStride = l.stride;
      // Steps are in bytes, and the row step runs from one row's start to the next whatever the
      // width drawn.
      p.targetPixelStep = 2;
      p.targetRowStep = out.stride;
      p.palette = palette;
      auto* target = reinterpret_cast<uint8_t*>(out.words.data());
      if (type == kPixelPalette8) {
        BlitPalette8To16(target, px + firstX, p);
      } else {
        p.sourceNibble = firstX & 1;
        BlitPalette4To16(target, px, p);
      }
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w - firstX; ++x) {
          // The key entry writes nothing, so the target's 0x7777 must show through.
          uint16_t want = palette[index(x + firstX, y)];
          EXPECT_EQ(out.at(x, y), want == kColorKey ? 0x7777 : want)
              << "type " << type << " first " << firstX << " at " << x << "," << y;
        }
    }
  }
}

// Narrow fields are stretched so that full stays full, and wide ones are cut. Blue 30 of 31
// becomes 0xF6, which is 30 * 255 / 31 rounded down; towards 18 bits, blue 1 becomes 2 and red 31
// becomes 63; back again, 3 becomes 1.
TEST(RasterLayout, UnusedConvertersKeepTheirChannels) {
  struct Case {
    void (*blit)(uint8_t*, const uint8_t*, const BlitParams&);
    uint32_t in, out;
    bool wideSource, wideTarget;
  } cases[] = {
      {Blit16ToXrgb, 0xFFFF, 0x00FFFFFF, false, true},
      {Blit16ToXrgb, rgb565(1, 1, 30), 0x000804F6, false, true},
      {Blit16To18, rgb565(31, 63, 1), 63u << 12 | 63u << 6 | 2u, false, true},
      {Blit18To16, 63u << 12 | 21u << 6 | 3u, rgb565(31, 21, 1), true, false},
  };
  for (const Case& c : cases) {
    uint32_t src = c.in, dst = 0;
    BlitParams p;
    p.width = p.height = 1;
    p.targetPixelStep = c.wideTarget ? 4 : 2;
    p.targetRowStep = 64;
    // One 32-bit variable stands in for either pixel width. A 16-bit pixel sits in its low half,
    // the first two bytes in little-endian memory, which is why the narrow result is masked below.
    c.blit(reinterpret_cast<uint8_t*>(&dst), reinterpret_cast<const uint8_t*>(&src), p);
    EXPECT_EQ(c.wideTarget ? dst : (dst & 0xFFFF), c.out) << std::hex << c.in;
  }
}

// ---- the drawing context -------------------------------------------------------------------

TEST(RasterState, ColourForms) {
  GraphicsState g = GraphicsState::forImage(10, 10);
  EXPECT_EQ(g.getColor(), 0);
  // The one-argument setColor ignores the alpha byte given and stores 0xFF. This separates black,
  // 0xFF000000, from the initial word 0, which means that no colour has been set.
  g.setColor(static_cast<int32_t>(0x80FF0000));
  EXPECT_EQ(static_cast<uint32_t>(g.getColor()), 0xFFFF0000u);
  EXPECT_EQ(g.getRedComponent(), 255);

  // Components outside 0..255 are logged but still used: red 300 is cut to its low byte 0x2C.
  struct Case {
    int32_t r, gr, b;
    uint32_t colour;
    Lines log;
  } cases[] = {
      {1, 2, 3, 0xFF010203, {}},
      {256 + 0x2C, 0, 0, 0xFF2C0000, {"setColor r"}},
      {0, 0, -1, 0xFFFFFFFF, {"setColor b"}},                  // blue is OR'ed in unmasked
      {-1, 256, 0, 0xFFFF0000 | 256 << 8, {"setColor r", "setColor g"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(logOf([&] { g.setColor(c.r, c.gr, c.b); }), c.log);
    EXPECT_EQ(static_cast<uint32_t>(g.getColor()), c.colour);
  }
  // 255, 128 and 64 reduce to the fields 31, 32 and 8, so the word is 0xF800 + 0x400 + 8 = 0xFC08.
  EXPECT_EQ(toRGB565(0xFFFF8040), 0xFC08);
}

TEST(RasterState, ClipAndTranslation) {
  GraphicsState g = GraphicsState::forImage(100, 100);
  // The last two arguments are the image size, which the clip is cut to. Columns -10 to 40 become
  // 0 to 40, so the width is 40 and not 50.
  g.setClip(-10, -10, 50, 50, 100, 100);
  EXPECT_EQ(g.getClipX(), 0);
  EXPECT_EQ(g.getClipWidth(), 40);
  g.translate(5, 7);
  g.setClip(0, 0, 10, 10, 100, 100);
  // The fields hold target coordinates, while the getters subtract the translation. A clip set at
  // 0 after moving by 5 is stored as 5 and answered as 0.
  EXPECT_EQ(g.clipX1, 5);
  EXPECT_EQ(g.clipY1, 7);
  EXPECT_EQ(g.getClipX(), 0);
  EXPECT_EQ(g.getClipY(), 0);
  // clipRect intersects with the current clip and cannot enlarge it. The caller's columns 0..10
  // become 4..10, a width of 6, and the rows stay as they were.
  g.clipRect(4, -20, 100, 100, 100, 100);  // only the left edge moves
  EXPECT_EQ(g.getClipX(), 4);
  EXPECT_EQ(g.getClipWidth(), 6);
  EXPECT_EQ(g.getClipHeight(), 10);
  // The left edge is 90 + 5 = 95 and the right edge 75, so the stored edges are out of order.
  // Drawing code has to treat such a clip as empty.
  g.setClip(90, 0, -20, 10, 100, 100);  // inverted: kept, answers a negative width
  EXPECT_EQ(g.getClipWidth(), -20);
  g.setClip(95, 0, 50, 10, 100, 100);  // clamped to the image
  EXPECT_EQ(g.clipX2, 100);
  g.translate(INT32_MAX, 0);  // wraps like Java
  EXPECT_EQ(g.getTranslateX(), static_cast<int32_t>(5u + static_cast<uint32_t>(INT32_MAX)));
}

// ---- primitives --------------------------------------------------------------------------------

constexpr uint16_t kBackground = 0x1234;

// Each primitive draws its shape offset by (ox, oy).
struct Primitive {
  const char* name;
  // The shape's offset is separate from the state's translation, so a test can move a shape in
  // either way and compare the results.
  std::function<void(const PixelSurface&, const GraphicsState&, int ox, int oy)> draw;
};

// The shapes shared by the clip test and the test without a colour, so a primitive added here is
// covered by both. Some reach past the 32 x 24 canvas on purpose: the horizontal line runs from
// column 40 to -5.
const std::vector<Primitive>& primitives() {
  static const std::vector<Primitive> list = {
      {"fillRect", [](auto& t, auto& g, int ox, int oy) { fillRect(t, g, 3 + ox, 2 + oy, 20, 15); }},
      {"drawRect", [](auto& t, auto& g, int ox, int oy) { drawRect(t, g, 3 + ox, 2 + oy, 20, 15); }},
      {"hline", [](auto& t, auto& g, int ox, int oy) { drawLine(t, g, 40 + ox, 9 + oy, -5 + ox, 9 + oy); }},
      {"vline", [](auto& t, auto& g, int ox, int oy) { drawLine(t, g, 12 + ox, -3 + oy, 12 + ox, 40 + oy); }},
      {"drawRoundRect",
       [](auto& t, auto& g, int ox, int oy) { drawRoundRect(t, g, 2 + ox, 3 + oy, 24, 16, 10, 0); }},
      {"fillRoundRect",
       [](auto& t, auto& g, int ox, int oy) { fillRoundRect(t, g, 2 + ox, 3 + oy, 24, 16, 10, 0); }},
      {"drawArc", [](auto& t, auto& g, int ox, int oy) { drawArc(t, g, 1 + ox, 2 + oy, 25, 17, 0, 360); }},
      {"fillArc", [](auto& t, auto& g, int ox, int oy) { fillArc(t, g, 1 + ox, 2 + oy, 25, 17, 90, 180); }},
      {"fillTriangle",
       [](auto& t, auto& g, int ox, int oy) { fillTriangle(t, g, 2 + ox, 1 + oy, 27 + ox, 9 + oy, 8 + ox, 19 + oy); }},
  };
  return list;
}

// Draws a shape once with the full clip and again under each smaller one. Inside the clip the
// pixels must be identical to the first drawing and outside it the background must remain, so
// clipping may not alter how a curve or edge is stepped.
TEST(RasterPrimitives, ClipKeepsExactlyThePixelsInsideIt) {
  const int W = 32, H = 24, tx = 3, ty = -2;
  struct ClipCase {
    int x, y, w, h;
  } clips[] = {{10, 5, 8, 6},   {0, 0, 12, 24},    {-5, -5, 100, 9}, {20, 10, 100, 100},
               {-3, 11, 40, 1}, {13, -10, 1, 50}, {5, 5, 0, 5},      {15, 5, -4, 5}};
  for (const Primitive& prim : primitives()) {
    GraphicsState g = GraphicsState::forImage(W, H);
    g.translate(tx, ty);
    g.setColor(0xFF00FF);
    Canvas whole(W, H, kPixelRgb565, kBackground);
    prim.draw(whole.surface(), g, 0, 0);
    // A shape that drew nothing would pass all the comparisons below, so this has to hold first.
    ASSERT_GT(W * H - whole.count(kBackground), 0) << prim.name;
    for (const ClipCase& c : clips) {
      // A fresh copy keeps the colour and the translation and starts again from the full clip.
      GraphicsState clipped = g;
      clipped.setClip(c.x, c.y, c.w, c.h, W, H);
      Canvas part(W, H, kPixelRgb565, kBackground);
      prim.draw(part.surface(), clipped, 0, 0);
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          // Uses the stored edges, in target coordinates, because the clip was given before
          // translation. For the zero and negative widths no column satisfies both conditions, so
          // nothing may be drawn.
          bool inside = x >= clipped.clipX1 && x < clipped.clipX2 && y >= clipped.clipY1 &&
                        y < clipped.clipY2;
          ASSERT_EQ(part.at(x, y), inside ? whole.at(x, y) : kBackground)
              << prim.name << " clip " << c.x << "," << c.y << " " << c.w << "x" << c.h
              << " at " << x << "," << y;
        }
    }
    // Translation is the same as moving the shape.
    Canvas moved(W, H, kPixelRgb565, kBackground);
    GraphicsState plain = GraphicsState::forImage(W, H);
    plain.setColor(0xFF00FF);
    prim.draw(moved.surface(), plain, tx, ty);
    EXPECT_EQ(moved.words, whole.words) << prim.name;
  }
}

// The initial colour word is 0, whose alpha of 0 stops the primitives from writing. Setting black
// gives the word full alpha, and the 4 x 4 fill then changes all 16 pixels.
TEST(RasterPrimitives, NoColourSetLeavesPixelsAlone) {
  for (const Primitive& prim : primitives()) {
    Canvas c(32, 24, kPixelRgb565, kBackground);
    prim.draw(c.surface(), GraphicsState::forImage(32, 24), 0, 0);
    EXPECT_EQ(c.count(kBackground), static_cast<int>(c.words.size())) << prim.name;
  }
  Canvas c(4, 4, kPixelRgb565, kBackground);
  GraphicsState g = GraphicsState::forImage(4, 4);
  g.setColor(0x000000);
  fillRect(c.surface(), g, 0, 0, 4, 4);
  EXPECT_EQ(c.count(0), 16);
}

TEST(RasterPrimitives, TranslucentColourBlends) {
  // Only the initial colour word reaches these paths through setColor, but the rules hold
  // for any alpha below 255.
  Canvas c(4, 1, kPixelRgb565, 0xFFFF);
  GraphicsState g = GraphicsState::forImage(4, 1);
  // Assigned to the field directly, since setColor would replace the alpha of 0x80 by 0xFF.
  g.colour = 0x80FF0000;
  fillRect(c.surface(), g, 0, 0, 2, 1);  // (31*128)>>8 = 15 kept, plus (255*128)>>11 = 15 red
  // Both products are truncated separately, so red drops from 31 to 30 although source and target
  // are both full red. modelBlend, which moves by the difference, would keep 31; solid colours and
  // image pixels follow different rules.
  EXPECT_EQ(c.at(0, 0), rgb565(30, 31, 15));
  Canvas d(4, 1, kPixelRgb565, 0x0000);
  g.colour = 0x80FFFFFF;
  // Over black the kept part is 0 and the source adds 255 * 128 >> 11 = 15 for red and blue and
  // 255 * 128 >> 10 = 31 for green.
  drawLine(d.surface(), g, 0, 0, 3, 0);
  EXPECT_EQ(d.at(3, 0), rgb565(15, 31, 15));
}

// Lines include both end points, and drawRect with size 2 x 2 covers columns and rows 0 to 2.
// drawRoundRect is measured differently: 4 x 3 at (1, 1) ends at column 4 and row 3. The huge
// rectangle ends at INT32_MIN + INT32_MAX = -1, left of the canvas.
TEST(RasterPrimitives, LinesRectanglesAndTriangles) {
  struct Case {
    const char* name;
    std::function<void(const PixelSurface&, const GraphicsState&)> draw;
    // Says for each pixel of the 12 x 12 canvas whether the shape must cover it; the rest must
    // keep the background.
    std::function<bool(int x, int y)> covered;
  } cases[] = {
      {"line of 4", [](auto& t, auto& g) { drawLine(t, g, 0, 0, 3, 0); },
       [](int x, int y) { return y == 0 && x <= 3; }},
      {"point", [](auto& t, auto& g) { drawLine(t, g, 5, 5, 5, 5); },
       [](int x, int y) { return x == 5 && y == 5; }},
      {"diagonal", [](auto& t, auto& g) { drawLine(t, g, 6, 6, 2, 2); },
       [](int x, int y) { return x == y && x >= 2 && x <= 6; }},
      {"drawRect 3x3", [](auto& t, auto& g) { drawRect(t, g, 0, 0, 2, 2); },
       [](int x, int y) { return x <= 2 && y <= 2 && !(x == 1 && y == 1); }},
      {"fillRect w 0", [](auto& t, auto& g) { fillRect(t, g, 2, 2, 0, 5); },
       [](int, int) { return false; }},
      {"fillRect negative", [](auto& t, auto& g) { fillRect(t, g, 5, 5, -3, 2); },
       [](int, int) { return false; }},
      {"fillRect huge", [](auto& t, auto& g) { fillRect(t, g, INT32_MIN, 3, INT32_MAX, 1); },
       [](int, int) { return false; }},
      {"fillRect wide", [](auto& t, auto& g) { fillRect(t, g, -5, 3, INT32_MAX, 1); },
       [](int, int y) { return y == 3; }},
      // Rows 0..7 reach up to the 1-3 edge, row 8 is the bottom edge; right ends are open.
      {"triangle", [](auto& t, auto& g) { fillTriangle(t, g, 0, 0, 8, 8, 0, 8); },
       [](int x, int y) { return y <= 8 && x < y; }},
      {"flat triangle", [](auto& t, auto& g) { fillTriangle(t, g, 0, 4, 9, 4, 5, 4); },
       [](int, int) { return false; }},
      {"round rect r 0", [](auto& t, auto& g) { drawRoundRect(t, g, 1, 1, 4, 3, 0, 0); },
       [](int x, int y) { return x >= 1 && x <= 4 && y >= 1 && y <= 3 && !(y == 2 && x > 1 && x < 4); }},
  };
  for (const Case& c : cases) {
    Canvas canvas(12, 12, kPixelRgb565, kBackground);
    GraphicsState g = GraphicsState::forImage(12, 12);
    g.setColor(0xFFFFFF);
    c.draw(canvas.surface(), g);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x)
        EXPECT_EQ(canvas.at(x, y), c.covered(x, y) ? 0xFFFF : kBackground)
            << c.name << " at " << x << "," << y;
  }
}

TEST(RasterPrimitives, LineClippedAtTheBottomEdgeEndsOnTheLastRow) {
  // The bottom cut is computed where the line meets the row below the clip and put on the
  // clip's last row; the rest is drawn from there.
  Canvas c(24, 12, kPixelRgb565, kBackground);
  GraphicsState g = GraphicsState::forImage(24, 12);
  g.setClip(0, 0, 20, 10, 24, 12);
  g.setColor(0xFFFFFF);
  drawLine(c.surface(), g, 0, 0, 20, 20);
  // The full line meets row 10 at column 10, and that point is moved up to row 9. Drawing from (0,
  // 0) to (10, 9) then takes eleven columns over ten rows, so one row is used twice, here row 5.
  const int want[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5},
                         {6, 5}, {7, 6}, {8, 7}, {9, 8}, {10, 9}};
  Canvas expected(24, 12, kPixelRgb565, kBackground);
  for (auto& p : want) expected.at(p[0], p[1]) = 0xFFFF;
  EXPECT_EQ(c.words, expected.words);
}

TEST(RasterPrimitives, LinesStayInsideTheClip) {
  // A fixed seed makes the random lines the same on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coord(-40, 70), big(INT32_MIN, INT32_MAX);
  for (int i = 0; i < 3000; ++i) {
    Canvas c(30, 20, kPixelRgb565, kBackground);
    GraphicsState g = GraphicsState::forImage(30, 20);
    g.setClip(5, 4, 17, 9, 30, 20);
    g.setColor(0xFFFFFF);
    // One line in ten starts anywhere in the 32-bit range, where coordinate differences no longer
    // fit an int. Such lines must still respect the clip.
    bool wild = i % 10 == 0;
    int x1 = wild ? big(rng) : coord(rng), y1 = wild ? big(rng) : coord(rng);
    int x2 = coord(rng), y2 = coord(rng);
    drawLine(c.surface(), g, x1, y1, x2, y2);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x)
        if (c.at(x, y) != kBackground) {
          // The clip at (5, 4) of size 17 x 9 covers columns 5 to 21 and rows 4 to 12.
          ASSERT_TRUE(x >= 5 && x < 22 && y >= 4 && y < 13)
              << x1 << "," << y1 << " " << x2 << "," << y2 << " wrote " << x << "," << y;
        }
    // An end point inside the clip has to be drawn exactly, even if the other end was cut.
    // Together with the check above this catches both too much and too little clipping.
    bool firstInside = x1 >= 5 && x1 < 22 && y1 >= 4 && y1 < 13;
    bool secondInside = x2 >= 5 && x2 < 22 && y2 >= 4 && y2 < 13;
    if (firstInside) {
      EXPECT_EQ(c.at(x1, y1), 0xFFFF);
    }
    if (secondInside) {
      EXPECT_EQ(c.at(x2, y2), 0xFFFF);
    }
  }
}

// An arc draws a quadrant when it spans the whole of it and leaves out one it covers in part. From
// 45 over 90 degrees it touches two quadrants and draws neither; from 90 over 270 it draws three,
// bits 2 + 4 + 8 = 14.
TEST(RasterPrimitives, ArcsDrawWholeQuadrants) {
  // Quadrant bits: 1 upper right, 2 upper left, 4 lower left, 8 lower right.
  struct Case {
    int start, arc, quadrants;
  } cases[] = {{0, 360, 15}, {0, 90, 1},    {45, 90, 0},   {90, 90, 2},  {0, 180, 3},
               {180, 180, 12}, {270, 90, 8}, {450, 90, 2},  {-90, 180, 0}, {90, 270, 14},
               {0, 720, 15}, {720, 90, 0},  {361, 89, 0}};
  for (bool fill : {false, true}) {
    for (const Case& c : cases) {
      Canvas canvas(24, 24, kPixelRgb565, kBackground);
      GraphicsState g = GraphicsState::forImage(24, 24);
      g.setColor(0xFFFFFF);
      (fill ? fillArc : drawArc)(canvas.surface(), g, 2, 2, 20, 20, c.start, c.arc);
      // Centre (12, 12); count what landed strictly inside each quadrant.
      int got = 0;
      for (int q = 0; q < 4; ++q) {
        bool any = false;
        for (int y = 0; y < 24; ++y)
          for (int x = 0; x < 24; ++x) {
            bool right = x > 12, up = y < 12;
            // Pixels on the two centre lines border two quadrants, so they say nothing about which
            // one was drawn.
            if (x == 12 || y == 12) continue;
            int quadrant = up ? (right ? 0 : 1) : (right ? 3 : 2);
            if (quadrant == q && canvas.at(x, y) != kBackground) any = true;
          }
        if (any) got |= 1 << q;
      }
      EXPECT_EQ(got, c.quadrants) << (fill ? "fillArc " : "drawArc ") << c.start << "," << c.arc;
    }
  }
  // A full ellipse outline touches its four extreme points and stays in its box.
  Canvas canvas(24, 24, kPixelRgb565, kBackground);
  GraphicsState g = GraphicsState::forImage(24, 24);
  g.setColor(0xFFFFFF);
  // The box runs from column 2 to 22 and from row 4 to 16, one pixel more than the width and
  // height in each direction, with its centre at (12, 10).
  drawArc(canvas.surface(), g, 2, 4, 20, 12, 0, 360);
  for (auto [x, y] : {std::pair{12, 4}, {12, 16}, {2, 10}, {22, 10}}) EXPECT_EQ(canvas.at(x, y), 0xFFFF);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x)
      if (x < 2 || x > 22 || y < 4 || y > 16) {
        EXPECT_EQ(canvas.at(x, y), kBackground);
      }
}

// The 22 x 12 rectangle at (1, 1) leaves a one-pixel border on the 24 x 14 canvas, so column x
// mirrors 23 - x and row y mirrors 13 - y. The last argument, 99, exceeds the height, yet the
// middles of the edges must still be drawn.
TEST(RasterPrimitives, RoundRectanglesAreSymmetric) {
  for (bool fill : {false, true}) {
    Canvas c(24, 14, kPixelRgb565, kBackground);
    GraphicsState g = GraphicsState::forImage(24, 14);
    g.setColor(0xFFFFFF);
    (fill ? fillRoundRect : drawRoundRect)(c.surface(), g, 1, 1, 22, 12, 8, 99);
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 24; ++x) {
        EXPECT_EQ(c.at(x, y), c.at(23 - x, y)) << x << "," << y;
        EXPECT_EQ(c.at(x, y), c.at(x, 13 - y)) << x << "," << y;
        if (x == 0 || y == 0 || x == 23 || y == 13) {
          EXPECT_EQ(c.at(x, y), kBackground);
        }
      }
    EXPECT_EQ(c.at(1, 1), kBackground) << "corner cut";
    EXPECT_EQ(c.at(12, 1), 0xFFFF);
    EXPECT_EQ(c.at(1, 7), 0xFFFF);
    EXPECT_EQ(c.at(12, 7), fill ? 0xFFFF : kBackground);
  }
}

// Drawing needs a 16-bit target. For an 8-bit one the call logs a message and returns without
// writing; the vector is twice the 32 bytes of the surface, so writes past its end would show as
// well.
TEST(RasterPrimitives, PaletteTargetIsRefused) {
  std::vector<uint8_t> bytes(64, 9);
  PixelSurface t{bytes.data(), 8, 4, 8, kPixelPalette8, nullptr};
  GraphicsState g = GraphicsState::forImage(8, 4);
  g.setColor(0);
  EXPECT_EQ(logOf([&] { fillRect(t, g, 0, 0, 8, 4); }), Lines{"m_pixelType"});
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 9), 64);
  EXPECT_EQ(logOf([] { uint16_t p; FillRect16(&p, 1, 0, 2, 0); }), Lines{"FillRect16 h > 0"});
}

// Every pixel of the rectangle and none beside it, whatever the alignment of
// its first pixel, its width (below, at and above a few eight-byte runs), the
// gap between rows, rows that go up in memory and rows that overlap.
TEST(RasterPrimitives, FillRect16WritesExactlyTheRectangle) {
  struct Case {
    // first moves the start by 0 to 3 pixels within an eight-byte run. A negative gap makes rows
    // overlap: width 6 with gap -4 puts the next row 2 pixels further on.
    int32_t first, width, height, gap;  // first pixel and gap in pixels
    bool up;
  };
  const Case cases[] = {{0, 1, 1, 0, false},   {1, 3, 2, 1, false},  {2, 4, 3, 0, false},
                        {3, 5, 2, 3, false},   {1, 13, 4, 2, false}, {0, 800, 3, 0, false},
                        {3, 799, 2, 5, false}, {2, 9, 3, 1, true},   {1, 6, 3, -4, false}};
  constexpr uint16_t kGuard = 0x5A5A, kPixel = 0xF81F;
  for (const Case& c : cases) {
    const int32_t pitch = c.width + c.gap;  // pixels from one row's start to the next
    // The distance from the first pixel of the lowest row in memory to the end of the highest. For
    // width 6, height 3 and pitch 2 it is 2 * 2 + 6 = 10.
    const int32_t span = (c.height - 1) * pitch + c.width;
    std::vector<uint16_t> pixels(static_cast<size_t>(span + 16), kGuard);
    // At least 4 guard pixels lie in front of the rectangle and at least 9 behind it, so a vector
    // write that starts early or ends late is seen.
    uint16_t* top = pixels.data() + 4 + c.first % 4;
    // A rectangle that goes up starts at its highest row and uses a negative stride, but covers
    // the same memory.
    uint16_t* start = c.up ? top + (c.height - 1) * pitch : top;
    const ptrdiff_t stride = (c.up ? -pitch : pitch) * ptrdiff_t{2};
    FillRect16(start, c.width, c.height, stride, kPixel);
    // Marked from the lowest row whatever the direction. Overlapping rows mark a pixel more than
    // once, which is why this is a map and not a count.
    std::vector<bool> inside(pixels.size(), false);
    for (int32_t y = 0; y < c.height; ++y)
      for (int32_t x = 0; x < c.width; ++x) inside[(top - pixels.data()) + y * pitch + x] = true;
    for (size_t i = 0; i < pixels.size(); ++i)
      ASSERT_EQ(pixels[i], inside[i] ? kPixel : kGuard)
          << "pixel " << i << " of first " << c.first << " width " << c.width << " height "
          << c.height << " gap " << c.gap << (c.up ? " up" : "");
  }
}

// ---- drawRegion -----------------------------------------------------------------------------------

// Where source pixel (sx, sy) of a w x h region lands in the destination box.
std::pair<int, int> transformed(int t, int sx, int sy, int w, int h) {
  // The first four transforms keep the axes; the other four take the column from sy and the row
  // from sx, so the box becomes h x w. For ROT90 of a 10 x 20 region, pixel (0, 0) goes to (19,
  // 0).
  switch (t) {
    case TRANS_NONE: return {sx, sy};
    case TRANS_MIRROR_ROT180: return {sx, h - 1 - sy};
    case TRANS_MIRROR: return {w - 1 - sx, sy};
    case TRANS_ROT180: return {w - 1 - sx, h - 1 - sy};
    case TRANS_MIRROR_ROT270: return {sy, sx};
    case TRANS_ROT90: return {h - 1 - sy, sx};
    case TRANS_ROT270: return {sy, w - 1 - sx};
    default: return {h - 1 - sy, w - 1 - sx};  // TRANS_MIRROR_ROT90
  }
}

uint16_t modelPixel(int type, uint16_t s, uint16_t d) {
  // The three types copy, copy unless the pixel is the key, and blend. ARGB4444 digits are doubled
  // for red and blue and multiplied by 4 for green, so they reach at most 30 and 60; alpha times
  // 17 covers 0 to 255.
  if (type == kPixelRgb565) return s;
  if (type == kPixelKeyed565) return s == kColorKey ? d : s;
  return modelBlend(d, ((s >> 8) & 15) * 2, ((s >> 4) & 15) * 4, (s & 15) * 2, (s >> 12) * 17);
}

// The region drawn pixel by pixel at caller (x, y), TOP | LEFT, under g's translation
// and clip.
void drawModel(Canvas& model, const GraphicsState& g, Canvas& src, int xs, int ys, int w, int h,
               int t, int x, int y) {
  // Clipping is tested per target pixel after the translation. The clip lies inside the image, so
  // the test also keeps the access to the model in range. A blended pixel reads the model's
  // earlier value, so the model must start as a copy of the target.
  for (int sy = 0; sy < h; ++sy)
    for (int sx = 0; sx < w; ++sx) {
      auto [u, v] = transformed(t, sx, sy, w, h);
      int px = x + g.translateX + u, py = y + g.translateY + v;
      if (px < g.clipX1 || px >= g.clipX2 || py < g.clipY1 || py >= g.clipY2) continue;
      model.at(px, py) = modelPixel(src.type, src.at(xs + sx, ys + sy), model.at(px, py));
    }
}

// The first pixel where two canvases of one size differ, as "x,y: got != want", or "".
std::string firstDifference(const Canvas& got, const Canvas& want) {
  // Both canvases must have the same stride. Padding is compared as well, so a reported column at
  // or beyond the width means that padding was written.
  for (size_t i = 0; i < got.words.size(); ++i)
    if (got.words[i] != want.words[i]) {
      const size_t row = i / (got.stride / 2);
      return std::to_string(i - row * (got.stride / 2)) + "," + std::to_string(row) + ": " +
             std::to_string(got.words[i]) + " != " + std::to_string(want.words[i]);
    }
  return "";
}

// Runs the combinations of pixel type, region, transform and clip against the model. The regions
// include a single column, three rows and the whole source; turned, the latter is 40 rows high
// from target row 8 and ends exactly at the last row, 47.
TEST(RasterRegion, EightTransformsMatchThePixelModel) {
  std::mt19937 rng(11);
  struct Region {
    int xs, ys, w, h;
  } regions[] = {{3, 2, 19, 21}, {0, 0, 8, 8}, {5, 9, 1, 13}, {1, 1, 26, 3}, {0, 0, 40, 30}};
  struct ClipCase {
    int x, y, w, h;
  } clips[] = {{0, 0, 64, 48}, {14, 0, 64, 48}, {0, 0, 20, 48}, {0, 11, 64, 48},
               {0, 0, 64, 15}, {13, 12, 9, 7},  {50, 40, 3, 3}};
  for (int type : {kPixelRgb565, kPixelKeyed565, kPixelArgb4444}) {
    Canvas src(40, 30, type);
    for (auto& p : src.words) p = static_cast<uint16_t>(rng());
    // Random words would rarely hit the key, so it is planted in up to 200 places. In the RGB565
    // and ARGB4444 images the same word is an ordinary pixel.
    for (int i = 0; i < 200; ++i) src.words[rng() % src.words.size()] = kColorKey;
    for (const Region& r : regions) {
      for (int t = 0; t < 8; ++t) {
        for (const ClipCase& c : clips) {
          Canvas dst(64, 48);
          // A random background shows both a pixel written by mistake and a blend that read the
          // wrong target pixel.
          for (auto& p : dst.words) p = static_cast<uint16_t>(rng());
          Canvas model = dst;
          GraphicsState g = GraphicsState::forImage(64, 48);
          g.translate(2, -1);
          // The table gives clips in target coordinates, while setClip adds the translation (2,
          // -1). Subtracting it first puts the clip where the table says.
          g.setClip(c.x - 2, c.y + 1, c.w, c.h, 64, 48);
          const int x = 10, y = 9;  // caller coordinates, TOP | LEFT
          PixelSurface s = src.surface();
          drawRegion(dst.surface(), g, &s, r.xs, r.ys, r.w, r.h, t, x, y, TOP | LEFT);
          drawModel(model, g, src, r.xs, r.ys, r.w, r.h, t, x, y);
          ASSERT_EQ(dst.words, model.words) << "type " << type << " transform " << t << " region "
                                            << r.w << "x" << r.h << " clip " << c.x << "," << c.y;
        }
      }
    }
  }
}

// Quarter turns go in tiles (16 x 8 with AVX2 for opaque pixels, 8 x 8 otherwise) in
// strips of rows, with the rest pixel by pixel: regions as big as the game's screen
// strips and sizes that leave every kind of remainder, at unaligned places and under
// clips that cut through tiles, with and without the AVX2 form.
TEST(RasterRegion, TurnedTilesMatchThePixelModelWithEachVectorForm) {
  std::mt19937 rng(23);
  struct Region {
    // Region 33 x 17 leaves one column and one row after tiles of 16 or 8, 7 x 100 style strips
    // are narrower than a tile, and 121 x 9 has one row left after a tile of 8.
    int xs, ys, w, h;
  } regions[] = {{0, 0, 200, 240}, {3, 5, 67, 53}, {1, 2, 33, 17}, {0, 0, 16, 16},
                 {7, 1, 15, 47},   {2, 3, 121, 9}, {5, 0, 8, 100}, {0, 4, 100, 7}};
  struct ClipCase {
    int x, y, w, h;
  } clips[] = {{0, 0, 260, 260}, {13, 11, 260, 260}, {0, 0, 91, 77}, {21, 6, 35, 150}};
  const int x = 5, y = 3;  // caller coordinates, TOP | LEFT, translated by (2, 1)
  for (bool avx2 : {true, false}) {
    // A switch shared by the whole process, which is why it is put back at the end of the test.
    // The trace asks which form is in use, because allowing AVX2 does not mean that the processor
    // has it.
    detail::allowAvx2(avx2);
    SCOPED_TRACE(detail::avx2InUse() ? "AVX2" : "SSE2");
    for (int type : {kPixelRgb565, kPixelKeyed565, kPixelArgb4444}) {
      Canvas src(211, 250, type);
      for (auto& p : src.words) p = static_cast<uint16_t>(rng());
      for (int i = 0; i < 2000; ++i) src.words[rng() % src.words.size()] = kColorKey;
      PixelSurface s = src.surface();
      for (const Region& r : regions)
        for (int t = 0; t < 8; ++t)
          for (const ClipCase& c : clips) {
            Canvas dst(260, 260);
            for (auto& p : dst.words) p = static_cast<uint16_t>(rng());
            Canvas model = dst;
            GraphicsState g = GraphicsState::forImage(260, 260);
            g.translate(2, 1);
            g.setClip(c.x - 2, c.y - 1, c.w, c.h, 260, 260);
            drawRegion(dst.surface(), g, &s, r.xs, r.ys, r.w, r.h, t, x, y, TOP | LEFT);
            drawModel(model, g, src, r.xs, r.ys, r.w, r.h, t, x, y);
            // Comparing a short string keeps a failure readable; comparing the vectors would print
            // up to 67600 words for each canvas.
            ASSERT_EQ(firstDifference(dst, model), "")
                << "type " << type << " transform " << t << " region " << r.w << "x" << r.h
                << " clip " << c.x << "," << c.y << " " << c.w << "x" << c.h;
          }
    }
  }
  detail::allowAvx2(true);
}

TEST(RasterRegion, ArgbRowBlitterWalksEveryDirection) {
  // The 32-bit source rules walk mirrored and turned rows without the vector paths.
  const int w = 11, h = 9;  // source pixels; the box is h x w when the axes swap
  std::vector<uint32_t> src(w * h);
  // Alpha is fixed at 255, so the expected pixel is the plain 5-6-5 reduction. The multiplication
  // wraps and scatters the bits, which makes the pixels differ in no simple pattern.
  for (int i = 0; i < w * h; ++i) src[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u);
  for (int t = 0; t < 8; ++t) {
    const bool swap = t >= 4;
    const int boxW = swap ? h : w, boxH = swap ? w : h;
    // A border of one pixel on each side keeps the background and shows a walk that leaves the
    // box.
    Canvas dst(boxW + 2, boxH + 2, kPixelRgb565, kBackground);
    // Unit steps along target x and y per source pixel and per source row, and the corner
    // the walk starts from, as the transform table gives them.
    const int steps[8][4] = {{1, 0, 0, 1},  {1, 0, 0, -1}, {-1, 0, 0, 1}, {-1, 0, 0, -1},
                             {0, 1, 1, 0},  {0, 1, -1, 0}, {0, -1, 1, 0}, {0, -1, -1, 0}};
    const int* s = steps[t];
    // A negative step along x means the walk begins at the right edge, and one along y at the
    // bottom. For transform 5 the box is 9 wide and rows go left, so the start is column 1 + 8 =
    // 9, row 1.
    const int fx = 1 + ((s[0] < 0 || s[2] < 0) ? boxW - 1 : 0);
    const int fy = 1 + ((s[1] < 0 || s[3] < 0) ? boxH - 1 : 0);
    BlitParams p;
    p.width = w;
    p.height = h;
    p.sourceStride = w * 4;
    // Unit steps become byte offsets: 2 along a row and the stride between rows. Transform 5 on
    // this canvas, 11 pixels wide with a stride of 24, moves 24 bytes per source pixel and -2 per
    // source row.
    p.targetPixelStep = s[0] * 2 + s[1] * dst.stride;
    p.targetRowStep = s[2] * 2 + s[3] * dst.stride;
    BlitArgbTo16(reinterpret_cast<uint8_t*>(&dst.at(fx, fy)),
                 reinterpret_cast<const uint8_t*>(src.data()), p);
    Canvas model(boxW + 2, boxH + 2, kPixelRgb565, kBackground);
    for (int sy = 0; sy < h; ++sy)
      for (int sx = 0; sx < w; ++sx) {
        auto [u, v] = transformed(t, sx, sy, w, h);
        model.at(1 + u, 1 + v) = toRGB565(src[sy * w + sx]);
      }
    EXPECT_EQ(dst.words, model.words) << "transform " << t;
  }
}

// The image is 10 x 20 and the anchor point (50, 50). Centring gives columns 50 - 5 = 45 to 54 and
// rows 50 - 10 = 40 to 59; right and bottom end at 49, just before the point. After ROT90 the same
// rules apply to a 20 x 10 box.
TEST(RasterRegion, Anchors) {
  struct Case {
    int anchor, transform;
    int x0, y0, x1, y1;  // covered box, inclusive
  } cases[] = {
      {HCENTER | VCENTER, TRANS_NONE, 45, 40, 54, 59},
      {TOP | LEFT, TRANS_NONE, 50, 50, 59, 69},
      {RIGHT | BOTTOM, TRANS_NONE, 40, 30, 49, 49},
      {HCENTER | RIGHT | BASELINE, TRANS_NONE, 45, 50, 54, 69},  // HCENTER wins over RIGHT
      {VCENTER | BOTTOM | LEFT, TRANS_NONE, 50, 40, 59, 59},     // VCENTER wins over BOTTOM
      {0, TRANS_NONE, 50, 50, 59, 69},                           // not validated
      {LEFT | RIGHT | TOP | BOTTOM, TRANS_NONE, 40, 30, 49, 49},
      {HCENTER | VCENTER, TRANS_ROT90, 40, 45, 59, 54},          // the box turns with the image
      {RIGHT | BOTTOM, TRANS_MIRROR_ROT270, 30, 40, 49, 49},
  };
  Canvas img(10, 20, kPixelRgb565, 0xFFFF);
  for (const Case& c : cases) {
    Canvas dst(100, 100);
    PixelSurface s = img.surface();
    GraphicsState g = GraphicsState::forImage(100, 100);
    // Untransformed cases go through drawImage and the turned ones through drawRegion, so both are
    // held to the same anchor rules.
    if (c.transform == TRANS_NONE) {
      drawImage(dst.surface(), g, &s, 50, 50, c.anchor);
    } else {
      drawRegion(dst.surface(), g, &s, 0, 0, 10, 20, c.transform, 50, 50, c.anchor);
    }
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        bool in = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
        ASSERT_EQ(dst.at(x, y), in ? 0xFFFF : 0) << "anchor " << c.anchor << " at " << x << "," << y;
      }
  }
}

TEST(RasterRegion, FixedPoints) {
  // ROT90 of a 10 x 20 region: 20 x 10 on the target, the source's top-left at (19, 0).
  Canvas img(10, 20, kPixelRgb565, 0x1111);
  img.at(0, 0) = 0xABCD;
  Canvas dst(32, 32);
  PixelSurface s = img.surface();
  drawRegion(dst.surface(), GraphicsState::forImage(32, 32), &s, 0, 0, 10, 20, TRANS_ROT90, 0, 0,
             TOP | LEFT);
  EXPECT_EQ(dst.at(19, 0), 0xABCD);
  // The 200 pixels of the region less the marked one; a pixel drawn twice or lost would change the
  // count.
  EXPECT_EQ(dst.count(0x1111), 199);
  EXPECT_EQ(dst.at(19, 9), 0x1111);
  EXPECT_EQ(dst.at(20, 0), 0);
  EXPECT_EQ(dst.at(0, 10), 0);

  // ARGB4444 opaque red over black: the red field lands one step below 30.
  Canvas red(1, 1, kPixelArgb4444, 0xFF00);
  Canvas black(1, 1);
  PixelSurface r = red.surface();
  drawImage(black.surface(), GraphicsState::forImage(1, 1), &r, 0, 0, TOP | LEFT);
  // The source field is 15 * 2 = 30 and alpha 255: 30 * 255 / 256 is 29.88, rounded down to 29.
  EXPECT_EQ(black.at(0, 0), rgb565(29, 0, 0));
  // ... and a darker source channel lands on its value exactly.
  Canvas dark(1, 1, kPixelArgb4444, 0xF000);
  Canvas white(1, 1, kPixelRgb565, 0xFFFF);
  PixelSurface d = dark.surface();
  drawImage(white.surface(), GraphicsState::forImage(1, 1), &d, 0, 0, TOP | LEFT);
  // Going down, the rounding works the other way: -31 * 255 / 256 is -30.88, rounded to -31, so 31
  // lands on 0.
  EXPECT_EQ(white.at(0, 0), 0);
}

TEST(RasterRegion, DrawingAnImageOntoItself) {
  Canvas c(40, 4);
  // All 160 words differ, so a pixel taken from the wrong place cannot look right by chance.
  for (size_t i = 0; i < c.words.size(); ++i) c.words[i] = static_cast<uint16_t>(i + 1);
  Canvas before = c;
  PixelSurface s = c.surface();
  // Source and target overlap, shifted by 3 columns. A plain copy from left to right would read
  // columns it had already overwritten and repeat the first three, so the result is compared with
  // a copy taken beforehand.
  drawRegion(s, GraphicsState::forImage(40, 4), &s, 0, 0, 30, 4, TRANS_NONE, 3, 0, TOP | LEFT);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 40; ++x)
      EXPECT_EQ(c.at(x, y), x >= 3 && x < 33 ? before.at(x - 3, y) : before.at(x, y));
}

// A faulty call logs one line naming the argument and leaves the target black. A region that is
// empty or wholly clipped away logs nothing, even with transform 9, because the arguments are
// checked after clipping.
TEST(RasterRegion, BadArgumentsDrawNothing) {
  Canvas img(10, 10, kPixelRgb565, 0xFFFF);
  std::vector<uint8_t> bytes(200, 1);
  PixelSurface palette{bytes.data(), 10, 10, 10, kPixelPalette8, nullptr};
  PixelSurface s = img.surface();
  struct Case {
    const char* name;
    const PixelSurface* image;
    // Source corner and size, transform, then the target point. With a source 10 wide, x 6 and
    // width 5 would read up to column 10, one too far.
    int xs, ys, w, h, t, x, y;
    Lines log;
  } cases[] = {
      {"null", nullptr, 0, 0, 5, 5, 0, 0, 0, {"drawRegion pSrc"}},
      {"x_src", &s, 6, 0, 5, 5, 0, 0, 0, {"drawRegion x_src"}},
      {"x_src negative", &s, -1, 0, 5, 5, 0, 4, 0, {"drawRegion x_src"}},
      {"y_src", &s, 0, 8, 5, 5, 0, 0, 0, {"drawRegion y_src"}},
      {"transform", &s, 0, 0, 5, 5, 8, 0, 0, {"drawRegion transform"}},
      {"transform negative", &s, 0, 0, 5, 5, -1, 0, 0, {"drawRegion transform"}},
      {"palette", &palette, 0, 0, 5, 5, 0, 0, 0, {"m_pixelType"}},
      {"clipped away", &s, 50, 50, 5, 5, 9, 40, 40, {}},  // checks run on what is drawn
      {"empty", &s, 0, 0, 0, 5, 0, 0, 0, {}},
      {"huge", &s, INT32_MAX, 0, INT32_MAX, 5, 0, INT32_MIN, 0, {}},
  };
  for (const Case& c : cases) {
    Canvas dst(20, 20);
    EXPECT_EQ(logOf([&] {
                drawRegion(dst.surface(), GraphicsState::forImage(20, 20), c.image, c.xs, c.ys,
                           c.w, c.h, c.t, c.x, c.y, TOP | LEFT);
              }),
              c.log)
        << c.name;
    EXPECT_EQ(dst.count(0), 20 * 20) << c.name;
  }
  Canvas dst(20, 20);
  EXPECT_EQ(logOf([&] { drawImage(dst.surface(), GraphicsState::forImage(20, 20), nullptr, 0, 0, 0); }),
            Lines{"drawRegion pSrc"});
  // A region that starts left of the source is fine once the clip has cut that part away.
  EXPECT_EQ(logOf([&] {
              drawRegion(dst.surface(), GraphicsState::forImage(20, 20), &s, -3, 0, 5, 5, 0, -3,
                         0, TOP | LEFT);
            }),
            Lines{});
  // Three of the five columns fall left of the target and are cut, which moves the source start
  // from -3 to 0 and leaves 2 columns of 5 rows.
  EXPECT_EQ(dst.count(0xFFFF), 2 * 5);
}

// ---- drawRGB and getRGB ------------------------------------------------------------------------

TEST(RasterRGB, PixelRules) {
  struct Case {
    int32_t target;
    uint16_t before;
    uint32_t element;
    bool processAlpha;
    uint16_t after;
  } cases[] = {
      {kPixelRgb565, 0x5555, 0x00123456, true, 0x5555},
      {kPixelRgb565, 0x0000, 0x80FFFFFF, true, rgb565(15, 31, 15)},
      {kPixelRgb565, 0xFFFF, 0x80000000, true, rgb565(15, 31, 15)},
      {kPixelRgb565, 0x0000, 0xFF0000FF, true, 0x001F},
      {kPixelRgb565, 0x5555, 0xFF123456, true, toRGB565(0xFF123456)},
      {kPixelRgb565, 0x0000, 0x01FFFFFF, true, 0x0000},
      {kPixelRgb565, 0xFFFF, 0xFE000000, true, rgb565(0, 0, 0)},
      {kPixelRgb565, 0x5555, 0x00FFFFFF, false, 0xFFFF},
      {kPixelRgb565, 0x5555, 0x80FF8040, false, toRGB565(0xFF8040)},
      {kPixelArgb4444, 0x0000, 0x80FF8040, true, 0x8F84},
      {kPixelArgb4444, 0x0000, 0x80FF8040, false, 0x8F84},
      {kPixelKeyed565, kColorKey, 0x00000000, true, kColorKey},
  };
  for (const Case& c : cases) {
    // Two pixels wide with one drawn, so the second shows whether the call wrote past its
    // rectangle.
    Canvas t(2, 1, c.target, c.before);
    int32_t e = static_cast<int32_t>(c.element);
    drawRGB(t.surface(), GraphicsState::forImage(2, 1), &e, 1, 0, 1, 0, 0, 1, 1, c.processAlpha);
    EXPECT_EQ(t.at(0, 0), c.after) << std::hex << c.element << " over " << c.before;
    EXPECT_EQ(t.at(1, 0), c.before);
  }
  // Every alpha against the model.
  for (int a = 1; a < 255; ++a) {
    Canvas t(1, 1, kPixelRgb565, rgb565(20, 40, 3));
    int32_t e = static_cast<int32_t>(uint32_t(a) << 24 | 0x1080F8);
    drawRGB(t.surface(), GraphicsState::forImage(1, 1), &e, 1, 0, 1, 0, 0, 1, 1, true);
    EXPECT_EQ(t.at(0, 0), modelBlend(rgb565(20, 40, 3), 0x10 >> 3, 0x80 >> 2, 0xF8 >> 3, a)) << a;
  }
}

TEST(RasterRGB, ClipTranslationAndScanLength) {
  // A 4 x 3 array drawn at (-1, 1) with translation (2, 0) and a clip from x 2: the first
  // column drawn is the second element of each row.
  std::vector<int32_t> rgb(12);
  // The shift by 3 makes the blue field equal to i + 1, so the twelve elements stay distinct after
  // the reduction to 5 bits.
  for (int i = 0; i < 12; ++i) rgb[i] = static_cast<int32_t>(0xFF000000u | (i + 1) << 3);
  for (int scan : {4, -4}) {
    Canvas t(8, 8);
    GraphicsState g = GraphicsState::forImage(8, 8);
    g.translate(2, 0);
    // Given after the translation, so the left edge is target column 2. The array starts at -1 + 2
    // = 1, and its first column is cut off.
    g.setClip(0, 0, 100, 100, 8, 8);
    // With scan -4 the rows start at elements 8, 4 and 0.
    int offset = scan > 0 ? 0 : 8;  // a negative scan walks up from the last row
    drawRGB(t.surface(), g, rgb.data(), 12, offset, scan, -1, 1, 4, 3, false);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        int row = y - 1, col = x - 1;
        bool in = row >= 0 && row < 3 && col >= 1 && col < 4;
        uint16_t want = in ? toRGB565(static_cast<uint32_t>(rgb[offset + row * scan + col])) : 0;
        EXPECT_EQ(t.at(x, y), want) << "scan " << scan << " at " << x << "," << y;
      }
  }
}

// Shared by the tests of drawRGB and getRGB, which must accept and reject the same ranges. Row r
// covers offset + r * scan to w - 1 elements further on, and both the first and the last row have
// to fit. With scan 5 the last of three rows is 10 to 13, past element 11.
struct RangeCase {
  int64_t length;
  int32_t offset, scan, w, h;
  bool inside;
};
// Rectangles of w x h elements at offset, rows scan apart, in an array of length elements.
const RangeCase kRanges[] = {
    {12, 0, 4, 4, 3, true},
    {12, 8, -4, 4, 3, true},     // rows walk upwards from the last
    {12, 0, 5, 4, 3, false},     // offset + w * h fits, the last row does not
    {11, 0, 4, 4, 3, false},
    {12, -1, 4, 4, 3, false},
    {12, 4, -4, 4, 3, false},    // the top row lies before the array
    {12, 0, 0, 12, 1, true},
    {12, 1, 0, 12, 1, false},
    {12, 0, 0, 4, 100000, true},  // every row reads the same elements
    {12, 0, INT32_MAX, 4, 2, false},
    {12, 0, INT32_MIN, 4, 2, false},
    {12, INT32_MAX, 1, INT32_MAX, 1, false},
};

TEST(RasterRGB, DrawRGBChecksTheWholeRange) {
  for (const RangeCase& c : kRanges) {
    std::vector<int32_t> rgb(static_cast<size_t>(c.length), static_cast<int32_t>(0xFFFFFFFF));
    // The range is checked even if the clip leaves nothing to draw, so a bad array is reported in
    // both rounds.
    for (bool clippedAway : {false, true}) {
      Canvas t(8, 8);
      GraphicsState g = GraphicsState::forImage(8, 8);
      if (clippedAway) g.setClip(0, 0, 0, 0, 8, 8);
      Lines log = logOf([&] {
        drawRGB(t.surface(), g, rgb.data(), c.length, c.offset, c.scan, 0, 0, c.w, c.h, true);
      });
      EXPECT_EQ(log, c.inside ? Lines{} : Lines{"drawRGB length"})
          << c.offset << " " << c.scan << " " << c.w << "x" << c.h;
      if (!c.inside || clippedAway) {
        EXPECT_EQ(t.count(0), 64);
      }
      if (c.inside && !clippedAway) {
        EXPECT_GT(t.count(0xFFFF), 0);
      }
    }
  }
  Canvas t(8, 8);
  EXPECT_EQ(logOf([&] { drawRGB(t.surface(), GraphicsState::forImage(8, 8), nullptr, 0, 0, 1, 0, 0, 1, 1, true); }),
            Lines{"drawRGB rgbData"});
}

TEST(RasterRGB, GetRGBChecksTheWholeRange) {
  // Large enough for the rectangles of the accepted cases, the 100000 rows included. The rejected
  // width of INT32_MAX does not fit the image either, yet the length message is expected, so the
  // array is checked before the region.
  Canvas img(16, 100000, kPixelRgb565, 0xFFFF);
  for (const RangeCase& c : kRanges) {
    std::vector<int32_t> out(static_cast<size_t>(c.length), 7);
    Lines log = logOf([&] {
      getRGB(img.surface(), out.data(), c.length, c.offset, c.scan, 0, 0, c.w, c.h);
    });
    EXPECT_EQ(log, c.inside ? Lines{} : Lines{"getRGB length"})
        << c.offset << " " << c.scan << " " << c.w << "x" << c.h;
    // White pixels read as 0xFFFFFFFF, so an element that is still 7 was not written. A rejected
    // call must leave the array exactly as it was, with no partial copy.
    int64_t untouched = std::count(out.begin(), out.end(), 7);
    if (c.inside) {
      EXPECT_LT(untouched, c.length);
    } else {
      EXPECT_EQ(untouched, c.length);
    }
  }
  Canvas small(4, 4, kPixelRgb565, 0xFFFF);
  Canvas palette(4, 4, kPixelPalette8);
  std::vector<int32_t> out(64, 7);
  struct Case {
    PixelSurface image;
    int32_t* argb;
    int x, y, w, h;
    Lines log;
  } cases[] = {
      {small.surface(), nullptr, 0, 0, 1, 1, {"getRGB argb null"}},
      {small.surface(), out.data(), -1, 0, 1, 1, {"getRGB x,y outside"}},
      {small.surface(), out.data(), 0, -1, 1, 1, {"getRGB x,y outside"}},
      {small.surface(), out.data(), 3, 0, 2, 1, {"getRGB width,height outside"}},
      {small.surface(), out.data(), 0, 1, 1, 4, {"getRGB width,height outside"}},
      {palette.surface(), out.data(), 0, 0, 2, 2, {"m_pixelType"}},
      {small.surface(), out.data(), 0, 0, 0, 3, {}},
  };
  for (const Case& c : cases) {
    // The array of 64 elements with scan 4 is big enough for these rectangles, so the check on the
    // pointer, the region or the pixel type is the one that answers. An empty rectangle is
    // accepted and writes nothing.
    EXPECT_EQ(logOf([&] { getRGB(c.image, c.argb, 64, 0, 4, c.x, c.y, c.w, c.h); }), c.log);
    EXPECT_EQ(std::count(out.begin(), out.end(), 7), 64);
  }
}

// Writes opaque random colours and reads them back three elements further on, which also tests a
// non-zero offset. What returns depends on the precision of the image type.
TEST(RasterRGB, RoundTripThroughEachType) {
  std::mt19937 rng(3);
  const int w = 7, h = 5;
  std::vector<int32_t> in(w * h), out(w * h + 3, 0);
  for (auto& v : in) v = static_cast<int32_t>(rng() | 0xFF000000u);
  for (int type : {kPixelRgb565, kPixelKeyed565, kPixelArgb4444}) {
    Canvas img(w, h, type);
    drawRGB(img.surface(), GraphicsState::forImage(w, h), in.data(), w * h, 0, w, 0, 0, w, h, false);
    getRGB(img.surface(), out.data(), w * h + 3, 3, w, 0, 0, w, h);
    for (int i = 0; i < w * h; ++i) {
      uint32_t v = static_cast<uint32_t>(in[i]), got = static_cast<uint32_t>(out[i + 3]);
      // Width 7 is padded to 8 words per row, so the word index has to go through the stride and
      // is not simply i.
      uint16_t p = img.words[(i / w) * img.stride / 2 + i % w];
      if (type == kPixelArgb4444) {
        // Each channel keeps its upper four bits, repeated below: 0x5C comes back as 0x55.
        EXPECT_EQ(got, (v & 0xF0F0F0F0) | (v & 0xF0F0F0F0) >> 4);
      } else if (type == kPixelKeyed565 && p == kColorKey) {
        // A random colour that reduces to the key reads as transparent in a keyed image, so its
        // colour is lost.
        EXPECT_EQ(got, 0u);
      } else {
        EXPECT_EQ(got >> 24, 0xFFu);
        EXPECT_EQ(toRGB565(got), toRGB565(v));  // 8 -> 5/6 -> 8 bits keeps the top bits
      }
    }
  }
}

// ---- createRGBImage ------------------------------------------------------------------------------

TEST(RasterRGBImage, TypeAndPixels) {
  struct Case {
    std::vector<uint32_t> rgb;
    int32_t w, h;
    bool processAlpha;
    // The type is settled in two steps: planRGBImage picks one from the array before the image
    // exists, and fillRGBImage may still turn RGB565 into keyed once a key pixel has been written.
    // ARGB4444 stays as planned.
    int32_t planned, final;
    std::vector<uint16_t> pixels;  // first row
  } cases[] = {
      {{0x00000000, 0xFFFFFFFF}, 2, 1, true, 0, 1, {kColorKey, 0xFFFF}},
      {{0x00000000, 0xFFFFFFFF}, 2, 1, false, 0, 0, {0x0000, 0xFFFF}},
      {{0xFFFFFFFF, 0x80FF00FF, 0xFF000000}, 3, 1, true, 0, 1, {0xFFFF, kColorKey, 0x0000}},
      {{0xFFFFFFFF, 0x80123456}, 2, 1, true, 2, 2, {0xFFFF, 0x8135}},
      {{0xFFFFFFFF, 0xFF000000, 0x80123456}, 2, 1, true, 0, 0, {0xFFFF, 0x0000}},  // beyond w x h
      {{0xFFFFFFFF, 0x80123456}, 2, 1, false, 0, 0, {0xFFFF, toRGB565(0x123456)}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> rgb(c.rgb.begin(), c.rgb.end());
    // Translucent elements within w x h call for ARGB4444; a third element of a 2 x 1 image is
    // ignored. Translucent magenta is the exception in this table: it is planned as RGB565 and
    // stored as the key.
    int32_t type = planRGBImage(rgb.data(), static_cast<int64_t>(rgb.size()), c.w, c.h, c.processAlpha);
    // Fatal, because the canvas below is laid out for the planned type.
    ASSERT_EQ(type, c.planned);
    Canvas img(c.w, c.h, type);
    EXPECT_EQ(fillRGBImage(img.surface(), rgb.data(), c.processAlpha), c.final);
    for (int x = 0; x < c.w; ++x) EXPECT_EQ(img.at(x, 0), c.pixels[x]) << x;
  }
  // One element is enough for a 1 x 1 image and too short for 1 x 2. Null data, a zero width and a
  // short array each log their own message and return -1, which is not a pixel type.
  int32_t one = 0;
  EXPECT_EQ(logOf([&] { EXPECT_EQ(planRGBImage(nullptr, 0, 1, 1, true), -1); }),
            Lines{"createRGBImage rgbData"});
  EXPECT_EQ(logOf([&] { EXPECT_EQ(planRGBImage(&one, 1, 0, 1, true), -1); }),
            Lines{"createRGBImage width, height"});
  EXPECT_EQ(logOf([&] { EXPECT_EQ(planRGBImage(&one, 1, 1, 2, true), -1); }),
            Lines{"createRGBImage length"});
}

}  // namespace
