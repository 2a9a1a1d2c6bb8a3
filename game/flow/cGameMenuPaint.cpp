// The screen furniture of the menus: the soft keys (with their short forms),
// the yes/no confirmation box over a menu, the title screen's banner, and
// the labels of the menu items as the rows show them (with their on/off
// suffixes). All on cGame::graphics.
//
// The soft keys remember the labels they drew (cGame::leftSoftLabel,
// rightSoftLabel) for the touch layer; the plain select label (text 89 or
// 19, recognised as the very String the text pack caches) is stored as
// constant string 1, the hidden label, and is not shown outside the centred
// touch mode.
#include "engine/draw/DrawHelpers.h"
#include "engine/sprite/ASprite.h"
#include "engine/sprite/SpriteLoading.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/flow/CTouch.h"
#include "game/flow/GameConstants.h"
#include "game/flow/cGame.h"
#include "game/promo/PromoHub.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "runtime/core/Array.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/lang/StringBuffer.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

constexpr int32_t kScreenW = cGame::kScreenW;
constexpr int32_t kScreenH = cGame::kScreenH;
constexpr int32_t kNoLabelConstant = 1;
constexpr int32_t kSpaceConstant = 5;
constexpr int32_t kOptionSeparator = 167;
constexpr int32_t kCompactSeparator = 173;
constexpr int32_t kOnText = 22;
constexpr int32_t kOffText = 23;
constexpr int32_t kSelectText = 89;
constexpr int32_t kSelectText2 = 19;
constexpr int32_t kYesText = 15;
constexpr int32_t kNoText = 16;
constexpr int32_t kLevelText = 10;
constexpr int32_t kMoreGamesOnText = 91;

// The soft keys' places: the corner buttons, and the centred buttons of the
// touch layer's centred mode.
constexpr int32_t kLeftZone = 14;
constexpr int32_t kRightZone = 15;
constexpr int32_t kButtonY = 425;  // the screen height - 55
constexpr int32_t kRightButtonX = 620;  // the screen width - 180
constexpr int32_t kLabelY = 454;  // the screen height - 26
constexpr int32_t kCentredButtonX = 312;  // (the screen width - 175) / 2
constexpr int32_t kCentredLeftY = 211, kCentredRightY = 276;
constexpr int32_t kCentredLeftLabelY = 237, kCentredRightLabelY = 299;
constexpr int32_t kLeftBarAnim = 13, kRightBarAnim = 14;
constexpr int32_t kButtonFrame = 2, kButtonPressedFrame = 3;

// The confirmation box.
constexpr int32_t kConfirmWrap = 758;
constexpr int32_t kConfirmX = 20, kConfirmY = 210, kConfirmW = 760, kConfirmH = 60;

// The banner.
constexpr int32_t kBannerHalf = 254;
constexpr int32_t kBannerBand = static_cast<int32_t>(0xAACE1800u);
constexpr int32_t kBannerBandClear = 0x00CE1800;
constexpr int32_t kBannerLine = static_cast<int32_t>(0xAAE6B335u);
constexpr int32_t kBannerLineClear = 0x00E6B335;
constexpr int32_t kPointerAnim = 26;

String* constant(int32_t n) { return StaticClass::constant(n); }

bool isLabel(String* s) { return s != nullptr && s != constant(kNoLabelConstant); }

String* withOnOff(String* label, int32_t separator, bool on) {
  StringBuffer* b = newObject<StringBuffer>();
  if (!b) return label;
  b->append(label);
  b->append(constant(separator));
  b->append(cGame::getString(on ? kOnText : kOffText));
  return b->toString();
}

void drawLabel(ASprite* font, Graphics* g, String* s, int32_t x, int32_t y) {
  if (font && s) font->drawStringFlags(g, s, x, y, 3, false);
}

// One side of the soft keys: its bar, its button and its label.
struct SoftKeySide {
  int32_t barAnim, barX, zone;
  int32_t centredY, centredLabelY;
  int32_t buttonX, labelX;
};

}  // namespace

