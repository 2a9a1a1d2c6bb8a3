#include "engine/tiles/TileLayer.h"

#include <algorithm>
#include <cstdint>

#include "engine/draw/DrawHelpers.h"
#include "engine/draw/OffscreenTarget.h"
#include "engine/sprite/ASprite.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Array.h"
#include "runtime/core/Log.h"
#include "runtime/core/StaticClass.h"

using Graphics = TileLayer::Graphics;
using Image = TileLayer::Image;

namespace {

// The words that hold runtime objects, declared before any start-up.
const struct Registrar {
  Registrar() {
    StaticClass::declareReferenceWords({TileLayer::kViewParamsWord, TileLayer::kLayerParamsWord,
                                        TileLayer::kLayerTilesWord, TileLayer::kLayerImagesWord,
                                        TileLayer::kLayerGraphicsWord,
                                        TileLayer::kLayerTilesetsWord});
  }
} registrar;

constexpr int32_t kMaxSize = 0x7FFF;
constexpr int32_t kTopLeft = raster::TOP | raster::LEFT;

StaticClass* statics() { return StaticClass::getInstance(); }

// Element `i` of the ObjectArray in word `word`, or null.
Object* tableEntry(int word, int32_t i) {
  auto* table = statics()->getObject<ObjectArray>(word);
  if (!table || i < 0 || i >= table->length) return nullptr;
  return ObjectArray::get(table, i);
}
// Element `i` of a slot array (an ObjectArray of one or two elements), or null.
Object* slotEntry(Object* slots, int32_t i) {
  auto* a = static_cast<ObjectArray*>(slots);
  if (!a || i < 0 || i >= a->length) return nullptr;
  return ObjectArray::get(a, i);
}

// The value brought into [0, m); m > 0.
int64_t floorMod(int64_t v, int64_t m) {
  const int64_t r = v % m;
  return r < 0 ? r + m : r;
}
// The first cell under scroll s: s / size truncated, s first lowered by one
// tile when negative (so an exact negative multiple starts one cell early).
int64_t firstCell(int64_t s, int64_t size) { return (s < 0 ? s - size : s) / size; }
// A 64-bit value as the int that 32-bit arithmetic gives.
int32_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// Everything painting needs of one layer, read once from its tables.
struct Layer {
  int32_t index = 0;
  IntArray* params = nullptr;
  ByteArray* tiles = nullptr;
  ByteArray* tileFlags = nullptr;  // null: no flag grid
  ASprite* tileset = nullptr;
  bool frames = false;  // tiles are frames (else modules)
  int32_t mapW = 0, mapH = 0, pixelW = 0, pixelH = 0, bufW = 0, bufH = 0;
  int32_t flags = 0, scrollX = 0, scrollY = 0;
  int32_t viewW = 0, viewH = 0, tileW = 0, tileH = 0;
  bool buffered() const { return (flags & TileLayer::kBuffered) != 0; }
};

bool validLayer(int32_t layer, const char* operation) {
  if (layer >= 0 && layer < TileLayer::layerCount()) return true;
  Log::print("TileLayer::%s: no layer %d", operation, layer);
  return false;
}

// The layer's record when the layers are enabled and the index is one of
// them (others are logged); null for a layer that was never allocated.
IntArray* recordOf(int32_t layer, const char* operation) {
  if (!TileLayer::tileLayersEnabled() || !validLayer(layer, operation)) return nullptr;
  return TileLayer::layerParams(layer);
}

// Reads a created layer (one with grids and a tileset); false for any other.
bool readLayer(int32_t layer, Layer* out) {
  IntArray* p = TileLayer::layerParams(layer);
  IntArray* view = TileLayer::viewParams();
  if (!p || p->length < TileLayer::kParamCount || !view) return false;
  Object* grids = tableEntry(TileLayer::kLayerTilesWord, layer);
  out->index = layer;
  out->params = p;
  out->tiles = static_cast<ByteArray*>(slotEntry(grids, 0));
  out->tileFlags = static_cast<ByteArray*>(slotEntry(grids, 1));
  if (out->tileFlags && out->tileFlags->length == 0) out->tileFlags = nullptr;
  out->tileset = TileLayer::layerTileset(layer);
  if (!out->tiles || !out->tileset) return false;
  out->frames = out->tileset->getFrameCount() > 0;
  const int32_t* v = p->elements();
  out->mapW = v[TileLayer::kMapWidth];
  out->mapH = v[TileLayer::kMapHeight];
  out->pixelW = v[TileLayer::kPixelWidth];
  out->pixelH = v[TileLayer::kPixelHeight];
  out->bufW = v[TileLayer::kBufferWidth];
  out->bufH = v[TileLayer::kBufferHeight];
  out->flags = v[TileLayer::kFlags];
  out->scrollX = v[TileLayer::kScrollX];
  out->scrollY = v[TileLayer::kScrollY];
  const int32_t* w = view->elements();
  out->viewW = w[TileLayer::kViewWidth];
  out->viewH = w[TileLayer::kViewHeight];
  out->tileW = w[TileLayer::kTileWidth];
  out->tileH = w[TileLayer::kTileHeight];
  if (out->mapW < 1 || out->mapH < 1 || out->tileW < 1 || out->tileH < 1) return false;
  if (out->buffered() && (out->bufW < out->tileW || out->bufH < out->tileH)) return false;
  return true;
}

// One axis of a cell walk: the first cell, how many more, the first place.
struct Span {
  int64_t cell, span, place;
};
// Brings a walk along one axis into the map: a wrapping axis takes the cell
// into [0, map); another skips the cells before 0 (moving the place on) and
// after the map's end. False when no cell is left.
bool fitSpan(Span* s, bool wraps, int64_t map, int64_t tile, int64_t ring) {
  if (wraps) {
    s->cell = floorMod(s->cell, map);
    return s->span >= 0;
  }
  if (s->cell < 0) {
    s->span += s->cell;
    s->place -= s->cell * tile;
    if (ring > 0 && s->place >= ring) s->place = 0;
    s->cell = 0;
  }
  s->span = std::min(s->span, map - 1 - s->cell);
  return s->span >= 0;
}

// Paints the cells of a read layer; the walk of paintLayerCells.
void paintCells(Graphics* g, const Layer& L, int64_t col, int64_t row, int64_t colSpan,
                int64_t rowSpan, int64_t x, int64_t y) {
  const int64_t ringW = L.buffered() ? L.bufW : 0;
  const int64_t ringH = L.buffered() ? L.bufH : 0;
  if (L.buffered()) {
    x += floorMod(static_cast<int64_t>(L.tileW) * col, ringW);
    y += floorMod(static_cast<int64_t>(L.tileH) * row, ringH);
  }
  Span h{col, colSpan, x}, v{row, rowSpan, y};
  if (!fitSpan(&h, L.flags & TileLayer::kWrapX, L.mapW, L.tileW, ringW)) return;
  if (!fitSpan(&v, L.flags & TileLayer::kWrapY, L.mapH, L.tileH, ringH)) return;
  const bool wrapX = L.flags & TileLayer::kWrapX, wrapY = L.flags & TileLayer::kWrapY;
  int64_t r = v.cell, py = v.place;
  for (int64_t i = 0; i <= v.span; ++i) {
    int64_t c = h.cell, px = h.place;
    for (int64_t j = 0; j <= h.span; ++j) {
      const int32_t cell = static_cast<int32_t>(r * L.mapW + c);
      const int32_t t = ByteArray::get(L.tiles, cell);
      if (t != -1) {
        // A mirrored frame is placed from the far edge of its cell.
        const int32_t f = L.tileFlags ? ByteArray::get(L.tileFlags, cell) & 0xFF : 0;
        if (L.frames) {
          L.tileset->paintFrame(g, t, wrap32(px + ((f & 1) ? L.tileW : 0)),
                                wrap32(py + ((f & 2) ? L.tileH : 0)), f, 0, 0);
        } else {
          L.tileset->paintModule(g, t, wrap32(px), wrap32(py), f);
        }
      }
      ++c;
      px += L.tileW;
      if (c == L.mapW) {
        if (!wrapX) break;
        c = 0;
      }
      if (ringW > 0 && px >= ringW) px = 0;
    }
    ++r;
    py += L.tileH;
    if (r == L.mapH) {
      if (!wrapY) break;
      r = 0;
    }
    if (ringH > 0 && py >= ringH) py = 0;
  }
}

// Clears the ring places of cells [col, col + colSpan] x [row, row + rowSpan]
// to the key colour (up to four rectangles where the ring wraps).
void clearRing(Graphics* bg, const Layer& L, int64_t col, int64_t row, int64_t colSpan,
               int64_t rowSpan) {
  if (colSpan < 0 || rowSpan < 0) return;
  struct Piece {
    int64_t at, size;
  };
  auto pieces = [](int64_t cell, int64_t span, int64_t tile, int64_t ring, Piece out[2]) {
    const int64_t at = floorMod(cell * tile, ring);
    const int64_t size = std::min((span + 1) * tile, ring);
    out[0] = {at, std::min(size, ring - at)};
    out[1] = {0, size - out[0].size};
  };
  Piece hs[2], vs[2];
  pieces(col, colSpan, L.tileW, L.bufW, hs);
  pieces(row, rowSpan, L.tileH, L.bufH, vs);
  bg->setColor(TileLayer::kKeyColour);
  for (const Piece& v : vs) {
    for (const Piece& h : hs) {
      if (h.size > 0 && v.size > 0) {
        bg->fillRect(wrap32(h.at), wrap32(v.at), wrap32(h.size), wrap32(v.size));
      }
    }
  }
}

// Clears and paints a block of cells into the buffer.
void bufferCells(Graphics* bg, const Layer& L, int64_t col, int64_t row, int64_t colSpan,
                 int64_t rowSpan) {
  if (colSpan < 0 || rowSpan < 0) return;
  clearRing(bg, L, col, row, colSpan, rowSpan);
  paintCells(bg, L, col, row, colSpan, rowSpan, 0, 0);
}

// The part of the new window [first, last] that the held one [heldFirst,
// heldLast] does not hold, as [*from, *to] (empty when from > to); the part
// held is [*keptFrom, *keptTo].
void newCells(int64_t heldFirst, int64_t heldLast, int64_t first, int64_t last, int64_t* from,
              int64_t* to, int64_t* keptFrom, int64_t* keptTo) {
  *keptFrom = first;
  *keptTo = last;
  *from = 1;
  *to = 0;
  if (heldFirst == first && heldLast == last) return;
  if (heldFirst < first || heldLast < last) {  // moving on
    *from = std::max(heldLast + 1, first);
    *to = last;
    *keptTo = *from - 1;
  } else {  // moving back
    *from = first;
    *to = std::min(heldFirst - 1, last);
    *keptFrom = *to + 1;
  }
}

// Brings the buffer up to the scroll: the newly exposed cells are drawn and
// the held window follows.
void updateBuffer(Graphics* bg, const Layer& L) {
  IntArray* p = L.params;
  const int64_t c0 = firstCell(L.scrollX, L.tileW), r0 = firstCell(L.scrollY, L.tileH);
  const int64_t c1 = c0 + L.bufW / L.tileW - 1, r1 = r0 + L.bufH / L.tileH - 1;
  const int64_t hc0 = IntArray::get(p, TileLayer::kFirstColumn);
  const int64_t hr0 = IntArray::get(p, TileLayer::kFirstRow);
  const int64_t hc1 = IntArray::get(p, TileLayer::kLastColumn);
  const int64_t hr1 = IntArray::get(p, TileLayer::kLastRow);
  if (hc0 == -1 && hr0 == -1 && hc1 == -1 && hr1 == -1) {
    bufferCells(bg, L, c0, r0, c1 - c0, r1 - r0);
  } else {
    int64_t ra, rb, keptR0, keptR1, ca, cb, keptC0, keptC1;
    newCells(hr0, hr1, r0, r1, &ra, &rb, &keptR0, &keptR1);
    newCells(hc0, hc1, c0, c1, &ca, &cb, &keptC0, &keptC1);
    // New columns for the rows the buffer already holds, then the new rows
    // across the whole window.
    bufferCells(bg, L, ca, keptR0, cb - ca, keptR1 - keptR0);
    bufferCells(bg, L, c0, ra, c1 - c0, rb - ra);
  }
  IntArray::set(p, TileLayer::kFirstColumn, wrap32(c0));
  IntArray::set(p, TileLayer::kFirstRow, wrap32(r0));
  IntArray::set(p, TileLayer::kLastColumn, wrap32(c1));
  IntArray::set(p, TileLayer::kLastRow, wrap32(r1));
}

// One axis of the copy from the buffer: up to two pieces (source, size,
// destination offset) of the view's width or height.
struct CopyPiece {
  int64_t src, size, dst;
};
int copyPieces(int64_t scroll, int64_t view, int64_t pixels, int64_t ring, bool wrapsOrClamps,
               int64_t* dst, CopyPiece out[2]) {
  if (!wrapsOrClamps) {
    // Outside the map: the picture moves instead of the scroll.
    if (scroll < 0) {
      *dst -= scroll;
      scroll = 0;
    } else if (scroll > pixels - view) {
      *dst -= scroll - (pixels - view);
      scroll = pixels - view;
    }
  }
  const int64_t b = floorMod(scroll, ring), b2 = floorMod(scroll + view, ring);
  if (b < b2) {
    out[0] = {b, view, 0};
    return 1;
  }
  out[0] = {b, ring - b, 0};
  out[1] = {0, b2, ring - b};
  return 2;
}

void paintBuffered(Graphics* g, const Layer& L, int32_t x, int32_t y) {
  Graphics* bg = TileLayer::layerGraphics(L.index);
  if (!bg || !TileLayer::layerImage(L.index)) {
    Log::print("TileLayer::paintLayers: layer %d has no buffer", L.index);
    return;
  }
  int32_t saved[4] = {0, 0, 0, 0};
  const bool copy = g || OffscreenTarget::target().pixels;
  if (copy && !OffscreenTarget::currentClip(g, saved)) return;
  updateBuffer(bg, L);
  if (!copy) return;
  int64_t dx = x, dy = y;
  CopyPiece hs[2], vs[2];
  const int nh = copyPieces(L.scrollX, L.viewW, L.pixelW, L.bufW,
                            L.flags & (TileLayer::kWrapX | TileLayer::kClampX), &dx, hs);
  const int nv = copyPieces(L.scrollY, L.viewH, L.pixelH, L.bufH,
                            L.flags & (TileLayer::kWrapY | TileLayer::kClampY), &dy, vs);
  for (int i = 0; i < nv; ++i) {
    for (int j = 0; j < nh; ++j) {
      if (hs[j].size <= 0 || vs[i].size <= 0) continue;
      OffscreenTarget::setClip(g, saved[0], saved[1], saved[2], saved[3]);
      TileLayer::drawLayerTiles(g, L.index, wrap32(hs[j].src), wrap32(vs[i].src),
                                wrap32(hs[j].size), wrap32(vs[i].size), wrap32(dx + hs[j].dst),
                                wrap32(dy + vs[i].dst), true);
      OffscreenTarget::setClip(g, saved[0], saved[1], saved[2], saved[3]);
    }
  }
}

void paintDirect(Graphics* g, const Layer& L, int32_t x, int32_t y) {
  if (!g) {
    Log::print("TileLayer::paintLayers: layer %d is not buffered and there is no Graphics",
               L.index);
    return;
  }
  const int64_t c0 = firstCell(L.scrollX, L.tileW), r0 = firstCell(L.scrollY, L.tileH);
  const int64_t colSpan = (static_cast<int64_t>(L.viewW) + L.tileW - 1) / L.tileW;
  const int64_t rowSpan = (static_cast<int64_t>(L.viewH) + L.tileH - 1) / L.tileH;
  paintCells(g, L, c0, r0, colSpan, rowSpan, L.tileW * c0 + x - L.scrollX,
             L.tileH * r0 + y - L.scrollY);
}

void paintLayer(Graphics* g, int32_t layer, int32_t x, int32_t y) {
  Layer L;
  if (!readLayer(layer, &L)) return;
  if (IntArray::get(L.params, TileLayer::kEnabled) != 1 ||
      IntArray::get(L.params, TileLayer::kVisible) != 1) {
    return;
  }
  if (L.buffered()) {
    paintBuffered(g, L, x, y);
  } else {
    paintDirect(g, L, x, y);
  }
}

// A new mutable image of w x h in the key colour, colour-keyed, and its
// Graphics; false (logged) when they cannot be made.
bool makeBuffer(int32_t layer, int32_t w, int32_t h, Image** image, Graphics** g) {
  *image = Image::createImage(w, h);
  *g = *image ? (*image)->getGraphics() : nullptr;
  if (!*image || !*g || (*image)->width != w || !(*image)->pixels) {
    Log::print("TileLayer::createLayer: layer %d refused: no memory for a %d x %d buffer", layer, w,
               h);
    return false;
  }
  (*g)->setColor(TileLayer::kKeyColour);
  (*g)->fillRect(0, 0, w, h);
  (*image)->applyColorKey();
  return true;
}

// The buffer extent for a view extent: one tile more than the tiles that
// cover the view.
int64_t bufferExtent(int64_t view, int64_t tile) {
  return (view - view % tile) + tile * (1 + (view % tile != 0 ? 1 : 0));
}

// Checks a layer's data against itself and the tileset; false after one log
// line naming what does not hold.
bool checkLayerData(int32_t layer, ByteArray* header, ByteArray* tiles, ByteArray* tileFlags,
                    ASprite* tileset, int32_t* mapW, int32_t* mapH) {
  if (!header || header->length < 4) {
    Log::print("TileLayer::createLayer: layer %d refused: no map header", layer);
    return false;
  }
  const auto* hb = reinterpret_cast<const uint8_t*>(header->elements());
  *mapW = hb[0] | hb[1] << 8;
  *mapH = hb[2] | hb[3] << 8;
  const int64_t cells = static_cast<int64_t>(*mapW) * *mapH;
  if (cells == 0) {
    Log::print("TileLayer::createLayer: layer %d refused: the map is %d x %d tiles", layer, *mapW,
               *mapH);
    return false;
  }
  if (!tiles || tiles->length != cells) {
    Log::print("TileLayer::createLayer: layer %d refused: %d tile numbers for a %d x %d map", layer,
               tiles ? tiles->length : 0, *mapW, *mapH);
    return false;
  }
  if (tileFlags && tileFlags->length != 0 && tileFlags->length != cells) {
    Log::print("TileLayer::createLayer: layer %d refused: %d tile flags for a %d x %d map", layer,
               tileFlags->length, *mapW, *mapH);
    return false;
  }
  if (!tileset) {
    Log::print("TileLayer::createLayer: layer %d refused: no tileset", layer);
    return false;
  }
  const int32_t frames = tileset->getFrameCount();
  const int32_t count = frames > 0 ? frames : std::max(tileset->moduleCount, 0);
  const int8_t* t = tiles->elements();
  for (int64_t i = 0; i < cells; ++i) {
    if (t[i] == -1 || (t[i] >= 0 && t[i] < count)) continue;
    Log::print(
        "TileLayer::createLayer: layer %d refused: tile %d at cell (%d, %d) is not one of "
        "the tileset's %d %s",
        layer, t[i], static_cast<int32_t>(i % *mapW), static_cast<int32_t>(i / *mapW), count,
        frames > 0 ? "frames" : "modules");
    return false;
  }
  return true;
}

// Makes or shares the buffer of a buffered layer: its own (bufferLayer =
// layer; an image of the right size is kept) or layer bufferLayer's (made
// there when it has none of that size).
bool attachBuffer(int32_t layer, int32_t bufferLayer, int32_t w, int32_t h) {
  if (!validLayer(bufferLayer, "createLayer")) return false;
  auto slots = [](int word, int32_t i) { return static_cast<ObjectArray*>(tableEntry(word, i)); };
  ObjectArray* images = slots(TileLayer::kLayerImagesWord, bufferLayer);
  ObjectArray* graphics = slots(TileLayer::kLayerGraphicsWord, bufferLayer);
  ObjectArray* ownImages = slots(TileLayer::kLayerImagesWord, layer);
  ObjectArray* ownGraphics = slots(TileLayer::kLayerGraphicsWord, layer);
  if (!images || !graphics || !ownImages || !ownGraphics || images->length < 1 ||
      graphics->length < 1 || ownImages->length < 1 || ownGraphics->length < 1) {
    Log::print("TileLayer::createLayer: layer %d refused: no buffer slots", layer);
    return false;
  }
  Image* image = TileLayer::layerImage(bufferLayer);
  Graphics* g = TileLayer::layerGraphics(bufferLayer);
  if (!image || !g || image->width != w || image->height != h) {
    if (!makeBuffer(layer, w, h, &image, &g)) return false;
    ObjectArray::set(images, 0, image);
    ObjectArray::set(graphics, 0, g);
  }
  ObjectArray::set(ownImages, 0, image);
  ObjectArray::set(ownGraphics, 0, g);
  return true;
}

// A table of `count` slot arrays of `slots` elements each (slots 0: nulls).
ObjectArray* newTable(int32_t count, int32_t slots) {
  ObjectArray* table = ObjectArray::newArray(count);
  if (!table || slots == 0) return table;
  for (int32_t i = 0; i < count; ++i) {
    Object* row = slots < 0 ? static_cast<Object*>(IntArray::newArray(-slots))
                            : static_cast<Object*>(ObjectArray::newArray(slots));
    if (!row) return nullptr;
    ObjectArray::set(table, i, row);
  }
  return table;
}

}  // namespace

