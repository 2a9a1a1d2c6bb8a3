// The help and credits screens. Help shows the pages of one topic, turned
// with the left and right keys (on release) or the page arrows; the credits
// scroll a long body upward without end, with the program's version spliced
// in for its tag, and also run inside the interstitial at the story's end.
#include <cstdint>

#include "engine/sprite/ASprite.h"
#include "engine/sprite/SpriteLoading.h"
#include "engine/sprite/cSprite.h"
#include "game/flow/CTouch.h"
#include "game/flow/VantoKM10.h"
#include "game/flow/cGame.h"
#include "game/flow/cGameInternal.h"
#include "game/promo/PromoHub.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/lang/StringBuffer.h"

namespace {

constexpr int32_t kW = cGame::kScreenW, kH = cGame::kScreenH;
constexpr int32_t kTopCentre = 1 | 16;  // HCENTER | TOP
constexpr int32_t kCentre = 1 | 2;      // HCENTER | VCENTER

// Texts (pack 0) and constant strings.
constexpr int32_t kHelpTitle = 6, kCreditsTitle = 7, kBack = 18, kNext = 17;
constexpr int32_t kTopic0Name = 47, kTopic1Name = 48;
constexpr int32_t kCreditsBody = 1024;  // the first text of pack 1
constexpr int32_t kPageSeparator = 168, kVersionPrefix = 5, kVersionKey = 202, kVersionTag = 203;

constexpr int32_t kFrameAnim = 12;  // the HUD sprite's screen frame
constexpr int32_t kPageFontHeight = 20;
constexpr int32_t kLineDark = 0x3274C2, kLineLight = 0x4DD3EA;
constexpr int32_t kCreditsShade = static_cast<int32_t>(0xB1080808u);
constexpr int32_t kBandTop = 65;
constexpr int32_t kBandHeight = kH - 130;
constexpr int32_t kScrollStart = kH - 65;  // the credits' first line starts at the band's bottom
constexpr int32_t kFastScroll = 5;         // more pixels a frame while down is held

// The page arrows: frames of the soft-key sprite, their touch rectangles.
struct PageArrow {
  int32_t frame, x, zoneX;
};
constexpr PageArrow kArrows[] = {{16, 311, 296}, {18, 465, 450}};
constexpr int32_t kArrowY = 405, kArrowZone = 74;

bool versionLogged = false;  // once per start-up

// The credits body as drawn: the text spliced with the version and wrapped
// once, for the text (by its characters: the text pack may make a new string
// at each read) and the font it was made from; another text or font makes it
// again. Kept in root slots of the running runtime; the start-up
// empties them.
struct CreditsBody {
  enum { kSource, kFont, kText, kLines, kSlots };
  ObjectManager* owner = nullptr;
  Object* slots[kSlots] = {};
};
CreditsBody gCredits;

Object** creditsSlots() {
  ObjectManager* om = ObjectManager::getInstance();
  if (om != gCredits.owner) {
    for (Object*& slot : gCredits.slots) slot = nullptr;
    if (om) om->addRootSlots(ObjectManager::kStaticFields, gCredits.slots, CreditsBody::kSlots);
    gCredits.owner = om;
  }
  return gCredits.slots;
}

void resetCreditsBody() {
  ObjectManager* om = ObjectManager::getInstance();
  if (om && om == gCredits.owner) om->removeRootSlots(ObjectManager::kStaticFields, gCredits.slots);
  for (Object*& slot : gCredits.slots) slot = nullptr;
  gCredits.owner = nullptr;
}

// The spliced body and its own copy of the line table (the font's table is
// shared by every text it wraps), made when the source or the font differs
// from the last ones; false when there is nothing to draw.
bool creditsBody(String* source, ASprite* font, String** text, ShortArray** lines) {
  Object** slots = creditsSlots();
  if (!source || !font) return false;
  Object* last = slots[CreditsBody::kSource];
  if (slots[CreditsBody::kFont] != font || !slots[CreditsBody::kText] || !last ||
      (last != source && !source->equals(last))) {
    String* body = cgame::spliceVersion(source);
    ShortArray* wrapped = body ? font->wrapText(body, kW, kH, false) : nullptr;
    ShortArray* copy = nullptr;
    if (wrapped) {
      const int32_t used = 2 * (ShortArray::get(wrapped, 0) & 0xFFFF) + 1;
      const int32_t n = used < wrapped->length ? used : wrapped->length;
      slots[CreditsBody::kText] = body;  // held while the copy is made
      copy = ShortArray::newArray(n);
      body = static_cast<String*>(slots[CreditsBody::kText]);
      wrapped = ASprite::lineTable();
      if (copy && wrapped)
        for (int32_t i = 0; i < n; ++i) ShortArray::set(copy, i, ShortArray::get(wrapped, i));
      else
        copy = nullptr;
    }
    slots[CreditsBody::kSource] = source;
    slots[CreditsBody::kFont] = font;
    slots[CreditsBody::kText] = body;
    slots[CreditsBody::kLines] = copy;
  }
  *text = static_cast<String*>(slots[CreditsBody::kText]);
  *lines = static_cast<ShortArray*>(slots[CreditsBody::kLines]);
  return *text != nullptr;
}

IntArray* pagesOfTopic() {
  return cGame::helpTopic == 1 ? cGame::helpPages2.get() : cGame::helpPages1.get();
}

void playIfEnabled(int32_t sound) {
  if (cGame::sfxEnabled) cGame::playSfx(sound, 0);
}

}  // namespace

