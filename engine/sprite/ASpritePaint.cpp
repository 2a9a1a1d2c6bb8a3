// ASprite: drawing one module. Colour modules go to the Graphics primitives
// (rectangles through the sprite drawing layer, so that they can reach the
// offscreen target); image modules come from the Image cache, the ARGB cache
// or freshly decoded pixels and go to drawImage / drawRegion or through the
// layer's drawRGB, the pixel effects first when they are on. The frame walk
// and the measuring mode are in ASprite.cpp.
#include <algorithm>
#include <cstdint>

#include "engine/draw/DrawHelpers.h"
#include "engine/draw/OffscreenTarget.h"
#include "engine/effects/PixelEffects.h"
#include "engine/effects/SpriteEffects.h"
#include "engine/sprite/ASprite.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/core/StaticClass.h"

using Image = javax_microedition_lcdui_Image;

namespace {

// Goes through unsigned so that an overflow wraps around, as Java's int does; the same sum on
// signed values would be undefined behaviour in C++.
inline int32_t add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

constexpr int32_t kTopLeft = raster::TOP | raster::LEFT;
// Effect bits of the colour modules: grey (7) and transparency (10).
constexpr int32_t kGreyBit = 1 << PixelEffects::kGrey;
constexpr int32_t kTransparencyBit = 1 << PixelEffects::kTransparency;

// Both tests are needed: the switch can be on while none of the sprite effect bits is set, and the
// image modules then take the plain path.
bool effectsOn() {
  return PixelEffects::spriteEffectsEnabled() &&
         (PixelEffects::effectFlags() & PixelEffects::kSpriteEffectBits) != 0;
}

// The stored colour's RGB with the transparency effect's alpha.
int32_t withEffectAlpha(int32_t stored) {
  const uint32_t alpha =
      static_cast<uint32_t>(PixelEffects::param(PixelEffects::kTransparencySlot, 1)) & 0xFF;
  // The stored alpha is replaced, not scaled: 0x80FF0000 with a parameter of 64 becomes
  // 0x40FF0000.
  return static_cast<int32_t>((static_cast<uint32_t>(stored) & 0x00FFFFFFu) | (alpha << 24));
}

// Draws the effect result words' block at (x, y).
void drawEffectResult(ASprite::Graphics* g, IntArray* pixels, int32_t x, int32_t y, bool blend) {
  StaticClass* s = StaticClass::getInstance();
  // The block is measured by the result words, not by the module's w and h, so it has to be drawn
  // before another effect run changes them.
  const int32_t w = s->getInt(PixelEffects::kEffectResultWidthWord);
  const int32_t h = s->getInt(PixelEffects::kEffectResultHeightWord);
  const bool alpha = s->getInt(PixelEffects::kEffectResultHasAlphaWord) != 0;
  OffscreenTarget::drawRGB(g, pixels, 0, w, x, y, w, h, alpha, blend || alpha, 0);
}

}  // namespace

Object* ASprite::cacheEntry(ObjectArray* cache, int32_t palette, int32_t module) {
  // A missing cache, palette row or module gives null at the level where the search stops. Nothing
  // is logged, because the callers treat null as "not cached" and go on to another source.
  if (!cache || palette < 0 || palette >= cache->length) return nullptr;
  ObjectArray* slots = static_cast<ObjectArray*>(cache->elements()[palette]);
  if (!slots || module < 0 || module >= slots->length) return nullptr;
  return slots->elements()[module];
}

