// The text operations of javax_microedition_lcdui_Graphics: the system font's rendering
// through GDI into a 32-bit bitmap on the key colour, and the key-skipping copy into the
// 16-bit target.
#include <cstring>
#include <new>

#include "platform/lcdui/javax_microedition_lcdui_Font.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "platform/lcdui/raster/Internal.h"
#include "runtime/lang/String.h"
#include "wince/gdi.h"

using Graphics = javax_microedition_lcdui_Graphics;
using Font = javax_microedition_lcdui_Font;

namespace {

// offset .. offset + len - 1 is a non-empty range inside a text of `length` units.
bool rangeInside(int64_t length, int32_t offset, int32_t len) {
  // The sum is taken in 64 bits so that it cannot wrap: offset 2147483647 with len 1 gives
  // 2147483648, which is beyond any length, where a 32-bit sum could turn negative and pass. For a
  // text of 5 units, offset 3 with len 2 passes (5 <= 5) and len 3 does not.
  return offset >= 0 && len > 0 && int64_t{offset} + len <= length;
}

// A DIB section selected into a DC, let go of on every way out.
class SelectedBitmap {
 public:
  // Takes over the bitmap but only borrows the DC. A null bitmap is accepted and leaves previous_
  // null, so selected() covers both a failed creation and a failed selection.
  SelectedBitmap(HDC dc, HBITMAP bitmap) : dc_(dc), bitmap_(bitmap) {
    if (bitmap_) previous_ = SelectObject(dc_, bitmap_);
  }
  ~SelectedBitmap() {
    // The old bitmap goes back first, because GDI does not delete a bitmap that is still selected
    // into a DC.
    if (previous_) SelectObject(dc_, previous_);
    if (bitmap_) DeleteObject(bitmap_);
  }
  // A copy would restore and delete the same handles a second time.
  SelectedBitmap(const SelectedBitmap&) = delete;
  SelectedBitmap& operator=(const SelectedBitmap&) = delete;
  bool selected() const { return previous_ != nullptr; }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ previous_ = nullptr;
};

}  // namespace

// ---- the public operations ---------------------------------------------------------------------

void Graphics::drawString(String* str, int32_t x, int32_t y, int32_t anchor) {
  if (!str || str->header.isFreed()) return;
  drawSubstring(str, 0, str->length(), x, y, anchor);
}

void Graphics::drawSubstring(String* str, int32_t offset, int32_t len, int32_t x, int32_t y,
                             int32_t anchor) {
  if (!str || str->header.isFreed() || !rangeInside(str->length(), offset, len)) return;
  drawText(lcdui::GdiText(str->units() + offset, len), x, y, anchor);
}

void Graphics::drawChar(uint16_t ch, int32_t x, int32_t y, int32_t anchor) {
  drawText(lcdui::GdiText(&ch, 1), x, y, anchor);
}

void Graphics::drawChars(CharArray* chars, int32_t offset, int32_t length, int32_t x, int32_t y,
                         int32_t anchor) {
  if (!nullCheck(chars) || !rangeInside(chars->length, offset, length)) return;
  drawText(lcdui::GdiText(chars->elements() + offset, length), x, y, anchor);
}

// ---- the steps -----------------------------------------------------------------------------------

void Graphics::drawText(const lcdui::GdiText& text, int32_t x, int32_t y, int32_t anchor) {
  if (text.size() == 0) return;
  // Making the default font can allocate and so move pixel data, which is why it happens before
  // target() takes the pixels' address.
  Font* font = Font::getDefaultFont();
  if (!font) return;
  const int32_t w = lcdui::measureText(text);
  RenderedText rendered;
  // The whole text is rendered whatever the clip is; clipping only narrows the copy further down.
  if (!renderText(text.data(), text.size(), &rendered, colour)) return;
  int64_t left = 0, top = 0;
  // Placement uses the measured width and the font's height and baseline, while the area copied
  // below is the rendered bitmap's own extent.
  anchorText(w, font->getHeight(), font->getBaselinePosition(), anchor, x, y, &left, &top);
  left += translateX;
  top += translateY;

  // Nothing allocates from here on: the target's pixels stay where they are.
  const raster::PixelSurface surface = target();
  if (!raster::detail::drawable(surface)) return;
  // clipRect trims these four in place, while left and top keep the unclipped corner. With left
  // -3, width 10 and a clip starting at 0, cx becomes 0 and cw 7.
  int64_t cx = left, cy = top, cw = rendered.width, ch = rendered.height;
  if (!raster::detail::clipRect(raster::detail::clipOf(surface, state()), cx, cy, cw, ch)) return;
  raster::BlitParams p;
  p.width = static_cast<int32_t>(cw);
  p.height = static_cast<int32_t>(ch);
  p.sourceStride = rendered.stride;
  p.targetPixelStep = 2;
  p.targetRowStep = surface.stride;
  // The part cut off at the top and left is skipped in the source too. Strides are bytes, hence
  // the byte pointer: a cx 3 pixels right of left skips 3 * 4 = 12 bytes.
  const auto* source = reinterpret_cast<const uint8_t*>(rendered.pixels.get()) +
                       (cy - top) * rendered.stride + (cx - left) * 4;
  blitText(reinterpret_cast<uint8_t*>(raster::detail::pixelAt(surface, cx, cy)), source, p);
}

