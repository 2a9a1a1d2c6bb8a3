// The promotion screen's text: its bitmap font (the glyph strip of entry 2
// in three colours and the glyph table), measuring and drawing with anchors
// and escapes, line breaking and wrapping, the preparation of the loaded
// texts for the page layout and the catalogue caption.
//
// Every text is read through a copy of its units, and every index into a
// text, the glyph table, the line-width scratch and the break table is
// checked: a character without a glyph record has no metrics (it takes no
// room and draws nothing), a text keeps at most 10 measured lines and 24
// broken ones.
#include <algorithm>
#include <array>
#include <vector>

#include "game/promo/PromoHub.h"
#include "game/promo/PromoHubFont.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Array.h"
#include "runtime/core/Log.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/String.h"

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

namespace promofont {

// Null counts as an empty text, so callers need no check of their own. The vector owns its units
// and stays valid while new strings are built or the old one is replaced.
std::vector<uint16_t> unitsOf(String* s) {
  if (s == nullptr) return {};
  const uint16_t* u = s->units();
  return std::vector<uint16_t>(u, u + s->length());
}

String* stringOf(const std::vector<uint16_t>& units) {
  return String::fromUnits(units.data(), static_cast<int32_t>(units.size()));
}

int32_t advance(int32_t code) { return PromoHub::getGlyphMetric(code, metricIndex(kAdvance)); }

// Turns a metric number (0 to 3, not checked here) into the byte offset that getGlyphMetric takes.
// In the wide record the first two metrics are 16 bits each, so metric 1 sits at byte 1 of a
// narrow record but at byte 2 of a wide one.
int32_t metricIndex(int32_t metric) {
  static constexpr int32_t kNarrow[4] = {0, 1, 2, 3};
  static constexpr int32_t kWide[4] = {0, 2, 4, 5};
  return PromoHub::fontWide ? kWide[metric] : kNarrow[metric];
}

// The whole record must lie inside the table: 400 bytes of narrow records cover codes 0 to 99, as
// 99 * 4 + 4 = 400. The product is taken in 64 bits so that a large code cannot wrap round and
// pass.
bool hasGlyph(int32_t code) {
  ByteArray* table = PromoHub::glyphTable;
  const int32_t record = PromoHub::fontWide ? 6 : 4;
  return table != nullptr && code >= 0 && int64_t{code} * record + record <= table->length;
}

}  // namespace promofont

