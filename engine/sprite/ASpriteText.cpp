// ASprite as a font: the character map, the font metrics of frame 0, and
// text measuring, wrapping into the shared line table and drawing (strings,
// line ranges, pages, boxes), with the escapes of the game's texts. One set
// of text words (421-427) serves every font; game thread only.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/draw/DrawHelpers.h"
#include "engine/sprite/ASprite.h"
#include "engine/sprite/SpriteLoading.h"
#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"

namespace {

// These three wrap around on overflow as Java's int does, where plain signed arithmetic would be
// undefined.
inline int32_t add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t mul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Java short arithmetic: the sum cut to 16 bits.
inline int16_t add16(int32_t a, int32_t b) { return static_cast<int16_t>(add(a, b)); }
inline int16_t sub16(int32_t a, int32_t b) { return static_cast<int16_t>(sub(a, b)); }

StaticClass* store() { return StaticClass::getInstance(); }

// The units of a String, or of a CharArray when there is no String. Every
// read fetches the units again: painting may allocate and move them.
struct Text {
  String* s;
  CharArray* chars;
  int32_t length() const {
    if (s) return s->length();
    return chars ? std::max(chars->length, 0) : 0;
  }
  // The unit at i, or -1 outside the text.
  int32_t at(int32_t i) const {
    // The -1 lets the loops read an escape's second unit without first testing for the end of the
    // text.
    if (i < 0 || i >= length()) return -1;
    return s ? s->units()[i] : chars->elements()[i];
  }
};

// The range [start, end) of the next measure or draw, cut to the text.
struct Range {
  int32_t start, end;
};
// An end of -1 means the end of the text, and a start of -1 clamps to 0, so (-1, -1) selects
// everything. For 10 units, (4, 20) gives [4, 10) and (6, 3) the empty [6, 6).
Range textRange(const Text& t) {
  StaticClass* st = store();
  const int32_t n = t.length();
  const int32_t from = st->getInt(ASprite::kTextRangeStartWord);
  const int32_t to = st->getInt(ASprite::kTextRangeEndWord);
  const int32_t start = std::clamp(from, 0, n);
  const int32_t end = to == -1 ? n : std::clamp(to, start, n);
  return {start, end};
}

constexpr int32_t kBackslash = '\\', kNewline = '\n', kSpace = ' ';
// Both escapes are followed by one unit that holds their number, a palette or a frame. Every loop
// over the text has to consume it, or it would be taken for a character.
constexpr int32_t kPaletteEscape = 1, kFrameEscape = 2;

}  // namespace

// ---- the text words ----------------------------------------------------------------------------

ShortArray* ASprite::lineTable() {
  // One table serves all fonts, so a second wrapText overwrites the first result. wrapText may
  // also replace it with a larger array, so fetch it anew rather than keep an old pointer.
  StaticClass* s = store();
  ShortArray* t = s->getObject<ShortArray>(kLineTableWord);
  if (!t) {
    t = ShortArray::newArray(kLineTableSize);
    s->setRef(kLineTableWord, t);
  }
  return t;
}

// The result of the latest measureString of any font; read it before another string is measured or
// drawn.
int32_t ASprite::textWidth() { return store()->getInt(kTextWidthWord); }
int32_t ASprite::textHeight() { return store()->getInt(kTextHeightWord); }

// The range stays in force for later strings until it is set again. drawStringLines and drawPage
// put it back to (-1, -1) when they finish.
void ASprite::setTextRange(int32_t start, int32_t end) {
  store()->setInt(kTextRangeStartWord, start);
  store()->setInt(kTextRangeEndWord, end);
}

// The limit is an index into the whole text, not a count from the start of the range; a negative
// value means no limit.
int32_t ASprite::textCharLimit() { return store()->getInt(kTextCharLimitWord); }
void ASprite::setTextCharLimit(int32_t limit) { store()->setInt(kTextCharLimitWord, limit); }