// ---- statics ------------------------------------------------------------------------------

void TileLayer::initStaticWords() {
  statics()->setInt(kLayerCountWord, kDefaultLayerCount);
  statics()->setInt(kEnabledWord, 0);
}

bool TileLayer::tileLayersEnabled() { return statics()->getInt(kEnabledWord) != 0; }
int32_t TileLayer::layerCount() { return statics()->getInt(kLayerCountWord); }
IntArray* TileLayer::viewParams() { return statics()->getObject<IntArray>(kViewParamsWord); }

IntArray* TileLayer::layerParams(int32_t layer) {
  return static_cast<IntArray*>(tableEntry(kLayerParamsWord, layer));
}
ASprite* TileLayer::layerTileset(int32_t layer) {
  return static_cast<ASprite*>(tableEntry(kLayerTilesetsWord, layer));
}
Image* TileLayer::layerImage(int32_t layer) {
  return static_cast<Image*>(slotEntry(tableEntry(kLayerImagesWord, layer), 0));
}
Graphics* TileLayer::layerGraphics(int32_t layer) {
  return static_cast<Graphics*>(slotEntry(tableEntry(kLayerGraphicsWord, layer), 0));
}
int32_t TileLayer::layerParam(int32_t layer, int32_t index) {
  IntArray* p = layerParams(layer);
  return p && index >= 0 && index < p->length ? IntArray::get(p, index) : 0;
}