bool cGame::isPromoAvailable() { return PromoHub::availability() == 0; }

String* cGame::composeMenuLabel(int32_t menu, int32_t index, int32_t separator) {
  IntArray* items = menuItems(menu);
  if (items == nullptr || index < 0 || index >= items->length) return nullptr;
  String* label = getMenuItemText(menu, index);
  switch (IntArray::get(items, index)) {
    case 24: return withOnOff(label, separator, sfxEnabled);
    case 149: return withOnOff(label, separator, musicEnabled);
    case 88: return withOnOff(label, separator, savedOption);
    case 145: return withOnOff(label, separator, !effectsOff);
    case 28: return isPromoAvailable() ? getString(kMoreGamesOnText) : label;
    default: return label;
  }
}

// ---- the soft keys ----------------------------------------------------------------------

void cGame::drawSoftKeys(String* right, String* left, bool bars, bool overConfirm) {
  if (confirmBox && !overConfirm) return;
  Graphics* g = graphics;
  ASprite* font = SpriteLoading::fontSprite();
  leftSoftLabel = left;
  rightSoftLabel = right;
  if (left != nullptr && (left == getString(kSelectText) || left == getString(kSelectText2)))
    leftSoftLabel = constant(kNoLabelConstant);
  if (!nullCheck(g)) return;
  if (font) font->setCurrentPalette(0);
  cSprite* buttons = softKeySprite;
  cSprite* hud = hudSprite;

  const SoftKeySide sides[2] = {
      {kLeftBarAnim, 0, kLeftZone, kCentredLeftY, kCentredLeftLabelY, 0, 90},
      {kRightBarAnim, kScreenW, kRightZone, kCentredRightY, kCentredRightLabelY, kRightButtonX, 710},
  };
  for (int32_t side = 0; side < 2; ++side) {
    String* label = side == 0 ? left : right;
    if (!isLabel(label)) continue;
    const SoftKeySide& s = sides[side];
    const bool centred = CTouch::isCentredSoftKeys();
    if (bars && hud) hud->paintAFrame(g, s.barAnim, 0, s.barX, kScreenH, 0, 0, 0);
    const bool pressed = CTouch::isZonePressed(s.zone);
    const int32_t frame = pressed ? kButtonPressedFrame : kButtonFrame;
    if (centred) {
      if (buttons) buttons->paintFrame(g, frame, kCentredButtonX, s.centredY, 0, 0, 0);
      drawLabel(font, g, label, kScreenW / 2, s.centredLabelY);
      continue;
    }
    // Outside the centred mode the hidden select label shows no button of
    // its own (a pressed zone still shows the pressed one) and no text.
    const bool hidden = side == 0 && !isLabel(leftSoftLabel);
    if (buttons && (pressed || !hidden)) buttons->paintFrame(g, frame, s.buttonX, kButtonY, 0, 0, 0);
    if (!hidden) drawLabel(font, g, label, s.labelX, kLabelY);
  }
}

void cGame::drawSoftKeysFull(String* right, String* left, bool bars, bool overConfirm) {
  drawSoftKeys(right, left, bars, overConfirm);
}

void cGame::drawSoftKeysNoOverlay(String* right, String* left, bool bars) {
  drawSoftKeys(right, left, bars, false);
}

void cGame::drawSoftKeysWithBars(String* right, String* left) { drawSoftKeys(right, left, true, false); }

// ---- the confirmation box ---------------------------------------------------------------

int32_t cGame::confirmQuestionText() {
  IntArray* items = menuItems(menuId);
  const int32_t cursor = menuCursor;
  const int32_t item =
      items != nullptr && cursor >= 0 && cursor < items->length ? IntArray::get(items, cursor) : -1;
  if (item == 147) return 156;
  if (item == 13 || item == 146) return 27;
  if (item == 81) return 45;
  if (item == cursor + 30) return 153;  // the difficulties
  return 14;                            // quit, the main menu, the touch quit request
}

