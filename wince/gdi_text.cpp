// The system font through FreeType: metrics, extents and text output.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cwchar>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "wince/gdi.h"
#include "wince/gdi_internal.h"
#include "wince/internal.h"

namespace wince::gdi {
namespace {

// Measures and draws text for device contexts from one scalable font, rendered to 1-bit glyphs. A
// call finds its DC and makes a FaceOf, which locks the shared Fonts cache and picks the Face for
// the DC's font height. layout then turns characters into glyphs and pen positions; measuring
// stops there, while drawing hands the Run to drawRun with a clip. Drawing calls make their Target
// before the FaceOf, so the screen's lock comes before the font mutex, and new code has to keep
// that order.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Limits for pixelsOf: a result of 2 is raised to 4 and one of 500 cut to 200, which also bounds
// how many sizes the cache can hold.
constexpr int kMinPixels = 4;
constexpr int kMaxPixels = 200;

// One glyph as a 1-bit picture: `on` holds width x rows bytes of 0 or 1.
struct Glyph {
  int left = 0;  // from the pen to the picture's left column
  int top = 0;   // from the baseline up to the picture's top row
  int width = 0;
  int rows = 0;
  int advance = 0;
  // Row by row from the top: column x of row r is at r * width + x. Empty when there is no
  // picture, and drawRun then paints nothing.
  std::vector<uint8_t> on;
};

// The face at one pixel size, with the glyphs rendered so far.
struct Face {
  FT_Face face = nullptr;
  int pixels = 0;
  int ascent = 0;
  int descent = 0;
  int aveWidth = 0;
  int maxWidth = 0;
  // glyph() hands out references into this map and Run keeps pointers to them. They survive growth
  // because an unordered_map does not move its elements on a rehash.
  std::unordered_map<char32_t, Glyph> glyphs;

  ~Face() {
    if (face) FT_Done_Face(face);
  }
  const Glyph& glyph(char32_t c);
};

// Returns the cached glyph or renders and stores it. A character that fails to render is stored
// too, without picture or advance, so it is tried and logged once for each size.
const Glyph& Face::glyph(char32_t c) {
  auto it = glyphs.find(c);
  if (it != glyphs.end()) return it->second;
  Glyph g;
  // Index 0 is the font's missing-glyph shape, so an unmapped character is drawn as that and not
  // reported.
  const FT_UInt index = FT_Get_Char_Index(face, c);
  // Hinted outlines rendered to one bit a pixel: no grey edges.
  if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) == 0 &&
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) == 0) {
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // The advance is in 1/64 pixel; adding 32 rounds to nearest: 600 gives 632 >> 6 = 9.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (bm.pixel_mode == FT_PIXEL_MODE_MONO && bm.buffer) {
      g.width = static_cast<int>(bm.width);
      g.rows = static_cast<int>(bm.rows);
      g.on.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.rows));
      for (int r = 0; r < g.rows; ++r) {
        // pitch is the byte distance between rows and may include padding, so it cannot be derived
        // from the width. The leftmost pixel is the top bit: column 10 is bit 5 of byte 1.
        const unsigned char* line = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
        for (int x = 0; x < g.width; ++x)
          g.on[static_cast<size_t>(r) * g.width + x] = (line[x >> 3] >> (7 - (x & 7))) & 1;
      }
    }
  } else {
    detail::log("gdi: the system font cannot render U+%04X", static_cast<unsigned>(c));
  }
  return glyphs.emplace(c, std::move(g)).first->second;
}

// The mutex covers the glyph caches inside the faces as well, since merely measuring text can add
// glyphs.
struct Fonts {
  std::mutex mutex;
  FT_Library library = nullptr;
  bool failed = false;
  // Of the font file, for the cell heights of LOGFONTW.
  int unitsPerEm = 0;
  int winAscent = 0;
  int winDescent = 0;
  std::map<int, std::unique_ptr<Face>> faces;