// ---- layers -------------------------------------------------------------------------------

void TileLayer::initTileLayers(int32_t viewWidth, int32_t viewHeight, int32_t tileWidth,
                               int32_t tileHeight) {
  StaticClass* s = statics();
  s->setInt(kEnabledWord, 0);
  for (int32_t v : {viewWidth, viewHeight, tileWidth, tileHeight}) {
    if (v < 1 || v > kMaxSize) {
      Log::print("TileLayer::initTileLayers: view %d x %d with tiles of %d x %d refused", viewWidth,
                 viewHeight, tileWidth, tileHeight);
      return;
    }
  }
  const int32_t count = std::max(layerCount(), 0);
  // Each table goes into its word as soon as it is made, so that it is a
  // root while the next ones are allocated.
  const int words[] = {kViewParamsWord,  kLayerParamsWord,   kLayerTilesWord,
                       kLayerImagesWord, kLayerGraphicsWord, kLayerTilesetsWord};
  for (int word : words) s->setRef(word, nullptr);
  IntArray* view = IntArray::newArray(kViewParamCount);
  s->setRef(kViewParamsWord, view);
  const int32_t slots[] = {-kParamCount, 2, 1, 1, 0};
  for (int i = 0; i < 5; ++i) {
    ObjectArray* table = view ? newTable(count, slots[i]) : nullptr;
    s->setRef(words[i + 1], table);
    if (!table) {
      Log::print("TileLayer::initTileLayers: no memory for the layer tables");
      return;
    }
  }
  IntArray::set(view, kViewWidth, viewWidth);
  IntArray::set(view, kViewHeight, viewHeight);
  IntArray::set(view, kTileWidth, tileWidth);
  IntArray::set(view, kTileHeight, tileHeight);
  s->setInt(kEnabledWord, 1);
}

