// The start-up screens that wait for the player: the sound question and the
// title; the two screens of the game's end: the interstitial after the last
// story level and the notice after the credits; and the shared backdrops of
// the title and the menus (cGame::buildBackdrops).
#include <string>

#include "engine/resources/ResourcePack.h"
#include "engine/sprite/ASprite.h"
#include "engine/sprite/SpriteLoading.h"
#include "game/actors/cActor.h"
#include "game/flow/CTouch.h"
#include "game/promo/PromoHub.h"
#include "game/flow/SoundPlayer.h"
#include "game/flow/cGame.h"
#include "game/flow/cGameInternal.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/lang/StringBuffer.h"
#include "runtime/lang/java_lang_System.h"

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

namespace {

constexpr int32_t kUiPack = 166;
constexpr int32_t kBackdropEntry = 4;
constexpr int32_t kLogoEntry = 5;
constexpr int32_t kBadgeEntry = 8;
constexpr int32_t kPromoTitleSuffix = 169;
constexpr int32_t kMagenta = 0xFF00FF;
// The same colour as kMagenta with a full alpha byte, because pixels read back from an image are
// ARGB while setColor takes plain RGB.
constexpr int32_t kMagentaKey = static_cast<int32_t>(0xFFFF00FFu);

constexpr int32_t kW = cGame::kScreenW;
constexpr int32_t kH = cGame::kScreenH;
constexpr int32_t kCentreX = kW / 2;
constexpr int32_t kCentreY = kH / 2;
// LCDUI anchor bits: 1 is HCENTER, 2 is VCENTER and 16 is TOP. This one centres on the point in
// both directions, the next one hangs the text below it.
constexpr int32_t kAnchorCentre = 1 | 2;
constexpr int32_t kAnchorTopCentre = 1 | 16;

// Texts.
constexpr int32_t kPressFireText = 9;
constexpr int32_t kYesText = 15;
constexpr int32_t kNoText = 16;
constexpr int32_t kBackText = 17;
constexpr int32_t kSoundQuestionText = 21;
constexpr int32_t kMoreGamesText = 26;
constexpr int32_t kFooterText = 44;
constexpr int32_t kNoticeText = 70;
constexpr int32_t kTheEndText = 154;

constexpr int32_t kTitleBannerY = 333;
constexpr int32_t kTitlePromptY = 320;
constexpr int32_t kFooterY = 460;
// With a screen height of 480 this is 240 - 75 = 165, which leaves the question above the middle.
constexpr int32_t kSoundQuestionY = kCentreY - 75;
constexpr int32_t kFadeFrames = 10;

// Each backdrop that cannot be built is logged once a run.
bool gBackdropLogged = false;
bool gBadgeLogged = false;
bool gLogoLogged = false;

String* constant(int32_t n) { return StaticClass::constant(n); }

// Each picture passes its own flag, so a failure of one does not silence the report of another
// when the backdrops are built again.
void logOnce(bool* logged, const std::string& what) {
  if (*logged) return;
  *logged = true;
  Log::print("cGame::buildBackdrops: %s; the screens draw without it", what.c_str());
}

// A pending exception of the decode, taken: false when one was pending.
bool noneTaken() {
  if (!Application::getPendingException()) return true;
  // The exception is cleared here because a failed picture is handled by the null result; left
  // pending, it would be seen by later code that checks for one.
  Application::setPendingException(nullptr);
  return false;
}

// The PNG image of the bytes; null for bytes that are no PNG, or one whose
// pixels cannot be read (the decoder's picture of the header's size).
Image* decoded(ByteArray* png) {
  if (!png || png->length == 0) return nullptr;
  Image* image = Image::createImage(png, 0, png->length);
  // noneTaken() stands first so that it runs even when the image is null; the other order would
  // leave the exception pending.
  if (!noneTaken() || !image) return nullptr;
  if (image->getWidth() <= 0 || image->getHeight() <= 0) return nullptr;
  return image;
}

void fillScreen(Graphics* g, int32_t colour) {
  g->setClip(0, 0, kW, kH);
  g->setColor(colour);
  g->fillRect(0, 0, kW, kH);
}


// Arms the fade that cGame::stepFade then advances by one step per call. Direction 0 raises the
// alpha of fadeColor from 0, direction 1 lowers it from 255. The alpha itself is not touched here:
// stepFade sets the starting level when it finds fadeFrame at 0.
void startFade(int32_t direction) {
  cGame::fadeFrames = kFadeFrames;
  cGame::fadeDirection = direction;
  cGame::fadeDone = false;
  cGame::fadeFrame = 0;
}


void drawTheEnd(Graphics* g) {
  fillScreen(g, 0);
  if (ASprite* font = SpriteLoading::fontSprite()) {
    font->setCurrentPalette(0);
    font->drawStringFlags(g, cGame::getString(kTheEndText), kCentreX, kCentreY, kAnchorCentre, false);
  }
}

}  // namespace

