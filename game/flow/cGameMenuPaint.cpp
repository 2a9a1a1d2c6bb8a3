// The menus and the screen furniture around them: the menu painter (title,
// the full and the compact rows, the level list, the locked choices' help
// and each menu's soft keys), the soft keys (with their short forms), the
// yes/no confirmation box over a menu, the title screen's banner, and the
// labels of the menu items as the rows show them (with their on/off
// suffixes). All on cGame::graphics.
//
// The rows stand where the menu's row count puts them (y0 = 240 - 32n + 51,
// the compact rows at yj or yj + 30); items the cursor skips but the
// painter shows (35) keep their row, items left out (151, 28, 155, 145) take
// none, and the rows are not re-centred for them.
//
// The soft keys remember the labels they drew (cGame::leftSoftLabel,
// rightSoftLabel) for the touch layer; the plain select label (text 89 or
// 19, recognised as the very String the text pack caches) is stored as
// constant string 1, the hidden label, and is not shown outside the centred
// touch mode.
#include <algorithm>

#include "engine/draw/DrawHelpers.h"
#include "engine/sprite/ASprite.h"
#include "engine/sprite/SpriteLoading.h"
#include "engine/sprite/cSprite.h"
#include "engine/text/NumberFormat.h"
#include "game/actors/ActorSupport.h"
#include "game/flow/DEF.h"
#include "game/flow/cGameByteCodec.h"
#include "game/flow/CTouch.h"
#include "game/flow/GameConstants.h"
#include "game/flow/cGame.h"
#include "game/flow/cGameInternal.h"
#include "game/promo/PromoHub.h"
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
// The solid and clear values of a pair share their low 24 bits and differ in the top byte alone,
// so a ramp fades out without changing its hue. Change both values of a pair together.
constexpr int32_t kBannerBand = static_cast<int32_t>(0xAACE1800u);
constexpr int32_t kBannerBandClear = 0x00CE1800;
constexpr int32_t kBannerLine = static_cast<int32_t>(0xAAE6B335u);
constexpr int32_t kBannerLineClear = 0x00E6B335;
constexpr int32_t kPointerAnim = 26;

String* constant(int32_t n) { return StaticClass::constant(n); }

// The comparison is by pointer, not by characters: another String with the same text as the hidden
// label still counts as a label.
bool isLabel(String* s) { return s != nullptr && s != constant(kNoLabelConstant); }

String* withOnOff(String* label, int32_t separator, bool on) {
  StringBuffer* b = newObject<StringBuffer>();
  // If the builder cannot be created, the row falls back to its name without the on/off suffix.
  if (!b) return label;
  b->append(label);
  b->append(constant(separator));
  b->append(cGame::getString(on ? kOnText : kOffText));
  return b->toString();
}

// A null font or text draws nothing, so callers can pass on composeMenuLabel's null for a bad
// index without testing it.
void drawLabel(ASprite* font, Graphics* g, String* s, int32_t x, int32_t y) {
  if (font && s) font->drawStringFlags(g, s, x, y, 3, false);
}

// One side of the soft keys: its bar, its button and its label.
struct SoftKeySide {
  // The centred mode needs just two heights per side, because both of its buttons share
  // kCentredButtonX and both labels sit at the middle of the screen. buttonX and labelX serve the
  // corner mode.
  int32_t barAnim, barX, zone;
  int32_t centredY, centredLabelY;
  int32_t buttonX, labelX;
};

}  // namespace

// An availability of 0 means yes. With another value, paintMenu counts one row fewer on the main
// menus and paintFullRows leaves item 28 out of them.
bool cGame::isPromoAvailable() { return PromoHub::availability() == 0; }

