// Tile layers: a level's scenery as up to four scrolling layers, each a grid
// of one-byte tile numbers with a parallel grid of tile flags, drawn with a
// tileset sprite. A layer is painted either straight from its cells every
// frame (direct), or through a buffer image that holds a ring of cells around
// the view, into which only newly exposed rows and columns are drawn
// (buffered). Static operations of the game canvas, which inherits this
// struct (so the game reads `cGame::paintLayers(g, 0, 0, i)`); game thread
// only, nothing is locked.
//
//   TileLayer::initTileLayers(800, 480, 48, 48);
//   TileLayer::createLayer(0, header, tiles, flags, tileset, -1, 16, 0, 0);
//   ...each frame:
//   TileLayer::updateLayerScroll(0, cameraX, cameraY);
//   TileLayer::paintLayers(g, 0, 0, 0);
//
// Map data: the header's bytes 0-1 are the width and bytes 2-3 the height in
// tiles (u16 little-endian; more bytes may follow). Cell (col, row) is
// element row * width + col of both grids. A tile number is a signed byte:
// -1 is an empty cell, 0 and up a frame of the tileset (a module when the
// tileset has no frames). A flag byte goes to the sprite as its flip flags.
//
// createLayer checks the data once, so that painting needs no checks: a
// header of fewer than four bytes or of width or height 0, grids whose
// lengths are not width x height (no flag grid, null or empty, is allowed),
// a missing tileset, and any tile number of -128..-2 or at or past the
// tileset's frame (module) count refuse the layer with one log line; the
// layer is then left empty and is not painted.
//
// Scrolling: with the clamp flag of an axis the scroll stays inside the map,
// and at 0 when the map is smaller than the view. Cells outside the map on an
// axis that does not wrap are never read, whatever the scroll.
//
// Buffered layers keep a colour-keyed buffer image: every ring cell is
// cleared to the key colour before it is drawn, so empty cells, cells outside
// the map and the tiles' transparent pixels show what lies below, exactly as
// direct painting does. (Translucent tile pixels blend with the key colour in
// the buffer; buffered layers are meant for opaque or keyed tiles.)
//
// Statics live in static-store words 460-479 (k*Word below).
#pragma once

#include <cstdint>

class ASprite;
class ByteArray;
class IntArray;
class ObjectArray;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;

struct TileLayer {
  using Graphics = javax_microedition_lcdui_Graphics;
  using Image = javax_microedition_lcdui_Image;

  // ---- static words ------------------------------------------------------------------
  static constexpr int kEnabledWord = 460;        // int 0/1: tileLayersEnabled
  static constexpr int kLayerCountWord = 461;     // int: layerCount (4)
  static constexpr int kViewParamsWord = 462;     // IntArray[8]: viewParams
  static constexpr int kLayerParamsWord = 463;    // ObjectArray of IntArray[16]: layerParams
  static constexpr int kLayerTilesWord = 464;     // ObjectArray of ObjectArray[2] of ByteArray
  static constexpr int kLayerImagesWord = 465;    // ObjectArray of ObjectArray[1] of Image
  static constexpr int kLayerGraphicsWord = 466;  // ObjectArray of ObjectArray[1] of Graphics
  static constexpr int kLayerTilesetsWord = 467;  // ObjectArray of ASprite
  // Words 468-479 are free.

  static constexpr int32_t kDefaultLayerCount = 4;

  // viewParams elements (4 and 7 are 0; 3 and 6 are not used).
  static constexpr int32_t kViewWidth = 0;
  static constexpr int32_t kViewHeight = 1;
  static constexpr int32_t kTileWidth = 2;
  static constexpr int32_t kTileHeight = 5;
  static constexpr int32_t kViewParamCount = 8;

  // The parameter record of a layer (16 ints; 4 is not used).
  static constexpr int32_t kEnabled = 0;   // 1: enabled
  static constexpr int32_t kVisible = 1;   // 1: visible; painted only when both are 1
  static constexpr int32_t kMapWidth = 2;  // in tiles
  static constexpr int32_t kMapHeight = 3;
  static constexpr int32_t kPixelWidth = 5;  // tiles x tile size
  static constexpr int32_t kPixelHeight = 6;
  static constexpr int32_t kBufferWidth = 7;  // buffered layers, in pixels
  static constexpr int32_t kBufferHeight = 8;
  static constexpr int32_t kFirstColumn = 9;  // the cells the buffer holds; -1: none yet
  static constexpr int32_t kFirstRow = 10;
  static constexpr int32_t kLastColumn = 11;
  static constexpr int32_t kLastRow = 12;
  static constexpr int32_t kScrollX = 13;  // top-left of the view in the map, in pixels
  static constexpr int32_t kScrollY = 14;
  static constexpr int32_t kFlags = 15;
  static constexpr int32_t kParamCount = 16;