void TileLayer::allocateLayer(int32_t layer, bool withBuffer) {
  if (!tileLayersEnabled() || !validLayer(layer, "allocateLayer")) return;
  StaticClass* s = statics();
  auto set = [&](int word, Object* value) {
    ObjectArray::set(s->getObject<ObjectArray>(word), layer, value);
  };
  // The old layer goes first, so that a failed allocation leaves none.
  set(kLayerParamsWord, nullptr);
  set(kLayerTilesetsWord, nullptr);
  IntArray* record = IntArray::newArray(kParamCount);
  ObjectArray* grids = record ? ObjectArray::newArray(2) : nullptr;
  set(kLayerTilesWord, grids);
  if (withBuffer) {
    set(kLayerImagesWord, grids ? ObjectArray::newArray(1) : nullptr);
    set(kLayerGraphicsWord, grids ? ObjectArray::newArray(1) : nullptr);
  }
  if (!grids) {
    Log::print("TileLayer::allocateLayer: no memory for layer %d", layer);
    return;
  }
  set(kLayerParamsWord, record);
}

bool TileLayer::createLayer(int32_t layer, ByteArray* header, ByteArray* tiles,
                            ByteArray* tileFlags, ASprite* tileset, int32_t bufferLayer,
                            int32_t yMode, int32_t xMode, int32_t yWrapMode) {
  if (!tileLayersEnabled() || !validLayer(layer, "createLayer")) return false;
  allocateLayer(layer, false);
  IntArray* p = layerParams(layer);
  IntArray* view = viewParams();
  if (!p) return false;
  int32_t mapW = 0, mapH = 0;
  if (!checkLayerData(layer, header, tiles, tileFlags, tileset, &mapW, &mapH)) return false;
  const int64_t tileW = IntArray::get(view, kTileWidth), tileH = IntArray::get(view, kTileHeight);
  const int64_t pixelW = mapW * tileW, pixelH = mapH * tileH;
  if (pixelW > INT32_MAX || pixelH > INT32_MAX) {
    Log::print("TileLayer::createLayer: layer %d refused: a %d x %d map is too large", layer, mapW,
               mapH);
    return false;
  }
  int32_t flags = 0;
  if (bufferLayer >= 0) {
    const int64_t w = bufferExtent(IntArray::get(view, kViewWidth), tileW);
    const int64_t h = bufferExtent(IntArray::get(view, kViewHeight), tileH);
    if (!attachBuffer(layer, bufferLayer, static_cast<int32_t>(w), static_cast<int32_t>(h))) {
      return false;
    }
    IntArray::set(p, kBufferWidth, static_cast<int32_t>(w));
    IntArray::set(p, kBufferHeight, static_cast<int32_t>(h));
    flags |= kBuffered;
  }
  if (xMode == kModeWrap) flags |= kWrapX;
  if (xMode == kModeClamp) flags |= kClampX;
  if (yWrapMode == kModeWrap) flags |= kWrapY;
  if (yWrapMode == kModeClamp) flags |= kClampY;
  if (yMode == kYModeFromBottom) flags |= kYFromBottom;

  auto* grids = static_cast<ObjectArray*>(tableEntry(kLayerTilesWord, layer));
  ObjectArray::set(grids, 0, tiles);
  ObjectArray::set(grids, 1, tileFlags);
  ObjectArray::set(statics()->getObject<ObjectArray>(kLayerTilesetsWord), layer, tileset);
  IntArray::set(p, kMapWidth, mapW);
  IntArray::set(p, kMapHeight, mapH);
  IntArray::set(p, kPixelWidth, static_cast<int32_t>(pixelW));
  IntArray::set(p, kPixelHeight, static_cast<int32_t>(pixelH));
  for (int32_t i : {kFirstColumn, kFirstRow, kLastColumn, kLastRow}) IntArray::set(p, i, -1);
  IntArray::set(p, kScrollX, 0);
  IntArray::set(p, kScrollY, 0);
  IntArray::set(p, kFlags, flags);
  IntArray::set(p, kEnabled, 1);
  IntArray::set(p, kVisible, 1);
  return true;
}