namespace {

using promofont::advance;
using promofont::unitsOf;

constexpr int32_t kMeasuredLines = 10;  // the line-width scratch
constexpr int32_t kBrokenLines = 24;    // the break table's room
constexpr int32_t kBreakTableSize = 50;
constexpr int32_t kBreakChar = '|';

// Anchor bits of drawText.
constexpr int32_t kHCentre = 1, kVCentre = 2, kRight = 8, kBottom = 32;

// The extra line gap: 2 on narrow screens showing a promoted title's page.
int32_t lineGap() {
  if (PromoHub::layoutWidth > 176) return 0;
  IntArray* kinds = PromoHub::slotKinds;
  const int32_t slot = PromoHub::pageSlot;
  return kinds != nullptr && slot >= 0 && slot < kinds->length &&
                 IntArray::get(kinds, slot) == PromoHub::kKindTitle
             ? 2
             : 0;
}

// Whether the character at i ends a measured or drawn line, given that the
// text has `ended` line ends so far (a tenth line breaks no more).
int32_t lineEndAt(const std::vector<uint16_t>& t, size_t i, int32_t ended) {
  // The result is the number of units the break takes: 1 for '\n', 2 for "\N", 0 for no break.
  // Refusing a tenth break keeps the callers' line index at 9 at most, the last place in `widths`.
  if (ended >= kMeasuredLines - 1) return 0;
  if (t[i] == '\n') return 1;
  if (t[i] == '\\' && i + 1 < t.size() && t[i + 1] == 'N') return 2;
  return 0;
}

void drawGlyph(Graphics* g, Image* strip, int32_t code, int32_t x, int32_t y) {
  using promofont::kAdvance;
  using promofont::metricIndex;
  const int32_t w = PromoHub::getGlyphMetric(code, metricIndex(kAdvance));
  const int32_t h = PromoHub::getGlyphMetric(code, metricIndex(promofont::kHeight));
  // A code without a record has zero metrics, so it ends here too.
  if (strip == nullptr || w <= 0 || h <= 0) return;
  const int32_t gx = PromoHub::getGlyphMetric(code, metricIndex(promofont::kX));
  const int32_t gy = PromoHub::getGlyphMetric(code, metricIndex(promofont::kY));
  // A record that points outside the strip draws nothing.
  if (gx + w > strip->getWidth() || gy + h > strip->getHeight()) return;
  // setClip replaces the clip of the glyph before, and clipRect then cuts the cell down to the
  // layout area. The clip is left that small, so drawText sets it back after its last glyph.
  g->setClip(std::max(x, 0), std::max(y, 0), w, h);
  g->clipRect(0, 0, PromoHub::layoutWidth, PromoHub::layoutHeight);
  g->drawRegion(strip, gx, gy, w, h, 0, x, y, 20 /* top left */);
}

// With null the text is still measured and the pen still moves, but drawGlyph paints nothing.
Image* currentStrip() {
  ObjectArray* strips = PromoHub::glyphStrips;
  const int32_t i = PromoHub::stripIndex;
  if (strips == nullptr || i < 0 || i >= strips->length) return nullptr;
  return static_cast<Image*>(ObjectArray::get(strips, i));
}

}  // namespace

// `metric` is a byte offset within the record, so callers go through metricIndex first. A missing
// glyph or an offset outside the record gives 0.
int32_t PromoHub::getGlyphMetric(int32_t code, int32_t metric) {
  const int32_t record = fontWide ? 6 : 4;
  if (!promofont::hasGlyph(code) || metric < 0 || metric >= record) return 0;
  ByteArray* table = glyphTable;
  const int8_t* b = table->elements();
  // The bytes are read as unsigned, so that a stored 200 does not turn into -56.
  if (!fontWide) return static_cast<uint8_t>(b[code * 4 + metric]);
  const int32_t at = code * 6 + metric;
  // Offsets 0 and 2 of a wide record hold 16-bit values, low byte first: the bytes 0x2C, 0x01 give
  // 300.
  if ((metric == 0 || metric == 2) && metric + 1 < record)
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8;
  return static_cast<uint8_t>(b[at]);
}

