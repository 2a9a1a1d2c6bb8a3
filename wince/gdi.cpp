// The GDI objects, device contexts, DIB sections, blits and brushes.
#include "wince/gdi.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "wince/gdi_internal.h"
#include "wince/internal.h"

namespace wince::gdi {

// ---- surfaces ------------------------------------------------------------------------

uint32_t Surface::raw(int x, int y) const {
  // Coordinates are not checked here or in setRaw; stretch passes only positions that samplesOf
  // has already clipped to the surface. Copying through memcpy reads the pixel without needing the
  // pointer to be of the pixel's type.
  const uint8_t* p = row(y) + static_cast<size_t>(x) * bytesPerPixel();
  if (format == Format::Xrgb8888) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

void Surface::setRaw(int x, int y, uint32_t value) const {
  uint8_t* p = row(y) + static_cast<size_t>(x) * bytesPerPixel();
  if (format == Format::Xrgb8888) {
    std::memcpy(p, &value, 4);
  } else {
    const uint16_t v = static_cast<uint16_t>(value);
    std::memcpy(p, &v, 2);
  }
}

// Takes 0xRRGGBB and packs it by dropping low bits, without rounding. In Rgb565, 0xFF8040 gives
// red 31, green 32 and blue 8, which pack to 0xFC08.
uint32_t Surface::encode(uint32_t rgb) const {
  const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  switch (format) {
    case Format::Rgb565:
      return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    case Format::Rgb555:
      return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case Format::Xrgb8888:
      break;
  }
  return rgb & 0xFFFFFF;
}

// The inverse of encode, giving 0xRRGGBB. Filling the low bits from the top ones makes full
// intensity stay full: a 5-bit 31 becomes 248 | 7 = 255, where a plain shift would stop at 248.
// For 32-bit pixels the unused top byte is masked off, so callers see colour bits alone.
uint32_t Surface::decode(uint32_t v) const {
  const auto widen5 = [](uint32_t c) { return (c << 3) | (c >> 2); };
  switch (format) {
    case Format::Rgb565: {
      const uint32_t g = (v >> 5) & 0x3F;
      return (widen5(v >> 11 & 0x1F) << 16) | (((g << 2) | (g >> 4)) << 8) | widen5(v & 0x1F);
    }
    case Format::Rgb555:
      return (widen5(v >> 10 & 0x1F) << 16) | (widen5(v >> 5 & 0x1F) << 8) | widen5(v & 0x1F);
    case Format::Xrgb8888:
      break;
  }
  return v & 0xFFFFFF;
}

// `value` is a raw pixel already in this surface's format, so callers run encode first. The
// rectangle is clipped to the surface before a pixel is touched.
void Surface::fill(LONG left, LONG top, LONG right, LONG bottom, uint32_t value) const {
  left = std::max<LONG>(left, 0);
  top = std::max<LONG>(top, 0);
  right = std::min<LONG>(right, width);
  bottom = std::min<LONG>(bottom, height);
  // A rectangle that is empty or lies wholly to one side must stop here: std::fill needs its start
  // not to be past its end. An empty height needs no such test, since the row loop then does not
  // run.
  if (left >= right) return;
  for (LONG y = top; y < bottom; ++y) {
    uint8_t* r = row(y);
    if (format == Format::Xrgb8888)
      std::fill(reinterpret_cast<uint32_t*>(r) + left, reinterpret_cast<uint32_t*>(r) + right,
                value);
    else
      std::fill(reinterpret_cast<uint16_t*>(r) + left, reinterpret_cast<uint16_t*>(r) + right,
                static_cast<uint16_t>(value));
  }
}

// ---- the object table ------------------------------------------------------------------
namespace {

// Handles are plain numbers, not addresses. Stock objects sit from 0x100 up (SYSTEM_FONT, 13, is
// 0x134), the default bitmap is at 0x200 and created objects start at 0x10000, so the three groups
// do not meet and none is null.
constexpr uintptr_t kStockBase = 0x100;  // stock object n: kStockBase + 4n
constexpr uintptr_t kDefaultBitmap = 0x200;

// The one map from handles to objects, holding a reference to each object whose handle is valid.
// The mutex guards both the map and `next`. `next` only moves up, so the handle of a deleted
// object is not given to a new one (short of the counter wrapping) and a stale handle is found
// missing.
struct Table {
  std::mutex mutex;
  std::unordered_map<uintptr_t, std::shared_ptr<Object>> objects;
  uintptr_t next = 0x10000;

  // Fills the map directly. It must not go through find or addObject: they call table(), whose
  // static is still being built at this point.
  Table() {
    const struct {
      int index;
      COLORREF colour;
      bool hollow;
    } brushes[] = {
        {WHITE_BRUSH, RGB(255, 255, 255), false}, {LTGRAY_BRUSH, RGB(192, 192, 192), false},
        {GRAY_BRUSH, RGB(128, 128, 128), false},  {DKGRAY_BRUSH, RGB(64, 64, 64), false},
        {BLACK_BRUSH, RGB(0, 0, 0), false},       {NULL_BRUSH, 0, true}};
    for (const auto& b : brushes) {
      auto brush = std::make_shared<Brush>();
      brush->colour = b.colour;
      brush->hollow = b.hollow;
      addStock(kStockBase + 4 * b.index, brush);
    }
    addStock(kStockBase + 4 * SYSTEM_FONT, std::make_shared<Font>());
    // A memory DC's bitmap until one is selected: one black pixel.
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->storage.reset(new uint32_t[1]());
    bitmap->surface = Surface{
        reinterpret_cast<uint8_t*>(bitmap->storage.get()), 1, 1, 4, false, Format::Xrgb8888};
    addStock(kDefaultBitmap, bitmap);
  }
  void addStock(uintptr_t id, std::shared_ptr<Object> object) {
    // DeleteObject looks at this flag and leaves the entry in the table, so the fixed stock
    // handles stay valid.
    object->stock = true;
    objects.emplace(id, std::move(object));
  }
};

Table& table() {
  // Built on the first call; the language makes that initialisation safe when several threads
  // arrive at once.
  static Table t;
  return t;
}

// Drops only the table's reference. The callers still hold their own shared_ptr from the lookup,
// so the object's destructor runs after this lock is released, and later still if a DC has the
// object selected.
void erase(HGDIOBJ handle) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.objects.erase(reinterpret_cast<uintptr_t>(handle));
}

HGDIOBJ stockHandle(uintptr_t id) { return reinterpret_cast<HGDIOBJ>(id); }

// The kind test is what makes the static cast valid, so an object's `kind` must match its real
// type. A missing handle is logged by find and a wrong kind here, so callers need only test for
// null.
template <class T>
std::shared_ptr<T> findAs(HGDIOBJ handle, Object::Kind kind, const char* caller) {
  std::shared_ptr<Object> o = find(handle, caller);
  if (!o) return nullptr;
  if (o->kind != kind) {
    detail::log("gdi: %s: %p is the wrong kind of object", caller, handle);
    return nullptr;
  }
  return std::static_pointer_cast<T>(o);
}

// Each selected object is kept twice: the pointer is used for drawing and keeps the object alive,
// the handle is what SelectObject later answers as the previous one.
HDC newDc(bool onScreen, HWND window) {
  auto dc = std::make_shared<Dc>();
  dc->onScreen = onScreen;
  dc->window = window;
  const HGDIOBJ white = stockHandle(kStockBase + 4 * WHITE_BRUSH);
  const HGDIOBJ font = stockHandle(kStockBase + 4 * SYSTEM_FONT);
  dc->brush = findAs<Brush>(white, Object::Kind::Brush, "newDc");
  dc->brushHandle = white;
  dc->font = findAs<Font>(font, Object::Kind::Font, "newDc");
  dc->fontHandle = font;
  // A DC on the screen has no bitmap at all, so code must test onScreen before it follows
  // `bitmap`.
  if (!onScreen) {
    dc->bitmapHandle = stockHandle(kDefaultBitmap);
    dc->bitmap = findAs<Bitmap>(dc->bitmapHandle, Object::Kind::Bitmap, "newDc");
  }
  return static_cast<HDC>(addObject(std::move(dc)));
}

Surface screenSurface(uint16_t* pixels) {
  return Surface{reinterpret_cast<uint8_t*>(pixels),
                 present::kScreenWidth,
                 present::kScreenHeight,
                 present::kScreenPitch,
                 false,
                 Format::Rgb565};
}

}  // namespace

HGDIOBJ addObject(std::shared_ptr<Object> object) {
  Table& t = table();
  // Taking the number and storing the object happen under one lock, so two threads cannot receive
  // the same handle.
  std::lock_guard<std::mutex> lock(t.mutex);
  const uintptr_t id = t.next;
  t.next += 4;
  t.objects.emplace(id, std::move(object));
  return reinterpret_cast<HGDIOBJ>(id);
}

// Answers a shared_ptr copied under the lock, so the object outlives a DeleteObject on another
// thread for as long as the caller keeps it. A null handle skips the table and fails like an
// unknown one.
std::shared_ptr<Object> find(HGDIOBJ handle, const char* caller) {
  if (handle) {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it != t.objects.end()) return it->second;
  }
  detail::log("gdi: %s: %p is no GDI object", caller, handle);
  return nullptr;
}