// ---- character map and metrics -----------------------------------------------------------------

void ASprite::setCharMap(ShortArray* map) {
  CallTraceScope trace("ASprite::setCharMap()");
  if (!nullCheck(map)) return;
  // A native copy: the buckets below allocate.
  const std::vector<int16_t> v(map->elements(), map->elements() + std::max(map->length, 0));
  const int64_t size = static_cast<int64_t>(v.size());
  // The map holds the bucket count, one (character, frame) pair per bucket, then records of
  // bucket, pair count and pairs. In {2, 66, 6, 65, 5, 0, 1, 68, 7} bucket 0 starts with 66 -> 6,
  // bucket 1 holds 65 -> 5, and the record adds 68 -> 7 to bucket 0.
  const int32_t buckets = v.empty() ? 0 : v[0];
  // The old map goes first, so a refused one leaves the font without a map, and getCharFrame then
  // answers 0 for everything.
  charMap = nullptr;
  charMapSize = 0;
  if (buckets <= 0 || 1 + 2 * int64_t{buckets} > size) {
    Log::print("ASprite::setCharMap: %lld units cannot hold %d buckets",
               static_cast<long long>(size), buckets);
    initFontMetrics();
    return;
  }
  ObjectArray* table = ObjectArray::newArray(buckets);
  if (!table) return;
  charMap = table;
  charMapSize = buckets;
  for (int32_t b = 0; b < buckets; ++b) {
    ShortArray* bucket = ShortArray::newArray(2);
    if (!bucket) return;
    bucket->elements()[0] = v[1 + 2 * b];
    bucket->elements()[1] = v[2 + 2 * b];
    ObjectArray::set(charMap, b, bucket);
  }
  for (int64_t pos = 1 + 2 * int64_t{buckets}; pos < size;) {
    // With fewer than two units left there is no record header; the -1 makes the test below refuse
    // it.
    const int32_t k = pos + 1 < size ? v[pos] : -1;
    const int32_t n = pos + 1 < size ? v[pos + 1] : -1;
    // A bad record ends the reading, but the buckets filled so far stay in use and the metrics are
    // still computed.
    if (k < 0 || k >= buckets || n < 0 || pos + 2 + 2 * int64_t{n} > size) {
      Log::print(
          "ASprite::setCharMap: the extension record at %lld (bucket %d, %d pairs) does not fit",
          static_cast<long long>(pos), k, n);
      break;
    }
    // The larger bucket keeps just the first pair of the one it replaces, so a second record for
    // the same bucket drops the pairs of an earlier one.
    ShortArray* bucket = ShortArray::newArray(2 + 2 * n);
    if (!bucket) break;
    ShortArray* first = static_cast<ShortArray*>(ObjectArray::get(charMap, k));
    int16_t* e = bucket->elements();
    e[0] = static_cast<int16_t>(ShortArray::get(first, 0));
    e[1] = static_cast<int16_t>(ShortArray::get(first, 1));
    std::copy(v.begin() + pos + 2, v.begin() + pos + 2 + 2 * n, e + 2);
    ObjectArray::set(charMap, k, bucket);
    pos += 2 + 2 * int64_t{n};
  }
  initFontMetrics();
}

int32_t ASprite::getCharFrame(int32_t c) {
  // The two fallbacks differ: frame 0 when there is no map at all, frame 1 for a character the map
  // lacks.
  if (!charMap || charMapSize <= 0) return 0;
  if (c < 0) return 1;
  // The remainder picks the bucket, so the map must have been built with the same rule: with 2
  // buckets, 68 is looked up in bucket 0.
  ShortArray* bucket = static_cast<ShortArray*>(ObjectArray::get(charMap, c % charMapSize));
  if (!bucket) return 1;
  const int16_t* e = bucket->elements();
  const int32_t n = bucket->length;
  // Compared as signed shorts: characters from 0x8000 up never match.
  for (int32_t k = 0; k + 1 < n; k += 2)
    if (e[k] == c) return e[k + 1];
  return 1;
}

