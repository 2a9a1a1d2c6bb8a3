// ASprite's ARGB buffer primitives: each checks its arrays once, then runs
// the raster loop of ArgbBuffer on the raw elements.
#include <algorithm>

#include "engine/sprite/ASprite.h"
#include "engine/sprite/ArgbBuffer.h"
#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/core/StaticClass.h"

namespace {

// Returns false so that a check can log and fail in one statement.
bool refuse(const char* operation, const char* what) {
  Log::print("%s: %s", operation, what);
  Application::logCallTrace();
  return false;
}

// The array holds a w x h block (both at least 0).
bool holds(const char* operation, IntArray* a, int32_t w, int32_t h) {
  // The array may be longer than the block, as the shared scratch buffers are; 0 x 0 passes. The
  // product is taken in 64 bits so that large sizes cannot wrap to a small one.
  if (!nullCheck(a)) return false;
  if (w < 0 || h < 0) return refuse(operation, "negative size");
  if (int64_t{w} * h > a->length) return refuse(operation, "array too short");
  return true;
}

argb::Clip targetClip() {
  // Read again for every primitive, so a changed clip takes effect with the next call.
  StaticClass* s = StaticClass::getInstance();
  if (!s) return {0, 0, 0, 0};
  return {s->getInt(ASprite::kTargetClipWord), s->getInt(ASprite::kTargetClipWord + 1),
          s->getInt(ASprite::kTargetClipWord + 2), s->getInt(ASprite::kTargetClipWord + 3)};
}

// The target view; its pixel pointer is valid until the next allocation.
argb::Target targetOf(IntArray* target, int32_t tw, int32_t th, bool alphaTarget) {
  return {reinterpret_cast<uint32_t*>(target->elements()), tw, th, alphaTarget, targetClip()};
}

}  // namespace

void ASprite::blitToTarget(IntArray* target, int32_t tw, int32_t th, bool alphaTarget, int32_t x,
                           int32_t y, IntArray* src, int32_t w, int32_t h, int32_t mode,
                           int32_t flags) {
  static constexpr const char* kOp = "ASprite::blitToTarget";
  // An empty or negative block is simply nothing to draw; returning first keeps it from being
  // logged as an error by holds.
  if (w < 1 || h < 1) return;
  if (!holds(kOp, target, tw, th) || !holds(kOp, src, w, h)) return;
  // Both raw pointers are taken here, after the checks and with no allocation in between that
  // could move the arrays.
  argb::blit(targetOf(target, tw, th, alphaTarget), x, y,
             reinterpret_cast<const uint32_t*>(src->elements()), w, h, mode, flags);
}

void ASprite::fillTarget(IntArray* target, int32_t tw, int32_t th, bool alphaTarget, int32_t x,
                         int32_t y, int32_t w, int32_t h, int32_t colour) {
  if (!holds("ASprite::fillTarget", target, tw, th)) return;
  // Only the target array has been checked. The rectangle goes on as given, together with the
  // target's size and clip, which the raster loop needs to cut it.
  argb::fill(targetOf(target, tw, th, alphaTarget), x, y, w, h, static_cast<uint32_t>(colour));
}

void ASprite::drawLineInTarget(IntArray* target, int32_t tw, int32_t th, bool alphaTarget,
                               int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour) {
  if (!holds("ASprite::drawLineInTarget", target, tw, th)) return;
  argb::line(targetOf(target, tw, th, alphaTarget), x0, y0, x1, y1, static_cast<uint32_t>(colour));
}

void ASprite::drawRectInTarget(IntArray* target, int32_t tw, int32_t th, bool alphaTarget,
                               int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour) {
  if (!holds("ASprite::drawRectInTarget", target, tw, th)) return;
  const argb::Target t = targetOf(target, tw, th, alphaTarget);
  const uint32_t c = static_cast<uint32_t>(colour);
  // The far edges lie at x + w and y + h, not one less: x = 10 and w = 5 put the right line in
  // column 15, as with lcdui's drawRect. The sums wrap through unsigned.
  const int32_t right = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(w));
  const int32_t bottom = static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(h));
  argb::line(t, x, y, right, y, c);
  argb::line(t, x, y, x, bottom, c);
  argb::line(t, right, y, right, bottom, c);
  argb::line(t, x, bottom, right, bottom, c);
}

void ASprite::readTarget(IntArray* target, int32_t tw, int32_t th, IntArray* out, int32_t offset,
                         int32_t scanlength, int32_t x, int32_t y, int32_t w, int32_t h) {
  static constexpr const char* kOp = "ASprite::readTarget";
  // Copies the part of the region that lies inside the target; the elements of out that belong to
  // the rest keep their old values.
  if (!holds(kOp, target, tw, th) || !nullCheck(out)) return;
  const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t{x} + w, tw);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + h, th);
  if (right <= left || bottom <= top) return;
  // The out index is linear in the pixel: its extremes are at the corners.
  auto at = [&](int64_t X, int64_t Y) { return offset + (Y - y) * scanlength + (X - x); };
  // All four are needed because a negative scanlength puts the lowest index in the last row. With
  // offset 0, scanlength 10, x = -2, y = 0 and a 5 x 3 region, columns 0 to 2 are copied and the
  // indices run from 2 to 24.
  const int64_t corners[4] = {at(left, top), at(right - 1, top), at(left, bottom - 1),
                              at(right - 1, bottom - 1)};
  const int64_t lo = *std::min_element(corners, corners + 4);
  const int64_t hi = *std::max_element(corners, corners + 4);
  if (lo < 0 || hi >= out->length) {
    refuse(kOp, "region outside the out array");
    return;
  }
  const int32_t* from = target->elements();
  int32_t* to = out->elements();
  for (int64_t row = top; row < bottom; ++row)
    std::copy(from + row * tw + left, from + row * tw + right, to + at(left, row));
}

IntArray* ASprite::transformPixels(IntArray* src, int32_t outW, int32_t outH, int32_t flags) {
  static constexpr const char* kOp = "ASprite::transformPixels";
  // Without a transform the caller gets src itself, not a copy, so writing to the result would
  // change the source.
  if ((flags & 7) == 0) return src;
  if (!holds(kOp, src, outW, outH)) return nullptr;
  // Passing src makes sure the output is the other buffer when src is the first scratch buffer.
  IntArray* out = getScratchBuffer(src);
  if (!out) return nullptr;
  if (int64_t{outW} * outH > out->length) {
    refuse(kOp, "more pixels than the scratch buffer holds");
    return nullptr;
  }
  // outW and outH describe the result. With bit 4 the source has its sides the other way round: a
  // 20 x 30 result is read from a 30 x 20 block.
  const bool rotated = (flags & 4) != 0;
  argb::transform(reinterpret_cast<const uint32_t*>(src->elements()), rotated ? outH : outW,
                  rotated ? outW : outH, flags, reinterpret_cast<uint32_t*>(out->elements()));
  return out;
}