std::shared_ptr<Dc> findDc(HDC dc, const char* caller) {
  return findAs<Dc>(dc, Object::Kind::Dc, caller);
}

// For the screen, the pixels are taken from the lock object, which stays a member beside the
// surface that points into them. For a memory DC the bitmap reference does the same job, keeping
// the pixels alive while they are drawn on.
Target::Target(const Dc& dc) {
  if (dc.onScreen) {
    lock_.emplace();
    surface_ = screenSurface(lock_->pixels());
  } else {
    bitmap_ = dc.bitmap;
    surface_ = bitmap_->surface;
  }
}

// For the second surface of a blit. When both DCs are on the screen it borrows the first target's
// surface instead of locking again, and its own lock_ stays empty; `sharing` must therefore
// outlive this object.
Target::Target(const Dc& dc, Target& sharing) {
  if (dc.onScreen && sharing.lock_) {
    surface_ = sharing.surface_;
  } else if (dc.onScreen) {
    lock_.emplace();
    surface_ = screenSurface(lock_->pixels());
  } else {
    bitmap_ = dc.bitmap;
    surface_ = bitmap_->surface;
  }
}

// ---- stretching -------------------------------------------------------------------------
namespace {

// One direction of a blit: `count` pixels from `first`, walked forwards.
// A negative size covers [pos + size, pos).
struct Range {
  int64_t first;
  int64_t count;
};
// A size of -4 at position 10 gives first 6, count 4, covering pixels 6 to 9. The negation is done
// in 64 bits because the most negative int has no positive counterpart. The direction is lost
// here, so callers pass mirroring separately.
Range rangeOf(int pos, int size) {
  return size < 0 ? Range{int64_t{pos} + size, -int64_t{size}} : Range{pos, size};
}

// For each destination pixel of one direction that lies on its surface: the
// two source pixels around its centre (the same one twice when not
// smoothing), the weight of the second (0-256), or -1 when off the source.
struct Sample {
  int dest;
  int a, b;
  int weight;
};

std::vector<Sample> samplesOf(Range d, int destSize, Range s, int sourceSize, bool mirror,
                              bool smooth) {
  std::vector<Sample> out;
  // `from` and `to` count within the destination range, clipped to the surface. A range starting
  // at -2 with 5 pixels on a surface 10 wide gives 2 to 5, that is destination pixels 0 to 2. A
  // range wholly outside gives an empty loop.
  const int64_t from = std::max<int64_t>(0, -d.first);
  const int64_t to = std::min<int64_t>(d.count, destSize - d.first);
  // Turns an index within the source range into a surface position. Mirroring counts from the far
  // end first, so with 4 source pixels index 0 becomes 3, and the bounds test then applies to the
  // real position.
  const auto onSource = [&](int64_t j) {
    if (mirror) j = s.count - 1 - j;
    const int64_t pos = s.first + j;
    return pos >= 0 && pos < sourceSize ? static_cast<int>(pos) : -1;
  };
  for (int64_t i = from; i < to; ++i) {
    Sample smp{static_cast<int>(d.first + i), -1, -1, 0};
    // The destination pixel's centre in source pixels (i + 1/2) * s / d, in 128
    // bits: i and the counts may each be near 2^31.
    const __int128 centre2 = static_cast<__int128>(2 * i + 1) * s.count;
    if (!smooth) {
      // Shrinking 4 pixels to 2 gives centres 4/4 and 12/4, so source pixels 1 and 3 are taken.
      // With equal counts the division yields i itself, which makes an unscaled blit exact.
      smp.a = smp.b = onSource(static_cast<int64_t>(centre2 / (2 * d.count)));
    } else {
      // With 8 fraction bits, less half a pixel: the two pixels around it.
      const int64_t u = static_cast<int64_t>(centre2 * 256 / (2 * d.count)) - 128;
      // Enlarging 2 pixels to 4, destination pixel 1 has u = 192 - 128 = 64: source pixel 0 with a
      // weight of 64/256 for pixel 1. For pixel 0, u is -64, and the shift rounds down to -1, not
      // to 0. With equal counts u is 256 * i, so the weight is 0.
      int64_t j0 = u >> 8;
      int64_t j1 = j0 + 1;
      smp.weight = static_cast<int>(u & 0xFF);
      // At the ends of the source range both indices land on the same edge pixel, so the weight no
      // longer matters and the edge colour is repeated instead of mixing in pixels outside the
      // requested range.
      j0 = std::clamp<int64_t>(j0, 0, s.count - 1);
      j1 = std::clamp<int64_t>(j1, 0, s.count - 1);
      smp.a = onSource(j0);
      smp.b = onSource(j1);
      // The clamp keeps to the requested range, which may itself hang off the surface. If either
      // neighbour is missing, the pixel is marked as having no source, so stretch leaves the
      // destination alone.
      if (smp.a < 0 || smp.b < 0) smp.a = smp.b = -1;
    }
    // Entries without a source are kept too, so neighbouring entries stay neighbouring destination
    // pixels; the row copy in stretch relies on that.
    out.push_back(smp);
  }
  return out;
}

// Mixes four 0xRRGGBB colours channel by channel, first across by wx, then down by wy. The weights
// multiply to 65536, so adding 32768 before the shift rounds to nearest. With 0 on the left, 255
// on the right and wx 64, a channel comes to 64. The largest sum fits easily in an int.
uint32_t blend(uint32_t c00, uint32_t c01, uint32_t c10, uint32_t c11, int wx, int wy) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const auto ch = [shift](uint32_t c) { return static_cast<int>((c >> shift) & 0xFF); };
    const int top = ch(c00) * (256 - wx) + ch(c01) * wx;
    const int bottom = ch(c10) * (256 - wx) + ch(c11) * wx;
    const int v = (top * (256 - wy) + bottom * wy + 32768) >> 16;
    out |= static_cast<uint32_t>(v) << shift;
  }
  return out;
}