bool Graphics::renderText(const wchar_t* text, int32_t count, RenderedText* out,
                          uint32_t argb) {
  if (!text || count <= 0 || !out) return false;
  lcdui::SystemFontDc dc;
  if (!dc.get()) return false;
  SIZE extent{0, 0};
  // Besides failures, this stops zero extents, so the sizes and products below are computed from
  // positive numbers.
  if (!GetTextExtentPoint32W(dc.get(), text, count, &extent) || extent.cx <= 0 || extent.cy <= 0)
    return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = extent.cx;
  // With a negative height row 0 is the top row, so blitText can walk source and target downwards
  // together.
  info.bmiHeader.biHeight = -extent.cy;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(extent.cx) * static_cast<DWORD>(extent.cy) * 4;
  void* bits = nullptr;
  // Declared after dc and therefore destroyed before it: the bitmap is deselected while the DC
  // still exists.
  SelectedBitmap bitmap(dc.get(),
                        CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap.selected() || !bits) return false;

  const size_t pixelCount = static_cast<size_t>(extent.cx) * static_cast<size_t>(extent.cy);
  std::unique_ptr<uint32_t[]> pixels(new (std::nothrow) uint32_t[pixelCount]);
  if (!pixels) return false;
  // The whole bitmap starts as the key: DrawTextW fills only the cells of the lines it
  // draws, and whatever it leaves must not reach the target.
  auto* bitmapPixels = static_cast<uint32_t*>(bits);
  for (size_t i = 0; i < pixelCount; ++i) bitmapPixels[i] = kTextKey;
  // RGB() puts red in the low byte, but a 32-bit bitmap pixel has it in bits 16 to 23. The colour
  // 0xFF102030 becomes COLORREF 0x00302010 and is stored as pixel 0x00102030, the order toRGB565
  // is given.
  SetTextColor(dc.get(), RGB(static_cast<BYTE>(argb >> 16), static_cast<BYTE>(argb >> 8),
                             static_cast<BYTE>(argb)));
  // Stored as pixel 0x0000F81F, which is kTextKey, so the background painted behind the glyphs
  // matches the fill above. Both values must change together.
  SetBkColor(dc.get(), RGB(0x00, 0xF8, 0x1F));
  RECT rect{0, 0, extent.cx, extent.cy};
  DrawTextW(dc.get(), text, count, &rect, 0);
  std::memcpy(pixels.get(), bits, pixelCount * 4);

  out->pixels = std::move(pixels);
  out->width = extent.cx;
  out->height = extent.cy;
  // Rows of 32-bit pixels need no padding, so the stride is exactly the width times 4 and one
  // memcpy could take the whole bitmap.
  out->stride = extent.cx * 4;
  return true;
}

void Graphics::anchorText(int32_t w, int32_t h, int32_t a, int32_t anchor, int32_t x, int32_t y,
                          int64_t* left, int64_t* top) {
  *left = 0;
  *top = 0;
  // For w 30, h 12, a 9 at (100, 50), HCENTER | BASELINE gives left 100 - 15 = 85 and top 50 - 9 =
  // 41. LEFT | RIGHT ends as RIGHT, left 70. The subtractions are 64-bit because x or y near the
  // int32 minimum would overflow.
  if (anchor == 0) anchor = raster::TOP | raster::LEFT;
  if (anchor & raster::LEFT) *left = x;
  if (anchor & raster::TOP) *top = y;
  if (anchor & raster::RIGHT) *left = int64_t{x} - w;
  if (anchor & raster::BOTTOM) *top = int64_t{y} - h;
  if (anchor & raster::HCENTER) *left = int64_t{x} - w / 2;
  if (anchor & raster::BASELINE) *top = int64_t{y} - a;
}

void Graphics::blitText(uint8_t* target, const uint8_t* source, const raster::BlitParams& p) {
  for (int32_t r = 0; r < p.height; ++r) {
    const auto* row = reinterpret_cast<const uint32_t*>(source + r * p.sourceStride);
    uint8_t* out = target + r * p.targetRowStep;
    for (int32_t c = 0; c < p.width; ++c, out += p.targetPixelStep) {
      // The whole word is compared, its unused top byte included, so only a pixel with a zero top
      // byte can count as key. Skipped pixels leave the target as it was.
      if (row[c] != kTextKey) *reinterpret_cast<uint16_t*>(out) = raster::toRGB565(row[c]);
    }
  }
}
