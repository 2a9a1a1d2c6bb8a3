/*
 * Passes a handle's calls on to its sprite behind null checks, with a loaded check for painting,
 * and adds playback counters, hotspot subtraction and the collision rectangles of animation
 * frames. paintAnimation reads times and counts through the forwarding methods and ends in
 * paintAFrame. A handle can paint once init has run and a sprite has been assigned.
 */
#include "engine/sprite/cSprite.h"

#include <utility>

#include "engine/sprite/ASprite.h"
#include "runtime/core/ObjectManager.h"

KM_INSTANCE_FACTORY(cSprite);

namespace {

// Adds through unsigned, since overflow of signed integers is undefined; here it wraps.
inline int32_t add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t neg(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }

void setRect(IntArray* out, int32_t a, int32_t b, int32_t c, int32_t d) {
  IntArray::set(out, 0, a);
  IntArray::set(out, 1, b);
  IntArray::set(out, 2, c);
  IntArray::set(out, 3, d);
}

}  // namespace

void cSprite::init() {
  Object::init();
  scaleX = scaleY = 100;
  spare = 0;
  ownerType = -1;
  sprite = nullptr;
  loaded = 1;
  animFrame = animTimer = nullptr;
}

void cSprite::initFields() {
  scaleX = scaleY = spare = ownerType = 0;
  sprite = nullptr;
  loaded = 0;
  animFrame = animTimer = nullptr;
}

// ---- forwarding -----------------------------------------------------------------------------

void cSprite::setCurrentPalette(int32_t palette) {
  if (nullCheck(sprite)) sprite->setCurrentPalette(palette);
}

void cSprite::setModuleMapping(int32_t table, ByteArray* pairs) {
  if (nullCheck(sprite)) sprite->setModuleMapping(table, pairs);
}

void cSprite::applyModuleMapping(int32_t table) {
  if (nullCheck(sprite)) sprite->applyModuleMapping(table);
}

int32_t cSprite::getAFrameTime(int32_t anim, int32_t aframe) {
  return nullCheck(sprite) ? sprite->getAFrameTime(anim, aframe) : 0;
}

int32_t cSprite::getAFrameCount(int32_t anim) {
  return nullCheck(sprite) ? sprite->getAFrameCount(anim) : 0;
}

int32_t cSprite::getFrameWidth(int32_t frame) {
  return nullCheck(sprite) ? sprite->getFrameWidth(frame) : 0;
}

int32_t cSprite::getFrameHeight(int32_t frame) {
  return nullCheck(sprite) ? sprite->getFrameHeight(frame) : 0;
}

int32_t cSprite::getAnimFrame(int32_t anim, int32_t aframe) {
  return nullCheck(sprite) ? sprite->getAnimFrame(anim, aframe) : 0;
}

void cSprite::paintAFrame(Graphics* g, int32_t anim, int32_t aframe, int32_t x, int32_t y,
                          int32_t flags, int32_t hx, int32_t hy) {
  if (!loaded || !nullCheck(sprite)) return;
  // The hotspot is taken off here and passed on as 0, 0, so it is not applied twice: x = 100 with
  // hx = 12 paints at 88.
  sprite->paintAFrame(g, anim, aframe, add(x, neg(hx)), add(y, neg(hy)), flags, 0, 0);
}

void cSprite::paintFrame(Graphics* g, int32_t frame, int32_t x, int32_t y, int32_t flags,
                         int32_t hx, int32_t hy) {
  if (!loaded || !nullCheck(sprite)) return;
  sprite->paintFrame(g, frame, add(x, neg(hx)), add(y, neg(hy)), flags, 0, 0);
}

void cSprite::paintModule(Graphics* g, int32_t module, int32_t x, int32_t y, int32_t flags) {
  if (!loaded || !nullCheck(sprite)) return;
  sprite->paintModule(g, module, x, y, flags);
}

// ---- animation ---------------------------------------------------------------------------------

int32_t cSprite::getAnimDuration(int32_t anim) {
  if (!loaded) return -1;
  int32_t total = 0;
  // A frame of time 0 adds nothing to the sum, although paintAnimation stays on it.
  for (int32_t i = 0, n = getAFrameCount(anim); i < n; ++i) total += getAFrameTime(anim, i);
  return total;
}