// Columns and rows are worked out once each and then combined, so clipping, scaling and mirroring
// are settled before the pixel loops. Those loops skip entries marked -1, which is what keeps the
// unchecked raw and setRaw within both surfaces.
void stretch(const Surface& dst, Range dx, Range dy, const Surface& src, Range sx, Range sy,
             bool mirrorX, bool mirrorY, bool smooth) {
  const std::vector<Sample> cols = samplesOf(dx, dst.width, sx, src.width, mirrorX, smooth);
  const std::vector<Sample> rows = samplesOf(dy, dst.height, sy, src.height, mirrorY, smooth);
  // Vertical mirroring need not rule out the row copy below, because each source row is looked up
  // on its own; only a horizontal flip changes the order within a row.
  const bool sameFormat = dst.format == src.format;
  // A plain copy of each row: same format, same width, same direction.
  const bool rowCopy = sameFormat && !smooth && dx.count == sx.count && !mirrorX;
  // Then the columns that have a source pixel are one run.
  const auto first =
      std::find_if(cols.begin(), cols.end(), [](const Sample& c) { return c.a >= 0; });
  // With equal widths and no mirroring the source position rises by one per column, so one start
  // and one length describe the run. A 3-pixel source range starting at -1 gives positions -1, 0
  // and 1: a run of 2. If no column has a source, both iterators are the end and nothing is
  // copied.
  const auto last = std::find_if(first, cols.end(), [](const Sample& c) { return c.a < 0; });
  const size_t bpp = static_cast<size_t>(dst.bytesPerPixel());
  for (const Sample& r : rows) {
    if (r.a < 0) continue;
    if (rowCopy) {
      if (first != last)
        std::memcpy(dst.row(r.dest) + static_cast<size_t>(first->dest) * bpp,
                    src.row(r.a) + static_cast<size_t>(first->a) * bpp,
                    static_cast<size_t>(last - first) * bpp);
      continue;
    }
    for (const Sample& c : cols) {
      if (c.a < 0) continue;
      if (!smooth) {
        const uint32_t v = src.raw(c.a, r.a);
        // Between equal formats the raw value is passed through; otherwise it goes by way of
        // 0xRRGGBB, the common form of decode and encode.
        dst.setRaw(c.dest, r.dest, sameFormat ? v : dst.encode(src.decode(v)));
      } else {
        const uint32_t v =
            blend(src.decode(src.raw(c.a, r.a)), src.decode(src.raw(c.b, r.a)),
                  src.decode(src.raw(c.a, r.b)), src.decode(src.raw(c.b, r.b)), c.weight, r.weight);
        // Blending needs 8-bit channels, so the smoothing path decodes and encodes even when the
        // formats are equal.
        dst.setRaw(c.dest, r.dest, dst.encode(v));
      }
    }
  }
}

}  // namespace
}  // namespace wince::gdi

