/*
 * Keeps the switches and parameters of the pixel effects in static words and computes the effects
 * on int arrays of ARGB pixels. resetStatics clears the words; initScreenEffects then builds the
 * parameter arrays, which enableEffect can refill and param reads. The blends combine a sprite,
 * read in the order of a walk, with background pixels that are overwritten by the result. The grey
 * and alpha effects work element by element from a source to a target array, and fadeEdge changes
 * its array in place. Array lengths are checked before the pixel loops, so a short array leaves
 * the pixels unchanged.
 */
#include "engine/effects/PixelEffects.h"

#include <algorithm>

#include "engine/draw/DrawHelpers.h"
#include "engine/draw/DrawSupport.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Array.h"
#include "runtime/core/StaticClass.h"

using Image = javax_microedition_lcdui_Image;
namespace ds = drawsupport;

namespace {

// The words that hold runtime objects, declared before any start-up.
const struct Registrar {
  // These are the words written with setRef in this code; another word that is to hold an object
  // belongs in the list as well.
  Registrar() {
    StaticClass::declareReferenceWords({PixelEffects::kEffectParamsWord,
                                        PixelEffects::kBackgroundImageWord,
                                        PixelEffects::kBackgroundGraphicsWord});
  }
} registrar;

StaticClass* statics() { return StaticClass::getInstance(); }

// One row of defaults: length is both the size of the array that initScreenEffects allocates and
// the number of values copied, so it must not exceed 20.
struct Defaults {
  int32_t slot;
  int32_t length;
  int32_t values[20];
};
// Values not listed are zero: the screen slot names 15 of its 20, so its last five elements are
// reset to 0.
constexpr Defaults kDefaults[] = {
    {PixelEffects::kGreySlot, 3, {-1, -1, 0}},
    {PixelEffects::kShineSlot, 6, {-1, 0, 40, 0xFFFFFF, 0, 8}},
    {PixelEffects::kScreenSlot, 20, {172, 104, 2, 0, 0, 0, 256, 512, 4, 4, 16, 112, 64, 72, 3}},
    {PixelEffects::kTransparencySlot, 2, {-1, 255}},
};

const Defaults* defaultsOf(int32_t slot) {
  for (const Defaults& d : kDefaults)
    if (d.slot == slot) return &d;
  return nullptr;
}

void writeDefaults(IntArray* a, const Defaults& d) {
  // A shorter array is left wholly unwritten; a longer one keeps its elements past d.length.
  if (!ds::holds(a, d.length)) return;
  std::copy_n(d.values, d.length, a->elements());
}

constexpr uint32_t channel(uint32_t p, int shift) { return (p >> shift) & 0xFFu; }

// The sprite pixels in walk order against the `count` background elements
// of target, each combined by `op(sprite, background)`.
template <class Op>
void blendInWalkOrder(IntArray* source, const argb::Walk& walk, int32_t boxWidth, IntArray* target,
                      int32_t count, Op op) {
  // Element k of target is the background for column k % boxWidth and row k / boxWidth, and also
  // receives the result.
  if (count <= 0 || boxWidth <= 0) return;
  if (!nullCheck(source) || !ds::holds(target, count)) return;
  // The walk's indexes are linear in column and row: their extremes are at
  // the corners of the box.
  const int64_t rows = (int64_t{count} + boxWidth - 1) / boxWidth;
  // For a 4 x 3 box walked backwards (start 11, stepX -1, stepY -4), lastX is -3 and lastY is -8,
  // so the indexes span 0 to 11. Checking these extremes once replaces a check on each pixel. A
  // partly filled last row counts as full: count 10 with width 4 is checked as 3 rows.
  const int64_t lastX = (std::min<int64_t>(count, boxWidth) - 1) * walk.stepX;
  const int64_t lastY = (rows - 1) * walk.stepY;
  const int64_t lo = walk.start + std::min<int64_t>(lastX, 0) + std::min<int64_t>(lastY, 0);
  const int64_t hi = walk.start + std::max<int64_t>(lastX, 0) + std::max<int64_t>(lastY, 0);
  if (lo < 0 || hi >= source->length) {
    // The lower bound is reported first if both fail, and target is still untouched at this point.
    Array::elementAt(source, static_cast<int32_t>(lo < 0 ? lo : hi), sizeof(int32_t));
    return;
  }
  const uint32_t* s = reinterpret_cast<const uint32_t*>(source->elements());
  uint32_t* t = reinterpret_cast<uint32_t*>(target->elements());
  for (int32_t k = 0; k < count; ++k) {
    const int64_t i = walk.start + (k % boxWidth) * walk.stepX + (k / boxWidth) * walk.stepY;
    t[k] = op(s[i], t[k]);
  }
}

}  // namespace

