// Sprite painting against a naive reference renderer: a kit-made sheet of
// image and colour modules, nested frames and an animation, painted with
// every flag combination through each image route (the Image cache, the ARGB
// cache, freshly decoded pixels, and the offscreen target from both caches),
// with and without module mapping, under a clip. The reference places every
// module pixel by composing plain geometric maps (mirror, quarter turn,
// translation) and writes it by the target's pixel rule, so it shares
// nothing with the painter's flag tables and offset rules.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/draw/DrawHelpers.h"
#include "engine/draw/OffscreenTarget.h"
#include "engine/sprite/SpriteLoading.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "tests/support/engine/SpriteFixture.h"

namespace spritetest {
namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

// The canvas is larger than the clip on all sides. The clip covers x 4 to 87 and y 3 to 74, so a
// painter that ignores it changes background pixels that the comparison also reads.
constexpr int32_t kW = 96, kH = 80;
constexpr int32_t kClip[4] = {4, 3, 84, 72};
constexpr uint32_t kBackground = 0xFF203048;

// ---- pixel rules of the targets --------------------------------------------------------------

uint16_t rgb565(uint32_t c) {
  // The top 5, 6 and 5 bits of each channel are kept and the rest cut off, not rounded. The
  // background 0xFF203048 becomes 0x2189.
  return static_cast<uint16_t>(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
}
// Each 565 field moves toward the source by floor(diff * a / 256).
uint16_t blend565(uint16_t d, uint16_t s, int a) {
  // Floor and truncation differ when the source is darker: from 10 toward 5 at alpha 128 the step
  // is -2.5, which floor takes to -3 and gives 7, where truncation would give 8. Alpha 255 also
  // stops short, since 0 toward 31 reaches 30, so opaque pixels are written directly elsewhere.
  auto f = [&](int shift, int mask) {
    const int dv = (d >> shift) & mask, sv = (s >> shift) & mask;
    return (dv + static_cast<int>(std::floor((sv - dv) * a / 256.0))) << shift;
  };
  return static_cast<uint16_t>(f(11, 31) | f(5, 63) | f(0, 31));
}
// An ARGB4444 image pixel: four bits a channel, widened to 565, alpha * 17.
uint16_t blend4444(uint16_t d, uint32_t c) {
  const uint32_t r = (c >> 20) & 15, g = (c >> 12) & 15, b = (c >> 4) & 15;
  // Doubling and quadrupling leave the low bits zero, so a full red of 15 becomes 30 and not 31.
  // The alpha nibble times 17 spans 0 to 255: 0x80 becomes 8 x 17 = 136.
  return blend565(d, static_cast<uint16_t>((r * 2) << 11 | (g * 4) << 5 | b * 2), (c >> 28) * 17);
}
// The ARGB target's blend: opaque, d + floor((s - d) * k / 256) a channel.
uint32_t blendArgb(uint32_t d, uint32_t s, int k) {
  uint32_t out = 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const int dv = (d >> shift) & 255, sv = (s >> shift) & 255;
    out |= static_cast<uint32_t>(dv + static_cast<int>(std::floor((sv - dv) * k / 256.0))) << shift;
  }
  return out;
}
// What getRGB reads back from a cached module image.
uint32_t readBack(uint32_t c, int type) {
  // Each four-bit channel is repeated to fill eight bits, so 0x80F0F000 reads back as 0x88FFFF00.
  if (type == 2) {
    uint32_t v = 0;
    for (int shift : {28, 20, 12, 4}) v |= ((c >> shift) & 15) * 17 << (shift - 4);
    return v;
  }
  // In a type 1 image a pixel is either opaque or absent, so any other alpha reads back as fully
  // transparent.
  if (type == 1 && (c >> 24) != 0xFF) return 0;
  const uint16_t p = rgb565(c);
  // The 565 fields are stretched to 255 with the fraction dropped. Red 0xD0 is stored as 26 and
  // comes back as 213, so a target filled from the Image cache differs from one filled from the
  // ARGB cache.
  const uint32_t r = (p >> 11) * 255 / 31, g = ((p >> 5) & 63) * 255 / 63, b = (p & 31) * 255 / 31;
  return 0xFF000000u | r << 16 | g << 8 | b;
}

// ---- geometry -----------------------------------------------------------------------------------

// p -> L p + t in continuous coordinates (pixel (x, y) covers [x, x + 1)).
struct Affine {
  int a = 1, b = 0, c = 0, d = 1;
  double tx = 0, ty = 0;
  void apply(double x, double y, double& ox, double& oy) const {
    ox = a * x + b * y + tx;
    oy = c * x + d * y + ty;
  }
};
// The product applies the right-hand map first and the left-hand one after it. Reading a chain
// from right to left therefore follows a point from the module out to the screen.
Affine operator*(const Affine& o, const Affine& i) {
  Affine r;
  r.a = o.a * i.a + o.b * i.c;
  r.b = o.a * i.b + o.b * i.d;
  r.c = o.c * i.a + o.d * i.c;
  r.d = o.c * i.b + o.d * i.d;
  // The inner translation has to pass through the outer map as well, so a mirror outside also
  // mirrors the offset inside.
  o.apply(i.tx, i.ty, r.tx, r.ty);
  return r;
}
Affine shift(double x, double y) {
  Affine r;
  r.tx = x;
  r.ty = y;
  return r;
}
// Mirror x, then mirror y, then a quarter turn clockwise (y grows down).
Affine turn(int flags) {
  Affine r;
  // Each step is multiplied on the left so that it acts after the ones before it. Mirrors and
  // quarter turns do not commute, so another order would give a different picture for flags 5 and
  // 6.
  if (flags & 1) r = Affine{-1, 0, 0, 1} * r;
  if (flags & 2) r = Affine{1, 0, 0, -1} * r;
  if (flags & 4) r = Affine{0, -1, 1, 0} * r;
  return r;
}
struct Box {
  double x0, y0, x1, y1;
};
// All four corners are mapped because a turn can make any of them the smallest. A 5 x 3 module
// under flags 4 covers x -3 to 0 and y 0 to 5.
Box boxOf(const Affine& m, int w, int h) {
  Box b{1e9, 1e9, -1e9, -1e9};
  for (auto [x, y] : {std::pair{0, 0}, {w, 0}, {0, h}, {w, h}}) {
    double ox, oy;
    m.apply(x, y, ox, oy);
    b.x0 = std::min(b.x0, ox), b.y0 = std::min(b.y0, oy);
    b.x1 = std::max(b.x1, ox), b.y1 = std::max(b.y1, oy);
  }
  return b;
}
// The flags whose turn has the linear part of m.
int flagsOf(const Affine& m) {
  // The eight flag values give eight different linear parts, and composing them never leaves that
  // set, so at most one value matches and any nesting reduces to a single one. The translation is
  // ignored.
  for (int f = 0; f < 8; ++f) {
    const Affine t = turn(f);
    if (t.a == m.a && t.b == m.b && t.c == m.c && t.d == m.d) return f;
  }
  ADD_FAILURE() << "no flags for the map";
  return 0;
}

// ---- the sheet ----------------------------------------------------------------------------------

enum M {
  // These values index the module list in sheet(), so the two orders must stay the same. The
  // mapping pairs and the log checks use them as numbers too.
  kSpot,
  kBlock,
  kGlass,
  kFill,
  kClear,
  kHalf,
  kFrame,
  kNothing,
  kPie,
  kRing,
  kWedge,
  kOutline,
  kPost
};

// Colour indexes: 0 transparent (or, opaque sheet, a colour), 4 translucent
// (opaque sheet: opaque).
kit::Sprite sheet(bool transparent) {
  using K = kit::Sprite;
  // The two sheets differ just in palette entries 0 and 4. The transparent one exercises skipping
  // and blending, and the opaque one the direct copy.
  kit::Sprite m;
  m.flags = K::kImageBlock;
  // This format keeps eight bits of alpha, so the translucent entries 0x80 and 0x40 survive
  // loading.
  m.paletteFormat = kit::kPalette8888;
  m.encoding = kit::kEncode8Bit;
  m.palettes = {{transparent ? 0x00FF00FFu : 0xFF406080u, 0xFFD02010, 0xFF10C040, 0xFF2040E0,
                 transparent ? 0x80F0F000u : 0xFFF0F000u, 0xFFFFFFFF},
                {transparent ? 0x00FF00FFu : 0xFF806040u, 0xFF30D0B0, 0xFFC0A010, 0xFF7010C0,
                 transparent ? 0x40F000F0u : 0xFF00F0F0u, 0xFF101010}};
  // The index list must hold w x h entries in row order, since the reference reads it as sy * w +
  // sx.
  auto image = [](int w, int h, std::vector<uint8_t> px) {
    kit::SpriteModule mod;
    mod.w = w;
    mod.h = h;
    mod.pixels = std::move(px);
    return mod;
  };
  m.modules = {
      image(5, 3, {0, 1, 1, 2, 0, 1, 3, 5, 2, 2, 0, 0, 3, 1, 5}),  // kSpot
      image(4, 6, {1, 2, 3, 5, 2, 3, 5, 1, 3, 5, 1, 2, 5, 1, 2, 3, 1, 1, 2, 2, 3, 3, 5, 5}),
      image(3, 2, {4, 1, 4, 2, 4, 0}),  // kGlass
      kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF00A080, 6, 4),
      kit::SpriteModule::shape(kit::kModuleRectFilled, 0x0000A0FF, 3, 5),  // alpha 0: opaque
      kit::SpriteModule::shape(kit::kModuleRectFilled, 0x80FF4000, 7, 3),  // translucent
      kit::SpriteModule::shape(kit::kModuleRectOutline, 0xFF40E0E0, 5, 4),
      kit::SpriteModule::shape(kit::kModuleEmptyBox, 0, 2, 2),
      kit::SpriteModule::shape(kit::kModuleArcFilled, 0xFFE08020, 10, 8, {30, 120}),
      kit::SpriteModule::shape(kit::kModuleArcOutline, 0xFF8020E0, 9, 9, {-45, 200}),
      kit::SpriteModule::shape(kit::kModuleTriangleFilled, 0xFF20E080, 0, 0, {6, 2, 1, 7}),
      kit::SpriteModule::shape(kit::kModuleTriangleOutline, 0xFFE0E020, 0, 0, {5, -3, -2, 4}),
      image(2, 7, {1, 2, 3, 5, 1, 2, 3, 5, 1, 2, 3, 5, 1, 2}),  // kPost
  };
  m.addFrame(
      {{kSpot, 1, 2, 0, 0}, {kBlock, -6, 0, 0, 1}, {kGlass, 3, -5, 0, 4}, {kPost, -2, -8, 0, 7}});
  // The colour shapes get flags as well, since a quarter turn swaps their width and height even
  // though their content is uniform.
  m.addFrame({{kFill, 0, 0, 0, 0},
              {kClear, 7, -3, 0, 2},
              {kHalf, -4, 5, 0, 4},
              {kFrame, 2, 6, 0, 5},
              {kNothing, 0, 0, 0, 0}});
  // Frame 2 nests frames 0 and 1 with flags of their own.
  m.addFrame({{0, 10, 4, 0, 0x10 | 6},
              {kBlock, 0, 0, 0, 3},
              {1, -12, 2, 0, 0x10 | 1},
              {kSpot, -3, -9, 0, 5}});
  // The arcs and triangles have a frame of their own, which no other frame nests. They draw
  // nothing on an offscreen target, so there this frame must leave the background as it was.
  m.addFrame(
      {{kPie, 0, 0, 0, 0}, {kRing, 12, -2, 0, 0}, {kWedge, -8, 6, 0, 0}, {kOutline, 6, 10, 0, 0}});
  // The last three numbers are an offset and the animation frame's own flags. All three are
  // nonzero in each entry, so composing them with the caller's flags in the wrong order moves or
  // turns the picture.
  m.addAnimation({{2, 1, 5, -3, 4}, {0, 1, -4, 6, 3}, {3, 1, 2, 1, 6}});
  return m;
}