using namespace wince::gdi;
using wince::detail::log;

// ---- bitmaps ------------------------------------------------------------------------------

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD) {
  // Cleared before any check, so every failure below leaves the caller with a null pointer.
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS || section) {
    log("gdi: CreateDIBSection: %s", !info                     ? "no header"
                                     : usage != DIB_RGB_COLORS ? "only DIB_RGB_COLORS is supported"
                                                               : "file mappings are not supported");
    return nullptr;
  }
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const int64_t width = h.biWidth;
  // Widened before negating, since the most negative LONG cannot be negated in 32 bits. The sign
  // only tells the row order and is used again when the surface is built.
  const int64_t height = h.biHeight < 0 ? -int64_t{h.biHeight} : int64_t{h.biHeight};
  // The limits on width and height also keep the size calculation below far from overflow: the
  // largest case is 131072 bytes a row times 32768 rows, 2^32.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || width <= 0 || height <= 0 ||
      width > 32768 || height > 32768) {
    log("gdi: CreateDIBSection: bad header (size %u, %ldx%ld, %u planes)",
        static_cast<unsigned>(h.biSize), static_cast<long>(h.biWidth),
        static_cast<long>(h.biHeight), static_cast<unsigned>(h.biPlanes));
    return nullptr;
  }
  DWORD masks[3] = {0, 0, 0};
  // The three masks are read before the compression is looked at, so `info` must point to a whole
  // BITMAPINFO even for BI_RGB.
  std::memcpy(masks, info->bmiColors, sizeof masks);
  const auto masksAre = [&](DWORD r, DWORD g, DWORD b) {
    return masks[0] == r && masks[1] == g && masks[2] == b;
  };
  Format format;
  if (h.biBitCount == 16 && h.biCompression == BI_RGB) {
    format = Format::Rgb555;
  } else if (h.biBitCount == 16 && h.biCompression == BI_BITFIELDS &&
             masksAre(0xF800, 0x07E0, 0x001F)) {
    format = Format::Rgb565;
  } else if (h.biBitCount == 16 && h.biCompression == BI_BITFIELDS &&
             masksAre(0x7C00, 0x03E0, 0x001F)) {
    format = Format::Rgb555;
  } else if (h.biBitCount == 32 &&
             (h.biCompression == BI_RGB ||
              (h.biCompression == BI_BITFIELDS && masksAre(0xFF0000, 0xFF00, 0xFF)))) {
    format = Format::Xrgb8888;
  } else {
    log("gdi: CreateDIBSection: %u bits per pixel with compression %u (masks %X %X %X) "
        "is not supported",
        static_cast<unsigned>(h.biBitCount), static_cast<unsigned>(h.biCompression),
        static_cast<unsigned>(masks[0]), static_cast<unsigned>(masks[1]),
        static_cast<unsigned>(masks[2]));
    return nullptr;
  }
  // Rounds a row up to whole 32-bit words: 3 pixels of 16 bits are 48 bits, (48 + 31) / 32 = 2
  // words, 8 bytes.
  const int64_t stride = (width * h.biBitCount + 31) / 32 * 4;
  const int64_t bytes = stride * height;
  // The side limits alone would let 32768 x 32768 through, which is 2^31 bytes even at 16 bits;
  // the total is held to 2^28.
  if (bytes > (int64_t{1} << 28)) {
    log("gdi: CreateDIBSection: %ldx%ld is too large", static_cast<long>(width),
        static_cast<long>(height));
    return nullptr;
  }
  auto bitmap = std::make_shared<Bitmap>();
  // Allocating words gives 4-byte alignment for either pixel size, and the division is exact
  // because the stride is a multiple of 4. The trailing () zeroes the pixels, and nothrow turns a
  // lack of memory into a null to test.
  bitmap->storage.reset(new (std::nothrow) uint32_t[static_cast<size_t>(bytes / 4)]());
  if (!bitmap->storage) {
    log("gdi: CreateDIBSection: no memory for %ld bytes", static_cast<long>(bytes));
    return nullptr;
  }
  bitmap->surface = Surface{reinterpret_cast<uint8_t*>(bitmap->storage.get()),
                            static_cast<int>(width),
                            static_cast<int>(height),
                            static_cast<size_t>(stride),
                            h.biHeight > 0,
                            format};
  // Fetched before the move below empties `bitmap`. The caller's pointer stays good only while the
  // bitmap lives, that is until its handle is deleted and no DC still has it selected.
  void* pixels = bitmap->storage.get();
  HBITMAP handle = static_cast<HBITMAP>(addObject(std::move(bitmap)));
  if (bits) *bits = pixels;
  return handle;
}