  // Layer flags.
  static constexpr int32_t kWrapX = 0x01;
  static constexpr int32_t kWrapY = 0x02;
  static constexpr int32_t kBuffered = 0x04;
  static constexpr int32_t kYFromBottom = 0x08;  // y counted from the bottom of the map
  static constexpr int32_t kClampX = 0x10;
  static constexpr int32_t kClampY = 0x20;

  // createLayer's axis modes: xMode and yWrapMode 0 clamp, 1 wrap (other
  // values: neither); yMode 32 counts y from the bottom.
  static constexpr int32_t kModeClamp = 0;
  static constexpr int32_t kModeWrap = 1;
  static constexpr int32_t kYModeFromBottom = 32;

  // The buffer's colour key (RGB565 0xF81F).
  static constexpr int32_t kKeyColour = 0xFF00FF;

  // Stores the start values: layerCount 4, tile layers disabled. Part of the
  // canvas's static initialiser.
  static void initStaticWords();

  // ---- statics -----------------------------------------------------------------------
  static bool tileLayersEnabled();
  static int32_t layerCount();
  static IntArray* viewParams();
  // The layer's parameter record, tileset, buffer image and Graphics, or null.
  static IntArray* layerParams(int32_t layer);
  static ASprite* layerTileset(int32_t layer);
  static Image* layerImage(int32_t layer);
  static Graphics* layerGraphics(int32_t layer);
  // Element `index` of the layer's record; 0 without one.
  static int32_t layerParam(int32_t layer, int32_t index);

  // ---- layers ------------------------------------------------------------------------
  // (Re)creates every table for layerCount layers (the layers of a previous
  // level are gone), fills viewParams and enables the layers. Sizes below 1
  // or above 32767 are logged and leave the layers disabled.
  static void initTileLayers(int32_t viewWidth, int32_t viewHeight, int32_t tileWidth,
                             int32_t tileHeight);
  // When enabled: a new zeroed parameter record, a new pair slot for the
  // grids, no tileset; withBuffer also makes new image and Graphics slots.
  static void allocateLayer(int32_t layer, bool withBuffer);
  static void allocateLayerBuffered(int32_t layer) { allocateLayer(layer, true); }
  // Fills one layer (when enabled): the grids and the tileset, scroll (0, 0),
  // enabled and visible, the flags from the modes. bufferLayer >= 0 makes it
  // buffered: through its own buffer image (bufferLayer = layer; an existing
  // one of the right size is kept) or through the one of layer bufferLayer
  // (made there when it has none). True when the layer was made; false when
  // disabled or refused (logged, the layer left empty).
  static bool createLayer(int32_t layer, ByteArray* header, ByteArray* tiles, ByteArray* tileFlags,
                          ASprite* tileset, int32_t bufferLayer, int32_t yMode, int32_t xMode,
                          int32_t yWrapMode);
  static bool createLayerAt(int32_t layer, ByteArray* header, ByteArray* tiles,
                            ByteArray* tileFlags, ASprite* tileset, bool buffered, int32_t yMode,
                            int32_t xMode, int32_t yWrapMode) {
    return createLayer(layer, header, tiles, tileFlags, tileset, buffered ? layer : -1, yMode,
                       xMode, yWrapMode);
  }
  // flags |= bits, or flags &= ~bits.
  static void setLayerFlags(int32_t layer, int32_t bits, bool on);

  // ---- scrolling ---------------------------------------------------------------------
  // With kYFromBottom: pixel height - y - view height; else y.
  static int32_t toLayerY(int32_t layer, int32_t y);
  // Scroll := (x, toLayerY(y)), clamped per axis with the clamp flags.
  static void updateLayerScroll(int32_t layer, int32_t x, int32_t y);

  // ---- painting ----------------------------------------------------------------------
  // Paints the layer (every layer in index order for -1) that is enabled and
  // visible with its view's top-left at (x, y). Direct: the cells under the
  // view plus one column and row, into g (a null g is logged and paints
  // nothing). Buffered: the newly exposed cells into the buffer, then, when
  // g is given, the view copied from the buffer in up to four pieces under
  // g's clip.
  static void paintLayers(Graphics* g, int32_t x, int32_t y, int32_t layer);
  // Paints (colSpan + 1) x (rowSpan + 1) cells from (col, row) with the first
  // at (x, y) (a buffered layer: at its place in the ring, plus (x, y)).
  static void paintLayerCells(Graphics* g, int32_t layer, int32_t col, int32_t row, int32_t colSpan,
                              int32_t rowSpan, int32_t x, int32_t y);
  // Copies the w x h region at (srcX, srcY) of the layer's buffer image to
  // (dstX, dstY) of g, the clip cut to that rectangle (and, with clip, to the
  // game screen; nothing when the rectangle misses it). Leaves the clip cut.
  static void drawLayerTiles(Graphics* g, int32_t layer, int32_t srcX, int32_t srcY, int32_t w,
                             int32_t h, int32_t dstX, int32_t dstY, bool clip);
};