namespace cgame {

// The keys are cleared before the switch, so that the press which left the old screen does not
// also act on the new one.
void switchStateClearingKeys(int32_t to, const char* how) {
  cGame::freezeAnimations = false;
  cGame::clearKeys();
  switchState(to, how);
}

// Joins a translated text and a constant suffix. The result is null when the buffer cannot be
// allocated.
String* promotionTitle() {
  StringBuffer* b = newObject<StringBuffer>();
  if (!b) return nullptr;
  b->append(cGame::getString(kMoreGamesText));
  b->append(constant(kPromoTitleSuffix));
  return b->toString();
}

// Empties the slots but keeps the array, so that loading can fill it again. The collection comes
// after the references are dropped, since only then are the sprites garbage.
void releaseSpriteSlots() {
  if (ObjectArray* slots = cGame::sprites)
    for (int32_t i = 0; i < slots->length; ++i) ObjectArray::set(slots, i, nullptr);
  java_lang_System::gc();
}

}  // namespace cgame

// ---- the backdrops -----------------------------------------------------------------------

void cGame::buildBackdrops(int32_t palette) {
  CallTraceScope trace("cGame::buildBackdrops()");
  // The pack is opened once for the backdrop, the badge and the logo, and its stream is closed at
  // the end, after the last of them is read.
  ResourcePack::openPack(constant(kUiPack));

  // 1. The menu backdrop: entry 4 drawn on an 800 x 480 image.
  ByteArray* png = ResourcePack::readPackEntry(kBackdropEntry);
  Image* picture = decoded(png);
  // The picture is copied to an image of its own because drawDimmedBackdrop later paints on it,
  // and LCDUI gives no Graphics for an image decoded from a PNG.
  Image* backdrop = Image::createImage(kW, kH);
  if (backdrop && picture) {
    backdrop->getGraphics()->drawImage(picture, 0, 0, 0);
  } else if (!picture) {
    logOnce(&gBackdropLogged, "the menu backdrop (entry 4 of the UI pack) is not a PNG");
  }
  // Stored even when the picture did not decode: a non-null image keeps updateTitle and
  // drawDimmedBackdrop from building everything again on each frame.
  menuBackground = backdrop;
  // The new image is at full brightness, so drawDimmedBackdrop has to darken it again before the
  // menus use it.
  backdropDimmed = false;

  // 2. The badge, once.
  if (newBadgeImage == nullptr) {
    ByteArray* badge = ResourcePack::readPackEntry(kBadgeEntry);
    Image* image = decoded(badge);
    if (!image) logOnce(&gBadgeLogged, "the badge (entry 8 of the UI pack) is not a PNG");
    // Level loading drops the logo and the backdrop but not the badge, so a decoded badge is
    // reused by later builds. A failed one stays null and is tried again at the next build.
    newBadgeImage = image;
  }

  // 3.-4. The logo: frame 0 of sprite entry 5 on magenta, the magenta made
  // transparent.
  ASprite* logo = loadSpriteSimple(kLogoEntry);
  const bool loaded = SpriteLoading::lastSpriteLoaded();
  Image* title = nullptr;
  if (logo && loaded && logo->getFrameCount() > 0) {
    if (palette >= 0 && palette < logo->paletteCount) logo->buildImageCache(palette, 0, -1, -1);
    logo->setCurrentPalette(palette);
    const int32_t w = logo->getFrameWidth(0), h = logo->getFrameHeight(0);
    // A frame without a positive width and height gets no canvas, hence no pixel array, and falls
    // through to the log message below.
    Image* canvas = w > 0 && h > 0 ? Image::createImage(w, h) : nullptr;
    IntArray* rgb = canvas ? IntArray::newArray(w * h) : nullptr;
    if (canvas && rgb) {
      Graphics* g = canvas->getGraphics();
      g->setColor(kMagenta);
      g->fillRect(0, 0, w, h);
      // Cancels the first module's own x offset so that it lands on column 0 of the canvas: a
      // module at x = 12 gives dx = -12. Without this the logo would be shifted and could be cut
      // off at the right edge.
      const int32_t dx = logo->getFModuleCount(0) > 0 ? -logo->getFModuleX(0, 0) : 0;
      logo->paintFrame(g, 0, dx, 0, 0, 0, 0);
      cActor::getRGBWithKey(canvas, rgb, 0, w, 0, 0, w, h, kMagentaKey);
      // The last argument makes the image honour the alpha byte; with false the keyed pixels would
      // be drawn opaque.
      title = Image::createRGBImage(rgb, w, h, true);
    } else {
      logOnce(&gLogoLogged, "the logo (frame 0 of UI sprite 5) has a size of " + std::to_string(w) +
                                " x " + std::to_string(h));
    }
  } else {
    logOnce(&gLogoLogged, "the logo (UI sprite 5) does not load");
  }
  if (!title) {
    // A transparent pixel stands in for the logo, so that it is not built
    // again on every frame.
    IntArray* clear = IntArray::newArray(1);
    // The single element is 0, so its alpha is 0 and nothing shows when updateTitle draws it.
    title = clear ? Image::createRGBImage(clear, 1, 1, true) : nullptr;
  }
  titleLogo = title;

  // 5.
  if (logo) logo->unload();
  ResourcePack::closeStream();
  java_lang_System::gc();
}

