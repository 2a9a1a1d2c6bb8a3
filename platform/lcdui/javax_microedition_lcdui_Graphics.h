// javax_microedition_lcdui_Graphics: the drawing context on one Image of 16-bit pixels:
// an ARGB colour word, an absolute clip rectangle (right and bottom exclusive) and a
// translation added to every coordinate a drawing operation is given.
//
// Every operation copies these fields into a raster::GraphicsState and the image's pixels
// into a raster::PixelSurface right before its raster call, and copies a changed state
// back; neither is kept across an allocation. The pixel rules, the clipping and the log
// lines of failed checks are the raster core's (platform/lcdui/raster/Raster.h).
//
// Text (drawString and its kin, javax_microedition_lcdui_GraphicsText.cpp) is drawn with
// the system font: GDI renders it into a 32-bit bitmap on the key colour, and every pixel
// that is not the key is copied into the image as RGB565 in the Graphics' colour (alpha
// ignored), within the clip. The font a caller sets is kept and answered, but text always uses the default
// font (every font is the system font anyway).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/lcdui/raster/Raster.h"
#include "runtime/core/Array.h"
#include "runtime/core/Object.h"

class String;
class javax_microedition_lcdui_Font;
class javax_microedition_lcdui_Image;
namespace lcdui {
class GdiText;
}

class javax_microedition_lcdui_Graphics : public Object {
  KM_CLASS(javax_microedition_lcdui_Graphics, cid::javax_microedition_lcdui_Graphics, Object)
  KM_REFS(javax_microedition_lcdui_Graphics, image, font)
 public:
  javax_microedition_lcdui_Image* image;  // the target; never changes
  uint32_t colour;                        // ARGB; 0 (transparent black) until set
  int32_t clipX1, clipY1;                 // inclusive, target pixels
  int32_t clipX2, clipY2;                 // exclusive
  int32_t translateX, translateY;
  javax_microedition_lcdui_Font* font;    // as set; null until setFont

  // Graphics(Image): clip to the image's getWidth x getHeight, no translation, colour 0.
  void init(javax_microedition_lcdui_Image* target);

  // ---- colour --------------------------------------------------------------------------
  void setColor(int32_t rgb);                      // alpha forced to 255
  void setColor(int32_t r, int32_t g, int32_t b);  // logs "setColor r" / "g" / "b"
  int32_t getColor() const { return static_cast<int32_t>(colour); }
  int32_t getRedComponent() const { return (colour >> 16) & 0xFF; }
  int32_t getGreenComponent() const { return (colour >> 8) & 0xFF; }
  int32_t getBlueComponent() const { return colour & 0xFF; }
  static int32_t getDisplayColor(int32_t c) { return c; }

  // ---- clip and translation ------------------------------------------------------------
  void setClip(int32_t x, int32_t y, int32_t w, int32_t h);
  void clipRect(int32_t x, int32_t y, int32_t w, int32_t h);
  int32_t getClipX() const;
  int32_t getClipY() const;
  int32_t getClipWidth() const;
  int32_t getClipHeight() const;
  void translate(int32_t dx, int32_t dy);
  int32_t getTranslateX() const { return translateX; }
  int32_t getTranslateY() const { return translateY; }

  // ---- primitives ------------------------------------------------------------------------
  void fillRect(int32_t x, int32_t y, int32_t w, int32_t h);
  void drawRect(int32_t x, int32_t y, int32_t w, int32_t h);
  void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void drawRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t arcWidth,
                     int32_t arcHeight);
  void fillRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t arcWidth,
                     int32_t arcHeight);
  void drawArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle, int32_t arcAngle);
  void fillArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle, int32_t arcAngle);
  void fillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);

  // ---- images and ARGB arrays ----------------------------------------------------------
  // Anchors are used as they are, never validated. A null image logs "drawRegion pSrc".
  void drawImage(javax_microedition_lcdui_Image* source, int32_t x, int32_t y, int32_t anchor);
  void drawRegion(javax_microedition_lcdui_Image* source, int32_t xSrc, int32_t ySrc, int32_t w,
                  int32_t h, int32_t transform, int32_t x, int32_t y, int32_t anchor);
  // rgb[offset + row * scanlength + column]; a null array logs "drawRGB rgbData", a
  // rectangle reaching outside the array "drawRGB length"; both draw nothing.
  void drawRGB(IntArray* rgb, int32_t offset, int32_t scanlength, int32_t x, int32_t y,
               int32_t w, int32_t h, bool processAlpha);

  // ---- text ------------------------------------------------------------------------------
  void setFont(javax_microedition_lcdui_Font* f) { font = f; }
  javax_microedition_lcdui_Font* getFont() { return font; }
  // drawSubstring(str, 0, length). A null or empty String draws nothing.
  void drawString(String* str, int32_t x, int32_t y, int32_t anchor);
  // Units offset .. offset + len - 1 of str, placed by anchorText, translated and
  // clipped. A range that does not lie inside the text (a negative offset or len, or
  // offset + len beyond the length) draws nothing, silently; so does a null String.
  void drawSubstring(String* str, int32_t offset, int32_t len, int32_t x, int32_t y,
                     int32_t anchor);
  void drawChar(uint16_t ch, int32_t x, int32_t y, int32_t anchor);
  // The array's units offset .. offset + length - 1, as drawSubstring; a null array logs
  // "NullPointer".
  void drawChars(CharArray* chars, int32_t offset, int32_t length, int32_t x, int32_t y,
                 int32_t anchor);

  // The background of rendered text, as a 32-bit pixel (red 0x00, green 0xF8, blue 0x1F).
  static constexpr uint32_t kTextKey = 0x0000F81Fu;
  // Text rendered by GDI: width x height 32-bit pixels, rows `stride` bytes apart.
  struct RenderedText {
    std::unique_ptr<uint32_t[]> pixels;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
  };
  // Draws the text with the colour's red, green and blue on kTextKey into a top-down
  // 32-bit bitmap of the text's extent and copies it out. False (nothing rendered) for
  // an empty text and for any GDI or memory failure.
  static bool renderText(const wchar_t* text, int32_t count, RenderedText* out,
                         uint32_t colour);
  // The top-left corner of a w x h text with ascent a anchored at (x, y): an anchor of 0
  // is TOP | LEFT; then LEFT, TOP, RIGHT, BOTTOM, HCENTER, BASELINE are applied in this
  // order, a later one overriding an earlier. Without a horizontal (vertical) bit left
  // (top) is 0; VCENTER sets nothing.
  static void anchorText(int32_t w, int32_t h, int32_t a, int32_t anchor, int32_t x, int32_t y,
                         int64_t* left, int64_t* top);
  // Row blitter from rendered text to RGB565: every source pixel but kTextKey is written
  // as the RGB565 of its red, green and blue.
  static void blitText(uint8_t* target, const uint8_t* source, const raster::BlitParams& p);

  // ---- what the game never uses: kept empty --------------------------------------------
  void setGrayScale(int32_t value) { (void)value; }
  void setStrokeStyle(int32_t style) { (void)style; }
  int32_t getStrokeStyle() { return 0; }
  void copyArea(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

  // The fields as a raster drawing context, and back.
  raster::GraphicsState state() const;
  void setState(const raster::GraphicsState& g);

 private:
  // The target's pixels for one raster call (none when the image is gone).
  raster::PixelSurface target() const;
  int32_t imageWidth() const;
  int32_t imageHeight() const;
  // The text (already in native memory) measured with the default font, which may have
  // to be made first, then placed, rendered and copied in.
  void drawText(const lcdui::GdiText& text, int32_t x, int32_t y, int32_t anchor);
};