void ASprite::initFontMetrics() {
  // Frame 0 carries the metrics in the y of its first three modules. Values of -12, 3 and 5 give a
  // baseline of 12, a height of 3 + 12 = 15 and a line spacing of 5 - 3 = 2.
  baseline = -getFModuleY(0, 0);
  initFontHeight();
  initLineSpacing();
  initSpaceWidth();
}

void ASprite::initFontHeight() { fontHeight = sub(getFModuleY(0, 1), getFModuleY(0, 0)); }
void ASprite::initLineSpacing() { lineSpacing = sub(getFModuleY(0, 2), getFModuleY(0, 1)); }
// Looks the space up in the character map, so it has to run again whenever the map changes.
void ASprite::initSpaceWidth() { spaceWidth = getFModuleX(getCharFrame(kSpace), 0); }

int32_t ASprite::getCharWidth(int32_t c) {
  // The bare width, without the charSpacing and bold pixel that glyphWidth adds.
  return c == kSpace ? spaceWidth : getFModuleX(getCharFrame(c), 0);
}

int32_t ASprite::findCharPositions(String* s, int32_t start, int32_t end, int32_t c,
                                   IntArray* out) {
  if (!nullCheck(s)) return 0;
  // The list is framed by start - 1 and end, so that piece k runs from out[k] + 1 to out[k + 1].
  // Searching "a,b" from 0 to 3 for the comma stores -1, 1, 3 and returns 2 pieces; out needs one
  // element more than the number returned.
  IntArray::set(out, 0, sub(start, 1));
  int32_t n = 0;
  const int32_t from = std::clamp(start, 0, s->length()), to = std::clamp(end, from, s->length());
  for (int32_t p = from; p < to; ++p)
    if (s->units()[p] == c) IntArray::set(out, ++n, p);
  IntArray::set(out, n + 1, end);
  return n + 1;
}

// ---- glyphs -------------------------------------------------------------------------------------

int32_t ASprite::glyphFrame(int32_t frame) {
  // Frame numbers can come straight from the text, so one outside the sprite falls back to frame
  // 0.
  return frame >= 0 && frame < getFrameCount() ? frame : 0;
}

int32_t ASprite::glyphWidth(int32_t frame, bool bolded) {
  // The extra pixel for bold matches drawString, which paints a bold glyph twice, one pixel apart.
  return add(add(getFrameAdvance(frame), charSpacing), bolded ? 1 : 0);
}

void ASprite::paintGlyph(Graphics* g, int32_t frame, int32_t x, int32_t y) {
  paintFrame(g, frame, x, y, 0, 0, 0);
}

// ---- measuring and wrapping ---------------------------------------------------------------------

void ASprite::measureString(String* s, CharArray* chars) {
  if (!s && !chars) return;
  const Text t{s, chars};
  const Range r = textRange(t);
  // A local copy: measuring follows the bold escapes but must not change the state that drawing
  // starts from.
  bool bolded = bold != 0;
  int32_t width = 0, widest = 0, height = fontHeight;
  for (int32_t i = r.start; i < r.end; ++i) {
    const int32_t c = t.at(i);
    if (c == kBackslash) {
      // The unit after a backslash is consumed whatever it is, as in drawString; here only the
      // bold switch affects the width.
      if (t.at(++i) == '^') bolded = !bolded;
    } else if (c == kSpace) {
      width = add(width, spaceWidth);
    } else if (c == kNewline) {
      widest = std::max(widest, width);
      // The first line counts its height alone and each newline adds the spacing too: three lines
      // of height 15 and spacing 2 make 15 + 17 + 17 = 49.
      height = add(height, add(lineSpacing, fontHeight));
      width = 0;
    } else if (c == kPaletteEscape) {
      ++i;
    } else if (c == kFrameEscape) {
      const int32_t f = t.at(++i);
      if (f >= 0) width = add(width, glyphWidth(glyphFrame(f), bolded));
    } else if (c >= 32) {
      width = add(width, glyphWidth(glyphFrame(getCharFrame(c)), bolded));
    }
  }
  widest = std::max(widest, width);
  if (widest > 0) widest = sub(widest, charSpacing);  // no spacing after the last glyph
  store()->setInt(kTextWidthWord, widest);
  store()->setInt(kTextHeightWord, height);
}