// ---- GS_SOUND_QUESTION --------------------------------------------------------------------

void cGame::updateSoundQuestion() {
  // Set on every frame of the question and taken back only when an answer leaves it.
  CTouch::centredSoftKeys = true;
  Graphics* g = graphics;
  if (!nullCheck(g)) return;
  fillScreen(g, 0);
  if (ASprite* font = SpriteLoading::fontSprite())
    font->drawStringFlags(g, getString(kSoundQuestionText), kCentreX, kSoundQuestionY, kAnchorCentre,
                          false);
  // The text of the right soft key comes first and that of the left one second, which matches the
  // key tests below and the call in updateNotice.
  drawSoftKeys(getString(kNoText), getString(kYesText), true, false);
  const bool no = isKeyPressed(GK_SOFT_RIGHT);
  // No wins when both keys arrive in the same frame, so exactly one answer is acted on.
  const bool yes = !no && isKeyPressed(GK_SOFT_LEFT);
  if (!no && !yes) return;
  // One answer decides both options; playSfx and playMusic test them separately.
  sfxEnabled = yes;
  musicEnabled = yes;
  cgame::switchStateClearingKeys(GS_MENU_LOADING, "sound question");
  CTouch::centredSoftKeys = false;
}

// ---- GS_TITLE -----------------------------------------------------------------------------