  // The face at `pixels`; null (logged once) when the font cannot be had.
  // Call with the mutex held.
  Face* at(int pixels);
  // The pixel size of a font's LOGFONTW height.
  int pixelsOf(LONG height) const;

 private:
  FT_Face open(int pixels);
};

Fonts& fonts() {
  static Fonts f;
  return f;
}

// Opens a separate FT_Face for each size, as a face has one active size at a time. The caller owns
// the result.
FT_Face Fonts::open(int pixels) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, kFontFile, 0, &face) != 0) return nullptr;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  return face;
}

// The first call starts FreeType and reads the file's unit numbers from a face opened just for
// that. If this fails, `failed` stops later attempts. After that the wanted size is looked up or
// built.
Face* Fonts::at(int pixels) {
  if (failed) return nullptr;
  if (!library) {
    FT_Face first = nullptr;
    if (FT_Init_FreeType(&library) != 0 || !(first = open(kSystemFontPixels))) {
      detail::log("gdi: cannot load the system font %s; text is neither measured nor drawn",
                  kFontFile);
      failed = true;
      return nullptr;
    }
    // Cell heights as GDI takes them: the OS/2 table's Windows ascent and
    // descent, else the horizontal header's.
    unitsPerEm = first->units_per_EM;
    // The table belongs to the face, so its numbers are copied out before FT_Done_Face. FreeType
    // marks a missing OS/2 table with version 0xFFFF.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(first, FT_SFNT_OS2));
    winAscent = os2 && os2->version != 0xFFFF ? os2->usWinAscent : first->ascender;
    // The header's descender is negative below the baseline, while winDescent is a positive
    // distance.
    winDescent = os2 && os2->version != 0xFFFF ? os2->usWinDescent : -first->descender;
    FT_Done_Face(first);
  }
  auto it = faces.find(pixels);
  if (it != faces.end()) return it->second.get();
  FT_Face face = open(pixels);
  if (!face) {
    detail::log("gdi: the system font cannot be set to %d pixels", pixels);
    return nullptr;
  }
  auto f = std::make_unique<Face>();
  f->face = face;
  f->pixels = pixels;
  // Font units to pixels, rounded up: with 2048 units an em, 1901 units at 16 pixels give (30416 +
  // 2047) / 2048 = 15.
  const auto up = [&](long units) {
    return static_cast<int>((units * pixels + unitsPerEm - 1) / unitsPerEm);
  };
  f->ascent = up(winAscent);
  f->descent = up(winDescent);
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  f->aveWidth = os2 ? static_cast<int>((os2->xAvgCharWidth * pixels + unitsPerEm / 2) / unitsPerEm)
                    : pixels / 2;
  f->maxWidth = up(face->max_advance_width);
  return faces.emplace(pixels, std::move(f)).first->second.get();
}

// Height 0 keeps the default size, a negative height is the em size itself (-12 gives 12), and a
// positive one is a cell height scaled to the em. With 2048 units an em and a cell of 2384 units,
// 14 gives (28672 + 1192) / 2384 = 12.
int Fonts::pixelsOf(LONG height) const {
  int64_t pixels = kSystemFontPixels;
  // Widened before the negation, as the lowest LONG has no positive counterpart.
  if (height < 0) pixels = -int64_t{height};
  if (height > 0 && winAscent + winDescent > 0)
    pixels =
        (int64_t{height} * unitsPerEm + (winAscent + winDescent) / 2) / (winAscent + winDescent);
  return static_cast<int>(std::clamp<int64_t>(pixels, kMinPixels, kMaxPixels));
}

// The face of a DC's font, with the fonts' mutex held for as long as it lives.
class FaceOf {
 public:
  // The mutex is not recursive: a second FaceOf on the same thread while one lives would block for
  // good.
  explicit FaceOf(const Dc& dc) : lock_(fonts().mutex) {
    Fonts& f = fonts();
    // The cell-height conversion needs the file's numbers: load it first.
    face_ = f.at(kSystemFontPixels);
    if (face_ && dc.font->height != 0) face_ = f.at(f.pixelsOf(dc.font->height));
  }
  Face* operator->() const { return face_; }
  explicit operator bool() const { return face_ != nullptr; }
  Face& operator*() const { return *face_; }