// ---- the reference ------------------------------------------------------------------------------

enum class Route { kImageCache, kArgbCache, kDecoded, kTargetArgb, kTargetImage };
// The two target routes write 32-bit ARGB into an integer array, and the others write 565 into an
// image. Each pixel rule below splits on this.
bool onTarget(Route r) { return r == Route::kTargetArgb || r == Route::kTargetImage; }
bool fromImages(Route r) { return r == Route::kImageCache || r == Route::kTargetImage; }

class Reference {
 public:
  // The sprite is held by reference and must outlive this object, while the mapping is copied, so
  // a temporary will do. An empty mapping means that module numbers are used as they are.
  Reference(const kit::Sprite& m, Route route, int palette, const std::vector<int>& mapping,
            Graphics* g, Image* image, std::vector<uint32_t>* target)
      : m_(m),
        route_(route),
        palette_(palette),
        mapping_(mapping),
        g_(g),
        image_(image),
        target_(target) {
    // One colour that is not opaque, in either palette, marks the whole sprite as transparent,
    // whichever palette is painted with.
    for (uint32_t c : m.palettes[0]) transparent_ = transparent_ || (c >> 24) != 0xFF;
    for (uint32_t c : m.palettes[1]) transparent_ = transparent_ || (c >> 24) != 0xFF;
  }