int GetObjectW(HGDIOBJ object, int size, void* buffer) {
  auto bitmap = findAs<Bitmap>(object, Object::Kind::Bitmap, "GetObjectW");
  if (!bitmap) return 0;
  // Without a buffer the call only tells the size needed. A buffer that is too small is answered
  // with 0 and left unwritten.
  if (!buffer) return sizeof(BITMAP);
  if (size < static_cast<int>(sizeof(BITMAP))) return 0;
  const Surface& s = bitmap->surface;
  BITMAP b{0,        s.width,
           s.height, static_cast<LONG>(s.stride),
           1,        static_cast<WORD>(s.format == Format::Xrgb8888 ? 32 : 16),
           s.bits};
  std::memcpy(buffer, &b, sizeof b);
  return sizeof(BITMAP);
}

// ---- device contexts ------------------------------------------------------------------------

HDC GetDC(HWND window) { return newDc(true, window); }

int ReleaseDC(HWND window, HDC dc) {
  auto d = findDc(dc, "ReleaseDC");
  if (!d) return 0;
  // The window must be the one given to GetDC, with null matching null for the screen's DC. On a
  // mismatch the DC stays valid.
  if (!d->onScreen || d->window != window) {
    log("gdi: ReleaseDC: %p is not the DC of window %p", static_cast<void*>(dc),
        static_cast<void*>(window));
    return 0;
  }
  erase(dc);
  return 1;
}