// Works in two passes over the same units: the first finds the width of each line and the total
// size, the second uses them to place each line by its anchor and draw it. The size stays in
// measuredWidth and measuredHeight, which a caller can get without drawing by setting measureOnly
// beforehand.
void PromoHub::drawText(String* text, Graphics* g, int32_t, int32_t x, int32_t y,
                        int32_t anchor) {
  const std::vector<uint16_t> t = unitsOf(text);
  const int32_t s = letterSpacing, h = lineHeight, extra = lineGap();

  // Measure.
  std::array<int32_t, kMeasuredLines> widths{};
  int32_t ends = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const uint16_t c = t[i];
    if (const int32_t end = lineEndAt(t, i, ends)) {
      // Each glyph added the letter spacing after itself, and the one after the last glyph does
      // not count. Advances 6 and 5 with spacing 1 give 7 + 6 - 1 = 12.
      widths[ends] -= s;
      widths[++ends] = 0;
      // The loop adds 1 itself, so only the second unit of "\N" has to be passed over here.
      i += end - 1;
      continue;
    }
    if (c == 0 || c == 1 || !promofont::hasGlyph(c)) continue;
    widths[ends] += advance(c) + s;
    if (c == '\\') ++i;  // the escaped character is skipped
  }
  widths[ends] -= s;
  // Starting from 0 keeps the result from going negative when a line is empty, as its width is
  // then minus the letter spacing.
  int32_t widest = 0;
  for (int32_t l = 0; l <= ends; ++l) widest = std::max(widest, widths[l]);
  measuredWidth = widest;
  // Three lines of height 12 with a gap of 2 give 2 * 2 + 12 * 3 = 40.
  measuredHeight = ends * extra + h * (ends + 1);
  // All ten widths are copied, so nothing of an earlier, longer text stays in the scratch.
  if (IntArray* scratch = lineWidths; scratch != nullptr && scratch->length >= kMeasuredLines)
    std::copy(widths.begin(), widths.end(), scratch->elements());
  // The request holds for one call and is cleared here, so the next call draws again. stripIndex
  // is left as it was.
  if (measureOnly) {
    measureOnly = false;
    return;
  }
  if (g == nullptr) return;

  // Place and draw.
  y += ends * extra / 2;
  // Without either bit y is the top of the text. With a measured height of 40 and no gap, y = 100
  // starts the text at 60 for the bottom anchor and at 80 for the centre one; bottom wins if both
  // are set.
  if (anchor & kBottom)
    y -= measuredHeight;
  else if (anchor & kVCentre)
    y -= measuredHeight / 2;
  g->setClip(0, 0, layoutWidth, layoutHeight);
  Image* strip = currentStrip();
  auto lineX = [&](int32_t line) {
    if (anchor & kRight) return x - widths[line];
    if (anchor & kHCentre) return x - widths[line] / 2;
    return x;
  };
  const int32_t halfSpace = (advance(' ') + s) / 2;
  int32_t line = 0, cx = lineX(0);
  bool lineStart = false;
  for (size_t i = 0; i < t.size(); ++i) {
    const uint16_t c = t[i];
    if (const int32_t end = lineEndAt(t, i, line)) {
      y += h + extra - 1;
      cx = lineX(++line);
      lineStart = true;
      i += end - 1;
      continue;
    }
    // Runs for the first character after a break. After "\N" the unit two places back is the
    // backslash, so the shift to the left happens only after a '\n'.
    if (lineStart) {
      lineStart = false;
      // A break at the text's very start has nothing two places back.
      if (i >= 2 && t[i - 2] == ' ') cx -= halfSpace;
      if (c == ' ') {
        // The leading space is part of the line's measured width but is not drawn, so half of it
        // is given back to centre the rest. With a space of 6 and no letter spacing, a line of 60
        // starts at x - 30, and its other 54 at x - 27.
        cx += halfSpace;
        continue;
      }
    }
    // The backslash itself is drawn if it has a glyph; the unit after it is not.
    if (c == '\\') ++i;
    if (!promofont::hasGlyph(c)) continue;
    drawGlyph(g, strip, c, cx, y);
    cx += advance(c) + s;
  }
  g->setClip(0, 0, layoutWidth, layoutHeight);
  // The choice of strip lasts for one drawn text, so a caller sets stripIndex again before every
  // text that is to use another strip than 1.
  stripIndex = 1;
}

void PromoHub::drawTextById(int32_t n, Graphics* g, int32_t x, int32_t y, int32_t anchor) {
  drawText(getText(n), g, layoutWidth, x, y, anchor);
}