  // The turn comes before the shift, so the frame turns about its own origin and the origin then
  // lands on (x, y).
  void frame(int f, int x, int y, int flags) { walk(f, shift(x, y) * turn(flags)); }
  void aframe(int anim, int k, int x, int y, int flags) {
    const kit::SpriteAFrame& af = m_.aframes[m_.anims[anim].firstAFrame + k];
    // The caller's turn lies outside the animation frame's offset and so acts on it too. With
    // caller flags 1, the offset (5, -3) of the first one becomes (-5, -3).
    walk(af.frame, shift(x, y) * turn(flags) * shift(af.x, af.y) * turn(af.flags & 7));
  }

 private:
  void walk(int f, const Affine& at) {
    const kit::SpriteFrame& fr = m_.frames[f];
    // List order is paint order: a later frame module covers or blends over an earlier one, so the
    // order affects the result.
    for (int j = fr.firstFModule; j < fr.firstFModule + fr.fmoduleCount; ++j) {
      const kit::SpriteFModule& fm = m_.fmodules[j];
      if (fm.flags & 0x10) {
        // A nested index names a frame, so the module mapping is not applied to it, but the
        // modules inside are mapped when the recursion reaches them. The frames must not form a
        // loop, as nothing here stops one.
        walk(fm.index, at * shift(fm.x, fm.y) * turn(fm.flags & 7));
        continue;
      }
      const int mod = mapping_.empty() ? fm.index : mapping_[fm.index];
      // The mapped module supplies the size as well as the content, so a mapped module of another
      // size is turned inside its own box.
      const kit::SpriteModule& mm = m_.modules[mod];
      // The module's own flags turn its content inside its box.
      const Affine own = turn(fm.flags & 7);
      const Box b = boxOf(own, mm.w, mm.h);
      // The turned box is first moved back to the origin, so (fm.x, fm.y) is its top-left corner
      // whatever the flags. For the 3 x 2 kGlass with flags 4 the turn covers x -2 to 0, the inner
      // shift adds 2, and the 2 x 3 result starts at (3, -5).
      module(mod, at * shift(fm.x, fm.y) * shift(-b.x0, -b.y0) * own);
    }
  }

