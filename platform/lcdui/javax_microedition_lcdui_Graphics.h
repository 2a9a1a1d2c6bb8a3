// javax_microedition_lcdui_Graphics: the drawing context on one Image of 16-bit pixels:
// an ARGB colour word, an absolute clip rectangle (right and bottom exclusive) and a
// translation added to every coordinate a drawing operation is given.
//
// Every operation copies these fields into a raster::GraphicsState and the image's pixels
// into a raster::PixelSurface right before its raster call, and copies a changed state
// back; neither is kept across an allocation. The pixel rules, the clipping and the log
// lines of failed checks are the raster core's (platform/lcdui/raster/Raster.h).
//
// Text drawing (drawString and its kin) comes with the system font; until then a Graphics
// keeps no font: setFont / getFont are the place it will plug in.
#pragma once

#include <cstdint>

#include "platform/lcdui/raster/Raster.h"
#include "runtime/core/Array.h"
#include "runtime/core/Object.h"

class javax_microedition_lcdui_Image;

class javax_microedition_lcdui_Graphics : public Object {
  KM_CLASS(javax_microedition_lcdui_Graphics, cid::javax_microedition_lcdui_Graphics, Object)
  KM_REFS(javax_microedition_lcdui_Graphics, image)
 public:
  javax_microedition_lcdui_Image* image;  // the target; never changes
  uint32_t colour;                        // ARGB; 0 (transparent black) until set
  int32_t clipX1, clipY1;                 // inclusive, target pixels
  int32_t clipX2, clipY2;                 // exclusive
  int32_t translateX, translateY;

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

  // ---- what the game never uses: kept empty --------------------------------------------
  // The font slot: text always uses the default font, so nothing is kept yet.
  void setFont(Object* font) { (void)font; }
  Object* getFont() { return nullptr; }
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
};