String* cGame::composeMenuLabel(int32_t menu, int32_t index, int32_t separator) {
  IntArray* items = menuItems(menu);
  if (items == nullptr || index < 0 || index >= items->length) return nullptr;
  String* label = getMenuItemText(menu, index);
  // The suffix is chosen by item number, not by row, so a setting keeps its suffix wherever a menu
  // lists it. Item 145 negates its flag because effectsOff stores the off state, while the others
  // store the on state.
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
  // The menu under an open confirmation box still asks for its own keys every time it is painted.
  // Returning here, before the labels are stored, keeps those calls from replacing the box's yes
  // and no. Note the parameter order: the right label comes first.
  if (confirmBox && !overConfirm) return;
  Graphics* g = graphics;
  ASprite* font = SpriteLoading::fontSprite();
  // The labels are stored before the graphics test, so they are up to date even when nothing can
  // be drawn.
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
    // This tests the label passed in, not the stored one, so a plain select label still gets its
    // bar, and in centred mode its button and text as well. A null label removes the whole side,
    // bar included.
    if (!isLabel(label)) continue;
    const SoftKeySide& s = sides[side];
    const bool centred = CTouch::centredSoftKeys;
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

// Passing false for overConfirm means that these keys stay away while the confirmation box is
// open; drawConfirmBox itself has to call drawSoftKeys with true.
void cGame::drawSoftKeysNoOverlay(String* right, String* left, bool bars) {
  drawSoftKeys(right, left, bars, false);
}

void cGame::drawSoftKeysWithBars(String* right, String* left) { drawSoftKeys(right, left, true, false); }

// ---- the confirmation box ---------------------------------------------------------------

int32_t cGame::confirmQuestionText() {
  IntArray* items = menuItems(menuId);
  const int32_t cursor = menuCursor;
  // A cursor outside the list, or a menu without items, gives -1, which leads to the general
  // question 14.
  const int32_t item =
      items != nullptr && cursor >= 0 && cursor < items->length ? IntArray::get(items, cursor) : -1;
  if (item == 147) return 156;
  if (item == 13 || item == 146) return 27;
  if (item == 81) return 45;
  // The difficulty items are numbered 30 plus their row, so row 2 holding item 32 matches. An item
  // 32 in another row would get the general question.
  if (item == cursor + 30) return 153;  // the difficulties
  return 14;                            // quit, the main menu, the touch quit request
}

void cGame::drawConfirmBox() {
  Graphics* g = graphics;
  ASprite* font = SpriteLoading::fontSprite();
  if (!nullCheck(g) || !font) return;
  String* text = getString(confirmQuestionText());
  ShortArray* lines = font->wrapText(text, kConfirmWrap, kScreenH, false);
  // The first element of the wrapped text is its line count. The box holds two lines as it is;
  // each further one adds a font height, and half of the growth moves the top up so that the box
  // stays centred. Four lines at a font height of 20 give e = 40 and y = 210 - 20 - 1 = 189, with
  // a height of 100.
  const int32_t t = lines ? ShortArray::get(lines, 0) : 0;
  const int32_t e = t > 2 ? (t - 2) * font->getFontHeight() : 0;
  const int32_t y = e > 0 ? kConfirmY - e / 2 - 1 : kConfirmY;
  g->setClip(kConfirmX, y, kConfirmW, kConfirmH + e);
  g->setColor(0);
  g->fillRect(kConfirmX, y, kConfirmW - 1, kConfirmH - 1 + e);
  g->setColor(0xFFFFFF);
  // drawRect covers one pixel more than the width and height it is given, so the - 1 puts the
  // right and bottom edges on the last pixels inside the clip.
  g->drawRect(kConfirmX, y, kConfirmW - 1, kConfirmH - 1 + e);
  const int32_t saved = font->getCurrentPalette();
  font->setCurrentPalette(0);
  if (lines) font->drawPage(g, text, lines, kScreenW / 2, kScreenH / 2, 0, -1, 3, -1);
  font->setCurrentPalette(saved);
  // The box's clip would cut off the corner keys at y 425, so it moves to the bottom strip, 415 to
  // 480. It is still set to that strip on return, and later painting has to set its own.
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
    // Each half has its solid end at the centre, which is why the two calls swap their colours.
    DrawHelpers::fillGradientRect(g, cx, top, kBannerHalf, h, solid, clear, 0);
    DrawHelpers::fillGradientRect(g, cx - kBannerHalf, top, kBannerHalf, h, clear, solid, 0);
  };
  // The band fills 50 rows and the two lines lie directly against it: for y = 100 the band covers
  // 74 to 123 and the lines are at 73 and 124.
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
      // The number goes in twice, so the measured text is wider than one with a single number, and
      // the pointer stands further left. This string is measured and not drawn.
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
  // Each call moves the pointer's animation on by one frame, so its speed follows how often the
  // banner is painted. A count of 0 or 1 keeps it at frame 0.
  iconAnimFrame = iconAnimFrame + 1 >= count ? 0 : iconAnimFrame + 1;
  // The pointer stands two of its own widths left of the centred label: with w = 200 and f = 40, x
  // = 400 - 100 - 80 = 220. A label 700 wide would give -30, so x becomes f / 2 = 20 and the
  // pointer stays on screen.
  int32_t x = cx - w / 2 - 2 * f;
  if (x < f) x = f / 2;
  hud->paintAFrame(g, kPointerAnim, iconAnimFrame, x, y - 100, 0, 0, 0);
}