// ---- statics ------------------------------------------------------------------------------------

void PixelEffects::resetStatics() {
  StaticClass* s = statics();
  if (!s) return;
  for (int word : {kEffectFlagsWord, kEffectFlagsLowWord, kEffectResultHasAlphaWord,
                   kEffectResultWidthWord, kEffectResultHeightWord, kOwnBufferEnabledWord,
                   kEffectsInitialisedWord, kScreenEffectWord, kScreenEffectWord + 1,
                   kScreenEffectWord + 2, kScreenEffectWidthWord, kScreenEffectHeightWord})
    s->setInt(word, 0);
  // The one switch that starts on. Clearing the own-buffer word above means it has to be set again
  // before initScreenEffects if a background image is wanted.
  s->setInt(kSpriteEffectsEnabledWord, 1);
  for (int word : {kEffectParamsWord, kBackgroundImageWord, kBackgroundGraphicsWord})
    s->setRef(word, nullptr);
}

void PixelEffects::initScreenEffects() {
  StaticClass* s = statics();
  if (!s) return;
  s->setInt(kEffectFlagsWord, 0);
  for (int i = 0; i < 3; ++i) s->setInt(kScreenEffectWord + i, 0);
  s->setInt(kScreenEffectWidthWord, DrawHelpers::kScreenWidth);
  s->setInt(kScreenEffectHeightWord, DrawHelpers::kScreenHeight);
  // Slots without a row in kDefaults get no array here, so reading them through param depends on
  // something else filling them.
  ObjectArray* params = ObjectArray::newArray(kParamSlots);
  s->setRef(kEffectParamsWord, params);
  if (params) {
    for (const Defaults& d : kDefaults) {
      IntArray* a = IntArray::newArray(d.length);
      ObjectArray::set(params, d.slot, a);
      if (a) writeDefaults(a, d);
    }
  }
  // The switch is read only at this moment; turning it on later creates no image, and readers of
  // the image word must then expect null.
  if (ownBufferEnabled()) {
    Image* image = Image::createImage(DrawHelpers::kScreenWidth, DrawHelpers::kScreenHeight);
    s->setRef(kBackgroundImageWord, image);
    s->setRef(kBackgroundGraphicsWord, image ? image->getGraphics() : nullptr);
  }
  s->setInt(kEffectFlagsLowWord, 0);
  // Set even when an allocation failed, so it tells that this method has run, not that the arrays
  // exist.
  s->setInt(kEffectsInitialisedWord, 1);
}

void PixelEffects::enableEffect(int32_t n, bool setDefaults) {
  StaticClass* s = statics();
  // From 32 upward no bit is set, while the defaults can still be restored. The low word takes
  // only effects 0 to 4: n = 3 adds 8 to both words, n = 5 adds 32 to the flags alone.
  const int32_t bit = n < 32 ? ds::shl(1, n) : 0;
  s->setInt(kEffectFlagsWord, effectFlags() | bit);
  s->setInt(kEffectFlagsLowWord, effectFlagsLow() | (bit & 0x1F));
  if (setDefaults) setEffectDefaults(n);
}

void PixelEffects::setEffectDefaults(int32_t n) {
  // An effect without a table row is ignored silently. Otherwise the existing array is overwritten
  // in place, so initScreenEffects must have run first.
  const Defaults* d = defaultsOf(n);
  if (!d) return;
  ObjectArray* params = effectParams();
  if (!nullCheck(params)) return;
  writeDefaults(static_cast<IntArray*>(ObjectArray::get(params, n)), *d);
}

int32_t PixelEffects::effectFlags() { return statics()->getInt(kEffectFlagsWord); }
int32_t PixelEffects::effectFlagsLow() { return statics()->getInt(kEffectFlagsLowWord); }
ObjectArray* PixelEffects::effectParams() {
  return statics()->getObject<ObjectArray>(kEffectParamsWord);
}
bool PixelEffects::spriteEffectsEnabled() {
  return statics()->getInt(kSpriteEffectsEnabledWord) != 0;
}
bool PixelEffects::ownBufferEnabled() { return statics()->getInt(kOwnBufferEnabledWord) != 0; }