  bool inClip(int x, int y) const {
    return x >= kClip[0] && y >= kClip[1] && x < kClip[0] + kClip[2] && y < kClip[1] + kClip[3] &&
           x >= 0 && y >= 0 && x < kW && y < kH;
  }
  uint16_t& px(int x, int y) {
    // The stride counts bytes and the elements are 16 bits wide, hence the halving. It may exceed
    // the width, so kW must not be used for the row step.
    return reinterpret_cast<uint16_t*>(
        image_->getPixelArray()->elements())[y * (image_->stride / 2) + x];
  }
  uint32_t& argb(int x, int y) { return (*target_)[y * kW + x]; }

  int imageType(const kit::SpriteModule& mm) const {
    int type = 0;
    for (uint8_t i : mm.pixels) {
      const uint32_t c = m_.palettes[palette_][i];
      // Translucent magenta does not count as translucent here and makes the image type 1 at most.
      // One other translucent pixel decides type 2 for the whole module, whatever pixels precede
      // it.
      if ((c >> 24) != 0 && (c >> 24) != 0xFF && (c & 0xFFFFFF) != 0xFF00FF) return 2;
      if ((c >> 24) != 0xFF) type = 1;
    }
    return type;
  }

  void module(int mod, const Affine& a) {
    const kit::SpriteModule& mm = m_.modules[mod];
    const Box b = boxOf(a, mm.w, mm.h);
    // Corners and offsets are whole numbers, so these casts from double lose nothing, even for
    // negative positions.
    const int x = static_cast<int>(b.x0), y = static_cast<int>(b.y0);
    const int w = static_cast<int>(b.x1 - b.x0), h = static_cast<int>(b.y1 - b.y0);
    const int flags = flagsOf(a);
    switch (mm.code) {
      case kit::kModuleImage:
        return pixels(mm, a);
      case kit::kModuleRectFilled: {
        // Alpha 0 counts as opaque for colour shapes, so 0x0000A0FF paints solid, unlike a palette
        // colour with alpha 0, which is skipped.
        const uint32_t alpha = mm.colour >> 24;
        // The width and height come from the turned box: kHalf is 7 x 3 but fills 3 x 7 under a
        // quarter turn.
        for (int yy = y; yy < y + h; ++yy)
          for (int xx = x; xx < x + w; ++xx) {
            if (!inClip(xx, yy)) continue;
            if (alpha == 0 || alpha == 255) {
              if (onTarget(route_))
                argb(xx, yy) = mm.colour | 0xFF000000u;
              else
                px(xx, yy) = rgb565(mm.colour);
            } else if (onTarget(route_)) {
              argb(xx, yy) = blendArgb(argb(xx, yy), mm.colour, alpha);
            } else {
              px(xx, yy) = blend565(px(xx, yy), rgb565(mm.colour), alpha);
            }
          }
        return;
      }
      case kit::kModuleRectOutline:
        for (int yy = y; yy < y + h; ++yy)
          for (int xx = x; xx < x + w; ++xx) {
            // The border lies inside the box, one pixel thick, so the far edges are at x + w - 1
            // and y + h - 1. The 5 x 4 kFrame sets 14 pixels and leaves six untouched.
            const bool edge = xx == x || yy == y || xx == x + w - 1 || yy == y + h - 1;
            if (!edge || !inClip(xx, yy)) continue;
            if (onTarget(route_))
              argb(xx, yy) = mm.colour | 0xFF000000u;
            else
              px(xx, yy) = rgb565(mm.colour);
          }
        return;
      case kit::kModuleArcFilled:
      case kit::kModuleArcOutline: {
        if (onTarget(route_)) return;  // arcs draw on the Graphics, not on the target
        // As the game draws them: a horizontal mirror gives 90 - start.
        int start = mm.params[0], arc = mm.params[1];
        if (flags & 1) start = 90 - start;
        if (flags & 2) start = -start, arc = -arc;
        // Angles grow counter-clockwise, so a clockwise quarter turn subtracts 90. The steps run
        // in the same order as in turn(): with flags 6, start 30 and arc 120 become -30 and -120,
        // and the start then ends at -120.
        if (flags & 4) start -= 90;
        // This draws through the reference's own Graphics, whose clip was set by canvas(), so no
        // clip test is needed here.
        g_->setColor(static_cast<int32_t>(mm.colour));
        if (mm.code == kit::kModuleArcFilled)
          g_->fillArc(x, y, w, h, start, arc);
        else
          g_->drawArc(x, y, w, h, start, arc);
        return;
      }
      case kit::kModuleTriangleFilled:
      case kit::kModuleTriangleOutline: {
        if (onTarget(route_)) return;
        // The module's size is 0 x 0, so its box is a single point and (x, y) is the first corner.
        // Flags higher up still move that point, but the offsets to the other two corners stay as
        // stored.
        const std::vector<int32_t>& p = mm.params;  // flags do not turn triangles
        g_->setColor(static_cast<int32_t>(mm.colour));
        if (mm.code == kit::kModuleTriangleFilled) {
          g_->fillTriangle(x, y, x + p[0], y + p[1], x + p[2], y + p[3]);
        } else {
          g_->drawLine(x, y, x + p[0], y + p[1]);
          g_->drawLine(x + p[0], y + p[1], x + p[2], y + p[3]);
          g_->drawLine(x, y, x + p[2], y + p[3]);
        }
        return;
      }
      default:
        return;
    }
  }