// The 64 is the same distance as kRowStep in paintFullRows; change the two together or the banner
// drifts off the rows.
void cGame::drawItemBannerRow(int32_t y, int32_t row) { drawItemBanner(y + 64 * row); }

// ---- the menu painter -------------------------------------------------------------------

namespace {

constexpr int32_t kMaxRows = 15;
constexpr int32_t kRowStep = 64;
constexpr int32_t kRowFrame = 0, kRowHighlightFrame = 1;
constexpr int32_t kLevelRowFrame = 4, kLevelRowHighlightFrame = 5;
constexpr int32_t kLevelRowStep = 88;
constexpr int32_t kBackText = 18;
constexpr int32_t kFramedHelpY = 423;  // 15 above the layout constant 438
constexpr int32_t kLockedArenaText = 39;
// The row number is added to this base, so row 1 shows text 33 and row 2 text 34. Row 0 is not
// lockable, so the base itself is not shown as help.
constexpr int32_t kLockedDifficultyText = 32;
constexpr int32_t kReachedText = 83, kNotReachedText = 84, kTrialLockedText = 87;
constexpr int32_t kTargetText = 85, kBestText = 86;

// Without save data, or past its end, the answer is 0, which the callers below take as no progress
// or still locked.
int32_t saveByte(int32_t i) {
  ByteArray* save = cGame::saveData;
  return save && i >= 0 && i < save->length ? ByteArray::get(save, i) : 0;
}

// The text of a table's entry; none for a missing one (-1).
String* textOf(int32_t id) { return id >= 0 ? cGame::getString(id) : nullptr; }

// Returns -1 for a missing table as well as for a bad index. textOf turns that into no text, and
// comparisons with item numbers simply fail.
int32_t entry(IntArray* a, int32_t i) {
  return a && i >= 0 && i < a->length ? IntArray::get(a, i) : -1;
}

bool isMainMenu(int32_t m) { return m == MENU_MAIN_FIRST || m == MENU_MAIN; }

// Progress exists on difficulty 0: the first-play item is left out.
bool hasProgress() { return saveByte(9) > 0 || saveByte(4) > 0; }

// Difficulty i is opened by save byte 3 + i, so difficulty 1 looks at byte 4, which hasProgress
// reads too. Row 0 is open from the start.
bool isLockedDifficulty(int32_t i) {
  return i > 0 && saveByte(3 + i) == 0 && !cGame::cheatUnlockAll;
}

// In time trial, level 3 is opened by save byte 95. The other modes do not lock levels here.
bool isTrialLocked(int32_t level) {
  return cGame::gameMode == GAME_MODE_TIME_TRIAL && saveByte(92 + level) == 0 && !cGame::cheatUnlockAll;
}

}  // namespace

void cGame::paintMenu(int32_t m, int32_t cx) {
  Graphics* g = graphics;
  ASprite* font = SpriteLoading::fontSprite();
  IntArray* items = menuItems(m);
  // The row painters fetch the graphics, font and item list again and use them without a test, so
  // this check has to stay ahead of them.
  if (!nullCheck(g) || !font || !items) return;
  const bool mainMenu = isMainMenu(m);
  const bool promo = isPromoAvailable();

  const int32_t title = entry(menuTitles, m);
  if (title != -1 && gameState != GS_PAUSE_MENU) {
    font->setCurrentPalette(1);
    font->drawStringFlags(g, getString(title), kScreenW / 2, 10, 0x11, false);
  }
  int32_t n = m == MENU_LEVEL_SELECT ? static_cast<int32_t>(levelListCount) : items->length;
  // The reduced count affects only the vertical centring. Eight items with the promo available
  // count as 5, so y0 = 240 - 160 + 51 = 131, and the promo's 10 below makes it 141.
  if (mainMenu) n -= promo ? 3 : 4;
  int32_t y0 = kScreenH / 2 - n * kRowStep / 2 + 51;

  if (m == MENU_LEVEL_SELECT) {
    paintLevelList();
  } else {
    if (mainMenu) y0 += (directLinkAvailable ? 10 : 0) + (promo ? 10 : 0);
    // Help has both layouts: compact when it is opened over the paused game, full otherwise.
    const bool compact = m == MENU_PAUSE || m == MENU_OPTIONS_INGAME || m == MENU_RESTART ||
                         (m == MENU_HELP && gameState == GS_PAUSE_MENU);
    if (compact)
      paintCompactRows(m);
    else
      paintFullRows(m, cx, y0, promo);
  }
  paintMenuSoftKeys(m);
}