// Fills the shared break table: entry 0 is the number of lines, then each line has its end (the
// index just past it) and a width. Twenty-four lines take 49 entries. The next call overwrites the
// table, so read it before wrapping another text. Lines are filled greedily: on overflow the scan
// goes back to the last place where a break is allowed and measures again from there.
ShortArray* PromoHub::computeLineBreaks(String* text, int32_t limit, bool useBreaks) {
  ShortArray* table = breakTable;
  if (table == nullptr || table->length < kBreakTableSize)
    breakTable = table = ShortArray::newArray(kBreakTableSize);
  const std::vector<uint16_t> t = unitsOf(text);
  const size_t n = t.size();
  const int32_t s = letterSpacing;
  int32_t lines = 0;
  bool full = false;
  auto endLine = [&](size_t end, int32_t width) {
    if (lines == kBrokenLines) {
      full = true;
      return;
    }
    ShortArray::set(table, 1 + 2 * lines, static_cast<int16_t>(end));
    ShortArray::set(table, 2 + 2 * lines, static_cast<int16_t>(width));
    ++lines;
  };

  int32_t w = 0;
  size_t lineStart = 0;
  size_t opportunity = 0;  // the last break opportunity on the line
  bool hasOpportunity = false;
  size_t i = 0;
  while (i < n && !full) {
    const uint16_t c = t[i];
    if (c == ' ') {
      // This space is about to become the opportunity, but the rule below has to break at the one
      // before it.
      const size_t before = opportunity;
      const bool hadOpportunity = hasOpportunity;
      w += advance(' ');
      opportunity = i;
      hasOpportunity = true;
      // The last word and the final character go to the next line together.
      if (i + 2 == n && hadOpportunity &&
          (w + advance(t[n - 1]) > limit || (w > limit && (i == 0 || t[i - 1] != ' ')))) {
        // With letters 5 wide, spaces 3, no letter spacing and a limit of 30, "aa bb c" measures
        // 26 up to its second space and 31 with the "c". The line therefore ends at 3, after the
        // first space, and "bb c" moves down together.
        endLine(before + 1, w);
        i = lineStart = before + 1;
        w = 0;
        hasOpportunity = false;
        continue;
      }
      // When the space itself overflows, the whole run of spaces stays with the line it ends, so
      // the next line does not begin with one.
      if (w > limit) {
        size_t next = i;
        while (next < n && t[next] == ' ') ++next;
        endLine(next, w);
        i = lineStart = next;
        w = 0;
        hasOpportunity = false;
        continue;
      }
      ++i;
      continue;
    }
    if (c == kBreakChar) {
      // Without break marks in use a '|' stops the scan. If anything was measured on the current
      // line, that line then takes the rest of the text, whatever its width.
      if (!useBreaks) break;
      w += advance(kBreakChar);
      opportunity = i;
      hasOpportunity = true;
      // The test against lineStart keeps a mark that already begins the line from ending an empty
      // one.
      if (w > limit && i > lineStart) {
        // The line ends before the mark, which starts the next one.
        endLine(i, w - advance(kBreakChar));
        lineStart = i;
        w = advance(kBreakChar);
        // The mark is now the line's first unit, and breaking after it would leave a line with
        // nothing but the mark.
        hasOpportunity = false;
      }
      ++i;
      continue;
    }
    if (c == '\n') {
      endLine(i, w);
      // The '\n' is counted as the first unit of the next line, and wrapText leaves it out when it
      // copies that line.
      lineStart = i;
      w = 0;
      hasOpportunity = false;  // a break never falls back before a '\n'
      ++i;
      continue;
    }
    w += advance(c) + s;
    // With every advance 6, no letter spacing and a limit of 36, "abc def" reaches 42 at the "f".
    // The line ends at 4, just after the space, and the scan restarts at the "d". A word with no
    // opportunity before it on its line runs on past the limit.
    if (w > limit && hasOpportunity) {
      endLine(opportunity + 1, w);
      i = lineStart = opportunity + 1;
      w = 0;
      hasOpportunity = false;
      continue;
    }
    ++i;
  }
  if (full) Log::print("promo: a text wraps to more than %d lines; the rest is dropped", kBrokenLines);
  // The rest becomes the last line only if it has width, so an empty text has 0 lines and a final
  // '\n' adds none.
  if (w > 0 && !full) endLine(n, w);
  ShortArray::set(table, 0, static_cast<int16_t>(lines));
  return table;
}