void ASprite::paintModule(Graphics* g, int32_t module, int32_t x, int32_t y, int32_t paintFlags) {
  // Mapped before the range test, so that the test covers the index the tables are really read
  // with.
  module = mappedModule(module);
  // As unsigned, -1 becomes 4294967295, so the one comparison refuses negative indices as well as
  // those past the end.
  if (!moduleKind || static_cast<uint32_t>(module) >= static_cast<uint32_t>(moduleCount)) {
    ByteArray::get(moduleKind, module);  // logs the index
    return;
  }
  // Every per-module table has moduleCount entries.
  int32_t w = static_cast<uint16_t>(moduleWidth->elements()[module]);
  int32_t h = static_cast<uint16_t>(moduleHeight->elements()[module]);
  const int32_t kind = moduleKind->elements()[module];
  // Tested before the measuring mode: with a Graphics a colour module is painted at once, and it
  // adds to the measured bounds only when g is null.
  if (g && kind != kImage) {
    paintColourModule(g, module, kind, x, y, (paintFlags & 4) ? h : w, (paintFlags & 4) ? w : h,
                      paintFlags);
    return;
  }
  StaticClass* s = StaticClass::getInstance();
  if (!s) return;
  // Measuring draws nothing. Bit 4 swaps the sides first, so that the bounds grow by the box as it
  // would appear on screen.
  if (s->getInt(kMeasureModeWord) == 1) {
    if (paintFlags & 4) std::swap(w, h);
    growMeasuredBounds(x, y, w, h);
    return;
  }
  // A null g is accepted while an offscreen target is set, since the layer's calls can then write
  // there.
  if (!g && !s->getRef(kTargetWord)) {
    Log::print("ASprite::paintModule: no Graphics for module %d", module);
    return;
  }
  // A colour module gets this far only with a null g, and its painting needs g for setColor, so it
  // is left out.
  if (kind != kImage) return;
  paintImageModule(g, module, x, y, w, h, paintFlags);
}

void ASprite::paintColourModule(Graphics* g, int32_t module, int32_t kind, int32_t x, int32_t y,
                                int32_t w, int32_t h, int32_t paintFlags) {
  const int32_t stored = IntArray::get(moduleColour, module);
  const int32_t effects = PixelEffects::effectFlags();
  const int32_t colour = (effects & kGreyBit) ? PixelEffects::greyFromRed(stored) : stored;
  // The colour stays set on g afterwards, whatever the kind.
  g->setColor(colour);
  switch (kind) {
    case kRectOutline:
      // An lcdui rectangle outline covers one pixel more than the size it is given, so a 10 x 6
      // module passes 9 and 5 to stay inside its box.
      if (effects & kTransparencyBit)
        OffscreenTarget::drawRectAA(g, x, y, sub(w, 1), sub(h, 1), withEffectAlpha(stored));
      else
        OffscreenTarget::drawRect(x, y, sub(w, 1), sub(h, 1));
      return;
    case kRectFilled: {
      // An alpha of 0 counts as a colour without alpha, not as invisible: 0x00FF0000 is filled
      // solid, 0x80FF0000 is blended. A colour with a partial alpha of its own takes precedence
      // over the transparency effect.
      const uint32_t alpha = static_cast<uint32_t>(colour) >> 24;
      if (alpha != 0 && alpha != 0xFF) {
        // fillRectAlpha is given no colour; the flat palette carries it, so it has to be set
        // before the fill.
        DrawHelpers::setFlatPalette(colour);
        OffscreenTarget::fillRectAlpha(g, x, y, w, h);
      } else if (effects & kTransparencyBit) {
        DrawHelpers::setFlatPalette(withEffectAlpha(stored));
        OffscreenTarget::fillRectAlpha(g, x, y, w, h);
      } else {
        OffscreenTarget::fillRect(g, x, y, w, h);
      }
      return;
    }
    case kArcOutline:
    case kArcFilled: {
      const int32_t p = getModuleParamIndex(module);
      if (p < 0) return;
      // Kept as the game draws them: a horizontal mirror turns the start
      // into 90 - start (not 180 - start - arc).
      int32_t start = ShortArray::get(moduleParams, p), arc = ShortArray::get(moduleParams, p + 1);
      // The three steps build on each other and must keep this order. A start of 30 and an arc of
      // 45 with all three bits set: 90 - 30 = 60, negated to -60 with the arc at -45, then -60 -
      // 90 = -150.
      if (paintFlags & 1) start = 90 - start;
      if (paintFlags & 2) {
        start = -start;
        arc = -arc;
      }
      if (paintFlags & 4) start -= 90;
      if (kind == kArcOutline)
        g->drawArc(x, y, w, h, start, arc);
      else
        g->fillArc(x, y, w, h, start, arc);
      return;
    }
    case kTriangleOutline:
    case kTriangleFilled: {
      const int32_t p = getModuleParamIndex(module);
      if (p < 0) return;
      // The parameters are two offset pairs from (x, y), which is itself the first corner.
      const int32_t x1 = add(x, ShortArray::get(moduleParams, p));
      const int32_t y1 = add(y, ShortArray::get(moduleParams, p + 1));
      const int32_t x2 = add(x, ShortArray::get(moduleParams, p + 2));
      const int32_t y2 = add(y, ShortArray::get(moduleParams, p + 3));
      if (kind == kTriangleFilled) {
        g->fillTriangle(x, y, x1, y1, x2, y2);
      } else {
        g->drawLine(x, y, x1, y1);
        g->drawLine(x1, y1, x2, y2);
        g->drawLine(x, y, x2, y2);
      }
      return;
    }
    default:  // the empty box: only its colour was set
      return;
  }
}