  void pixels(const kit::SpriteModule& mm, const Affine& a) {
    const int type = imageType(mm);
    for (int sy = 0; sy < mm.h; ++sy)
      for (int sx = 0; sx < mm.w; ++sx) {
        // The pixel's centre is mapped, not its corner. Under a mirror, column 0 covers -1 to 0:
        // its centre lands at -0.5 and floors to -1 as it should, while its corner would land at
        // 0, one column off.
        double fx, fy;
        a.apply(sx + 0.5, sy + 0.5, fx, fy);
        const int x = static_cast<int>(std::floor(fx)), y = static_cast<int>(std::floor(fy));
        if (!inClip(x, y)) continue;
        uint32_t c = m_.palettes[palette_][mm.pixels[sy * mm.w + sx]];
        const uint32_t k = c >> 24;
        if (onTarget(route_)) {
          // The Image cache has already reduced the colour, so alpha must be taken again
          // afterwards: 0x80 turns into 136 and changes the blend.
          if (route_ == Route::kTargetImage) c = readBack(c, type);
          const uint32_t kk = c >> 24;
          if (!transparent_)
            argb(x, y) = c;
          else if (kk == 255)
            argb(x, y) = c;
          else if (kk != 0)
            argb(x, y) = blendArgb(argb(x, y), c, kk);
        } else if (fromImages(route_)) {
          // In a translucent image even the opaque pixels go through the four-bit blend, so they
          // lose low bits that a type 0 or type 1 image would keep.
          if (type == 2)
            px(x, y) = blend4444(px(x, y), c);
          else if (type == 0 || k == 255)
            px(x, y) = rgb565(c);
        } else if (!transparent_ || k == 255) {
          px(x, y) = rgb565(c);
        } else if (k != 0) {
          // The ARGB cache and freshly decoded pixels keep the full alpha, so 0x80 blends with 128
          // here and with 136 from the Image cache.
          px(x, y) = blend565(px(x, y), rgb565(c), k);
        }
      }
  }

  const kit::Sprite& m_;
  Route route_;
  int palette_;
  std::vector<int> mapping_;
  Graphics* g_;
  Image* image_;
  std::vector<uint32_t>* target_;
  bool transparent_ = false;
};