ShortArray* ASprite::wrapText(String* s, int32_t width, int32_t unused, bool charWrap) {
  (void)unused;
  CallTraceScope trace("ASprite::wrapText()");
  ShortArray* table = lineTable();
  if (!table) return nullptr;
  // Clears the line count first, so that a null string returns a valid table with no lines.
  ShortArray::set(table, 0, 0);
  if (!nullCheck(s)) return table;
  const Text t{s, nullptr};
  int32_t n = t.length();
  if (n > kMaxWrapUnits) {
    Log::print("ASprite::wrapText: %d units, only the first %d are wrapped", n, kMaxWrapUnits);
    n = kMaxWrapUnits;
  }
  int32_t lines = 0;
  bool full = false;
  // Appends (end, width); a table that is full grows first.
  auto record = [&](int32_t end, int32_t w) {
    if (full) return;
    if (lines == kMaxLines) {
      Log::print("ASprite::wrapText: the line table is full at %d lines; the rest is left out",
                 lines);
      full = true;
      return;
    }
    // One element for the count and two per line, including the line about to be added.
    const int64_t need = 2 * int64_t{lines} + 3;
    if (table->length < need) {
      const int64_t grown = std::max<int64_t>(need, 2 * int64_t{table->length});
      ShortArray* bigger =
          grown <= INT32_MAX ? ShortArray::newArray(static_cast<int32_t>(grown)) : nullptr;
      if (!bigger) {
        Log::print("ASprite::wrapText: the line table is full at %d lines; the rest is left out",
                   lines);
        full = true;
        return;
      }
      std::copy(table->elements(), table->elements() + table->length, bigger->elements());
      // The larger table takes the place of the shared one, so the next wrap starts with the space
      // already gained.
      store()->setRef(kLineTableWord, bigger);
      table = bigger;
    }
    table->elements()[2 * lines + 1] = static_cast<int16_t>(end);
    table->elements()[2 * lines + 2] = static_cast<int16_t>(w);
    ++lines;
  };
  // The width without the spaces at k, k - 1, ... (stopping at a non-space).
  auto withoutSpaces = [&](int32_t w, int32_t k) {
    for (; k >= 0 && t.at(k) == kSpace; --k) w = sub16(w, spaceWidth);
    return w;
  };

  // lineW is the width since lineStart, sinceBreak the part after the last space, which is at b.
  // boldAtBreak is the bold state there, needed because a break goes back and reads the units
  // after b again.
  int16_t lineW = 0, sinceBreak = 0;
  bool haveBreak = false, bolded = bold != 0, boldAtBreak = bolded;
  int32_t b = 0, lineStart = 0;
  for (int32_t i = 0; i < n && !full;) {
    const int32_t c = t.at(i);
    if (c == kSpace) {
      lineW = add16(lineW, spaceWidth);
      haveBreak = true;
      b = i;
      sinceBreak = 0;
      boldAtBreak = bolded;
      if (lineW > width && !charWrap) {
        // The space itself no longer fits, so the line ends here and the whole run of spaces is
        // swallowed; the next line opens with a visible glyph or an escape.
        int32_t next = i + 1;
        while (next < n && t.at(next) == kSpace) ++next;
        record(next, withoutSpaces(lineW, b));
        lineW = sinceBreak = 0;
        haveBreak = false;
        lineStart = i = next;
        continue;
      }
      ++i;
      continue;
    }
    if (c == kBackslash) {
      if (t.at(i + 1) == '^') bolded = !bolded;
      i += 2;
      continue;
    }
    if (c == kNewline) {
      // The line ends at the newline, not after it. drawPage takes this end as the next line's
      // start and therefore skips a newline found there.
      record(i, lineW);
      lineW = sinceBreak = 0;
      haveBreak = false;
      lineStart = ++i;
      continue;
    }
    if (c == kPaletteEscape) {
      i += 2;
      continue;
    }
    int32_t frame;
    int32_t units = 1;
    if (c == kFrameEscape) {
      const int32_t f = t.at(i + 1);
      if (f < 0) break;  // an escape without its frame ends the text
      frame = glyphFrame(f);
      units = 2;
    } else if (c < 32) {
      ++i;
      continue;
    } else {
      frame = glyphFrame(getCharFrame(c));
    }
    const int32_t w = glyphWidth(frame, bolded);
    lineW = add16(lineW, w);
    sinceBreak = add16(sinceBreak, w);
    // A glyph that opens its line stays on it (charWrap would else break
    // before it for ever).
    const bool breaks = lineW > width && (charWrap ? i > lineStart : haveBreak);
    if (breaks) {
      int32_t lineWidth;
      // Breaks before the current glyph. Four glyphs of 8 in a width of 20: the third brings lineW
      // to 24, so (2, 16) is recorded and the next line starts at unit 2.
      if (charWrap) {
        b = i - 1;
        lineWidth = sub16(lineW, w);
        sinceBreak = 0;
        boldAtBreak = bolded;
      } else {
        // Goes back to the last space. For "ab cd" with glyphs of 8, a space of 4 and a width of
        // 30, the d makes 36; 36 - 16 = 20, less the space is 16, so (3, 16) is recorded.
        lineWidth = sub16(lineW, sinceBreak);
      }
      haveBreak = false;
      record(b + 1, withoutSpaces(lineWidth, b));
      bolded = boldAtBreak;
      // sinceBreak may keep its old value: it is read only when haveBreak is set, and the space
      // that sets it also clears the sum.
      lineW = 0;
      lineStart = i = b + 1;
      continue;
    }
    i += units;
  }
  // The last line is recorded even when it is empty, so an empty text gives one line and a final
  // newline adds one.
  record(n, lineW);
  table->elements()[0] = static_cast<int16_t>(lines);
  return table;
}

