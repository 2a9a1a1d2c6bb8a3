// The promotion screen's text routines on a small in-memory font
// (tests/support/game/PromoTestSupport.h): measuring with its escapes and
// the 10-line rule, line breaking and wrapping, the break marks, drawing
// (which glyph lands where) and the catalogue caption's rules.
#include <gtest/gtest.h>

#include "game/promo/PromoHub.h"
#include "tests/support/game/GameTestSupport.h"
#include "tests/support/game/PromoTestSupport.h"

namespace gametest {
namespace {

// Runs PromoHub's text routines on a small font of known glyph widths and compares sizes, break
// positions, wrapped strings and single pixels with hand-computed values. The fixture starts the
// game with a constants table and then installs the font. The routines take much of their input
// from PromoHub's statics, such as the letter spacing, text set, text array and caption, so a test
// assigns those it depends on before the call. Most checks are tables of cases whose label is
// printed on failure.
harness::fixture::FixtureOptions promoConstants() {
  harness::fixture::FixtureOptions o;
  // The table includes the "|" and "ja" strings that the break mark cases below are written with.
  o.constants = {{53, "\n"}, {72, "ja"}, {73, "|"}, {17, "none"}, {18, "NULL"}, {19, "0"}};
  return o;
}

class PromoHubTextTest : public GameTest {
 protected:
  // Calls start() itself, where GameTest::SetUp() would not pass these constants.
  void SetUp() override {
    start(promoConstants());
    installPromoFont();
  }
};

// Advances with the spacing -1: a capital takes 9, the space 3, then +1 at the line's end.
TEST_F(PromoHubTextTest, MeasuringFollowsTheEscapesTheTenLineRuleAndTheSpacing) {
  // A line's width is the sum of advance plus spacing, less one spacing at the end: "AB" at -1 is
  // 9 + 9 + 1 = 19, at 0 it is 10 + 10 = 20. Each line adds 12 to the height, and the empty text
  // still counts as one line. Ten lines is the limit, so eleven lines' worth of text stays 120
  // high and the tenth line feed is measured as a glyph of 6.
  struct Case {
    const char* what;
    std::u16string text;
    int32_t spacing;
    Measured size;
  } cases[] = {
      {"one line", u"AB", -1, {19, 12}},
      {"no spacing", u"AB", 0, {20, 12}},
      {"a line feed breaks", u"AB\nABC", -1, {28, 24}},
      {"backslash-N breaks alike", u"AB\\NABC", -1, {28, 24}},
      {"another escape shows a backslash and drops the letter", u"A\\xB", -1, {24, 12}},
      {"a backslash at the very end", u"A\\", -1, {15, 12}},
      {"characters 0 and 1 take no room", std::u16string(u"A") + u'\0' + u'\x01' + u"B", -1, {19, 12}},
      {"a code without a glyph takes no room", u"A\u00C8B", -1, {19, 12}},
      {"the widest line counts", u"ABCD\nA\nAB", -1, {37, 36}},
      {"the tenth line's line feed is a character",
       u"A\nA\nA\nA\nA\nA\nA\nA\nA\nA\nA", -1, {9 + 6 + 9 + 1, 120}},
      {"backslash-N past the tenth line too",
       u"A\nA\nA\nA\nA\nA\nA\nA\nA\nA\\NA", -1, {9 + 5 + 9 + 1, 120}},
      {"the empty text", u"", -1, {1, 12}},
  };
  for (const Case& c : cases) {
    PromoHub::letterSpacing = c.spacing;
    EXPECT_EQ(measurePromoText(c.text), c.size) << c.what;
    // The flag is shared state, so a measurement has to leave it cleared again.
    EXPECT_FALSE(PromoHub::measureOnly) << c.what;
  }
}

TEST_F(PromoHubTextTest, WrappingBreaksAtSpacesMarksAndLineFeeds) {
  // Capitals 9, the space 4 (no spacing on a space), '|' 2.
  struct Case {
    // With limit 80, "AAAA BBBB " is 36 + 4 + 36 + 4 = 80 and still fits; the next C makes 89, so
    // the break goes after the last space. With "AAAA BBBB C" at 84 only the final C overflows
    // (89), yet the break falls before BBBB; at 90 nothing moves. With marks, "AAAA|" is 38: it
    // fits in 50 and the break follows the mark, but in 36 the mark itself overflows and moves
    // down.
    const char* what;
    std::u16string text;
    int32_t limit, lines;
    bool marks;
    const char* wrapped;
  } cases[] = {
      {"fits", u"AAAA BBBB", 80, 3, false, "AAAA BBBB"},
      {"the word that overflows moves down", u"AAAA BBBB CCCC", 80, 3, false, "AAAA BBBB \\nCCCC"},
      {"a space that overflows ends the line after its run of spaces", u"AAAAAAAA   BB", 74, 3,
       false, "AAAAAAAA   \\nBB"},
      {"a long word without a break stays and overflows", u"AAAAAAAAAA", 30, 3, false, "AAAAAAAAAA"},
      {"line feeds end lines", u"AA\nBB", 80, 3, false, "AA\\nBB"},
      {"the line count cuts and trims", u"AAAA BBBB CCCC DDDD", 44, 2, false, "AAAA \\nBBBB"},
      {"the last word takes the final character along", u"AAAA BBBB C", 84, 3, false,
       "AAAA \\nBBBB C"},
      {"the last word stays when both fit", u"AAAA BBBB C", 90, 3, false, "AAAA BBBB C"},
      {"a break mark is a break opportunity", u"AAAA|BBBB", 50, 3, true, "AAAA|\\nBBBB"},
      {"a break mark that overflows starts the next line", u"AAAA|BBBB", 36, 3, true,
       "AAAA\\n|BBBB"},
      {"without marks the scan stops at one", u"AAAA|BBBB CCCC", 20, 3, false,
       "AAAA|BBBB CCCC"},
  };
  for (const Case& c : cases) {
    PromoHub::textSetIndex = -1;
    // The last argument decides how '|' is treated: as a place to break, or, when false, as the
    // point where the scan ends, which leaves even an overflowing text whole.
    String* out = PromoHub::wrapText(promoText(c.text), c.limit, c.lines, c.marks);
    EXPECT_EQ(narrow(unitsOf(out)), c.wrapped) << c.what;
  }
}

TEST_F(PromoHubTextTest, TheBreakTableHoldsTwentyFourLines) {
  std::u16string many;
  // "AAAA " is exactly 40 wide, the limit used below, so each word fills one line and the text
  // wants 30 lines.
  for (int i = 0; i < 30; ++i) many += u"AAAA ";
  ShortArray* table = nullptr;
  const std::vector<std::string> log =
      rt::logLinesOf([&] { table = PromoHub::computeLineBreaks(promoText(many), 40, false); });
  EXPECT_EQ(log, std::vector<std::string>{"promo: a text wraps to more than 24 lines; the rest is dropped"});
  EXPECT_EQ(ShortArray::get(table, 0), 24);
  EXPECT_EQ(table->length, 50);
  EXPECT_EQ(ShortArray::get(table, 1), 5);   // "AAAA " ends at 5
  EXPECT_EQ(ShortArray::get(table, 47), 120);
  // Only lines a caller asks for are taken.
  EXPECT_EQ(narrow(unitsOf(PromoHub::wrapText(promoText(many), 40, 3, false))),
            "AAAA \\nAAAA \\nAAAA");
}

TEST_F(PromoHubTextTest, PreparingTextsLogsACharacterWithoutAGlyphAndMoreThanTenLines) {
  PromoScreen screen;
  screen.install();
  ObjectArray::set(PromoHub::texts, PromoScreen::kTitle, promoText(u"A\u00C8B\u00C9"));
  // Nine line feeds already make ten lines, so the backslash-N asks for an eleventh and triggers
  // the message.
  ObjectArray::set(PromoHub::texts, PromoScreen::kBase + 13, promoText(u"A\n\n\n\n\n\n\n\n\n\\NB"));
  const std::vector<std::string> log = rt::logLinesOf([] { PromoHub::prepareTexts(); });
  EXPECT_EQ(log, (std::vector<std::string>{
                     "promo: text 0 has character 200 without a glyph; it takes no room",
                     "promo: text 17 has more than 10 lines; the last ones share the tenth"}));
  // The report does not alter the text: the character without a glyph stays in it.
  EXPECT_EQ(unitsOf(static_cast<String*>(ObjectArray::get(PromoHub::texts, 0))), u"A\u00C8B\u00C9");
}

TEST_F(PromoHubTextTest, PreparingTextsWrapsEachToItsRoomAndLineCount) {
  PromoScreen screen;
  screen.install();
  // Words of 40 pixels ("AAAA "): a line of the screen's width holds 20, a
  // list row's room (800 - 3 * 20 - 10 - 30 - 16 = 684) 17, the link
  // button's (800 - 2 * 60 - 8 = 672) 16.
  std::u16string words;
  // A hundred words are more than any case can hold (at most 3 * 20), so each text is cut at its
  // line count as well as wrapped.
  for (int i = 0; i < 100; ++i) words += u"AAAA ";
  struct Case {
    int32_t text;
    int32_t lines, wordsPerLine;
  } cases[] = {{PromoScreen::kTitle, 3, 20},
               {screen.list0Caption(1), 3, 17},
               {PromoScreen::kBase + 9, 2, 16}};
  // All texts are set before the single prepareTexts() call, so each index must get its own room
  // and line count in the same pass.
  for (const Case& c : cases) ObjectArray::set(PromoHub::texts, c.text, promoText(words));
  PromoHub::prepareTexts();
  for (const Case& c : cases) {
    std::u16string line;
    for (int i = 0; i < c.wordsPerLine; ++i) line += u"AAAA ";
    std::u16string expected;
    // Inner lines keep the space before their break; only the end of the whole text is trimmed, as
    // the loop below does.
    for (int l = 0; l < c.lines; ++l) expected += (l > 0 ? u"\n" : u"") + line;
    while (expected.back() == u' ') expected.pop_back();
    EXPECT_EQ(narrow(unitsOf(static_cast<String*>(ObjectArray::get(PromoHub::texts, c.text)))),
              narrow(expected))
        << c.text;
  }
}

TEST_F(PromoHubTextTest, BreakMarksFollowFullWidthPunctuationAndSplitLongWordsOfOneTextSet) {
  // textSetIndex picks a code from this array: 0 is "en", 1 is "ja". Only the "ja" cases split
  // long words.
  ObjectArray* codes = ObjectArray::newArray(2);
  ObjectArray::set(codes, 0, String::fromCString("en"));
  ObjectArray::set(codes, 1, String::fromCString("ja"));
  PromoHub::textSetCodes = codes;
  struct Case {
    int32_t set;
    // A mark goes after full-width punctuation, a backspace turns into a mark and a line feed into
    // a space. In set 1 the seven letters of "ABCDEFG" split after the third, while five stay
    // whole. Length counts per run: a space or a fresh mark starts a new one, so the CDEFG after
    // the comma is not split.
    std::u16string text, marked;
  } cases[] = {
      {0, u"A\uFF0CB\uFF01C\uFF1FD\uFF1BE\uFF1AF", u"A\uFF0C|B\uFF01|C\uFF1F|D\uFF1B|E\uFF1A|F"},
      {0, u"A\bB\nC", u"A|B C"},
      {0, u"ABCDEFG", u"ABCDEFG"},
      {1, u"ABCDEFG", u"ABC|DEFG"},
      {1, u"ABCDE", u"ABCDE"},
      {1, u"ABC DEFG", u"ABC DEFG"},
      {1, u"AB\uFF0CCDEFG", u"AB\uFF0C|CDEFG"},
  };
  for (const Case& c : cases) {
    PromoHub::textSetIndex = c.set;
    EXPECT_EQ(unitsOf(PromoHub::insertBreakMarks(promoText(c.text))), c.marked) << narrow(c.text);
  }
  // Marks go wherever they stand, doubled or at either end.
  EXPECT_EQ(unitsOf(PromoHub::stripBreakChars(promoText(u"|A|B||"))), u"AB");
}

TEST_F(PromoHubTextTest, DrawingPlacesGlyphsByAnchorAndLine) {
  PromoImage* canvas = PromoImage::createImage(800, 480);
  javax_microedition_lcdui_Graphics* g = canvas->getGraphics();
  // Reads a 1 x 1 block and masks off the alpha byte, so colours compare as plain RGB.
  auto pixelOf = [](PromoImage* image, int32_t x, int32_t y) {
    IntArray* one = IntArray::newArray(1);
    image->getRGB(one, 0, 1, x, y, 1, 1);
    return static_cast<uint32_t>(IntArray::get(one, 0)) & 0xFFFFFF;
  };
  auto pixel = [&](int32_t x, int32_t y) { return pixelOf(canvas, x, y); };
  // A glyph's colour as the strip holds it.
  auto stripColour = [&](int32_t code) {
    // Strip cells are 16 x 12 in rows of 16 codes, sampled one pixel inside: 'A' (65) is column 1,
    // row 4, so (17, 49).
    auto* strip = static_cast<PromoImage*>(ObjectArray::get(PromoHub::glyphStrips, 1));
    return pixelOf(strip, (code % 16) * 16 + 1, (code / 16) * 12 + 1);
  };
  // Left-aligned at (100, 50): 'A' covers 100..109, 'B' from 109.
  PromoHub::drawText(promoText(u"AB\nC"), g, 800, 100, 50, 0);
  EXPECT_EQ(pixel(101, 51), stripColour('A'));
  EXPECT_EQ(pixel(110, 51), stripColour('B'));
  EXPECT_EQ(pixel(101, 50 + 11 + 1), stripColour('C'));  // the next line is h - 1 lower
  // Strip 1 is the one stripColour samples, so the comparisons hold only while drawing uses it.
  EXPECT_EQ(PromoHub::stripIndex, 1);
  // Right-aligned and bottom-anchored: the text ends left of x and above y.
  PromoHub::drawText(promoText(u"AB"), g, 800, 300, 200, 8 | 32);
  EXPECT_EQ(pixel(300 - 19, 200 - 12), stripColour('A'));
  EXPECT_EQ(pixel(300 - 2, 200 - 2), stripColour('B'));
  // A backslash escape draws the backslash glyph; the tenth line's line feed draws its glyph.
  PromoHub::drawText(promoText(u"A\\xB"), g, 800, 400, 300, 0);
  // 'A' advances 9, putting the backslash at 409; it advances 5, putting 'B' at 414 with the x
  // dropped.
  EXPECT_EQ(pixel(410, 301), stripColour('\\'));
  EXPECT_EQ(pixel(416, 301), stripColour('B'));
  // Nine of the ten line feeds break; the tenth is drawn on line ten, 9 * 11 below the start.
  PromoHub::drawText(promoText(u"\n\n\n\n\n\n\n\n\n\n"), g, 800, 600, 100, 0);
  EXPECT_EQ(pixel(601, 100 + 9 * 11 + 1), stripColour('\n'));
  // A break at the text's very start looks back at nothing; a line that starts with a space
  // skips it, half a space further right.
  PromoHub::drawText(promoText(u"\n A"), g, 800, 500, 400, 0);
  EXPECT_EQ(pixel(500 + 1 + 1, 400 + 11 + 1), stripColour('A'));
  EXPECT_NE(pixel(500, 400 + 11 + 1), stripColour(' '));
}

TEST_F(PromoHubTextTest, TheCatalogueCaptionIsUpperCasedBrokenAtSpacesOrDropped) {
  struct Case {
    const char* what;
    std::u16string caption;
    int32_t width;
    // The caption gets two lines at most, and null means it was dropped. A break at a full line
    // replaces the space ("AAAA\nBBBB"), except when that space itself fills the line, where it is
    // kept before the break. Character 130 shows as '?' only in the narrowed form.
    const char* laidOut;  // "<null>" when dropped
  } cases[] = {
      {"upper-cased", u"abc", 800, "ABC"},
      {"empty", u"", 800, "<null>"},
      {"a character above 122", u"A{B", 800, "<null>"},
      {"a control character", u"A\tB", 800, "<null>"},
      {"character 130 is kept", u"A\u0082B", 800, "A?B"},
      {"a break at the start is ignored", u"\nAB", 800, "AB"},
      {"backslash-n breaks", u"A\\nB", 800, "A\\nB"},
      {"backslash-N breaks", u"A\\NB", 800, "A\\nB"},
      {"a third line drops it", u"A\nB\nC", 800, "<null>"},
      {"a full line breaks at its last space", u"AAAA BBBB", 50, "AAAA\\nBBBB"},
      {"a space that fills the line breaks after it", u"AAAA B", 44, "AAAA \\nB"},
      {"a full line without a space drops it", u"AAAAAA", 50, "<null>"},
      {"a third full line drops it", u"AAAA BBBB CCCC DDDD", 50, "<null>"},
  };
  for (const Case& c : cases) {
    PromoHub::layoutWidth = c.width;
    // The layout reads this static and writes its result, or null, back to it, so it is set afresh
    // for each case.
    PromoHub::catalogueCaption = promoText(c.caption);
    PromoHub::layoutCatalogueCaption();
    EXPECT_EQ(narrow(unitsOf(PromoHub::catalogueCaption)), c.laidOut) << c.what;
  }
  // A null caption is accepted and stays null.
  PromoHub::catalogueCaption = nullptr;
  PromoHub::layoutCatalogueCaption();
  EXPECT_EQ(PromoHub::catalogueCaption, nullptr);
}

}  // namespace
}  // namespace gametest