// ---- the fixture --------------------------------------------------------------------------------

Graphics* gFrameGraphics = nullptr;
// The hook is a plain function pointer and cannot carry state, so the current Graphics travels
// through the global. A test sets it before painting.
Graphics* frameGraphics() { return gFrameGraphics; }

class PaintTest : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    DrawHelpers::initDrawingStatics();
    DrawHelpers::linkGameFlow({&frameGraphics, &frameGraphics, nullptr});
  }
  void TearDown() override {
    // The hooks are unlinked before the base class tears down, so no later test can reach this
    // test's canvas through them.
    DrawHelpers::linkGameFlow({nullptr, nullptr, nullptr});
    gFrameGraphics = nullptr;
    SpriteTest::TearDown();
  }

  // A kW x kH image filled with the background, its Graphics clipped.
  static Graphics* canvas(Image*& image) {
    image = Image::createImage(kW, kH);
    Graphics* g = image->getGraphics();
    g->setColor(static_cast<int32_t>(kBackground));
    // The fill comes before the clip is set. The other way round, the margin outside the clip
    // would not get the background colour.
    g->fillRect(0, 0, kW, kH);
    g->setClip(kClip[0], kClip[1], kClip[2], kClip[3]);
    return g;
  }
  static uint16_t pixelAt(Image* image, int x, int y) {
    return static_cast<uint16_t>(image->getPixelArray()->elements()[y * (image->stride / 2) + x]);
  }
  static void expectSameImage(Image* got, Image* want, const std::string& what) {
    // The whole canvas is compared, including the part outside the clip. All differing pixels are
    // counted, but only the first three are described, which keeps a broken route readable.
    int bad = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint16_t a = pixelAt(got, x, y), b = pixelAt(want, x, y);
        if (a != b && bad++ < 3)
          ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") " << std::hex << a
                        << " want " << b;
      }
    EXPECT_EQ(bad, 0) << what;
  }
};

struct Scene {
  bool animation;
  int index, k;  // frame, or animation and animation frame
};
constexpr Scene kScenes[] = {{false, 0, 0}, {false, 1, 0}, {false, 2, 0}, {false, 3, 0},
                             {true, 0, 0},  {true, 0, 1},  {true, 0, 2}};

const char* routeName(Route r) {
  switch (r) {
    case Route::kImageCache:
      return "image cache";
    case Route::kArgbCache:
      return "ARGB cache";
    case Route::kDecoded:
      return "decoded";
    case Route::kTargetArgb:
      return "target from the ARGB cache";
    default:
      return "target from the image cache";
  }
}