// ---- drawing ------------------------------------------------------------------------------------

void ASprite::drawString(Graphics* g, String* s, CharArray* chars, int32_t x, int32_t y,
                         int32_t anchor, bool restorePalette) {
  if (!s && !chars) return;
  StaticClass* st = store();
  const Text t{s, chars};
  // Callers give the top of the text, while glyphs are placed from the baseline.
  y = add(y, baseline);
  measureString(s, chars);
  if (anchor & kAnchorBits) {
    // Measured over the full range before the character limit is applied, so a text revealed bit
    // by bit does not shift as it grows.
    const int32_t tw = textWidth(), th = textHeight();
    if (anchor & kAnchorRight)
      x = sub(x, tw);
    else if (anchor & kAnchorHCenter)
      x = sub(x, tw / 2);
    if (anchor & kAnchorBottom)
      y = sub(y, th);
    else if (anchor & kAnchorVCenter)
      y = sub(y, th / 2);
  }
  // Palette escape 255 returns to the palette in this word. With restorePalette false the caller
  // has to supply it, as drawPage does.
  if (restorePalette) st->setInt(kTextSavedPaletteWord, currentPalette);
  Range r = textRange(t);
  const int32_t limit = textCharLimit();
  // A limit before the start of the range leaves an empty range, so lines that are not yet reached
  // draw nothing.
  if (limit >= 0 && limit < r.end) r.end = std::max(limit, r.start);
  const int32_t startX = x;
  for (int32_t i = r.start; i < r.end; ++i) {
    const int32_t c = t.at(i);
    int32_t frame = -1;
    if (c == kBackslash) {
      // Underline and bold are switched on the sprite itself and last beyond this call, which lets
      // a style run over several lines of a page. A digit selects a palette: backslash and '2'
      // give palette 2.
      const int32_t u = t.at(++i);
      if (u == '_')
        underline = !underline;
      else if (u == '^')
        bold = !bold;
      else if (u >= 0)
        setCurrentPalette(u - '0');
      continue;
    }
    if (c == kPaletteEscape) {
      const int32_t p = t.at(++i);
      if (p >= 0 && p < paletteCount)
        setCurrentPalette(p);
      else if (p == 255)
        setCurrentPalette(st->getInt(kTextSavedPaletteWord));
      continue;
    }
    if (c == kNewline) {
      x = startX;
      y = add(y, add(fontHeight, lineSpacing));
      continue;
    }
    if (c == kSpace) {
      if (underline) {
        // Centres the underscore on the space's width; the glyphs below do the same with their own
        // advance.
        const int32_t u = glyphFrame(getCharFrame('_'));
        paintGlyph(g, u, add(x, sub(spaceWidth, getFrameAdvance(u)) / 2), y);
      }
      x = add(x, spaceWidth);
      continue;
    }
    if (c == kFrameEscape) {
      const int32_t f = t.at(++i);
      if (f < 0) continue;
      frame = glyphFrame(f);
    } else if (c < 32) {
      continue;
    } else {
      frame = glyphFrame(getCharFrame(c));
    }
    const int32_t advance = getFrameAdvance(frame);
    paintGlyph(g, frame, x, y);
    if (underline) {
      const int32_t u = glyphFrame(getCharFrame('_'));
      paintGlyph(g, u, add(x, sub(advance, getFrameAdvance(u)) / 2), y);
    }
    if (bold) {
      // Bold is a second copy one pixel to the right, and x moves on by that pixel, so that the
      // total advance equals glyphWidth.
      paintGlyph(g, frame, add(x, 1), y);
      x = add(x, 1);
    }
    x = add(x, add(advance, charSpacing));
  }
  if (restorePalette) setCurrentPalette(st->getInt(kTextSavedPaletteWord));
}

