// Tests of the drawing helpers, the sprite drawing layer, the pixel effects
// and the bitmap font: a running runtime with the engine's drawing statics,
// the game flow's Graphics installed, patterned images, and a per-pixel
// reference image drawn one pixel at a time through the platform.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/draw/DrawHelpers.h"
#include "engine/draw/OffscreenTarget.h"
#include "engine/effects/PixelEffects.h"
#include "engine/sprite/ASprite.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/StaticClass.h"
#include "tests/support/runtime/RuntimeContext.h"

namespace drawtest {

using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;
using Pixels = std::vector<uint32_t>;

// The game flow's fields as the tests set them.
struct GameFlow {
  static inline Graphics* graphics = nullptr;
  static inline Graphics* frameGraphics = nullptr;
  static inline int32_t border = 0;
  static void link() {
    DrawHelpers::linkGameFlow(
        {[] { return graphics; }, [] { return frameGraphics; }, [] { return border; }});
  }
};

class DrawTest : public rt::RuntimeTest {
 protected:
  void SetUp() override {
    rt::RuntimeTest::SetUp();
    ASprite::staticInit();
    DrawHelpers::initDrawingStatics();
    GameFlow::graphics = GameFlow::frameGraphics = nullptr;
    GameFlow::border = 0;
    GameFlow::link();
  }
  void TearDown() override {
    GameFlow::graphics = GameFlow::frameGraphics = nullptr;
    DrawHelpers::linkGameFlow({});
    rt::RuntimeTest::TearDown();
  }

  static StaticClass* statics() { return StaticClass::getInstance(); }

  static IntArray* ints(const Pixels& values) {
    IntArray* a = IntArray::newArray(static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
      IntArray::set(a, static_cast<int32_t>(i), static_cast<int32_t>(values[i]));
    return a;
  }
  static Pixels values(IntArray* a, int32_t count = -1) {
    Pixels out;
    const int32_t n = count < 0 ? a->length : count;
    for (int32_t i = 0; i < n; ++i) out.push_back(static_cast<uint32_t>(IntArray::get(a, i)));
    return out;
  }
  // Every pixel of the image as ARGB, row after row.
  static Pixels pixels(Image* image) {
    const int32_t w = image->getWidth(), h = image->getHeight();
    IntArray* out = IntArray::newArray(w * h);
    image->getRGB(out, 0, w, 0, 0, w, h);
    return values(out);
  }
  // The colour of the pattern at (x, y): opaque, different for neighbours.
  static uint32_t patternAt(int32_t x, int32_t y) {
    return 0xFF000000u | static_cast<uint32_t>((x * 37 + y * 11) & 0xFF) << 16 |
           static_cast<uint32_t>((x * 5 + y * 53) & 0xFF) << 8 |
           static_cast<uint32_t>((x * 17 + y * 29 + 64) & 0xFF);
  }
  // A mutable w x h image painted with the pattern.
  static Image* patterned(int32_t w, int32_t h) {
    Image* image = Image::createImage(w, h);
    Pixels rgb;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) rgb.push_back(patternAt(x, y));
    image->getGraphics()->drawRGB(ints(rgb), 0, w, 0, 0, w, h, false);
    return image;
  }
  // A reference image drawn one pixel at a time: put draws one ARGB pixel
  // with its alpha at absolute (x, y), as Graphics.drawRGB blends it.
  struct Reference {
    Image* image;
    Graphics* g;
    IntArray* one;
    explicit Reference(Image* target)
        : image(target), g(target->getGraphics()), one(IntArray::newArray(1)) {}
    void put(int32_t x, int32_t y, uint32_t argb) {
      if (x < 0 || y < 0 || x >= image->getWidth() || y >= image->getHeight()) return;
      IntArray::set(one, 0, static_cast<int32_t>(argb));
      g->drawRGB(one, 0, 1, x, y, 1, 1, true);
    }
  };
  // The clip that setClip(0, 0, 800, 480) leaves on a Graphics like g.
  static std::vector<int32_t> fullScreenClipOf(Graphics* g) {
    Graphics* probe = newObject<Graphics>(g->image);
    probe->translate(g->getTranslateX(), g->getTranslateY());
    probe->setClip(0, 0, DrawHelpers::kScreenWidth, DrawHelpers::kScreenHeight);
    return clipOf(probe);
  }
  static std::vector<int32_t> clipOf(Graphics* g) {
    return {g->getClipX(), g->getClipY(), g->getClipWidth(), g->getClipHeight()};
  }
  static std::vector<int32_t> targetClip() {
    std::vector<int32_t> c;
    for (int i = 0; i < 4; ++i) c.push_back(statics()->getInt(ASprite::kTargetClipWord + i));
    return c;
  }
};

// The log lines of `f` (see rt::logLinesOf).
template <class F>
std::vector<std::string> logOf(F f) {
  return rt::logLinesOf(f);
}

// The ARGB blend rules of the offscreen target, in 64-bit arithmetic.
inline uint32_t blendUp(uint32_t d, uint32_t s, int64_t k) {
  const int64_t rbD = d & 0x00FF00FF, rbS = s & 0x00FF00FF, gD = d & 0xFF00, gS = s & 0xFF00;
  return 0xFF000000u | static_cast<uint32_t>((rbD + (((rbS - rbD) * k) >> 8)) & 0x00FF00FF) |
         static_cast<uint32_t>((gD + (((gS - gD) * k) >> 8)) & 0x0000FF00);
}

// Source pixel (sx, sy) of box pixel (dx, dy) of a w x h source under the
// sprite flags.
inline void sourceOf(int32_t flags, int32_t w, int32_t h, int32_t dx, int32_t dy, int32_t* sx,
                     int32_t* sy) {
  switch (flags & 7) {
    case 0:
      *sx = dx, *sy = dy;
      break;
    case 1:
      *sx = w - 1 - dx, *sy = dy;
      break;
    case 2:
      *sx = dx, *sy = h - 1 - dy;
      break;
    case 3:
      *sx = w - 1 - dx, *sy = h - 1 - dy;
      break;
    case 4:
      *sx = dy, *sy = h - 1 - dx;
      break;
    case 5:
      *sx = w - 1 - dy, *sy = h - 1 - dx;
      break;
    case 6:
      *sx = dy, *sy = dx;
      break;
    default:
      *sx = w - 1 - dy, *sy = dx;
      break;
  }
}

}  // namespace drawtest