HDC CreateCompatibleDC(HDC) { return newDc(false, nullptr); }

BOOL DeleteDC(HDC dc) {
  // Holding `d` through the erase means the DC, and its references to the selected objects, go
  // when this function returns.
  auto d = findDc(dc, "DeleteDC");
  if (!d) return FALSE;
  if (d->onScreen) {
    log("gdi: DeleteDC: %p is a window's DC (ReleaseDC lets it go)", static_cast<void*>(dc));
    return FALSE;
  }
  erase(dc);
  return TRUE;
}

// Both handles are looked up before either is tested, so two bad ones give two log lines.
// Replacing the pointer lets go of the previous object: if its handle was already deleted and
// nothing else holds it, it is destroyed here, and the handle answered is one that find no longer
// knows.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  auto d = findDc(dc, "SelectObject");
  auto o = find(object, "SelectObject");
  if (!d || !o) return nullptr;
  HGDIOBJ previous = nullptr;
  switch (o->kind) {
    case Object::Kind::Bitmap:
      if (d->onScreen) {
        log("gdi: SelectObject: a bitmap cannot be selected into a window's DC");
        return nullptr;
      }
      previous = d->bitmapHandle;
      d->bitmap = std::static_pointer_cast<Bitmap>(o);
      d->bitmapHandle = object;
      break;
    case Object::Kind::Brush:
      previous = d->brushHandle;
      d->brush = std::static_pointer_cast<Brush>(o);
      d->brushHandle = object;
      break;
    case Object::Kind::Font:
      previous = d->fontHandle;
      d->font = std::static_pointer_cast<Font>(o);
      d->fontHandle = object;
      break;
    case Object::Kind::Dc:
      log("gdi: SelectObject: a DC cannot be selected");
      return nullptr;
  }
  return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
  auto o = find(object, "DeleteObject");
  if (!o) return FALSE;
  if (o->stock) return TRUE;
  // DCs leave the table through DeleteDC or ReleaseDC, which check which sort of DC they have.
  if (o->kind == Object::Kind::Dc) {
    log("gdi: DeleteObject: %p is a DC", object);
    return FALSE;
  }
  erase(object);
  return TRUE;
}