// Two sheets, five routes, two mappings, two palettes, seven scenes, two positions and eight flag
// values make 4480 paintings, each compared pixel by pixel.
TEST_F(PaintTest, EveryRouteFlagAndMappingMatchesTheReference) {
  for (bool transparent : {true, false}) {
    const kit::Sprite model = sheet(transparent);
    for (Route route : {Route::kImageCache, Route::kArgbCache, Route::kDecoded, Route::kTargetArgb,
                        Route::kTargetImage}) {
      // A fresh sprite for each route, so caches built for one cannot serve the next and hide a
      // fault in its own path.
      ASprite* s = load(model);
      // The mode is chosen before the caches are built, because it decides which kind they are.
      s->setCacheMode(route == Route::kArgbCache || route == Route::kTargetArgb);
      // Without caches the painter has to decode the pixels itself, which is what the decoded
      // route is for.
      if (route != Route::kDecoded) {
        s->buildImageCache(0, 0, -1, -1);
        s->buildImageCache(1, 0, -1, -1);
      }
      // Table 1: the spot becomes the post, the opaque fill the translucent one.
      s->setModuleMapping(1, bytesOf({kSpot, 0, kPost, 0, kFill, 0, kHalf, 0}));
      // An identity table with the same two exceptions as the byte pairs given to the sprite. The
      // two lists must be changed together.
      std::vector<int> mapping(model.modules.size());
      for (size_t i = 0; i < mapping.size(); ++i) mapping[i] = static_cast<int>(i);
      mapping[kSpot] = kPost;
      mapping[kFill] = kHalf;
      for (bool mapped : {false, true}) {
        s->applyModuleMapping(mapped ? 1 : -1);
        for (int palette : {0, 1}) {
          s->setCurrentPalette(palette);
          for (const Scene& scene : kScenes) {
            // In the middle, and across the clip's top-left corner.
            for (int at = 0; at < 2; ++at)
              for (int flags = 0; flags < 8; ++flags) {
                const std::string what =
                    std::string(routeName(route)) + (transparent ? ", transparent" : ", opaque") +
                    (mapped ? ", mapped" : "") + ", palette " + std::to_string(palette) +
                    (scene.animation ? ", animation frame " : ", frame ") +
                    std::to_string(scene.animation ? scene.k : scene.index) + ", flags " +
                    std::to_string(flags) + (at ? ", on the clip" : "");
                Image *got, *want;
                Graphics* g = canvas(got);
                Graphics* refG = canvas(want);
                std::vector<uint32_t> refTarget(kW * kH, kBackground);
                IntArray* target = nullptr;
                if (onTarget(route)) {
                  // The sprite's target and the reference's both start at the background colour,
                  // because translucent pixels depend on what lies below them.
                  target = IntArray::newArray(kW * kH);
                  std::fill_n(target->elements(), kW * kH, static_cast<int32_t>(kBackground));
                  OffscreenTarget::setTarget(target, kW, kH, false);
                  // The target keeps a clip apart from the Graphics, so it is given the same
                  // rectangle for the reference's single clip test to hold on all routes.
                  OffscreenTarget::setClip(g, kClip[0], kClip[1], kClip[2], kClip[3]);
                }
                gFrameGraphics = g;
                Reference ref(model, route, palette, mapped ? mapping : std::vector<int>{}, refG,
                              want, &refTarget);
                // At (44, 38) the scenes have room around them. At (9, 7) the origin is five
                // pixels right of the clip's edge and four below its top, so parts with negative
                // offsets are cut.
                const int x = at ? 9 : 44, y = at ? 7 : 38;
                if (scene.animation) {
                  s->paintAFrame(g, scene.index, scene.k, x, y, flags, 0, 0);
                  ref.aframe(scene.index, scene.k, x, y, flags);
                } else {
                  s->paintFrame(g, scene.index, x, y, flags, 0, 0);
                  ref.frame(scene.index, x, y, flags);
                }
                if (onTarget(route)) {
                  // The target is removed before the checks and the early return, so no later
                  // drawing can go into this array.
                  OffscreenTarget::setTarget(nullptr, 0, 0, false);
                  const uint32_t* t = reinterpret_cast<const uint32_t*>(target->elements());
                  int bad = 0;
                  for (int i = 0; i < kW * kH; ++i)
                    if (t[i] != refTarget[i] && bad++ < 3)
                      ADD_FAILURE() << what << ": target pixel (" << i % kW << ", " << i / kW
                                    << ") " << std::hex << t[i] << " want " << refTarget[i];
                  EXPECT_EQ(bad, 0) << what;
                } else {
                  expectSameImage(got, want, what);
                }
                // One wrong rule tends to fail in many combinations, so the test stops at the
                // first, whose trace names all the settings.
                if (HasFailure()) return;
              }
          }
        }
      }
    }
  }
}

TEST_F(PaintTest, PaintingWithoutAGraphicsOutsideMeasuringDrawsNothingAndSaysSo) {
  ASprite* s = load(sheet(true));
  // The caches exist, so the missing Graphics is the reason that nothing is drawn, not missing
  // pixels.
  s->buildImageCache(0, 0, -1, -1);
  std::string log;
  {
    rt::LogCapture capture;
    s->paintFrame(nullptr, 0, 10, 10, 0, 0, 0);
    // Called directly because frame 0 holds image modules alone. kFill is module 3, the number
    // expected in the log.
    s->paintModule(nullptr, kFill, 10, 10, 0);
    log = capture.text();
  }
  EXPECT_NE(log.find("ASprite::paintModule: no Graphics for module 0"), std::string::npos) << log;
  // The colour module without a Graphics is skipped the same way.
  EXPECT_NE(log.find("no Graphics for module 3"), std::string::npos) << log;
}

TEST_F(PaintTest, ImageModulesNeedImageDataAndSomePixels) {
  kit::Sprite m = sheet(false);
  Image* image;
  {
    // Without the image-data flags nothing of the image modules is drawn.
    m.flags = 0;
    ASprite* s = load(m);
    Graphics* g = canvas(image);
    gFrameGraphics = g;
    s->paintModule(g, kBlock, 10, 10, 0);
    // The colour module is the control: it shows that painting works on this sprite, so the
    // untouched pixel at (10, 10) is due to the missing image data.
    s->paintModule(g, kFill, 30, 10, 0);
    EXPECT_EQ(pixelAt(image, 10, 10), rgb565(kBackground));
    EXPECT_EQ(pixelAt(image, 30, 10), rgb565(0xFF00A080));
  }
  {
    // Raw data dropped without caches: skipped without a word.
    ASprite* s = load(sheet(false));
    s->freePixelData();
    Graphics* g = canvas(image);
    // The capture starts after loading and freeing, so the empty text speaks for the paint call
    // alone.
    rt::LogCapture capture;
    s->paintModule(g, kBlock, 10, 10, 0);
    EXPECT_EQ(capture.text(), "");
    EXPECT_EQ(pixelAt(image, 10, 10), rgb565(kBackground));
  }
}

