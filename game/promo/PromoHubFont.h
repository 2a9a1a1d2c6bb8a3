// What the promotion screen's text and painting files share: the glyph
// metrics by name, the constant strings they read, and text units copied
// out of a runtime String (a String's units may move at the next
// allocation, a copy stays put).
#pragma once

#include <cstdint>
#include <vector>

class String;
class javax_microedition_lcdui_Image;

namespace promofont {

// The four glyph metrics, in the order of a narrow record.
constexpr int32_t kX = 0, kY = 1, kAdvance = 2, kHeight = 3;

// Constant strings.
constexpr int32_t kConstEmpty = 1;        // the empty text results start from
constexpr int32_t kConstLineJoiner = 53;  // between wrapped lines
constexpr int32_t kConstSplitCode = 72;   // the text-set code whose long words get a mark
constexpr int32_t kConstSplitMark = 73;   // the mark inserted in their middle

// The byte offset of a metric in a glyph record of the loaded font.
int32_t metricIndex(int32_t metric);
// The advance (also the drawn width) of a character; 0 without a glyph.
int32_t advance(int32_t code);
// Whether the glyph table holds a record for the code.
bool hasGlyph(int32_t code);

// Loaded images, null when absent: interface image n, the row image of a
// list's key position, a slot's page image.
javax_microedition_lcdui_Image* interfaceImage(int32_t n);
javax_microedition_lcdui_Image* rowImage(int32_t list, int32_t keyPosition);
javax_microedition_lcdui_Image* pageImage(int32_t slot);
// The text index of fixed text k.
int32_t fixedText(int32_t k);

std::vector<uint16_t> unitsOf(String* s);
String* stringOf(const std::vector<uint16_t>& units);

}  // namespace promofont