void ASprite::regenerateModule(int32_t module) {
  // Only the palette marked as dynamic is rebuilt lazily, one module at a time, when it is next
  // painted; the others return here.
  if (currentPalette != dynamicPalette || !moduleGeneration) return;
  const int32_t generation = ByteArray::get(moduleGeneration, module);
  // The generations are kept as signed bytes, so the counter is cut the same way before comparing:
  // 200 is stored as -56 and would never equal the uncut value.
  if (generation == static_cast<int8_t>(dynamicGeneration)) return;
  StaticClass* s = StaticClass::getInstance();
  // buildImageCache collects garbage around its work when this word is set. It is cleared for the
  // rebuild, which runs in the middle of painting, and put back afterwards.
  const int32_t gc = s->getInt(kGcAroundLoadWord);
  s->setInt(kGcAroundLoadWord, 0);
  buildImageCache(currentPalette, module, module, -1);
  s->setInt(kGcAroundLoadWord, gc);
  ByteArray::set(moduleGeneration, module, static_cast<int8_t>(dynamicGeneration));
}

void ASprite::paintImageModule(Graphics* g, int32_t module, int32_t x, int32_t y, int32_t w,
                               int32_t h, int32_t paintFlags) {
  // Must come before the cache lookups below, which would otherwise pick up the entry of the
  // previous generation.
  regenerateModule(module);
  const bool swapped = (paintFlags & 4) != 0;
  const int32_t boxW = swapped ? h : w, boxH = swapped ? w : h;
  if (boxW < 1 || boxH < 1) return;
  // Modules wholly outside the clip go no further; one that touches it
  // from outside is left to the blit's own clipping.
  int32_t clip[4];
  if (!OffscreenTarget::currentClip(g, clip)) return;
  // The edges are added in 64 bits, so that an x near the int32 limit does not wrap to the other
  // side and pass as visible.
  if (int64_t{x} + boxW < clip[0] || int64_t{y} + boxH < clip[1] ||
      int64_t{x} >= int64_t{clip[0]} + clip[2] || int64_t{y} >= int64_t{clip[1]} + clip[3])
    return;
  if (!(flags & (kFlagImageBlock | kFlagImageData))) return;

  const bool transparent = hasTransparency != 0;
  const bool effects = effectsOn();
  // This entry is used only in ARGB mode; in image mode it is dropped below and the module is
  // decoded when it has no Image.
  IntArray* px = static_cast<IntArray*>(cacheEntry(rgbCache, currentPalette, module));
  if (!(cacheMode & 1)) {
    Image* img = static_cast<Image*>(cacheEntry(imageCache, currentPalette, module));
    if (img) {
      const int32_t iw = img->getWidth(), ih = img->getHeight();
      const bool target = StaticClass::getInstance()->getRef(kTargetWord) != nullptr;
      // Effects and the offscreen target both work on raw pixels, so the Image is first read back
      // into the scratch buffer.
      if (effects || target) {
        if (int64_t{iw} * ih > kPixelScratchSize) return;
        IntArray* scratch = getScratchBuffer(nullptr);
        if (!scratch) return;
        OffscreenTarget::getRGB(img, scratch, 0, iw, 0, 0, iw, ih);
        if (effects) {
          IntArray* out = SpriteEffects::applyEffects(g, scratch, x, y, w, h, paintFlags,
                                                      transparent, hasAlpha != 0);
          if (out) drawEffectResult(g, out, x, y, true);
        } else {
          OffscreenTarget::drawRGB(g, scratch, 0, iw, x, y, iw, ih, transparent, transparent,
                                   paintFlags);
        }
        return;
      }
      // Bits 1, 2 and 4 of the paint flags form an index from 0 to 7. Entry 0 needs no transform
      // and takes the plain drawImage.
      const int32_t t = kFlagsToTransform[paintFlags & 7];
      if (t != 0)
        g->drawRegion(img, 0, 0, iw, ih, t, x, y, kTopLeft);
      else
        g->drawImage(img, x, y, kTopLeft);
      return;
    }
    px = nullptr;
  }
  // The decoded pixels lie in the shared scratch buffer, so they have to be drawn before another
  // module is decoded.
  if (!px) px = decodeModule(module);
  if (!px) return;
  if (effects) {
    IntArray* out =
        SpriteEffects::applyEffects(g, px, x, y, w, h, paintFlags, transparent, hasAlpha != 0);
    if (out) drawEffectResult(g, out, x, y, false);
    return;
  }
  OffscreenTarget::drawRGB(g, px, 0, w, x, y, w, h, transparent, transparent, paintFlags);
}