// Adds a '|' after full-width punctuation, where a text without spaces may break, and turns unit 8
// into one. A '\n' becomes a space, so the text's own line breaks do not survive the wrapping.
String* PromoHub::insertBreakMarks(String* text) {
  const std::vector<uint16_t> t = unitsOf(text);
  std::vector<uint16_t> out;
  out.reserve(t.size() + 8);
  bool hasMarkOrSpace = false;
  for (uint16_t c : t) {
    switch (c) {
      case 0xFF0C: case 0xFF01: case 0xFF1F: case 0xFF1B: case 0xFF1A:
        out.push_back(c);
        out.push_back(kBreakChar);
        break;
      case 8:
        out.push_back(kBreakChar);
        break;
      case '\n':
        out.push_back(' ');
        break;
      default:
        out.push_back(c);
    }
  }
  // Looks at the result rather than the input, so marks and spaces added above count as well.
  for (uint16_t c : out) hasMarkOrSpace |= c == kBreakChar || c == ' ';
  String* code = nullptr;
  if (ObjectArray* codes = textSetCodes; codes != nullptr && textSetIndex >= 0 &&
                                         textSetIndex < codes->length)
    code = static_cast<String*>(ObjectArray::get(codes, textSetIndex));
  String* cjk = getConstantString(promofont::kConstSplitCode);
  if (code != nullptr && cjk != nullptr && code->equals(cjk) && !hasMarkOrSpace &&
      out.size() > 5) {
    const std::vector<uint16_t> mark = unitsOf(getConstantString(promofont::kConstSplitMark));
    // A text of more than 5 units with nowhere to break gets the mark in its middle: with 9 units
    // it goes in before index 4.
    out.insert(out.begin() + static_cast<ptrdiff_t>(out.size() / 2), mark.begin(), mark.end());
  }
  return promofont::stringOf(out);
}

// To be used after the breaks are chosen, because computeLineBreaks needs the marks.
String* PromoHub::stripBreakChars(String* text) {
  std::vector<uint16_t> t = unitsOf(text);
  t.erase(std::remove(t.begin(), t.end(), static_cast<uint16_t>(kBreakChar)), t.end());
  return promofont::stringOf(t);
}

String* PromoHub::wrapText(String* text, int32_t width, int32_t maxLines, bool useBreaks) {
  if (useBreaks) text = insertBreakMarks(text);
  ShortArray* table = computeLineBreaks(text, width, useBreaks);
  // Taken after insertBreakMarks, since the ends in the table are positions in the marked text.
  const std::vector<uint16_t> t = unitsOf(text);
  const std::vector<uint16_t> joiner = unitsOf(getConstantString(promofont::kConstLineJoiner));
  std::vector<uint16_t> out = unitsOf(getConstantString(promofont::kConstEmpty));
  const int32_t lines = std::clamp<int32_t>(ShortArray::get(table, 0), 0, kBrokenLines);
  size_t start = 0;
  for (int32_t k = 0; k < lines; ++k) {
    size_t end = static_cast<size_t>(std::max<int16_t>(ShortArray::get(table, 1 + 2 * k), 0));
    end = std::min(end, t.size());
    // The joiner takes the place of the '\n' that made this break.
    if (start < t.size() && t[start] == '\n') ++start;
    if (k > 0) out.insert(out.end(), joiner.begin(), joiner.end());
    if (start < end) out.insert(out.end(), t.begin() + start, t.begin() + end);
    start = std::max(start, end);
    // Reaching maxLines drops the remaining lines and trims the result; a text with fewer lines
    // comes back untrimmed. A maxLines of 0 is never reached and so sets no bound.
    if (k + 1 == maxLines) return promofont::stringOf(out)->trim();
  }
  return promofont::stringOf(out);
}

// ---- the loaded texts -----------------------------------------------------------------------

