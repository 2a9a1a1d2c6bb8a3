// The shop screen as the shop's state (cGame::shopCategory, shopCursor,
// shopViewing, ...) stands: the music and gallery lists, a gallery picture
// sliding open, and the items' and costumes' previews with their reflection,
// arrows, counter, money, price and soft keys. Everything on cGame::graphics.
#include "engine/effects/PixelEffects.h"
#include "engine/sprite/ASprite.h"
#include "engine/sprite/SpriteLoading.h"
#include "engine/sprite/cSprite.h"
#include "engine/text/NumberFormat.h"
#include "game/actors/ActorSupport.h"
#include "game/flow/cGame.h"
#include "game/flow/cGameInternal.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Array.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/lang/StringBuffer.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

constexpr int32_t kScreenW = cGame::kScreenW;
constexpr int32_t kScreenH = cGame::kScreenH;
constexpr int32_t kItems = 0, kCostumes = 1, kMusic = 2, kGallery = 3;
constexpr int32_t kCostumeCount = 4;
constexpr int32_t kCostumePrice = 300;
constexpr int32_t kBackText = 18;
constexpr int32_t kPlayText = 111, kViewText = 112;
constexpr int32_t kBuyText = 102, kWearText = 103, kTakeOffText = 104;
constexpr int32_t kWornText = 141, kOwnedText = 142, kNoticeText = 143;
constexpr int32_t kCounterConstant = 208;
constexpr int32_t kBandFrame = 18;
constexpr int32_t kBandTop = 50, kBandBottom = 430;
constexpr int32_t kRowFrame = 17, kRowHighlightFrame = 16;
constexpr int32_t kMoneyAnim = 26;
constexpr int32_t kPriceArrowFrame = 2;

// The text of a table's entry; none for a missing one (-1).
String* textOf(int32_t id) { return id >= 0 ? cGame::getString(id) : nullptr; }

// A missing entry is -1 here, not 0, because 0 is a real state (for sale). textOf turns the -1
// into no text.
int32_t entry(IntArray* a, int32_t i) { return a && i >= 0 && i < a->length ? IntArray::get(a, i) : -1; }

IntArray* row(ObjectArray* a, int32_t i) {
  return a && i >= 0 && i < a->length ? static_cast<IntArray*>(ObjectArray::get(a, i)) : nullptr;
}

// Counts the rows that are present; a missing list gives 0.
int32_t offeredCount() {
  ObjectArray* offered = cGame::shopOffered;
  int32_t n = 0;
  for (int32_t i = 0; offered && i < offered->length; ++i) n += ObjectArray::get(offered, i) != nullptr;
  return n;
}

void drawTitle(ASprite* font, Graphics* g, String* title) {
  if (!title) return;
  font->setCurrentPalette(1);
  // The height of the font sets the line: a height of 40 puts the title at y = 24.
  font->drawStringFlags(g, title, kScreenW / 2, font->getFontHeight() - 16, 3, false);
}

String* menuTitle() {
  // The menu id is itself the text id of the title, and -1 stands for no title.
  const int32_t id = cGame::menuId;
  return id != -1 ? cGame::getString(id) : nullptr;
}

// The black bands of a picture sliding open, with the band frames on their
// edges.
void slidingBands(Graphics* g, cSprite* ui) {
  // On a screen 480 high, a slide of 240 makes the two bands meet in the middle and cover
  // everything. At the end value 50 the edges lie at 50 and 430, the same lines fixedBands uses,
  // so nothing jumps when the slide ends.
  const int32_t slide = cGame::shopSlideY;
  g->setColor(0);
  g->fillRect(0, 0, kScreenW, slide);
  // The lower band is half a screen tall whatever the slide is; what reaches below the screen is
  // cut by the clip.
  g->fillRect(0, kScreenH - slide, kScreenW, kScreenH / 2);
  cgame::paintSpriteFrame(ui, g, kBandFrame, 0, slide);
  cgame::paintSpriteFrame(ui, g, kBandFrame, 0, kScreenH - slide, 2);
}

void fixedBands(Graphics* g, cSprite* ui) {
  cgame::paintSpriteFrame(ui, g, kBandFrame, 0, kBandTop);
  cgame::paintSpriteFrame(ui, g, kBandFrame, 0, kBandBottom, 2);
}

}  // namespace