void cSprite::paintAnimation(Graphics* g, int32_t anim, bool loop, int32_t x, int32_t y,
                             int32_t flags) {
  if (!animFrame) {
    if (!nullCheck(sprite)) return;
    const int32_t n = sprite->getAnimCount();
    IntArray* frames = IntArray::newArray(n);
    if (!frames) return;
    animFrame = frames;
    IntArray* timers = IntArray::newArray(n);
    if (!timers) {
      // Drops the first array too, so that this method leaves either both arrays set or neither;
      // the next call tries again.
      animFrame = nullptr;
      return;
    }
    animTimer = timers;
  }
  const int32_t old = IntArray::get(animTimer, anim);
  if (old < 0) return;  // stopped
  int32_t frame = IntArray::get(animFrame, anim);
  const int32_t time = getAFrameTime(anim, frame);
  if (time == 0) return;  // a frame that holds the animation
  IntArray::set(animTimer, anim, add(old, 1));
  // With time 3 and a timer starting at 0, three calls paint the frame; the fourth finds old = 3,
  // switches and paints the next one. The timer restarts at 1 because that call already counts as
  // the new frame's first.
  if (old >= time) {
    IntArray::set(animTimer, anim, 1);
    const int32_t count = getAFrameCount(anim);
    if (++frame >= count) frame = loop ? 0 : count - 1;
    IntArray::set(animFrame, anim, frame);
  }
  // paintAFrame does the loaded check, so the counters above move on even while nothing is
  // painted.
  paintAFrame(g, anim, frame, x, y, flags, 0, 0);
}

// ---- rectangles ---------------------------------------------------------------------------------

void cSprite::getAFrameRect(IntArray* out, int32_t anim, int32_t aframe, int32_t rect,
                            int32_t flags) {
  if (!nullCheck(sprite)) return;
  const int32_t frame = getAnimFrame(anim, aframe);
  // Rectangle numbers below -1 are no rectangle of the frame either.
  if (rect >= sprite->getFrameRectCount(frame) || rect < -1) {
    setRect(out, 0, 0, 0, 0);
    return;
  }
  if (rect == -1) {
    sprite->getAFrameRect(out, anim, aframe, 0, 0, flags);
    return;
  }
  const int32_t own = sprite->getAFrameFlags(anim, aframe);
  int32_t r[4];
  // A mirror flag set both by the caller and by the animation frame cancels out: 1 ^ 1 = 0. If
  // frameRect answers false, out keeps its old contents.
  if (!sprite->frameRect(frame, rect, r, flags ^ own)) return;
  // The flag values 1 and 2 mirror horizontally and vertically.
  int32_t ox = sprite->getAFrameX(anim, aframe), oy = sprite->getAFrameY(anim, aframe);
  if (flags & 1) ox = neg(ox);
  if (flags & 2) oy = neg(oy);
  int32_t x0 = r[0], y0 = r[1], x1 = add(r[0], r[2]), y1 = add(r[1], r[3]);
  if (own & 4) {
    // A quarter turn sends (x, y) to (-y, x), so the old bottom becomes the new left and the edges
    // stay in order: x 2 to 10, y 3 to 7 becomes x -7 to -3, y 2 to 10.
    const int32_t rx0 = neg(y1), ry0 = x0, rx1 = neg(y0), ry1 = x1;
    x0 = rx0, y0 = ry0, x1 = rx1, y1 = ry1;
    // Mirroring negates both edges and swaps them to keep left below right: -7 to -3 becomes 3 to
    // 7.
    if (flags & 1) {
      const int32_t t = x0;
      x0 = neg(x1);
      x1 = neg(t);
    }
    if (flags & 2) {
      const int32_t t = y0;
      y0 = neg(y1);
      y1 = neg(t);
    }
  }
  setRect(out, add(x0, ox), add(y0, oy), add(x1, ox), add(y1, oy));
}

void cSprite::getFrameRect(IntArray* out, int32_t frame, int32_t rect, int32_t flags) {
  // Unlike the other two rectangle methods, this one also needs loaded; otherwise out is left
  // alone.
  if (loaded && nullCheck(sprite)) sprite->getFrameRect(frame, rect, out, flags);
}

void cSprite::getModuleRect(IntArray* out, int32_t module, int32_t flags) {
  if (nullCheck(sprite)) sprite->getModuleRect(out, module, 0, 0, flags);
}