void ASprite::drawStringLines(Graphics* g, String* s, int32_t x, int32_t y, int32_t anchor,
                              int32_t start, int32_t end) {
  if (!nullCheck(s)) return;
  // Piece k runs from cuts[k] + 1 to cuts[k + 1].
  std::vector<int32_t> cuts{start - 1};
  const int32_t from = std::clamp(start, 0, s->length()), to = std::clamp(end, from, s->length());
  for (int32_t p = from; p < to; ++p)
    if (s->units()[p] == kNewline) cuts.push_back(p);
  cuts.push_back(end);
  const int32_t pieces = static_cast<int32_t>(cuts.size()) - 1;
  const int32_t advance = add(fontHeight, lineSpacing);
  const int32_t block = mul(advance, pieces - 1);
  if (anchor & kAnchorBottom)
    y = sub(y, block);
  else if (anchor & kAnchorVCenter)
    y = sub(y, block / 2);
  for (int32_t k = 0; k < pieces; ++k) {
    setTextRange(cuts[k] + 1, cuts[k + 1]);
    drawString(g, s, nullptr, x, y, anchor, false);
    y = add(y, advance);
  }
  setTextRange(-1, -1);
}

void ASprite::drawPage(Graphics* g, String* s, ShortArray* table, int32_t x, int32_t y,
                       int32_t firstLine, int32_t lineCount, int32_t anchor, int32_t charLimit) {
  if (!nullCheck(s) || !nullCheck(table)) return;
  StaticClass* st = store();
  const int32_t lines = ShortArray::get(table, 0);
  // The ends are stored in signed shorts: 40000 is held as -25536, and the mask brings back 40000.
  auto lineEnd = [&](int32_t k) { return ShortArray::get(table, 2 * k + 1) & 0xFFFF; };
  auto lineStart = [&](int32_t k) { return k <= 0 ? 0 : lineEnd(k - 1); };
  if (lineCount == -1) lineCount = lines;
  // Limits the count to the lines that remain after firstLine, so that the block height for the
  // anchor fits what is drawn.
  lineCount = std::min<int64_t>(lineCount, int64_t{lines} - firstLine);
  const int32_t advance = add(fontHeight, lineSpacing);
  const int32_t block = mul(advance, lineCount - 1);
  if (anchor & kAnchorBottom)
    y = sub(y, block);
  else if (anchor & kAnchorVCenter)
    y = sub(y, block / 2);
  // Saved twice on purpose: the word serves palette escape 255 while drawing, and the local
  // restores the palette at the end.
  st->setInt(kTextSavedPaletteWord, currentPalette);
  const int32_t saved = currentPalette;
  // charLimit counts from the start of the page while drawString's limit is an index into the
  // text: 10 units on a page whose first line starts at 40 become 50.
  if (charLimit >= 0) setTextCharLimit(add(charLimit, lineStart(firstLine)));
  const int64_t last = std::min<int64_t>(int64_t{firstLine} + lineCount, lines);
  for (int64_t k64 = std::max(firstLine, 0); k64 < last; ++k64) {
    const int32_t k = static_cast<int32_t>(k64);
    int32_t start = lineStart(k);
    // Without this the newline that ended the previous line would be drawn and push this one down
    // by a line.
    if (start < s->length() && s->units()[start] == kNewline) ++start;
    // The width comes from the table, so each line is anchored here and drawString gets an anchor
    // of 0.
    const int32_t width = ShortArray::get(table, 2 * k + 2);
    int32_t lx = x, ly = y;
    if (anchor & kAnchorBits) {
      if (anchor & kAnchorRight)
        lx = sub(x, width);
      else if (anchor & kAnchorHCenter)
        lx = sub(x, width / 2);
      if (anchor & kAnchorBottom)
        ly = sub(y, fontHeight);
      else if (anchor & kAnchorVCenter)
        ly = sub(y, fontHeight / 2);
    }
    setTextRange(start, lineEnd(k));
    // The palette is not restored between lines, so a colour chosen in one line carries on into
    // the next.
    drawString(g, s, nullptr, lx, ly, 0, false);
    y = add(y, advance);
  }
  setTextRange(-1, -1);
  // Cleared whatever charLimit was: a limit set beforehand applies to this page and then ends.
  setTextCharLimit(-1);
  setCurrentPalette(saved);
}