// Draws one frame from the shop's statics in one of three forms: a list, an open gallery picture,
// or the preview of an item or costume. The updates change those statics afterwards. The one thing
// changed here is costumeNotice, which runs out by the frame count.
void cGame::drawShopScreen() {
  Graphics* g = graphics;
  ASprite* font = SpriteLoading::fontSprite();
  if (!nullCheck(g) || !font) return;
  g->setClip(0, 0, kScreenW, kScreenH);
  g->setColor(0);
  g->fillRect(0, 0, kScreenW, kScreenH);
  cSprite* ui = uiSprite;
  String* back = getString(kBackText);
  const int32_t category = shopCategory;
  const int32_t cursor = shopCursor;
  const bool viewing = shopViewing;

  // Music and gallery share the list form; an open gallery picture is left to the next branch.
  if ((category == kMusic || category == kGallery) && !(category == kGallery && viewing)) {
    fixedBands(g, ui);
    drawTitle(font, g, menuTitle());
    drawShopList();
    drawSoftKeys(back, getString(category == kMusic ? kPlayText : kViewText), false, false);
    return;
  }
  if (category == kGallery) {  // a picture open
    if (Image* picture = StaticClass::getInstance()->getObject<Image>(PixelEffects::kBackgroundImageWord))
      g->drawImage(picture, galleryX, galleryY, 0);
    // The bands come after the picture, because they are what hides it while it slides open.
    slidingBands(g, ui);
    if (menuId != -1) drawTitle(font, g, textOf(entry(galleryNames, cursor)));
    // The arrows appear once the slide is over, when panning starts to work.
    if (shopSlideDone) drawNavArrowsHighlighted(true, true, kScreenW / 2, kScreenH / 2, kScreenW, 380);
    drawSoftKeys(back, nullptr, false, false);
    return;
  }

  // The items and the costumes.
  IntArray* offered = row(shopOffered, cursor);
  // The total for the counter and the arrows must match what the cursor indexes: the animations of
  // the viewed item, the offered items, or the four costumes.
  const int32_t count = category == kItems
                            ? (viewing ? (row(shopItemAnims, shopViewedItem) ? row(shopItemAnims, shopViewedItem)->length : 0)
                                       : offeredCount())
                            : kCostumeCount;
  bool priced = false;
  String* left = nullptr;
  if (category == kItems && !viewing) {
    // A missing row gives -1, which is not the for-sale state, so no price is looked up for it.
    priced = entry(offered, 1) == 0;
    left = getString(priced ? kBuyText : kViewText);
  } else if (category == kCostumes) {
    if (entry(row(costumes, cursor), 1) == 1) {
      // The cursor can be compared with the chosen costume directly because the costume ids equal
      // their row numbers.
      left = getString(cursor == chosenCostume ? kTakeOffText : kWearText);
    } else {
      priced = true;
      left = getString(kBuyText);
    }
  }
  // The left soft key has no action in the viewer or under the notice, so it gets no label.
  if (viewing || costumeNotice) left = nullptr;

  // 1. The preview with its reflection.
  int32_t py = 290;
  ASprite* preview = shopPreview;
  // Centres the viewed figure by the height of its first frame: 120 high on a 480 screen gives 60
  // + 240 = 300. Taking the first frame for the whole animation keeps the ground line still.
  if (viewing && preview) py = preview->getFrameHeight(preview->getAnimFrame(shopPreviewAnim, 0)) / 2 + kScreenH / 2;
  if (preview) {
    preview->paintAFrame(g, shopPreviewAnim, shopPreviewFrame, kScreenW / 2, py, 0, 0, 0);
    // The reflection is a second paint at the same point, cut to the 60 rows below the ground
    // line.
    g->setClip(0, py, kScreenW, 60);
    preview->paintAFrame(g, shopPreviewAnim, shopPreviewFrame, kScreenW / 2, py, 2, 0, 0);
    // A thin black veil dims the upper 40 rows, and opaque black covers the last 20, so the
    // reflection ends before the clip does.
    fillRectTranslucent(g, 0, py, kScreenW, 40, 0x30000000);
    fillRectTranslucent(g, 0, py + 40, kScreenW, 20, static_cast<int32_t>(0xFF000000u));
    // Without this the bands, texts and soft keys below would be cut to the reflection's strip.
    g->setClip(0, 0, kScreenW, kScreenH);
  }
  // 2. The bands; 3. the arrows.
  if (viewing)
    slidingBands(g, ui);
  else
    fixedBands(g, ui);
  if (priced) cgame::paintSpriteFrame(arrowSprite, g, kPriceArrowFrame, kScreenW / 2, kScreenH / 2);
  // With a single entry there is nowhere to move, so no arrows are drawn.
  if (count > 1) drawNavArrowsHighlighted(false, true, kScreenW / 2, kScreenH / 2, kScreenW, 380);
  // 4. The title; 5. the counter.
  if (!viewing)
    drawTitle(font, g, menuTitle());
  else if (category == kItems)
    drawTitle(font, g, textOf(entry(shopItemNames, shopViewedItem)));
  const int32_t lineHeight = font->getFontHeight();
  if (StringBuffer* b = newObject<StringBuffer>()) {
    // The cursor counts from 0 and the display from 1: cursor 2 of 8 entries shows 3 and 8 around
    // the separator.
    b->append(cursor + 1);
    b->append(StaticClass::constant(kCounterConstant));
    b->append(count);
    font->drawStringFlags(g, b->toString(), kScreenW / 2, kBandBottom - lineHeight, 3, false);
  }
  // 6. The money, and the price or what the entry is.
  if (!viewing) {
    cSprite* hud = hudSprite;
    // Measured on the animation's first frame, so the amount beside the icon does not shift while
    // the icon moves.
    const int32_t w26 = hud ? hud->getFrameWidth(hud->getAnimFrame(kMoneyAnim, 0)) : 0;
    if (hud) hud->paintAFrame(g, kMoneyAnim, iconAnimFrame, 10, 75, 0, 0, 0);
    font->drawStringFlags(g, NumberFormat::formatNumber(money), 10 + w26, 75, 6, false);
    const int32_t yb = kBandBottom - 3 * lineHeight;
    if (priced) {
      // Costumes share one price. For an item, the third value of its offered row is the index
      // into the price table, as its place in the list may differ.
      const int32_t price = category == kCostumes ? kCostumePrice : entry(shopItemPrices, entry(offered, 2));
      String* text = NumberFormat::formatNumber(price);
      font->drawStringFlags(g, text, kScreenW / 2, yb + 25, 3, false);
      // Puts the icon directly left of the centred price: with a text 60 wide and an icon 20 wide,
      // it starts 50 left of the centre.
      if (hud && text)
        hud->paintAFrame(g, kMoneyAnim, iconAnimFrame,
                         kScreenW / 2 - SpriteLoading::getStringWidth(text) / 2 - w26, yb + 25, 0, 0, 0);
    } else {
      font->setCurrentPalette(3);
      font->drawStringFlags(g, getString(category == kCostumes ? kWornText : kOwnedText), kScreenW / 2, yb, 3,
                            false);
    }
  }
  // 7. The costume notice, cleared at every 30th frame.
  if (costumeNotice) {
    ASprite::drawTextInFrame(getString(kNoticeText), kScreenW / 2, 205);
    if (stateFrames % 30 == 0) costumeNotice = false;
  }
  drawSoftKeys(back, left, false, false);
}