namespace {

Image* imageIn(ObjectArray* images, int32_t i) {
  if (images == nullptr || i < 0 || i >= images->length) return nullptr;
  return static_cast<Image*>(ObjectArray::get(images, i));
}

int32_t widthOf(Image* image) { return image != nullptr ? image->getWidth() : 0; }

// The place in `texts` from which the fixed texts are counted, as in base + 2; 0 when there are no
// indices.
int32_t textBase() {
  IntArray* indices = PromoHub::textIndices;
  return indices != nullptr && indices->length > 0 ? IntArray::get(indices, 0) : 0;
}

// The caption text indices of list l's keys (by key position).
IntArray* captionIndices(int32_t l) {
  ObjectArray* all = PromoHub::listRowTexts;
  if (all == nullptr || l < 0 || l >= all->length) return nullptr;
  return static_cast<IntArray*>(ObjectArray::get(all, l));
}

int32_t keyCount(int32_t l) {
  ObjectArray* lists = PromoHub::listKeys;
  if (lists == nullptr || l < 0 || l >= lists->length) return 0;
  auto* keys = static_cast<ObjectArray*>(ObjectArray::get(lists, l));
  return keys != nullptr ? keys->length : 0;
}

}  // namespace

namespace promofont {

Image* interfaceImage(int32_t n) { return imageIn(PromoHub::interfaceImages, n); }

Image* rowImage(int32_t list, int32_t keyPosition) {
  ObjectArray* lists = PromoHub::listRowImages;
  if (lists == nullptr || list < 0 || list >= lists->length) return nullptr;
  return imageIn(static_cast<ObjectArray*>(ObjectArray::get(lists, list)), keyPosition);
}

Image* pageImage(int32_t slot) { return imageIn(PromoHub::pageImages, slot); }

int32_t fixedText(int32_t k) { return textBase() + k; }

}  // namespace promofont

// First notes a width limit and a line count for the texts to be wrapped, then checks every text
// and replaces those in place. The limits come from the layout size and image widths, and a
// missing image counts as 0 wide, so the images have to be loaded before.
void PromoHub::prepareTexts() {
  ObjectArray* all = texts;
  if (all == nullptr) return;
  const int32_t W = layoutWidth, H = layoutHeight, base = textBase();
  const int32_t w5 = widthOf(promofont::interfaceImage(5));
  const int32_t w12 = widthOf(promofont::interfaceImage(12));
  // For W = 240, H = 320, w5 = 10 and a row image 40 wide, the limit is 240 - 30 - 0 - 40 - 4 =
  // 166. Only a landscape layout gives up the further w5 / 2.
  auto rowLimit = [&](int32_t list) {
    return W - 3 * w5 - (W > H ? w5 / 2 : 0) - widthOf(promofont::rowImage(list, 0)) -
           2 * (W / 100);
  };
  // The limit and line count of each text that is wrapped.
  std::vector<std::pair<int32_t, int32_t>> layout(static_cast<size_t>(all->length), {0, 0});
  // Indices outside the texts are ignored, so the callers below need not check theirs. When two
  // calls name the same text, the later one holds.
  auto set = [&](int32_t i, int32_t limit, int32_t lines) {
    if (i >= 0 && i < all->length) layout[static_cast<size_t>(i)] = {limit, lines};
  };
  for (int32_t i = 0; i < base && i < all->length; ++i) set(i, W, 3);
  int32_t baseLimit = W;
  if (Image* portal = promofont::pageImage(portalSlot); portal != nullptr)
    baseLimit = portal->getWidth() / 2;
  set(base, baseLimit, 3);
  for (int32_t k : {3, 5, 9}) set(base + k, W - 2 * w12 - 8, 2);
  for (int32_t l = 0; l < 2; ++l) {
    if (keyCount(l) <= 1) continue;
    IntArray* captions = captionIndices(l);
    for (int32_t k = 0; captions != nullptr && k < captions->length; ++k)
      set(IntArray::get(captions, k), rowLimit(l), 3);
  }
  set(base + 2, rowLimit(std::clamp<int32_t>(listIndex, 0, 1)), 3);

  for (int32_t i = 0; i < all->length; ++i) {
    const auto [limit, lines] = layout[static_cast<size_t>(i)];
    auto* text = static_cast<String*>(ObjectArray::get(all, i));
    if (text == nullptr) continue;
    // What the painter copes with but the text's author would not want.
    const std::vector<uint16_t> units = promofont::unitsOf(text);
    for (uint16_t c : units)
      if (c > 1 && c != '\n' && !promofont::hasGlyph(c)) {
        Log::print("promo: text %d has character %d without a glyph; it takes no room", i, c);
        break;
      }
    int32_t ends = 0;
    // Passing 0 as the count so far turns off the limit on breaks, so all of them are counted.
    // "\N" counts once, as its 'N' alone is no break.
    for (size_t k = 0; k < units.size(); ++k) ends += lineEndAt(units, k, 0) != 0 ? 1 : 0;
    if (ends >= kMeasuredLines)
      Log::print("promo: text %d has more than %d lines; the last ones share the tenth", i,
                 kMeasuredLines);
    // A text that no call of `set` named still has 0 lines here and keeps its form.
    if (lines == 0) continue;
    // The marks are removed last: they steer the wrapping and must not be drawn.
    String* wrapped = stripBreakChars(wrapText(text, limit, lines, true));
    ObjectArray::set(texts, i, reinterpret_cast<Object*>(wrapped));
  }
}

