// The sprite drawing layer: the rectangle, ARGB-pixel and clip operations
// that the sprite painter uses instead of calling a Graphics directly, so
// that the same drawing can go into the offscreen target (a plain int array
// of ARGB pixels with its own clip, ASprite's static words 413-420) instead of
// a Graphics. It also carries what MIDP lacks: translucent rectangles in the
// flat palette's colour, anti-aliased lines and rectangle outlines with
// alpha, and a magenta-keyed copy of an image as an alpha image.
//
// Static operations of the sprite class (ASprite can inherit this struct, so
// that `ASprite::drawRGB(...)` reads as the painter names it). With no target
// (the word 413 null, as it stays in the game) every operation takes its
// Graphics path; the target path draws with ASprite's target primitives.
// Coordinates on the target path are target pixels: the Graphics'
// translation does not apply there.
//
//   OffscreenTarget::drawRGB(g, pixels, 0, w, x, y, w, h, true, true, flags);
//   DrawHelpers::setFlatPalette(0x80000000);
//   OffscreenTarget::fillRectAlpha(g, x, y, w, h);
//
// Game thread only.
#pragma once

#include <cstdint>

class IntArray;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;

struct OffscreenTarget {
  using Graphics = javax_microedition_lcdui_Graphics;
  using Image = javax_microedition_lcdui_Image;

  // The target as its words hold it; `pixels` null means no target.
  struct State {
    IntArray* pixels;
    int32_t width, height;
    bool hasAlpha;
    int32_t clip[4];  // x, y, width, height in target pixels
  };
  static State target();
  // Installs a target (pixels null: none) with its clip set to the whole
  // target. The game never does; tests and tools may.
  static void setTarget(IntArray* pixels, int32_t width, int32_t height, bool hasAlpha);

  // The clip in force in the caller's coordinates: the target clip when a
  // target is active, else the Graphics' clip. False (logged) without a
  // Graphics when one is needed.
  static bool currentClip(Graphics* g, int32_t clip[4]);
  // The rectangle outside which nothing that this layer draws can land: the
  // target clip cut to the target, or the Graphics' clip.
  static bool drawableArea(Graphics* g, int32_t area[4]);

  // g.fillRect, or the target filled with g's colour made opaque.
  static void fillRect(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h);
  // drawRect on cGame::frameGraphics, or the target outline in that
  // Graphics' colour made opaque.
  static void drawRect(int32_t x, int32_t y, int32_t w, int32_t h);
  // Graphics path: a non-zero transform first turns the pixels (taken as a
  // packed w x h source) into the sprite scratch buffer, w and h becoming the
  // box (h x w when bit 2 swaps the axes, when scanlength becomes the box
  // width too), then g.drawRGB(rgb, offset, scanlength, x, y, w, h,
  // processAlpha); blend is not used. Target path: the packed source from
  // element 0 blitted with mode 0 (no processAlpha), 1 (processAlpha, no
  // blend) or 2 (both) and the transform.
  static void drawRGB(Graphics* g, IntArray* rgb, int32_t offset, int32_t scanlength, int32_t x,
                      int32_t y, int32_t w, int32_t h, bool processAlpha, bool blend,
                      int32_t transform);
  // The entry without a transform and with blend set.
  static void drawRGB(Graphics* g, IntArray* rgb, int32_t offset, int32_t scanlength, int32_t x,
                      int32_t y, int32_t w, int32_t h, bool processAlpha) {
    drawRGB(g, rgb, offset, scanlength, x, y, w, h, processAlpha, true, 0);
  }
  // g.drawImage, or the image (anchored) copied into the target in chunks of
  // rows that fit the pixel scratch buffer; an image wider than that buffer
  // draws nothing.
  static void drawImage(Graphics* g, Image* image, int32_t x, int32_t y, int32_t anchor);
  // g.setClip / g.clipRect, or the target clip set / intersected (not
  // clamped at 0).
  static void setClip(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h);
  static void clipRect(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h);
  // image.getRGB on both paths.
  static void getRGB(Image* image, IntArray* argb, int32_t offset, int32_t scanlength, int32_t x,
                     int32_t y, int32_t w, int32_t h);
  // What lies under a sprite: the target region, else the game's own
  // screen image when ownBufferEnabled, else nothing is read.
  static void readBackground(IntArray* argb, int32_t offset, int32_t scanlength, int32_t x,
                             int32_t y, int32_t w, int32_t h);
  // The rectangle, cut to the clip in force, in the flat palette's colour
  // (DrawHelpers::setFlatPalette): one block below 256 pixels, else 16 x 16
  // blocks column by column; the clip is restored afterwards.
  static void fillRectAlpha(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h);
  // An anti-aliased line in rgb from alpha1 at (x1, y1) to alpha2 at (x2,
  // y2), two pixels a step across the minor axis; the far end is not drawn.
  static void drawLineAA(Graphics* g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t rgb,
                         int32_t alpha1, int32_t alpha2);
  // The (w + 1) x (h + 1) outline in argb, each pixel drawn once.
  static void drawRectAA(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t argb);
  // A copy of the image whose magenta pixels (and those of its transparent
  // parts) are fully transparent, as an image with alpha; null for a null
  // image.
  static Image* toAlphaImage(Image* image);
};