void ASprite::drawTextBox(Graphics* g, String* s, int32_t x, int32_t y, int32_t width,
                          int32_t anchor) {
  ShortArray* table = wrapText(s, width, -1, false);
  // drawPage cuts the 999 down to the number of lines in the table, so anchoring still uses the
  // real count.
  drawPage(g, s, table, x, y, 0, 999, anchor, -1);
}

void ASprite::drawTextInFrame(String* s, int32_t x, int32_t y) {
  ASprite* font = SpriteLoading::fontSprite2();
  if (!nullCheck(font)) return;
  ShortArray* table =
      font->wrapText(s, DrawHelpers::kScreenWidth - 5, DrawHelpers::kScreenHeight, false);
  if (!table) return;
  const int32_t lines = ShortArray::get(table, 0);
  // Negative, so the text's centre lies above y, halfway along the bar: 3 lines of height 15 give
  // -(4 * 16) = -64 and a centre at y - 32. The bar is drawn first so that the text ends up on top
  // of it.
  const int32_t h = -mul(add(lines, 1), add(font->fontHeight, 1));
  SpriteLoading::drawBar(y, h);
  font->drawPage(DrawHelpers::graphics(), s, table, x, add(y, h / 2), 0, -1,
                 kAnchorHCenter | kAnchorVCenter, -1);
}