void cGame::paintFullRows(int32_t m, int32_t cx, int32_t y0, bool promo) {
  Graphics* g = graphics;
  ASprite* font = SpriteLoading::fontSprite();
  IntArray* items = menuItems(m);
  cSprite* boxes = softKeySprite;
  const bool mainMenu = isMainMenu(m);
  if (mainMenu) paintSideButtons();

  // At most 15 rows show; the top follows the cursor.
  const int32_t length = items->length;
  const int32_t cursor = menuCursor;
  const int32_t visible = std::min(kMaxRows, length);
  // This is the smallest top that still shows the cursor. With 20 items and the cursor on 17, it
  // is 17 - 15 + 1 = 3. Moving back up to 10 leaves the top at 3, and it follows again once the
  // cursor goes above row 3. The top is kept between calls.
  const int32_t wanted = cursor < visible ? 0 : cursor - visible + 1;
  if (wanted > menuScrollTop)
    menuScrollTop = wanted;
  else if (cursor < menuScrollTop)
    menuScrollTop = cursor;
  const int32_t top = menuScrollTop;
  // On the main menus the window is three items shorter than the list, so with the top at 0 the
  // last three items get no row here. Items skipped in the loop still use up their place in this
  // window.
  const int32_t shown = std::min(kMaxRows, length - (mainMenu ? 3 : 0));

  int32_t row = 0;
  for (int32_t i = top; i < top + shown && i < length; ++i) {
    const int32_t item = IntArray::get(items, i);
    if (mainMenu && ((item == 28 && !promo) || (item == 155 && !directLinkAvailable) ||
                     (item == 151 && hasProgress())))
      continue;
    if (item == 145 && effectsOffAtStart) continue;
    // The row counter moves on only here, after the skips, so an item left out leaves no gap. Its
    // row can therefore differ from its index i.
    const int32_t y = y0 + kRowStep * row++;
    const bool under = i == cursor;
    // The on/off items and item 81 draw no plain frame in the switch below; on the options menu
    // they get it here, under the highlight.
    if (m == MENU_OPTIONS) cgame::paintSpriteFrame(boxes, g, kRowFrame, cx + 6, y);
    if (under) cgame::paintSpriteFrame(boxes, g, kRowHighlightFrame, cx, y);

    // The first matching test wins and overrides the cursor's palette, so a locked row under the
    // cursor gets the highlight frame but keeps palette 2 for its text.
    int32_t palette = under ? 1 : 0;
    if ((mainMenu && item == 28 && promo) || (item == 155 && directLinkAvailable))
      palette = 3;
    else if (m == MENU_EXTRAS && i == 1 && !isExtraModeUnlocked())
      palette = 2;
    else if (m == MENU_DIFFICULTY && isLockedDifficulty(i))
      palette = 2;
    else if ((mainMenu && item == 5) || (m == MENU_SHOP && item == 97 && !musicEnabled))
      palette = 2;
    font->setCurrentPalette(palette);

    switch (item) {
      case 24:
      case 149:
      case 88:
      case 145:
        drawLabel(font, g, composeMenuLabel(m, i, kOptionSeparator), cx, y);
        break;
      case 81:
        // Once save byte 9 is above 0 the flag goes false, and this line cannot set it again. The
        // palette chosen above is replaced, so this row looks the same with and without the
        // cursor.
        noSaveYet = noSaveYet && saveByte(9) <= 0;
        font->setCurrentPalette(noSaveYet ? 2 : 0);
        drawLabel(font, g, getMenuItemText(m, i), cx, y);
        break;
      case 28: {
        if (!under) cgame::paintSpriteFrame(boxes, g, kRowFrame, cx, y);
        Image* badge = newBadgeImage;
        // The badge blinks while save byte 0 is 0: it shows for five frames of every ten,
        // stateFrames 0 to 4, and is gone for 5 to 9. Its right edge stands 150 pixels from the
        // screen's.
        if (badge && saveByte(0) == 0 && stateFrames % 10 < 5)
          g->drawImage(badge, kScreenW - badge->getWidth() - 150, y - font->getFontHeight() / 2, 0);
        font->setCurrentPalette(3);
        drawLabel(font, g, composeMenuLabel(m, i, kOptionSeparator), kScreenW / 2, y);
        g->setClip(0, 0, kScreenW, kScreenH);
        break;
      }
      default:
        if (!under) cgame::paintSpriteFrame(boxes, g, kRowFrame, cx, y);
        drawLabel(font, g, getMenuItemText(m, i), cx, y);
        break;
    }
  }
}