void TileLayer::setLayerFlags(int32_t layer, int32_t bits, bool on) {
  IntArray* p = recordOf(layer, "setLayerFlags");
  if (!p) return;
  const int32_t flags = IntArray::get(p, kFlags);
  IntArray::set(p, kFlags, on ? flags | bits : flags & ~bits);
}

// ---- scrolling ----------------------------------------------------------------------------

int32_t TileLayer::toLayerY(int32_t layer, int32_t y) {
  IntArray* p = recordOf(layer, "toLayerY");
  if (!p || !(IntArray::get(p, kFlags) & kYFromBottom)) return y;
  return wrap32(static_cast<int64_t>(IntArray::get(p, kPixelHeight)) - y -
                IntArray::get(viewParams(), kViewHeight));
}

void TileLayer::updateLayerScroll(int32_t layer, int32_t x, int32_t y) {
  IntArray* p = recordOf(layer, "updateLayerScroll");
  if (!p) return;
  IntArray* view = viewParams();
  const int32_t flags = IntArray::get(p, kFlags);
  // Clamped: inside the map, and at 0 when the map is smaller than the view.
  auto clamp = [](int64_t s, int64_t pixels, int64_t viewSize) {
    return std::max<int64_t>(0, std::min(s, pixels - viewSize));
  };
  int64_t sx = x, sy = toLayerY(layer, y);
  if (flags & kClampX)
    sx = clamp(sx, IntArray::get(p, kPixelWidth), IntArray::get(view, kViewWidth));
  if (flags & kClampY) {
    sy = clamp(sy, IntArray::get(p, kPixelHeight), IntArray::get(view, kViewHeight));
  }
  IntArray::set(p, kScrollX, wrap32(sx));
  IntArray::set(p, kScrollY, wrap32(sy));
}