namespace cgame {

String* spliceVersion(String* body) {
  String* tag = StaticClass::constant(kVersionTag);
  if (!body || !tag || tag->length() == 0) return body;
  const int32_t d = body->indexOf(tag);
  if (d < 0) return body;
  String* key = StaticClass::constant(kVersionKey);
  VantoKM10* midlet = cGame::midlet;
  String* version = midlet && key ? midlet->getAppProperty(key) : nullptr;
  StringBuffer* b = newObject<StringBuffer>();
  if (!b) return body;
  b->append(body->substring(0, d));
  if (version) {
    b->append(StaticClass::constant(kVersionPrefix));
    b->append(version);
  } else {
    if (!versionLogged) {
      versionLogged = true;
      Log::print("cGame::updateCredits: the application has no version property; none shown");
    }
  }
  b->append(body->substring(d + tag->length()));
  return b->toString();
}

}  // namespace cgame

void cGame::initHelpStatics() {
  versionLogged = false;
  resetCreditsBody();
  helpPages1 = cgame::intArrayOf({49, 50, 51, 52, 53, 54, 55, 56, 57});
  helpPages2 = cgame::intArrayOf({62, 63, 64, 65, 66});
}

void cGame::updateHelp() {
  Graphics* g = graphics;
  if (!nullCheck(g)) return;
  IntArray* pages = pagesOfTopic();
  const int32_t n = pages ? pages->length : 0;
  if (n == 0) return;
  if (menuCursor < 0 || menuCursor >= n) menuCursor = 0;
  String* text = getString(IntArray::get(pages, menuCursor));

  g->setClip(0, 0, kW, kH);
  Image* back = menuBackground;
  if (prevGameState == GS_PAUSE_MENU || !back) {
    g->setColor(0);
    g->fillRect(0, 0, kW, kH);
  } else {
    g->drawImage(back, 0, 0, 0);
  }
  if (cSprite* hud = hudSprite) hud->paintAFrame(g, kFrameAnim, 0, 0, 0, 0, 0, 0);
  ASprite* font = SpriteLoading::fontSprite();
  ASprite* font2 = SpriteLoading::fontSprite2();
  if (font) {
    font->setCurrentPalette(1);
    font->drawStringFlags(g, getString(kHelpTitle), kW / 2, 10, kTopCentre, false);
  }
  if (font2) {
    ShortArray* lines = text ? font2->wrapText(text, kW - 10, kH, false) : nullptr;
    const int32_t count = lines ? ShortArray::get(lines, 0) : 0;
    const int32_t fh = font2->fontHeight;
    const int32_t h = fh * (count + 3);
    drawBar(240 - h / 2, h + fh);
    const int32_t y0 = 240 + fh - h / 2;
    g->setColor(kLineDark);
    g->fillRect(0, y0 + fh, kW, 1);
    g->setColor(kLineLight);
    g->fillRect(0, y0 + fh + 1, kW, 1);
    font2->setCurrentPalette(1);
    font2->drawStringFlags(g, getString(helpTopic == 1 ? kTopic1Name : kTopic0Name), kW / 2, y0 - 4,
                           kCentre, false);
    font2->setCurrentPalette(0);
    if (lines) {
      font2->fontHeight = kPageFontHeight;
      font2->drawPage(g, text, lines, kW / 2, 240 + fh + 10, 0, -1, kCentre, -1);
      font2->fontHeight = fh;
    }
    StringBuffer* counter = newObject<StringBuffer>();
    if (counter) {
      counter->append(menuCursor + 1);
      counter->append(StaticClass::constant(kPageSeparator));
      counter->append(n);
      font2->drawStringFlags(g, counter->toString(), kW / 2, 438, kCentre, false);
    }
  }
  drawSoftKeys(getString(kBack), nullptr, true, false);

  if (isKeyPressed(GK_SOFT_RIGHT)) {
    popScreen();
    playIfEnabled(SND_MENU_BACK);
  } else if (isKeyReleased(GK_DIR_LEFT)) {
    menuCursor = menuCursor == 0 ? n - 1 : menuCursor - 1;
    playIfEnabled(SND_MENU_MOVE);
  } else if (isKeyReleased(GK_DIR_RIGHT)) {
    menuCursor = menuCursor == n - 1 ? 0 : menuCursor + 1;
    playIfEnabled(SND_MENU_MOVE);
  }

  if (cSprite* keys = softKeySprite) {
    for (const PageArrow& a : kArrows) {
      keys->paintFrame(g, a.frame, a.x, kArrowY, 0, 0, 0);
      if (CTouch::isPointerIn(a.zoneX, kArrowY, kArrowZone, kArrowZone))
        keys->paintFrame(g, a.frame + 1, a.x, kArrowY, 0, 0, 0);
    }
  }
}