// Rewrites the caption in upper case with its line breaks in place, or sets it to null when it
// breaks a rule on the way: a character outside the accepted set, too many lines, or a line that
// is too wide and has no space to break at.
void PromoHub::layoutCatalogueCaption() {
  if (catalogueCaption == nullptr) return;
  if (catalogueCaption->length() == 0) {
    catalogueCaption = nullptr;
    return;
  }
  const std::vector<uint16_t> t = promofont::unitsOf(catalogueCaption->toUpperCase());
  const std::vector<uint16_t> joiner =
      promofont::unitsOf(getConstantString(promofont::kConstLineJoiner));
  std::vector<uint16_t> out = promofont::unitsOf(getConstantString(promofont::kConstEmpty));
  const int32_t W = layoutWidth;
  int32_t lines = 1, width = 0;
  int64_t space = -1;  // the remembered space's place in the result
  int32_t widthAtSpace = 0;
  auto fail = [] { catalogueCaption = nullptr; };
  for (size_t i = 0; i < t.size(); ++i) {
    const uint16_t c = t[i];
    const bool escapedBreak = c == '\\' && i + 1 < t.size() && (t[i + 1] == 'n' || t[i + 1] == 'N');
    if (c == '\n' || escapedBreak) {
      if (escapedBreak) ++i;
      if (out.empty()) continue;  // a break at the very start
      // A break in the text may open the second line but not a third; only the wrapping by width
      // below can still do that.
      if (++lines >= 3) return fail();
      out.push_back('\n');
      width = 0;
      space = -1;  // a space of an earlier line is never broken at
      continue;
    }
    if ((c < 32 || c > 122) && c != 130) return fail();
    out.push_back(c);
    width += advance(c);
    if (c == ' ') {
      space = static_cast<int64_t>(out.size()) - 1;
      widthAtSpace = width;
    }
    // A line that exactly reaches W is broken too.
    if (width >= W) {
      if (lines >= 3) return fail();
      // The space was only just added, so it stays at the end of its line and the joiner follows
      // it.
      if (space == static_cast<int64_t>(out.size()) - 1) {
        out.insert(out.end(), joiner.begin(), joiner.end());
        width = 0;
      } else if (space < 0) {
        return fail();
      } else {
        out.erase(out.begin() + space);
        out.insert(out.begin() + space, joiner.begin(), joiner.end());
        // What followed the space now begins the new line: a width of 101 with 60 up to the space
        // leaves 41.
        width -= widthAtSpace;
      }
      space = -1;
      ++lines;
    }
  }
  String* result = promofont::stringOf(out);
  catalogueCaption = isUsableLink(result, 7) ? result : nullptr;
}
