/*
 * Adapts the Java-style drawing calls to the raster functions. The object's fields hold the
 * colour, clip and translation; a setter copies them into a GraphicsState, lets that change the
 * copy and writes it back. A drawing call passes such a copy with the target image's surface,
 * looked up for that call alone. init has to run first, since it sets both the image and the
 * starting state.
 */
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"

#include "platform/lcdui/javax_microedition_lcdui_Image.h"

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

namespace {

// Null is tested first because the freed flag lives in the object's own header.
bool live(const Object* o) { return o && !o->header.isFreed(); }

}  // namespace

void Graphics::init(Image* target) {
  Object::init();
  image = target;
  // A null target stays stored and the state isn't set here. Later drawing calls then pass a
  // surface without pixels.
  if (!nullCheck(target)) return;
  setState(raster::GraphicsState::forImage(target->getWidth(), target->getHeight()));
}

// Returns a copy, so a change to it is lost unless setState follows. A field added to the state
// has to be copied in both methods.
raster::GraphicsState Graphics::state() const {
  raster::GraphicsState g;
  g.colour = colour;
  g.clipX1 = clipX1;
  g.clipY1 = clipY1;
  g.clipX2 = clipX2;
  g.clipY2 = clipY2;
  g.translateX = translateX;
  g.translateY = translateY;
  return g;
}

void Graphics::setState(const raster::GraphicsState& g) {
  colour = g.colour;
  clipX1 = g.clipX1;
  clipY1 = g.clipY1;
  clipX2 = g.clipX2;
  clipY2 = g.clipY2;
  translateX = g.translateX;
  translateY = g.translateY;
}

raster::PixelSurface Graphics::target() const {
  // The surface is fetched for each call and not kept, so an image freed between two draws gives
  // an empty surface, not an old pixel address. Each raster function used here has to accept that
  // empty surface.
  return live(image) ? image->surface() : raster::PixelSurface{};
}

// A missing or freed image counts as 0 x 0, and this is the size the clip operations then receive.
int32_t Graphics::imageWidth() const { return live(image) ? image->width : 0; }
int32_t Graphics::imageHeight() const { return live(image) ? image->height : 0; }

// ---- colour, clip and translation ------------------------------------------------------

void Graphics::setColor(int32_t rgb) {
  raster::GraphicsState g = state();
  g.setColor(rgb);
  setState(g);
}

void Graphics::setColor(int32_t r, int32_t gr, int32_t b) {
  raster::GraphicsState g = state();
  g.setColor(r, gr, b);
  setState(g);
}

void Graphics::setClip(int32_t x, int32_t y, int32_t w, int32_t h) {
  raster::GraphicsState g = state();
  // The rectangle is passed on in the caller's coordinates along with the image size; the current
  // translation travels inside the state copy.
  g.setClip(x, y, w, h, imageWidth(), imageHeight());
  setState(g);
}

void Graphics::clipRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  raster::GraphicsState g = state();
  g.clipRect(x, y, w, h, imageWidth(), imageHeight());
  setState(g);
}

// The clip queries work on a temporary copy and write nothing back.
int32_t Graphics::getClipX() const { return state().getClipX(); }
int32_t Graphics::getClipY() const { return state().getClipY(); }
int32_t Graphics::getClipWidth() const { return state().getClipWidth(); }
int32_t Graphics::getClipHeight() const { return state().getClipHeight(); }

void Graphics::translate(int32_t dx, int32_t dy) {
  raster::GraphicsState g = state();
  g.translate(dx, dy);
  // The whole state is written back, so this method needn't know which fields a translation
  // changes.
  setState(g);
}

// ---- primitives ----------------------------------------------------------------------------

void Graphics::fillRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  // The primitives below follow this pattern: state() is passed as a temporary, so drawing can't
  // alter the stored colour, clip or translation. Arguments go through unchecked, negative sizes
  // included, and the raster function decides what they mean.
  raster::fillRect(target(), state(), x, y, w, h);
}

void Graphics::drawRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  raster::drawRect(target(), state(), x, y, w, h);
}

void Graphics::drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  raster::drawLine(target(), state(), x1, y1, x2, y2);
}

void Graphics::drawRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t arcWidth,
                             int32_t arcHeight) {
  raster::drawRoundRect(target(), state(), x, y, w, h, arcWidth, arcHeight);
}

void Graphics::fillRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t arcWidth,
                             int32_t arcHeight) {
  raster::fillRoundRect(target(), state(), x, y, w, h, arcWidth, arcHeight);
}

void Graphics::drawArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle,
                       int32_t arcAngle) {
  raster::drawArc(target(), state(), x, y, w, h, startAngle, arcAngle);
}

void Graphics::fillArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle,
                       int32_t arcAngle) {
  raster::fillArc(target(), state(), x, y, w, h, startAngle, arcAngle);
}

void Graphics::fillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                            int32_t y3) {
  raster::fillTriangle(target(), state(), x1, y1, x2, y2, x3, y3);
}

// ---- images and ARGB arrays ----------------------------------------------------------------

void Graphics::drawImage(Image* source, int32_t x, int32_t y, int32_t anchor) {
  // The surface is a local because the raster function takes its address; it has to last until
  // that call returns. A null or freed source is passed as a null pointer, which tells it apart
  // from a live image whose surface is empty.
  const raster::PixelSurface s = live(source) ? source->surface() : raster::PixelSurface{};
  raster::drawImage(target(), state(), live(source) ? &s : nullptr, x, y, anchor);
}

void Graphics::drawRegion(Image* source, int32_t xSrc, int32_t ySrc, int32_t w, int32_t h,
                          int32_t transform, int32_t x, int32_t y, int32_t anchor) {
  const raster::PixelSurface s = live(source) ? source->surface() : raster::PixelSurface{};
  // The source rectangle, transform and anchor are passed as given; nothing here compares them
  // with the source's size.
  raster::drawRegion(target(), state(), live(source) ? &s : nullptr, xSrc, ySrc, w, h, transform,
                     x, y, anchor);
}

void Graphics::drawRGB(IntArray* rgb, int32_t offset, int32_t scanlength, int32_t x, int32_t y,
                       int32_t w, int32_t h, bool processAlpha) {
  // The array's length goes along with its data, since offset, scanlength and the size are not
  // compared with it here.
  const IntElements in = IntElements::of(rgb);
  raster::drawRGB(target(), state(), in.data, in.length, offset, scanlength, x, y, w, h,
                  processAlpha);
}
