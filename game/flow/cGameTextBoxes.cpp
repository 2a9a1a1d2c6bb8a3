// The small painters several screens share, all on cGame::graphics: the
// in-play hint box with its portrait and inline button icons, the centred
// framed text with its soft keys, the translucent bar with coloured edges
// (also the engine's band behind framed text), a translucent rectangle
// through one cached image, and the navigation arrows around a box.
//
// The hint box replaces each keyword character of the hint's own text (one
// of constant strings 220-224) by spaces as wide as its icon and paints the
// icon there. Only the text's own keywords are replaced: what the box puts
// in (the spaces of constant string 5, or constant string 204 where an icon
// goes to the next line) is never searched again, so a filler that holds a
// keyword cannot make the search go on for ever; and a filler of width 0
// counts as 1.
#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/flow/cGame.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Application.h"
#include "runtime/core/StaticClass.h"
#include "runtime/io/java_io_OutputStream.h"
#include "runtime/lang/String.h"
#include "runtime/lang/StringBuffer.h"
#include "runtime/lang/java_lang_System.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

constexpr int32_t kScreenW = cGame::kScreenW;
constexpr int32_t kScreenH = cGame::kScreenH;
constexpr int32_t kHintBandHeight = 80;
constexpr int32_t kHintBand = static_cast<int32_t>(0xB1080808u);
// The text box without a portrait is 800 - 60 = 740 pixels wide; drawHintBox wraps at this width
// to find the line on which an icon falls.
constexpr int32_t kHintWrap = 740;
constexpr int32_t kHintSpacing = 6;
constexpr int32_t kIconSprite = 4;
constexpr int32_t kSpaceConstant = 5;
constexpr int32_t kNextLineConstant = 204;
constexpr int32_t kAlphaLogConstant = 205;
constexpr int32_t kFirstKeywordConstant = 220;
constexpr int32_t kKeywords = 5;
// Entry i belongs to constant string 220 + i: string 221, for one, is shown as the icon of
// animation 49. A new keyword needs an entry here and a higher kKeywords.
constexpr int32_t kKeywordAnims[kKeywords] = {73, 49, 1, 6, 3};
constexpr int32_t kBarShade = static_cast<int32_t>(0xAF000000u);
constexpr int32_t kBarOuterEdge = 0x3274C2;
constexpr int32_t kBarInnerEdge = 0x4DD3EA;
constexpr int32_t kYesText = 15;
constexpr int32_t kNoText = 16;
constexpr int32_t kNoLabelConstant = 1;
constexpr int32_t kGallery = 3;

String* constant(int32_t n) { return StaticClass::constant(n); }

// Gives null when the builder cannot be made, so drawHintBox tests the result before it takes its
// length.
String* repeated(String* unit, int32_t times) {
  StringBuffer* b = newObject<StringBuffer>();
  if (!b) return nullptr;
  for (int32_t i = 0; i < times; ++i) b->append(unit);
  return b->toString();
}

String* joined(String* a, String* b, String* c) {
  StringBuffer* sb = newObject<StringBuffer>();
  if (!sb) return nullptr;
  sb->append(a);
  sb->append(b);
  sb->append(c);
  return sb->toString();
}

// The width of the icon of animation `anim` of game sprite 4 (its frame 0).
int32_t iconWidth(cSprite* icons, int32_t anim) {
  return icons->getFrameWidth(icons->getAnimFrame(anim, 0));
}

}  // namespace

void cGame::initTextBoxes() {
  hintTextIndex = -1;
  hintTextPack = -1;
  hintPortraitAnim = 0;
  ObjectArray* keywords = ObjectArray::newArray(kKeywords);
  hintKeywords = keywords;
  for (int32_t i = 0; i < kKeywords; ++i) ObjectArray::set(keywords, i, constant(kFirstKeywordConstant + i));
  IntArray* anims = IntArray::newArray(kKeywords);
  hintKeywordAnims = anims;
  for (int32_t i = 0; i < kKeywords; ++i) IntArray::set(anims, i, kKeywordAnims[i]);
  // These three are the key of the image that fillRectAlphaCached keeps. A size of 0 x 0 matches
  // no real rectangle, so the first real request builds the image.
  alphaRectColour = -1;
  alphaRectWidth = 0;
  alphaRectHeight = 0;
  // The flags stand in the order left, right, up, down, the order in which drawNavArrows asks for
  // them; 1 means shown.
  ByteArray* shown = ByteArray::newArray(4);
  navArrowShown = shown;
  for (int32_t i = 0; i < 4; ++i) Array::setByte(shown, i, 1);
  SpriteLoading::setDrawBarHook(&cGame::drawBar);
}