 private:
  std::lock_guard<std::mutex> lock_;
  Face* face_ = nullptr;
};

// A line of text laid out: each character's glyph and pen position, and the
// extent after each unit of the text (a surrogate pair's advance counts on its
// first unit).
struct Run {
  struct Placed {
    const Glyph* glyph;
    int pen;
  };
  std::vector<Placed> glyphs;
  std::vector<int> extents;
  int width = 0;
};

// Joins a valid surrogate pair into one character; a lone surrogate is looked up as it is. With dx
// the caller's distances, one for each unit, replace the font's advances.
Run layout(Face& face, const wchar_t* text, size_t count, const int* dx) {
  Run run;
  run.extents.reserve(count);
  int pen = 0;
  for (size_t i = 0; i < count; ++i) {
    char32_t c = static_cast<char32_t>(text[i]);
    const bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < count &&
                      static_cast<char32_t>(text[i + 1]) >= 0xDC00 &&
                      static_cast<char32_t>(text[i + 1]) < 0xE000;
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (pair) c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
    const Glyph& g = face.glyph(c);
    run.glyphs.push_back({&g, pen});
    pen += dx ? dx[i] : g.advance;
    run.extents.push_back(pen);
    if (pair) {
      // The second unit gets an entry of its own, so extents stays as long as the text.
      ++i;
      if (dx) pen += dx[i];
      run.extents.push_back(pen);
    }
  }
  run.width = pen;
  return run;
}

struct Clip {
  LONG left, top, right, bottom;
};

Clip clipOf(const Surface& s) { return {0, 0, s.width, s.height}; }

Clip intersect(Clip a, const RECT& r) {
  return {std::max(a.left, r.left), std::max(a.top, r.top), std::min(a.right, r.right),
          std::min(a.bottom, r.bottom)};
}

// Draws a laid-out line with its cell's top-left at (x, y): in OPAQUE mode the
// cell is filled with the background first; glyph pixels take the text colour.
void drawRun(const Surface& s, const Dc& dc, const Face& face, int x, int y, const Run& run,
             Clip clip) {
  // Kept in 64 bits, since x plus the width can pass the int range; it is cut only when it goes
  // into a RECT.
  const int64_t cellRight = int64_t{x} + run.width;
  if (dc.bkMode == OPAQUE) {
    const auto cut = [](int64_t v) { return static_cast<LONG>(std::min<int64_t>(v, INT32_MAX)); };
    const Clip cell =
        intersect(clip, RECT{x, y, cut(cellRight), cut(int64_t{y} + face.ascent + face.descent)});
    s.fill(cell.left, cell.top, cell.right, cell.bottom, s.encode(rgbOf(dc.bkColour)));
  }
  const uint32_t ink = s.encode(rgbOf(dc.textColour));
  // y is the top of the cell: with y 10, ascent 15 and a glyph top of 12, the first row lands at
  // 10 + 15 - 12 = 13.
  const int64_t baseline = int64_t{y} + face.ascent;
  for (const Run::Placed& p : run.glyphs) {
    const Glyph& g = *p.glyph;
    const int64_t left = int64_t{x} + p.pen + g.left;
    const int64_t top = baseline - g.top;
    for (int r = 0; r < g.rows; ++r) {
      const int64_t py = top + r;
      if (py < clip.top || py >= clip.bottom) continue;
      for (int c = 0; c < g.width; ++c) {
        const int64_t px = left + c;
        if (px < clip.left || px >= clip.right) continue;
        if (g.on[static_cast<size_t>(r) * g.width + c])
          s.setRaw(static_cast<int>(px), static_cast<int>(py), ink);
      }
    }
  }
}