HGDIOBJ GetStockObject(int object) {
  // The handle is computed without a lookup, so the indices accepted here must match those the
  // Table constructor adds. GRAY_BRUSH, 2, gives 0x108.
  if ((object >= WHITE_BRUSH && object <= NULL_BRUSH) || object == SYSTEM_FONT)
    return stockHandle(kStockBase + 4 * static_cast<uintptr_t>(object));
  log("gdi: GetStockObject: %d is not a stock object here", object);
  return nullptr;
}

// ---- device information ---------------------------------------------------------------------

int GetDeviceCaps(HDC dc, int index) {
  auto d = findDc(dc, "GetDeviceCaps");
  if (!d) return 0;
  // Null stands for the screen, whose DC has no bitmap to ask. A new memory DC answers for its
  // default bitmap: 1 x 1 at 32 bits.
  const Surface* s = d->onScreen ? nullptr : &d->bitmap->surface;
  switch (index) {
    case HORZRES:
      return s ? s->width : wince::present::kScreenWidth;
    case VERTRES:
      return s ? s->height : wince::present::kScreenHeight;
    case BITSPIXEL:
      return s ? s->bytesPerPixel() * 8 : 16;
    case PLANES:
      return 1;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 192;
    default:
      return 0;
  }
}

namespace {
// 0 stands for the device's own size. The two values are loaded and stored one at a time, not as a
// pair.
std::atomic<int> reportedScreenWidth{0}, reportedScreenHeight{0};
}  // namespace

void wince::gdi::setReportedScreenSize(int width, int height) {
  // One unusable dimension resets both, so a reported width is not combined with the device's
  // height.
  const bool device = width <= 0 || height <= 0;
  reportedScreenWidth = device ? 0 : width;
  reportedScreenHeight = device ? 0 : height;
}