int32_t PixelEffects::param(int32_t slot, int32_t index) {
  ObjectArray* params = effectParams();
  // Before initScreenEffects, and again after resetStatics, there is no parameter array and the
  // answer is 0.
  if (!nullCheck(params)) return 0;
  return IntArray::get(static_cast<IntArray*>(ObjectArray::get(params, slot)), index);
}

// ---- blends with the background ---------------------------------------------------------------

void PixelEffects::addPixels(IntArray* source, const argb::Walk& walk, int32_t boxWidth,
                             IntArray* target, int32_t count) {
  // Each colour channel is capped at 255 before it is shifted, so a sum such as 200 + 128 cannot
  // carry into the next channel. The sprite's alpha is ignored and the result is opaque; a black
  // sprite pixel leaves the background colour as it was.
  blendInWalkOrder(source, walk, boxWidth, target, count, [](uint32_t s, uint32_t b) {
    uint32_t out = 0xFF000000u;
    for (int shift : {16, 8, 0})
      out |= std::min(channel(s, shift) + channel(b, shift), 255u) << shift;
    return out;
  });
}

void PixelEffects::brightenPixels(IntArray* source, const argb::Walk& walk, int32_t boxWidth,
                                  IntArray* target, int32_t count) {
  // The sprite acts as a gain in 64ths: background 100 with sprite 32 gives 100 + 50 = 150, and
  // with sprite 255 it is capped at 255. Black background stays black whatever the sprite holds.
  blendInWalkOrder(source, walk, boxWidth, target, count, [](uint32_t s, uint32_t b) {
    uint32_t out = 0xFF000000u;
    for (int shift : {16, 8, 0}) {
      const uint32_t bg = channel(b, shift);
      out |= std::min(bg + ((bg * channel(s, shift)) >> 6), 255u) << shift;
    }
    return out;
  });
}

// ---- effects on the sprite's own pixels ---------------------------------------------------------

int32_t PixelEffects::withAlpha(int32_t pixel, int32_t alpha, bool processAlpha, bool scale) {
  const int32_t rgb = pixel & 0xFFFFFF;
  // Scaling divides by 256, so alpha 128 on an opaque pixel gives 127, and 255 gives 254. The
  // magenta key is not tested in this mode.
  if (scale) {
    const int32_t a = static_cast<int32_t>(static_cast<uint32_t>(pixel) >> 24);
    return ds::shl(ds::mul(alpha, a) >> 8, 24) | rgb;
  }
  if (processAlpha && rgb == 0xFF00FF) return 0;
  return ds::shl(alpha, 24) | rgb;
}

IntArray* PixelEffects::greyPixels(IntArray* source, IntArray* target, int32_t count,
                                   int32_t saturation, int32_t alpha, bool processAlpha,
                                   bool scale) {
  // Nothing would change, so the source itself comes back and target is not written. Callers have
  // to go on with the returned array, not with the one they passed as target.
  if (alpha < 0 && saturation > 254) return source;
  if (!ds::holds(source, count) || !ds::holds(target, count)) return nullptr;
  // The word is only ever raised here. With a negative alpha the pixels keep their own alpha and
  // the word keeps its earlier value.
  if (alpha >= 0) statics()->setInt(kEffectResultHasAlphaWord, 1);
  const uint32_t* s = reinterpret_cast<const uint32_t*>(source->elements());
  uint32_t* t = reinterpret_cast<uint32_t*>(target->elements());
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t p = s[i], r = channel(p, 16);
    if (alpha < 0) {
      uint32_t g = r, b = r;
      // Green and blue move toward red, which stays fixed. For red 200, green 100, blue 40 and
      // saturation 128, green becomes 200 - 50 = 150 and blue 200 - 80 = 120. At 0 or below both
      // equal red. Saturation has no say once alpha is 0 or more; the result is then full grey.
      if (saturation > 0) {
        const int32_t ri = static_cast<int32_t>(r);
        g = static_cast<uint32_t>(ri +
                                  (((static_cast<int32_t>(channel(p, 8)) - ri) * saturation) >> 8));
        b = static_cast<uint32_t>(ri +
                                  (((static_cast<int32_t>(channel(p, 0)) - ri) * saturation) >> 8));
      }
      t[i] = (p & 0xFFFF0000u) | (g & 0xFFu) << 8 | (b & 0xFFu);
    } else if (scale) {
      // Multiplying by 0x010101 copies red into the three colour bytes, 0x80 giving 0x808080, and
      // cannot carry into the alpha byte.
      t[i] =
          static_cast<uint32_t>(ds::shl(ds::mul(alpha, static_cast<int32_t>(p >> 24)) >> 8, 24)) +
          r * 0x010101u;
    } else if (processAlpha && r == 0xFF && channel(p, 0) == 0xFF) {
      t[i] = 0;
    } else {
      t[i] = static_cast<uint32_t>(ds::shl(alpha, 24)) + r * 0x010101u;
    }
  }
  return target;
}