// ---- blending with the background (tile layers) ------------------------------------------------

void ASprite::drawModuleBlend(Graphics* g, int32_t module, IntArray* background, int32_t mode,
                              int32_t x, int32_t y, int32_t w, int32_t h, int32_t transform) {
  // Reads palette 0 whatever the current palette is, and does not decode on a miss: the ARGB cache
  // must have been built beforehand.
  IntArray* pixels = static_cast<IntArray*>(cacheEntry(rgbCache, 0, module));
  if (!pixels) {
    Log::print("ASprite::drawModuleBlend: no ARGB cache of module %d in palette 0", module);
    return;
  }
  // Modes 2 and 3 each switch on one flag; other modes pass both as false. The transform is
  // applied here, so the result is drawn below without one.
  IntArray* out = SpriteEffects::blendWithBackground(g, pixels, background, x, y, w, h, transform,
                                                     mode == 2, mode == 3, false);
  if (out) OffscreenTarget::drawRGB(g, out, 0, w, x, y, w, h, false, false, 0);
}

void ASprite::drawImageRegionBlend(Graphics* g, int32_t module, Image* image, int32_t mode,
                                   int32_t x, int32_t y, int32_t w, int32_t h, int32_t transform) {
  // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the test.
  if (w < 0 || h < 0 || int64_t{w} * h > kPixelScratchSize) {
    Log::print("ASprite::drawImageRegionBlend: %d x %d pixels do not fit the scratch buffer", w, h);
    return;
  }
  IntArray* scratch = getScratchBuffer(nullptr);
  if (!scratch) return;
  // The same x and y serve as the place in the image and the place on screen, so the image must be
  // laid out like the screen. drawModuleBlend takes its module from the cache and does not decode
  // over this background.
  OffscreenTarget::getRGB(image, scratch, 0, w, x, y, w, h);
  drawModuleBlend(g, module, scratch, mode, x, y, w, h, transform);
}