int GetSystemMetrics(int index) {
  const int width = reportedScreenWidth, height = reportedScreenHeight;
  switch (index) {
    case SM_CXSCREEN:
      return width ? width : wince::present::kScreenWidth;
    case SM_CYSCREEN:
      return height ? height : wince::present::kScreenHeight;
    default:
      return 0;
  }
}

// ---- blits ------------------------------------------------------------------------------------

int SetStretchBltMode(HDC dc, int mode) {
  auto d = findDc(dc, "SetStretchBltMode");
  if (!d) return 0;
  // Relies on the modes being the consecutive numbers 1 to 5. As 0 is not a mode, it can serve as
  // the failure answer.
  if (mode < BLACKONWHITE || mode > BILINEAR) {
    log("gdi: SetStretchBltMode: unknown mode %d", mode);
    return 0;
  }
  const int previous = d->stretchMode;
  d->stretchMode = mode;
  return previous;
}

int GetStretchBltMode(HDC dc) {
  auto d = findDc(dc, "GetStretchBltMode");
  return d ? d->stretchMode : 0;
}

// Resolves both DCs to surfaces, then hands stretch the two rectangles as forward ranges plus
// mirror flags. The stretch mode used is the destination DC's; the source's is ignored.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
  auto d = findDc(dest, "StretchBlt");
  auto s = findDc(source, "StretchBlt");
  if (!d || !s) return FALSE;
  if (rop != SRCCOPY) {
    log("gdi: StretchBlt: raster operation %08X is not supported", static_cast<unsigned>(rop));
    return FALSE;
  }
  // Nothing to draw counts as success. Leaving here also keeps an empty source range out of
  // samplesOf, where the clamp would get an upper bound of -1.
  if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) return TRUE;
  // `to` must come first: `from` may borrow its surface, and locals are destroyed in reverse
  // order, so the lender goes last.
  Target to(*d);
  Target from(*s, to);
  const Surface& dst = to.surface();
  Surface src = from.surface();
  // A copy within one surface reads from a snapshot.
  std::vector<uint8_t> snapshot;
  // Equal pixel pointers mean the same bitmap in both DCs, or the screen twice. Without the
  // snapshot, moving an image down one row would write row 0 into row 1 and then read that row as
  // the source of row 2, smearing row 0 downwards.
  if (src.bits == dst.bits) {
    snapshot.assign(src.bits, src.bits + src.stride * static_cast<size_t>(src.height));
    src.bits = snapshot.data();
  }
  // Two negative sizes in one direction cancel out, so only differing signs mirror. The mode test
  // relies on HALFTONE and BILINEAR being the highest values.
  stretch(dst, rangeOf(x, width), rangeOf(y, height), src, rangeOf(sourceX, sourceWidth),
          rangeOf(sourceY, sourceHeight), (width < 0) != (sourceWidth < 0),
          (height < 0) != (sourceHeight < 0), d->stretchMode >= HALFTONE);
  to.changed();
  return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop) {
  // Giving the same size for both sides makes the scale 1 and the signs equal, so nothing is
  // mirrored and the smoothing weights come out 0.
  return StretchBlt(dest, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

// ---- brushes ------------------------------------------------------------------------------------

HBRUSH CreateSolidBrush(COLORREF colour) {
  auto brush = std::make_shared<Brush>();
  // Keeps the three colour bytes and clears the top one.
  brush->colour = colour & 0xFFFFFF;
  return static_cast<HBRUSH>(addObject(std::move(brush)));
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  auto d = findDc(dc, "FillRect");
  auto b = findAs<Brush>(brush, Object::Kind::Brush, "FillRect");
  if (!d || !b || !rect) return 0;
  // A hollow brush succeeds before a Target is made, so the screen is neither locked nor reported
  // as changed.
  if (b->hollow) return 1;
  Target t(*d);
  // A COLORREF has red in its low byte while encode expects it in bits 16 to 23, so the colour
  // goes through rgbOf first. Surface::fill does the clipping; a rectangle outside the surface
  // draws nothing and still answers 1.
  t.surface().fill(rect->left, rect->top, rect->right, rect->bottom,
                   t.surface().encode(rgbOf(b->colour)));
  t.changed();
  return 1;
}