void cGame::updateCredits() {
  Graphics* g = graphics;
  if (!nullCheck(g)) return;
  const int32_t state = gameState;
  g->setClip(0, 0, kW, kH);
  g->setColor(0);
  g->fillRect(0, 0, kW, kH);
  if (!menuBackground) buildBackdrops(0);
  if (Image* back = menuBackground) g->drawImage(back, 0, 0, 0);
  fillRectAlphaCached(g, 0, 0, kW, kH, kCreditsShade);
  ASprite* font = SpriteLoading::fontSprite();
  ASprite* font2 = SpriteLoading::fontSprite2();
  if (font) {
    font->setCurrentPalette(1);
    font->drawStringFlags(g, getString(kCreditsTitle), kW / 2, 32, kCentre, false);
  }
  g->setClip(0, kBandTop, kW, kBandHeight);
  String* body = nullptr;
  ShortArray* lines = nullptr;
  if (creditsBody(getString(kCreditsBody), font2, &body, &lines)) {
    const int32_t count = lines ? ShortArray::get(lines, 0) : 0;
    if (lines) font2->drawPage(g, body, lines, kW / 2, creditsScrollY, 0, -1, kTopCentre, -1);
    const int64_t bottom = int64_t{creditsScrollY} +
                           int64_t{count + 1} * (font2->fontHeight + font2->lineSpacing) + 130;
    if (bottom < 0) creditsScrollY = kScrollStart;
  }
  creditsScrollY = creditsScrollY - 1;

  g->setClip(0, 0, kW, kH);
  ByteArray::set(navArrowShown, 2, 0);
  drawNavArrowsHighlighted(true, false, kW / 2, kH / 2, kW, kH);
  ByteArray::set(navArrowShown, 2, 1);
  drawSoftKeys(state == GS_INTERSTITIAL ? nullptr : getString(kBack),
               state == GS_CREDITS ? nullptr : getString(kNext), true, false);

  if (state == GS_CREDITS_ALT && isKeyPressed(GK_SOFT_LEFT)) {
    setGameState(GS_LEVEL_LOADING);
  } else if ((state == GS_INTERSTITIAL && isKeyPressed(GK_SELECT)) || cheatSkipCredits) {
    if (PromoHub::countAvailable() > 0)
      cgame::switchState(GS_NOTICE, "the credits' end");
    else
      setGameState(GS_MAIN_MENU);
  } else if (!isKeyHeld(GK_ACTION) && !isKeyHeld(GK_DIR_UP)) {
    if (isKeyHeld(GK_DIR_DOWN)) {
      creditsScrollY = creditsScrollY - kFastScroll;
    } else if (state != GS_INTERSTITIAL && isKeyPressed(GK_SOFT_RIGHT)) {
      popScreen();
      playIfEnabled(SND_MENU_BACK);
    }
  }
}