// ---- painting -----------------------------------------------------------------------------

void TileLayer::paintLayers(Graphics* g, int32_t x, int32_t y, int32_t layer) {
  if (!tileLayersEnabled()) return;
  if (layer == -1) {
    for (int32_t i = 0, n = layerCount(); i < n; ++i) paintLayer(g, i, x, y);
  } else if (validLayer(layer, "paintLayers")) {
    paintLayer(g, layer, x, y);
  }
}

void TileLayer::paintLayerCells(Graphics* g, int32_t layer, int32_t col, int32_t row,
                                int32_t colSpan, int32_t rowSpan, int32_t x, int32_t y) {
  Layer L;
  if (!recordOf(layer, "paintLayerCells") || !readLayer(layer, &L)) return;
  paintCells(g, L, col, row, colSpan, rowSpan, x, y);
}

void TileLayer::drawLayerTiles(Graphics* g, int32_t layer, int32_t srcX, int32_t srcY, int32_t w,
                               int32_t h, int32_t dstX, int32_t dstY, bool clip) {
  if (!recordOf(layer, "drawLayerTiles")) return;
  Image* buffer = layerImage(layer);
  if (!buffer) {
    Log::print("TileLayer::drawLayerTiles: layer %d has no buffer", layer);
    return;
  }
  if (!g && !OffscreenTarget::target().pixels) {
    Log::print("TileLayer::drawLayerTiles: layer %d: no Graphics", layer);
    return;
  }
  if (clip) {
    const int64_t right = static_cast<int64_t>(dstX) + w, bottom = static_cast<int64_t>(dstY) + h;
    if (dstX > DrawHelpers::kScreenWidth || dstY > DrawHelpers::kScreenHeight || right < 0 ||
        bottom < 0) {
      return;
    }
  }
  OffscreenTarget::clipRect(g, dstX, dstY, w, h);
  if (clip)
    OffscreenTarget::clipRect(g, 0, 0, DrawHelpers::kScreenWidth, DrawHelpers::kScreenHeight);
  OffscreenTarget::drawImage(g, buffer, wrap32(static_cast<int64_t>(dstX) - srcX),
                             wrap32(static_cast<int64_t>(dstY) - srcY), kTopLeft);
}