void cGame::paintCompactRows(int32_t m) {
  Graphics* g = graphics;
  ASprite* font = SpriteLoading::fontSprite();
  IntArray* items = menuItems(m);
  cSprite* boxes = softKeySprite;
  cSprite* slots = uiSprite;
  ASprite* slotSprite = slots ? slots->sprite : nullptr;
  const int32_t length = items->length;
  for (int32_t j = 0; j < length; ++j) {
    // The row's slot frame of the compact layout gives its height.
    const int32_t f = 6 / length + j;
    const int32_t h = slots ? slots->getFrameHeight(f) : 0;
    const int32_t dy = slotSprite && slotSprite->getFModuleCount(f) > 0 ? slotSprite->getFModuleY(f, 0) : 0;
    // The rows are spaced by the slot frames' own heights and offsets plus 15 a row. For row 0
    // with h = 40 and dy = 10, yj = 20 + 240 + 10 - 70 = 200.
    const int32_t yj = h / 2 + kScreenH / 2 + dy - 70 + 15 * j;
    const int32_t yr = m == MENU_OPTIONS_INGAME ? yj : yj + 30;
    const bool under = j == menuCursor;
    font->setCurrentPalette(under ? 1 : 0);
    g->setClip(0, 0, kScreenW, kScreenH);
    cgame::paintSpriteFrame(boxes, g, kRowFrame, 406, yr);
    if (under) cgame::paintSpriteFrame(boxes, g, kRowHighlightFrame, kScreenW / 2, yr);
    const int32_t item = IntArray::get(items, j);
    // The on/off labels stand at yj and the plain ones 30 lower. The second test below keeps item
    // 145 from being drawn as a plain label when effectsOffAtStart is set.
    if (item == 24 || item == 149 || item == 88 || (item == 145 && !effectsOffAtStart))
      drawLabel(font, g, composeMenuLabel(m, j, kCompactSeparator), kScreenW / 2, yj);
    else if (item != 145)
      drawLabel(font, g, getMenuItemText(m, j), kScreenW / 2, yj + 30);
  }
}