void cGame::updateTitle() {
  Graphics* g = graphics;
  if (!nullCheck(g)) return;
  g->setClip(0, 0, kW, kH);
  // Testing the backdrop alone is enough for the logo too: buildBackdrops sets both, and level
  // loading drops both.
  if (menuBackground == nullptr) buildBackdrops(0);
  if (Image* back = menuBackground) g->drawImage(back, 0, 0, 0);
  if (Image* logo = titleLogo) g->drawImage(logo, kCentreX, kCentreY, kAnchorCentre);
  drawItemBanner(kTitleBannerY);
  if (ASprite* font = SpriteLoading::fontSprite()) {
    font->setCurrentPalette(1);
    // Makes the prompt blink: in each run of ten frames it is drawn on frames 0 to 4 and left out
    // on 5 to 9.
    if (stateFrames % 10 < 5)
      font->drawStringFlags(g, getString(kPressFireText), kCentreX, kTitlePromptY, kAnchorTopCentre,
                            false);
  }
  if (ASprite* font2 = SpriteLoading::fontSprite2()) {
    String* footer = getString(kFooterText);
    // The font sprite is shared, so its spacing is kept here and put back after the footer.
    const int32_t spacing = font2->getCharSpacing();
    font2->setCharSpacing(1);
    font2->setCurrentPalette(2);
    // The outline is the footer drawn four times, one pixel to each side, in palette 2. The copy
    // in palette 0 must come last so that it lies on top.
    constexpr int32_t kOutline[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    for (const auto& d : kOutline)
      font2->drawTextBoxWide(g, footer, kCentreX + d[0], kFooterY + d[1], kAnchorCentre);
    font2->setCurrentPalette(0);
    font2->drawTextBoxWide(g, footer, kCentreX, kFooterY, kAnchorCentre);
    font2->setCharSpacing(spacing);
  }
  if (isKeyReleased(GK_ACTION)) setGameState(GS_MAIN_MENU);
}

// ---- GS_INTERSTITIAL ----------------------------------------------------------------------

void cGame::updateInterstitial() {
  // A timeline over stateFrames: the fade armed on entering the state runs to frame 9, frame 10
  // arms the opposite one, the end text is drawn up to frame 39, frame 40 arms the closing fade,
  // and from frame 51 the credits run within this same state.
  const int32_t frame = stateFrames;
  Graphics* g = graphics;
  if (frame <= 9) {
    stepFade();
  } else if (frame == 10) {
    startFade(1);
  } else if (frame <= 39) {
    if (!nullCheck(g)) return;
    drawTheEnd(g);
    if (frame <= 19) stepFade();
  } else if (frame == 40) {
    startFade(0);
  } else if (frame <= 50) {
    stepFade();
  } else {
    // The credits start from their first position because entering GS_INTERSTITIAL has already set
    // creditsScrollY.
    updateCredits();
  }
}

// ---- GS_NOTICE ----------------------------------------------------------------------------

void cGame::updateNotice() {
  Graphics* g = graphics;
  if (!nullCheck(g)) return;
  fillScreen(g, 0);
  if (ASprite* font = SpriteLoading::fontSprite()) {
    String* text = getString(kNoticeText);
    const int32_t height = font->fontHeight;
    // Line height is raised by half, for example from 20 to 30, while the text is wrapped and
    // drawn. It must be restored afterwards, since other screens use the same font object.
    font->fontHeight = height * 3 / 2;
    ShortArray* lines = text ? font->wrapText(text, kW - 4, kH, false) : nullptr;
    if (lines) font->drawPage(g, text, lines, kCentreX, kCentreY, 0, -1, kAnchorCentre, -1);
    font->fontHeight = height;
  }
  drawSoftKeys(nullptr, getString(kBackText), false, false);
  if (!isKeyPressed(GK_SOFT_LEFT)) return;
  // Done before either exit, so both the promotion screen and the menu loading begin with empty
  // slots.
  cgame::releaseSpriteSlots();
  if (PromoHub::availability() == 0) {
    SoundPlayer::stopAll();
    SoundPlayer::stopAll();
    setSaveFlag(0);
    cgame::switchStateClearingKeys(GS_PROMO, "notice");
    PromoHub::open(cgame::promotionTitle(), 0);
    return;
  }
  // The sprite slots are empty now and level loading keeps the resident
  // ones it finds: the menu loading fills them again on the way to the menu.
  cgame::switchStateClearingKeys(GS_MENU_LOADING, "notice");
}