IntArray* PixelEffects::alphaPixels(IntArray* source, IntArray* target, int32_t count,
                                    int32_t alpha, bool processAlpha, bool scale) {
  if (!ds::holds(source, count) || !ds::holds(target, count)) return nullptr;
  // Unlike in greyPixels, a negative alpha does not mean "keep": it becomes 0.
  alpha = std::clamp(alpha, 0, 255);
  const int32_t* s = source->elements();
  int32_t* t = target->elements();
  // Each element depends only on the source element at the same index, so source and target may be
  // the same array.
  for (int32_t i = 0; i < count; ++i) t[i] = withAlpha(s[i], alpha, processAlpha, scale);
  statics()->setInt(kEffectResultHasAlphaWord, 1);
  return target;
}

void PixelEffects::fadeEdge(IntArray* pixels, int32_t width, int32_t height, int32_t kind,
                            int32_t innerAlpha, int32_t edgeAlpha, int32_t extent,
                            int32_t reserved) {
  (void)reserved;
  const bool columns = kind == 4 || kind == 8;
  if (!columns && kind != 16 && kind != 32) return;
  if (width <= 0 || height <= 0 || !ds::holds(pixels, int64_t{width} * height)) return;
  const int32_t size = columns ? width : height;
  // A negative extent is a percentage of the size: -25 with size 40 gives 10.
  if (extent < 0) extent = ds::div(ds::mul(ds::sub(0, extent), size), 100);
  // 4 and 16 fade toward index 0, 8 and 32 toward the last index.
  const bool towardFirst = kind == 4 || kind == 16;
  const int32_t from = towardFirst ? innerAlpha : edgeAlpha;
  const int32_t to = towardFirst ? edgeAlpha : innerAlpha;
  // extent is the number of lines that keep innerAlpha; the others form the ramp. With size 10,
  // extent 3, inner 210 and edge 0 toward index 0, there are 7 steps of -30: indexes 9 to 7 get
  // 210, index 6 gets 180 and index 0 gets 0. The zero test avoids a division by zero when extent
  // equals size.
  const int32_t steps = ds::sub(size - 1, std::max(ds::sub(extent, 1), 0));
  const int32_t step = steps == 0 ? 0 : ds::div(ds::shl(ds::sub(to, from), 16), steps);
  const int32_t lines = columns ? height : width;  // pixels in one column (row)
  // index runs across the fade and k along a line of equal alpha, so one loop serves columns and
  // rows by exchanging the two strides.
  const int64_t along = columns ? 1 : width, across = columns ? width : 1;
  uint32_t* px = reinterpret_cast<uint32_t*>(pixels->elements());
  int32_t value = ds::shl(from, 16);
  for (int32_t index = size - 1; index >= 0; --index) {
    const uint32_t alpha = static_cast<uint32_t>(value >> 16) << 24;
    for (int32_t k = 0; k < lines; ++k) {
      uint32_t& p = px[index * along + k * across];
      // Fully transparent pixels stay so. In the others the alpha is replaced, not scaled, so a
      // second fade on the same pixels overwrites the first wherever that left a nonzero alpha.
      if (p >> 24) p = alpha | (p & 0xFFFFFFu);
    }
    // The walk goes from the last index down, so the flat band comes first when fading toward
    // index 0 and last when fading the other way.
    if (towardFirst ? index <= ds::sub(size, extent) : index >= extent)
      value = ds::add(value, step);
  }
}

// Gives one pixel the result greyPixels has for saturation 0 and a negative alpha: 0x80402010
// becomes 0x80404040.
int32_t PixelEffects::greyFromRed(int32_t argb) {
  const uint32_t p = static_cast<uint32_t>(argb), r = channel(p, 16);
  return static_cast<int32_t>((p & 0xFFFF0000u) | r << 8 | r);
}