void cGame::paintLevelList() {
  Graphics* g = graphics;
  ASprite* font = SpriteLoading::fontSprite();
  ASprite* font2 = SpriteLoading::fontSprite2();
  cSprite* boxes = softKeySprite;
  const bool trial = gameMode == GAME_MODE_TIME_TRIAL;
  const int32_t cursor = menuCursor;
  const int32_t rows = trial ? 1 : std::min<int32_t>(levelListCount, 3);
  // The top follows the cursor one row a frame.
  if (cursor >= levelListTop + rows)
    levelListTop += 1;
  else if (cursor < levelListTop)
    levelListTop -= 1;
  paintLevelListArrows();
  const int32_t top = levelListTop;
  for (int32_t j = top; j < top + rows; ++j) {
    // Fewer than three rows are centred in the space of three. Three rows stand at 151, 239 and
    // 327, two at 195 and 283, and the single time trial row at 88 + 151 - 20 = 219.
    const int32_t y = (3 - rows) * kLevelRowStep / 2 + (j - top) * kLevelRowStep + 151 - (trial ? 20 : 0);
    const bool under = j == cursor;
    cgame::paintSpriteFrame(boxes, g, under ? kLevelRowHighlightFrame : kLevelRowFrame, 43, y - 40);

    StringBuffer* b = newObject<StringBuffer>();
    if (!b) return;
    b->append(getString(kLevelText));
    b->append(constant(kSpaceConstant));
    b->append(j + 1);
    b->append(constant(kOptionSeparator));
    // The heading is measured after it is built, so the level's name moves right when the number
    // gains a digit.
    String* heading = b->toString();
    font->setCurrentPalette(under ? 1 : 0);
    font->drawStringFlags(g, heading, 115, y - 4, 0x24, false);
    const int32_t nameX =
        115 + SpriteLoading::getStringWidth(heading) + SpriteLoading::getStringWidth(constant(kSpaceConstant));
    // Without the second font a row shows its heading alone.
    if (!font2) continue;
    font2->setCurrentPalette(0);
    if (String* name = textOf(entry(levelNameIds, j))) font2->drawStringFlags(g, name, nameX, y - 6, 0x24, false);

    // The save byte for the current difficulty works as a count: with 3 stored, rows 0 to 2 are
    // reached and row 3 is not. A time trial lock then takes precedence over either text.
    int32_t status = j < saveByte(6 + difficulty) ? kReachedText : kNotReachedText;
    if (isTrialLocked(j)) status = kTrialLockedText;
    font2->setCurrentPalette(1);
    font2->drawStringFlags(g, getString(status), kScreenW / 2, y + 8, 3, false);
    font2->setCurrentPalette(0);

    // The list scrolls one row a call, so after a jump of the cursor the single visible row may
    // not be the chosen one yet. The times appear once it is.
    if (trial && under) {
      font2->drawStringFlags(g, getString(kTargetText), 350, y + 68, 3, false);
      font2->drawStringFlags(g, NumberFormat::formatMinutesSeconds(entry(DEF::TIME_TRIAL_LIMITS, j)), 550,
                             y + 68, 3, false);
      font2->drawStringFlags(g, getString(kBestText), 360, y + 128, 3, false);
      // The best times are two-byte little-endian values from save byte 99 on, so level index 4
      // reads bytes 107 and 108. The cursor equals j here.
      const int32_t best = saveData ? cGameByteCodec::getShortLE(saveData, 99 + 2 * cursor) : 0;
      font2->drawStringFlags(g, NumberFormat::formatMinutesSeconds(best), 510, y + 128, 3, false);
    }
  }
}

void cGame::paintMenuSoftKeys(int32_t m) {
  IntArray* items = menuItems(m);
  const int32_t cursor = menuCursor;
  String* back = getString(kBackText);
  String* select = getString(kSelectText);
  switch (m) {
    case MENU_MAIN_FIRST:
    case MENU_MAIN:
      drawSoftKeys(nullptr, select, true, false);
      break;
    case MENU_OPTIONS:
    case MENU_OPTIONS_INGAME:
      // drawSoftKeys hides both select texts outside the centred mode, so the choice between them
      // can be seen only there.
      drawSoftKeys(back, entry(items, cursor) == 81 ? select : getString(kSelectText2), true, false);
      break;
    case MENU_EXTRAS: {
      // This has to agree with the row test in paintFullRows that gives row 1 palette 2. A null
      // left label removes the select key entirely, and the framed text tells the player why.
      const bool locked = cursor == 1 && !isExtraModeUnlocked();
      drawSoftKeys(back, locked ? nullptr : select, true, false);
      if (locked) ASprite::drawTextInFrame(getString(kLockedArenaText), kScreenW / 2, kFramedHelpY);
      break;
    }
    case MENU_DIFFICULTY: {
      const bool locked = isLockedDifficulty(cursor);
      drawSoftKeys(back, locked ? nullptr : select, true, false);
      if (locked)
        ASprite::drawTextInFrame(getString(kLockedDifficultyText + cursor), kScreenW / 2, kFramedHelpY);
      break;
    }
    case MENU_LEVEL_SELECT:
      // A locked level offers no select key; its reason already stands in the row, as the status
      // text from paintLevelList.
      drawSoftKeys(back, isTrialLocked(cursor) ? nullptr : select, true, false);
      break;
    default:  // the pause menu, help, the shop, restart
      drawSoftKeys(back, select, true, false);
      break;
  }
}

// A missing sprite is skipped, so the menus still show their texts when the frame graphics are not
// loaded.
void cgame::paintSpriteFrame(cSprite* sprite, Graphics* g, int32_t frame, int32_t x, int32_t y, int32_t flags) {
  if (sprite) sprite->paintFrame(g, frame, x, y, flags, 0, 0);
}