// A null text passes with count 0. Negative counts have to stop here, before callers cast them to
// size_t.
bool textArgsOk(const wchar_t* text, int64_t count, const char* caller) {
  if (count < 0 || (count > 0 && !text)) {
    detail::log("gdi: %s: bad text (count %ld)", caller, static_cast<long>(count));
    return false;
  }
  return true;
}

}  // namespace
}  // namespace wince::gdi

using namespace wince::gdi;

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) {
    wince::detail::log("gdi: CreateFontIndirectW: no LOGFONTW");
    return nullptr;
  }
  auto f = std::make_shared<Font>();
  f->height = font->lfHeight;
  return static_cast<HFONT>(addObject(std::move(f)));
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
  auto d = findDc(dc, "GetTextMetricsW");
  if (!d || !metrics) return FALSE;
  FaceOf face(*d);
  if (!face) return FALSE;
  TEXTMETRICW m{};
  m.tmAscent = face->ascent;
  m.tmDescent = face->descent;
  m.tmHeight = face->ascent + face->descent;
  m.tmInternalLeading = m.tmHeight - face->pixels;
  m.tmAveCharWidth = face->aveWidth;
  m.tmMaxCharWidth = face->maxWidth;
  m.tmWeight = FW_NORMAL;
  m.tmDigitizedAspectX = 192;
  m.tmDigitizedAspectY = 192;
  m.tmFirstChar = L' ';
  m.tmLastChar = static_cast<wchar_t>(0xFFFC);
  m.tmDefaultChar = L'?';
  m.tmBreakChar = L' ';
  m.tmPitchAndFamily = 0x27;  // variable pitch, vector, TrueType, FF_SWISS
  *metrics = m;
  return TRUE;
}

BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, int* fit, int* dx,
                           SIZE* size) {
  auto d = findDc(dc, "GetTextExtentExPointW");
  if (!d || !size || !textArgsOk(text, count, "GetTextExtentExPointW")) return FALSE;
  FaceOf face(*d);
  if (!face) return FALSE;
  const Run run = layout(*face, text, static_cast<size_t>(count), nullptr);
  // Counts the units whose extent is at most maxExtent by binary search, which needs rising
  // extents: 6, 12, 19 with a limit of 12 gives 2. Both units of a surrogate pair share one
  // extent, so a pair is not split.
  if (fit) {
    *fit = static_cast<int>(std::upper_bound(run.extents.begin(), run.extents.end(), maxExtent) -
                            run.extents.begin());
  }
  if (dx) std::copy(run.extents.begin(), run.extents.end(), dx);
  *size = SIZE{run.width, face->ascent + face->descent};
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
  return GetTextExtentExPointW(dc, text, count, 0, nullptr, nullptr, size);
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
  auto d = findDc(dc, "SetTextColor");
  if (!d) return CLR_INVALID;
  const COLORREF previous = d->textColour;
  // Dropping the top byte keeps a stored colour, later returned as the previous one, from looking
  // like CLR_INVALID.
  d->textColour = colour & 0xFFFFFF;
  return previous;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
  auto d = findDc(dc, "SetBkColor");
  if (!d) return CLR_INVALID;
  const COLORREF previous = d->bkColour;
  d->bkColour = colour & 0xFFFFFF;
  return previous;
}

int SetBkMode(HDC dc, int mode) {
  auto d = findDc(dc, "SetBkMode");
  if (!d) return 0;
  if (mode != TRANSPARENT && mode != OPAQUE) {
    wince::detail::log("gdi: SetBkMode: unknown mode %d", mode);
    return 0;
  }
  const int previous = d->bkMode;
  d->bkMode = mode;
  return previous;
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const int* dx) {
  auto d = findDc(dc, "ExtTextOutW");
  if (!d || !textArgsOk(text, count, "ExtTextOutW")) return FALSE;
  Target t(*d);
  FaceOf face(*d);
  if (!face) return FALSE;
  const Surface& s = t.surface();
  Clip clip = clipOf(s);
  // This fill ignores the background mode and is cut only to the surface; drawRun adds its own
  // cell fill in OPAQUE mode.
  if (rect && (options & ETO_OPAQUE))
    s.fill(rect->left, rect->top, rect->right, rect->bottom, s.encode(rgbOf(d->bkColour)));
  if (rect && (options & ETO_CLIPPED)) clip = intersect(clip, *rect);
  drawRun(s, *d, *face, x, y, layout(*face, text, count, dx), clip);
  t.changed();
  return TRUE;
}