// Draws the visible rows of the track or picture list, from shopListTop up to shopListEnd, which
// prepareShop and updateLists keep within the list.
void cGame::drawShopList() {
  Graphics* g = graphics;
  ASprite* font = SpriteLoading::fontSprite();
  if (!nullCheck(g) || !font) return;
  cSprite* ui = uiSprite;
  const int32_t step = font->getFontHeight() + 20;
  const int32_t top = shopListTop;
  // Centres the block of rows; the 20 taken off is the gap after the last one. On a 480 screen, 4
  // rows with a step of 60 start at 240 - 220 / 2 = 130.
  const int32_t y0 = kScreenH / 2 - (shopListRows * step - 20) / 2;
  drawNavArrows(1, true, false, kScreenW / 2, kScreenH / 2, kScreenW, 380);
  // Both name tables run parallel to their entry tables, so a row number serves for the name and
  // for the entry that SELECT opens.
  IntArray* names = shopCategory == kMusic ? static_cast<IntArray*>(shopTrackNames) : static_cast<IntArray*>(galleryNames);
  for (int32_t i = top; i < shopListEnd; ++i) {
    const int32_t y = y0 + (i - top) * step;
    const bool under = i == shopCursor;
    // The font keeps its palette between draws, so it is set for each row; otherwise the rows
    // after the highlighted one would stay highlighted.
    font->setCurrentPalette(under ? 1 : 0);
    cgame::paintSpriteFrame(ui, g, under ? kRowHighlightFrame : kRowFrame, 30, y);
    if (String* name = textOf(entry(names, i))) font->drawStringFlags(g, name, kScreenW / 2, y, 3, false);
  }
}