// The keyword loop rewrites the text and paints the icons; the text itself is painted last, with
// gaps where the icons stand. Positions are measured on the text as rewritten so far, so
// replacement and measuring must stay in step.
void cGame::drawHintBox() {
  Graphics* g = graphics;
  // The HUD stays off while the box is up; paintGame turns it on again once hintVisible is false
  // and no cut-scene runs.
  hudVisible = false;
  fillRectTranslucent(g, 0, 0, kScreenW, kHintBandHeight, kHintBand);
  // Animation -1 means no portrait; the text then starts at x 30 instead of 120.
  const bool portrait = hintPortraitAnim != -1;
  if (portrait)
    if (cSprite* faces = hudSprite2) faces->paintAFrame(g, hintPortraitAnim, 0, 0, 95, 0, 0, 0);
  // The text id holds the pack above the low 10 bits and the index in them: pack 13 with index 1
  // gives 13 * 1024 + 1 = 13313.
  String* s = getString((int32_t{hintTextPack} << 10) | int32_t{hintTextIndex});
  ASprite* font = SpriteLoading::fontSprite2();
  if (!s || !font) return;
  int32_t bx = portrait ? 49 : 30;
  cSprite* icons = static_cast<cSprite*>(ObjectArray::get(sprites, kIconSprite));
  ObjectArray* keywords = hintKeywords;
  IntArray* anims = hintKeywordAnims;
  String* space = constant(kSpaceConstant);
  int32_t spaceWidth = space ? getStringWidth(space) : 0;
  if (spaceWidth <= 0) spaceWidth = 1;
  for (int32_t i = 0; icons && keywords && anims && i < keywords->length && i < anims->length; ++i) {
    String* k = static_cast<String*>(ObjectArray::get(keywords, i));
    if (!k || k->length() == 0) continue;
    const int32_t anim = IntArray::get(anims, i);
    for (int32_t from = 0;;) {
      const int32_t c = s->indexOf(k, from);
      if (c < 0) break;
      String* before = s->substring(0, c);
      String* rest = s->substring(c + k->length());
      const int32_t iw = iconWidth(icons, anim);
      // The division rounds down, so one extra space covers the remainder and the other leaves a
      // margin: an icon of 40 pixels with spaces of 8 gets 5 + 2 = 7 spaces, 56 pixels.
      String* spaces = repeated(space, iw / spaceWidth + 2);
      s = joined(before, spaces, rest);
      if (!s) return;
      from = c + (spaces ? spaces->length() : 0);
      // Wrapping just the text before the keyword tells where the icon belongs: element 0 is the
      // number of lines, so the last of them is the icon's line, and the low 16 bits of element 2
      // * count give how far along it the icon starts.
      ShortArray* lines = font->wrapText(before, kHintWrap, -1, false);
      const int32_t count = lines ? ShortArray::get(lines, 0) : 1;
      const int32_t lw = lines ? (ShortArray::get(lines, 2 * count) & 0xFFFF) % kHintWrap : 0;
      bx = actors::jadd(bx, lw);
      // The first line starts at y 13. With a font height of 20, an icon on the third line gets 2
      // * (20 + 6) + 13 = 65.
      int32_t iy = (count - 1) * (font->fontHeight + kHintSpacing) + 13;
      // An icon that would cross the right edge goes to the next line. With a width of 40 and bx
      // 731 the sum is 801, so bx becomes 20 and the filler gives way to constant string 204; the
      // search position must then follow that string's length.
      if (iw + bx + 30 > kScreenW) {
        bx = iw / 2;
        iy += kHintSpacing * count + 12;
        String* next = constant(kNextLineConstant);
        s = joined(before, next, rest);
        if (!s) return;
        from = c + (next ? next->length() : 0);
      }
      icons->paintAFrame(g, anim, 0, bx + 30, iy + 10, 0, 0, 0);
    }
  }
  // The icon rows above were worked out with this spacing, so the text must be drawn with it too.
  // The font is shared, hence the reset after drawing.
  font->lineSpacing = kHintSpacing;
  if (portrait)
    font->drawTextBox(g, s, 120, 10, kScreenW - 122, 20);
  else
    font->drawTextBox(g, s, 30, 13, kScreenW - 60, 20);
  font->initLineSpacing();
}

// Two lines fit the 60 pixel box; each further line adds one main font height, and the box grows
// up and down alike. Four lines at a height of 20 give e = 40, so the box starts at 210 - 20 - 1 =
// 189 and is 100 high, while the text stays centred on (400, 240).
void cGame::drawFramedText(String* text, int32_t palette, String* left, String* right) {
  Graphics* g = graphics;
  ASprite* font = SpriteLoading::fontSprite2();
  ASprite* mainFont = SpriteLoading::fontSprite();
  if (!nullCheck(g) || !font) return;
  ShortArray* lines = font->wrapText(text, kScreenW, kScreenH, false);
  const int32_t t = lines ? ShortArray::get(lines, 0) : 0;
  int32_t e = 0;
  if (t > 2 && mainFont) e = (t - 2) * mainFont->getFontHeight();
  const int32_t y = e > 0 ? 210 - e / 2 - 1 : 210;
  g->setClip(20, y, 760, 60 + e);
  g->setColor(0);
  g->fillRect(20, y, 760, 60 + e);
  g->setColor(0xFFFFFF);
  // drawRect covers one pixel more than its width and height, so 759 and 59 + e keep the frame
  // inside the clip.
  g->drawRect(20, y, 759, 59 + e);
  // The font is shared with other painters, so its palette is put back after the page is drawn.
  const int32_t saved = font->currentPalette;
  font->setCurrentPalette(palette);
  if (lines) font->drawPage(g, text, lines, 400, 240, 0, -1, 3, -1);
  font->setCurrentPalette(saved);
  // The box's clip would cut off the soft keys, so it moves to the bottom 65 rows, 415 to 479.
  // This clip is still set on return.
  g->setClip(0, 415, kScreenW, 65);
  drawSoftKeys(right, left, true, true);
}