int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format) {
  auto d = findDc(dc, "DrawTextW");
  if (!d || !rect) return 0;
  if (count == -1 && text) count = static_cast<int>(std::wcslen(text));
  if (!textArgsOk(text, count, "DrawTextW")) return 0;
  // The lines, without their "\r\n" or "\n".
  std::vector<std::pair<size_t, size_t>> lines;
  // Collects (start, length) pairs: "ab\r\ncd" gives (0, 2) and (4, 2). With DT_SINGLELINE a '\n'
  // does not end the line.
  for (size_t start = 0, n = static_cast<size_t>(count);;) {
    size_t end = start;
    while (end < n && (text[end] != L'\n' || (format & DT_SINGLELINE))) ++end;
    const size_t length =
        end > start && end < n && text[end - 1] == L'\r' ? end - start - 1 : end - start;
    lines.emplace_back(start, length);
    if (end >= n) break;
    start = end + 1;
  }
  std::optional<Target> t;
  // Measuring needs no surface, so DT_CALCRECT neither locks the screen nor counts as a frame.
  if (!(format & DT_CALCRECT)) t.emplace(*d);
  FaceOf face(*d);
  if (!face) return 0;
  const int lineHeight = face->ascent + face->descent;
  const int64_t total = static_cast<int64_t>(lines.size()) * lineHeight;
  std::vector<Run> runs;
  int64_t widest = 0;
  for (const auto& [start, length] : lines) {
    runs.push_back(layout(*face, text + start, length, nullptr));
    widest = std::max<int64_t>(widest, runs.back().width);
  }
  if (format & DT_CALCRECT) {
    rect->right = static_cast<LONG>(std::min<int64_t>(rect->left + widest, INT32_MAX));
    rect->bottom = static_cast<LONG>(std::min<int64_t>(rect->top + total, INT32_MAX));
    return static_cast<int>(std::min<int64_t>(total, INT32_MAX));
  }
  // Vertical placement applies to DT_SINGLELINE only: a 14-pixel line in a rectangle 40 high is
  // centred 13 below its top.
  int64_t top = rect->top;
  if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
    top = rect->top + (int64_t{rect->bottom} - rect->top - lineHeight) / 2;
  else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
    top = int64_t{rect->bottom} - lineHeight;
  const Surface& s = t->surface();
  const Clip clip = (format & DT_NOCLIP) ? clipOf(s) : intersect(clipOf(s), *rect);
  for (size_t i = 0; i < runs.size(); ++i) {
    int64_t left = rect->left;
    if (format & DT_CENTER)
      left = rect->left + (int64_t{rect->right} - rect->left - runs[i].width) / 2;
    else if (format & DT_RIGHT)
      left = int64_t{rect->right} - runs[i].width;
    const int64_t lineTop = top + static_cast<int64_t>(i) * lineHeight;
    if (lineTop >= clip.bottom || left >= INT32_MAX || lineTop <= INT32_MIN) continue;
    drawRun(s, *d, *face, static_cast<int>(std::max<int64_t>(left, INT32_MIN)),
            static_cast<int>(lineTop), runs[i], clip);
  }
  t->changed();
  // The distance from the rectangle's top to the bottom of the last line; the centred line above
  // returns 13 + 14 = 27.
  return static_cast<int>(std::clamp<int64_t>(top + total - rect->top, 0, INT32_MAX));
}