void cGame::drawConfirmBox() {
  Graphics* g = graphics;
  ASprite* font = SpriteLoading::fontSprite();
  if (!nullCheck(g) || !font) return;
  String* text = getString(confirmQuestionText());
  ShortArray* lines = font->wrapText(text, kConfirmWrap, kScreenH, false);
  const int32_t t = lines ? ShortArray::get(lines, 0) : 0;
  const int32_t e = t > 2 ? (t - 2) * font->getFontHeight() : 0;
  const int32_t y = e > 0 ? kConfirmY - e / 2 - 1 : kConfirmY;
  g->setClip(kConfirmX, y, kConfirmW, kConfirmH + e);
  g->setColor(0);
  g->fillRect(kConfirmX, y, kConfirmW - 1, kConfirmH - 1 + e);
  g->setColor(0xFFFFFF);
  g->drawRect(kConfirmX, y, kConfirmW - 1, kConfirmH - 1 + e);
  const int32_t saved = font->getCurrentPalette();
  font->setCurrentPalette(0);
  if (lines) font->drawPage(g, text, lines, kScreenW / 2, kScreenH / 2, 0, -1, 3, -1);
  font->setCurrentPalette(saved);
  g->setClip(0, 415, kScreenW, 65);
  drawSoftKeys(getString(kNoText), getString(kYesText), true, true);
}

// ---- the title screen's banner ----------------------------------------------------------

void cGame::drawItemBanner(int32_t y) {
  Graphics* g = graphics;
  if (!nullCheck(g)) return;
  const int32_t cx = kScreenW / 2;
  // Two ramps that meet at the centre, for the band and for its two lines.
  auto ramps = [&](int32_t top, int32_t h, int32_t solid, int32_t clear) {
    DrawHelpers::fillGradientRect(g, cx, top, kBannerHalf, h, solid, clear, 0);
    DrawHelpers::fillGradientRect(g, cx - kBannerHalf, top, kBannerHalf, h, clear, solid, 0);
  };
  ramps(y - 26, 50, kBannerBand, kBannerBandClear);
  ramps(y - 27, 1, kBannerLine, kBannerLineClear);
  ramps(y + 24, 1, kBannerLine, kBannerLineClear);

  // Only the width of the label under the cursor places the pointer.
  const int32_t menu = menuId;
  String* label;
  if (menu == MENU_LEVEL_SELECT) {
    StringBuffer* b = newObject<StringBuffer>();
    if (b) {
      const int32_t number = static_cast<int32_t>(menuCursor) + 1;
      b->append(getString(kLevelText));
      for (int32_t i = 0; i < 2; ++i) {
        b->append(constant(kSpaceConstant));
        b->append(number);
      }
    }
    label = b ? b->toString() : nullptr;
  } else {
    IntArray* items = menuItems(menu);
    const int32_t cursor = menuCursor;
    const bool effects = items && cursor >= 0 && cursor < items->length && IntArray::get(items, cursor) == 145;
    label = composeMenuLabel(menu, cursor, effects ? kCompactSeparator : kOptionSeparator);
  }
  const int32_t w = label ? SpriteLoading::getStringWidth(label) : 0;

  cSprite* hud = hudSprite;
  if (!hud) return;
  const int32_t f = hud->getFrameWidth(hud->getAnimFrame(kPointerAnim, 0));
  const int32_t count = hud->getAFrameCount(kPointerAnim);
  iconAnimFrame = iconAnimFrame + 1 >= count ? 0 : iconAnimFrame + 1;
  int32_t x = cx - w / 2 - 2 * f;
  if (x < f) x = f / 2;
  hud->paintAFrame(g, kPointerAnim, iconAnimFrame, x, y - 100, 0, 0, 0);
}

void cGame::drawItemBannerRow(int32_t y, int32_t row) { drawItemBanner(y + 64 * row); }