// Constant string 1 takes the place of a label that is switched off.
void cGame::drawFramedTextYesNo(String* text, int32_t palette, bool withYes, bool withNo) {
  drawFramedText(text, palette, withYes ? getString(kYesText) : constant(kNoLabelConstant),
                 withNo ? getString(kNoText) : constant(kNoLabelConstant));
}

// A negative h makes the bar reach upwards from y: y 100 with h -30 fills rows 70 to 99, with edge
// lines at 98 and 99 and at 68 and 69.
void cGame::drawBar(int32_t y, int32_t h) {
  Graphics* g = graphics;
  if (!nullCheck(g)) return;
  fillRectTranslucent(g, 0, y + (h < 0 ? h : 0), kScreenW, h < 0 ? -h : h, kBarShade);
  g->setColor(kBarOuterEdge);
  g->drawLine(0, y - 2, kScreenW, y - 2);
  g->drawLine(0, y + h - 2, kScreenW, y + h - 2);
  g->setColor(kBarInnerEdge);
  g->drawLine(0, y - 1, kScreenW, y - 1);
  g->drawLine(0, y + h - 1, kScreenW, y + h - 1);
}

void cGame::drawStandardBar(int32_t y) { drawBar(y, 90); }

// One image is kept, for the last colour and size. Callers that alternate between two sizes
// rebuild it on each call.
void cGame::fillRectAlphaCached(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t argb) {
  if (!nullCheck(g)) return;
  if (argb != alphaRectColour || w != alphaRectWidth || h != alphaRectHeight) {
    if (java_io_PrintStream* out = java_lang_System::out()) {
      out->println(constant(kAlphaLogConstant));
      Application::setPendingException(nullptr);  // a failed print is ignored
    }
    // The product is taken in 64 bits so that a huge size is refused instead of wrapping round:
    // 50000 x 50000 exceeds INT32_MAX and gives no image.
    const int64_t n = int64_t{w} * h;
    IntArray* pixels = n > 0 && n <= INT32_MAX ? IntArray::newArray(static_cast<int32_t>(n)) : nullptr;
    for (int32_t i = 0; pixels && i < pixels->length; ++i) IntArray::set(pixels, i, argb);
    alphaRectImage = pixels ? Image::createRGBImage(pixels, w, h, true) : nullptr;
    // The key is stored even when no image could be made, so the same request draws nothing later
    // rather than trying again each time.
    alphaRectColour = argb;
    alphaRectWidth = w;
    alphaRectHeight = h;
  }
  g->setClip(x, y, w, h);
  if (Image* image = alphaRectImage) g->drawImage(image, x, y, 20);
  // The clip becomes the whole screen, not what the caller had set; a caller with its own clip
  // must set it again.
  g->setClip(0, 0, kScreenW, kScreenH);
}

// The right and bottom arrows mirror the left and top ones about the screen, not about cx and cy:
// cx 400 with w 600 puts them at x 100 and 800 - 100 = 700. A box off the screen's centre still
// gets equal distances to both edges.
void cGame::drawNavArrows(int32_t mode, bool vertical, bool horizontal, int32_t cx, int32_t cy, int32_t w,
                          int32_t h) {
  (void)mode;
  Graphics* g = graphics;
  cSprite* arrows = arrowSprite;
  ByteArray* shown = navArrowShown;
  if (!arrows || !shown) return;
  const int32_t lx = cx - w / 2;
  const int32_t ty = cy - h / 2;
  auto arrow = [&](int32_t flag, int32_t key, int32_t x, int32_t y, int32_t flags) {
    if (Array::getByte(shown, flag) != 1) return;
    // Frame 1 is the look while the arrow's key is down, frame 0 the look at rest; the paint flags
    // let the same frames serve all four directions.
    const int32_t frame = isKeyPressed(key) || isKeyHeld(key) ? 1 : 0;
    arrows->paintFrame(g, frame, x, y, flags, 0, 0);
  };
  if (horizontal && shopCategory != kGallery) {
    arrow(0, GK_DIR_LEFT, lx, cy, 0);
    arrow(1, GK_DIR_RIGHT, kScreenW - lx, cy, 1);
  }
  if (vertical) {
    arrow(2, GK_DIR_UP, cx, ty, 4);
    arrow(3, GK_DIR_DOWN, cx, kScreenH - ty, 5);
  }
}

void cGame::drawNavArrowsHighlighted(bool vertical, bool horizontal, int32_t cx, int32_t cy, int32_t w,
                                     int32_t h) {
  drawNavArrows(1, vertical, horizontal, cx, cy, w, h);
}