TEST_F(PaintTest, AnAnimationFrameRendersIntoAnImageOfItsFrameSize) {
  kit::Sprite m = sheet(false);
  // The size checks below read the stored frame bounds, so the sprite must be written with them.
  m.flags |= kit::Sprite::kMeasureBounds;
  ASprite* s = load(m);
  s->buildImageCache(0, 0, -1, -1);
  // Animation frame 1 shows frame 0 with its own flags 3 (its stored bounds
  // are measured unflipped, so the size is the same).
  Image* img = SpriteLoading::renderAFrameImage(s, 0, 1, 1, static_cast<int32_t>(0xFFFF00FF));
  ASSERT_NE(img, nullptr);
  // Neither the caller's flags 1 nor the animation frame's own 3 contains the quarter turn, so
  // width and height are not swapped.
  EXPECT_EQ(img->getWidth(), s->getFrameWidth(0));
  EXPECT_EQ(img->getHeight(), s->getFrameHeight(0));
  EXPECT_TRUE(img->isMutable());
  // The same frame painted by hand at the measured corner.
  Image* want = Image::createImage(img->getWidth(), img->getHeight());
  Graphics* g = want->getGraphics();
  g->setColor(static_cast<int32_t>(0xFFFF00FF));
  g->fillRect(0, 0, want->getWidth(), want->getHeight());
  IntArray* bounds = IntArray::newArray(4);
  s->getAFrameRect(bounds, 0, 1, 0, 0, 1);
  // Measured at the origin, the smallest x and y may be negative. Painting at their negation puts
  // that corner on pixel (0, 0), and the flags must match those used for measuring.
  s->paintAFrame(g, 0, 1, -IntArray::get(bounds, 0), -IntArray::get(bounds, 1), 1, 0, 0);
  const int32_t n = want->getPixelArray()->length;
  EXPECT_TRUE(std::equal(want->getPixelArray()->elements(), want->getPixelArray()->elements() + n,
                         img->getPixelArray()->elements()));
  // Something of the frame is in it.
  int painted = 0;
  // 0xF81F is the magenta fill in 565. Two blank images would also compare equal, so some pixel
  // has to differ from the fill.
  for (int32_t i = 0; i < n; ++i)
    painted += static_cast<uint16_t>(img->getPixelArray()->elements()[i]) != 0xF81F;
  EXPECT_GT(painted, 0);
}

TEST_F(PaintTest, ModuleBlendAddsTheCachedModuleToTheBlock) {
  kit::Sprite m = sheet(false);
  ASprite* s = load(m);
  s->setCacheMode(true);
  s->buildImageCache(0, 0, -1, -1);
  Image* image;
  Graphics* g = canvas(image);
  g->setClip(0, 0, kW, kH);
  IntArray* block = IntArray::newArray(4 * 6);
  // One colour throughout and the same 4 x 6 size as kBlock, so each pixel's sum depends on the
  // module's colour alone.
  std::fill_n(block->elements(), 24, static_cast<int32_t>(0xFF102030));
  s->drawModuleBlend(g, kBlock, block, 2, 8, 9, 4, 6, 0);
  // Pixel (1, 0) of the block is colour 2 plus the block's colour.
  const uint32_t c = m.palettes[0][2];
  // Each channel is capped at 255 so that it cannot carry into the next. Colour 2 is 0xFF10C040,
  // and adding 0x102030 gives 0xFF20E070, where no channel reaches the cap.
  auto sat = [](uint32_t a, uint32_t b) { return std::min<uint32_t>(a + b, 255); };
  const uint32_t sum = 0xFF000000u | sat((c >> 16) & 255, 0x10) << 16 |
                       sat((c >> 8) & 255, 0x20) << 8 | sat(c & 255, 0x30);
  // The block is drawn at (8, 9), so its pixel (1, 0) appears at (9, 9).
  EXPECT_EQ(pixelAt(image, 9, 9), rgb565(sum));
  // Without an ARGB cache of palette 0 it says so.
  ASprite* plain = load(m);
  rt::LogCapture capture;
  plain->drawModuleBlend(g, kBlock, block, 2, 8, 9, 4, 6, 0);
  EXPECT_NE(capture.text().find("no ARGB cache of module 1 in palette 0"), std::string::npos);
}

}  // namespace
}  // namespace spritetest
