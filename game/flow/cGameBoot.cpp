// The start-up chain's loading states: GS_BOOT (one frame), GS_LOADING (35
// frames), GS_SOUND_LOADING (100 frames) and GS_MENU_LOADING (201 frames).
// Each loads its share of the resources on chosen frames while it draws a
// simple screen.
//
// Every load of the boot and of the first loading screen is guarded on its
// own: an exception in one is logged with its pack and entry and the others
// still run. What the game cannot run without (text pack 0, the fonts, UI
// sprites 6 and 7, game sprites 30 and 31, HUD sprites 0 and 1, the cosine
// table, interface entry 7) is noted when it does not load; when the first
// loading screen ends with any of it missing, one log line names it and the
// game ends. The loading image and the menu-loading sprites are optional.
#include <string>
#include <vector>

#include "engine/math/FixedMath.h"
#include "engine/resources/ResourcePack.h"
#include "engine/resources/TextPack.h"
#include "engine/sprite/ASprite.h"
#include "engine/sprite/SpriteLoading.h"
#include "engine/sprite/cSprite.h"
#include "engine/text/NumberFormat.h"
#include "game/flow/CTouch.h"
#include "game/promo/PromoHub.h"
#include "game/flow/GameRecorder.h"
#include "game/flow/SoundPlayer.h"
#include "game/flow/VantoKM10.h"
#include "game/flow/cGame.h"
#include "game/flow/cGameInternal.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Application.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/Log.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_System.h"

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

namespace {

// Constant strings naming the packs and files.
constexpr int32_t kEmpty = 1;
constexpr int32_t kSoundPack = 0;
constexpr int32_t kLoadingImage = 162;
constexpr int32_t kHudPack = 163;
constexpr int32_t kInterfacePack = 164;
constexpr int32_t kSoundList = 165;
constexpr int32_t kUiPack = 166;
constexpr int32_t kSpritePack = 178;
constexpr int32_t kMathPack = 185;
constexpr int32_t kTextFile = 186;

// SaveData offsets the first loading screen reads.
constexpr int32_t kOptionByte = 2;
constexpr int32_t kLastDifficultyByte = 3;
constexpr int32_t kNextLevelByte = 9;  // + difficulty
constexpr int32_t kMoneyOffset = 175;
constexpr int32_t kFirstCostumeByte = 187;
constexpr int32_t kChosenCostumeByte = 192;
constexpr int32_t kNoCostume = 4;
constexpr int32_t kStoryLevels = 7;

constexpr int32_t kLanguageText = 90;
constexpr int32_t kInterfaceMappingEntry = 7;

constexpr int32_t kLoadingFrames = 35;
constexpr int32_t kSoundLoadingFrames = 100;
constexpr int32_t kMenuLoadingFrames = 200;
constexpr int32_t kBarY = 400;
constexpr int32_t kCaptionY = cGame::kScreenH - 37;
constexpr int32_t kCentreX = cGame::kScreenW / 2;
constexpr int32_t kCentreY = cGame::kScreenH / 2;
constexpr int32_t kWhite = 0xFFFFFF;

constexpr int32_t kAnchorCentre = 1 | 2;
constexpr int32_t kAnchorTopCentre = 1 | 16;
constexpr int32_t kAnchorBottomCentre = 1 | 32;

// The texts of the sound-loading screen.
constexpr int32_t kMakerText = 41;
constexpr int32_t kSoundsText = 42;

// The catch of each guarded load.
constexpr int32_t kLoadSite = 1;
constexpr ExceptionTableEntry kLoadCatch[] = {{cid::java_lang_Exception, 1, 2}, {0, 0, 0}};

// The required resources that did not load since the boot, by name.
std::vector<std::string> gMissing;
// The loading image's failure is logged once a loading screen.
bool gLoadingImageLogged = false;

String* constant(int32_t n) { return StaticClass::constant(n); }
void collect() { java_lang_System::gc(); }

std::string packText(int32_t packConstant) {
  String* s = constant(packConstant);
  return "\"" + (s ? String::toNativeString(s) : std::string("?")) + "\"";
}

void noteMissing(const std::string& what) {
  for (const std::string& m : gMissing)
    if (m == what) return;
  gMissing.push_back(what);
}

// Runs one load. An exception of class Exception is caught: logged with
// what was loaded, and `what` is noted missing when it is required. False
// when something else is pending (it is left to the frame routine).
template <typename F>
bool guarded(const char* who, const std::string& what, bool required, F load) {
  load();
  if (!Application::checkPendingException(kLoadSite)) return true;
  Object* e = Application::getPendingException();
  if (Application::findExceptionHandler(kLoadCatch) != 0) return false;
  Log::print("%s: %s: %s; loading goes on", who, what.c_str(), cgame::describeException(e).c_str());
  cgame::logExceptionTrace(e);
  gamerecorder::record(gamerecorder::Kind::Exception, cgame::describeException(e) + " (caught)");
  if (required) noteMissing(what);
  return true;
}

bool spriteLoaded(ASprite* s) { return s && s->getFrameCount() > 0; }

// cGame::loadCSprite(n) of the open pack, noted missing when required and
// it does not load.
cSprite* loadRequired(int32_t n, const std::string& what) {
  cSprite* h = cGame::loadCSprite(n);
  if (!h || !SpriteLoading::lastSpriteLoaded()) noteMissing(what);
  return h;
}

bool textPackLoaded(int32_t entry) {
  IntArray* slots = StaticClass::getInstance()->getObject<IntArray>(TextPack::kSlotOfEntryWord);
  return slots && entry >= 0 && entry < slots->length && IntArray::get(slots, entry) >= 0;
}

void loadText(int32_t entry) {
  cGame::loadTextPack(constant(kTextFile), entry);
  if (!textPackLoaded(entry)) noteMissing("text pack " + std::to_string(entry));
}

std::string entryText(int32_t packConstant, int32_t entry) {
  return "entry " + std::to_string(entry) + " of " + packText(packConstant);
}


// The screen of GS_LOADING: white, the loading image in the middle, the bar.
void drawLoadingScreen() {
  Graphics* g = cGame::graphics;
  if (!nullCheck(g)) return;
  g->setClip(0, 0, cGame::kScreenW, cGame::kScreenH);
  if (cGame::loadingImage == nullptr) {
    Image* image = Image::createImage(constant(kLoadingImage));
    std::string why = "it does not load";
    if (Application::checkPendingException(kLoadSite)) {
      Object* e = Application::getPendingException();
      if (Application::findExceptionHandler(kLoadCatch) != 0) return;
      image = nullptr;
      why = cgame::describeException(e);
      if (!gLoadingImageLogged) cgame::logExceptionTrace(e);
    }
    if (!image && !gLoadingImageLogged) {
      gLoadingImageLogged = true;
      Log::print("cGame::updateLoading: the loading image %s: %s; loading goes on without it",
                 packText(kLoadingImage).c_str(), why.c_str());
    }
    cGame::loadingImage = image;
  }
  g->setColor(kWhite);
  g->fillRect(0, 0, cGame::kScreenW, cGame::kScreenH);
  if (Image* image = cGame::loadingImage) g->drawImage(image, kCentreX, kCentreY, kAnchorCentre);
  cGame::drawLoadingBar(cGame::stateFrames, kLoadingFrames, kBarY, kCaptionY);
}

// GS_LOADING frame 2: the save record and what follows from it, the cosine
// table, the other two fonts.
bool loadRecordAndFonts() {
  const char* who = "cGame::updateLoading";
  cGame::saveOrLoad(false);
  ByteArray* save = cGame::saveData;
  cGame::money = cGame::getIntLE(save, kMoneyOffset);
  int32_t costume = cGame::getByte(save, kChosenCostumeByte);
  if (costume == 0 && cGame::getByte(save, kFirstCostumeByte) != 1) costume = kNoCostume;
  cGame::chosenCostume = costume;
  const int32_t next = cGame::getByte(save, kNextLevelByte + cGame::getByte(save, kLastDifficultyByte));
  cGame::noSaveYet = cGame::money == 0 && (next == 0 || next >= kStoryLevels);
  cGame::savedOption = cGame::getByte(save, kOptionByte) == 0;
  if (!guarded(who, "the cosine table (" + entryText(kMathPack, FixedMath::kCosTableEntry) + ")", true,
               [] {
                 ResourcePack::openPack(constant(kMathPack));
                 cGame::setMathTables(ResourcePack::readPackArray(FixedMath::kCosTableEntry), nullptr);
                 ResourcePack::closePack();
                 if (!cGame::cosTable())
                   noteMissing("the cosine table (" + entryText(kMathPack, FixedMath::kCosTableEntry) + ")");
               }))
    return false;
  collect();
  if (!guarded(who, "the fonts (entries 2 and 3 of " + packText(kUiPack) + ")", true, [] {
        cGame::loadFontSprites();
        if (!spriteLoaded(SpriteLoading::fontSprite2()))
          noteMissing("the second font (" + entryText(kUiPack, 2) + ")");
        if (!spriteLoaded(SpriteLoading::fontSprite3()))
          noteMissing("the third font (" + entryText(kUiPack, 3) + ")");
      }))
    return false;
  collect();
  return true;
}

// GS_LOADING's last frame: interface entry 7, then either the sound loading
// or, with a required resource missing, the end of the game.
void endLoading() {
  cGame::loadingImage = nullptr;
  const bool ok = guarded("cGame::updateLoading", "sprite 29's mapping (" + entryText(kInterfacePack, kInterfaceMappingEntry) + ")", true, [] {
    ResourcePack::openPack(constant(kInterfacePack));
    ByteArray* mapping = ResourcePack::readPackEntry(kInterfaceMappingEntry);
    SpriteLoading::setSprite29Mapping(mapping);
    ResourcePack::closePack();
    if (!mapping) noteMissing("sprite 29's mapping (" + entryText(kInterfacePack, kInterfaceMappingEntry) + ")");
  });
  if (!ok) return;
  if (!gMissing.empty()) {
    std::string list;
    for (const std::string& m : gMissing) list += (list.empty() ? "" : ", ") + m;
    Log::print("cGame::updateLoading: the game cannot start without %s; it ends", list.c_str());
    gamerecorder::record(gamerecorder::Kind::Lifecycle, "the start-up data is incomplete: " + list);
    // The run loop ends after this frame and calls notifyDestroyed.
    cGame::threadState = -1;
    return;
  }
  cgame::switchStateClearingKeys(GS_SOUND_LOADING, "loading");
}

// The menu-loading steps.
// A sprite that does not load leaves its slot empty (logged), so that level
// loading tries it again when a level needs it.
void loadSlot(int32_t n) {
  cSprite* h = cGame::loadCSprite(n);
  if (!h || !SpriteLoading::lastSpriteLoaded()) {
    Log::print("cGame::updateMenuLoading: game sprite %d (%s) does not load; its slot stays empty", n,
               entryText(kSpritePack, n).c_str());
    h = nullptr;
  }
  ObjectArray::set(cGame::sprites, n, h);
}

void menuLoadingStep(int32_t frame) {
  switch (frame) {
    case 2:
      ResourcePack::openPack(constant(kSpritePack));
      SpriteLoading::setCurrentSpritePack(constant(kSpritePack));
      for (int32_t n : {1, 3, 59, 45}) loadSlot(n);
      break;
    case 47:
      for (int32_t n : {60, 4, 40, 23, 34, 28}) loadSlot(n);
      break;
    case 92:
      loadSlot(0);
      break;
    case 137:
      loadSlot(24);
      ResourcePack::closePack();
      SpriteLoading::setCurrentSpritePack(constant(kEmpty));
      break;
    case 182:
      ResourcePack::openPack(constant(kInterfacePack));
      SpriteLoading::setCurrentSpritePack(constant(kInterfacePack));
      if (cSprite* s = cGame::getSprite(24))
        for (int32_t t = 0; t < 2; ++t) s->setModuleMapping(t, ResourcePack::readPackEntry(5 + t));
      if (cSprite* s = cGame::getSprite(0))
        for (int32_t t = 0; t < 5; ++t) s->setModuleMapping(t, ResourcePack::readPackEntry(t));
      break;
    default:
      break;
  }
}

}  // namespace

// ---- GS_BOOT ---------------------------------------------------------------------------------

void cGame::updateBoot() {
  CallTraceScope trace("cGame::updateBoot()");
  const char* who = "cGame::updateBoot";
  gMissing.clear();
  gLoadingImageLogged = false;
  sprites = ObjectArray::newArray(kSpriteSlots);
  if (!guarded(who, "the font (entries 0 and 1 of " + packText(kUiPack) + ")", true, [] {
        ResourcePack::openPack(constant(kUiPack));
        ASprite* font = cGame::loadSpriteSimple(1);
        const bool loaded = SpriteLoading::lastSpriteLoaded();
        Object* map = ResourcePack::readPackArray(0);
        if (font && map && map->classId() == cid::ShortArray)
          font->setCharMap(static_cast<ShortArray*>(map));
        SpriteLoading::setFontSprite(font);
        ResourcePack::closeStream();
        if (!loaded || !map || map->classId() != cid::ShortArray)
          noteMissing("the font (entries 0 and 1 of " + packText(kUiPack) + ")");
      }))
    return;
  collect();
  PromoHub::initialize(static_cast<VantoKM10*>(midlet), static_cast<cGame*>(instance), kScreenW, kScreenH, nullptr);
  if (!guarded(who, "text pack 0 of " + packText(kTextFile), true, [] { loadText(0); })) return;
  if (!guarded(who, "UI sprites 6 and 7 of " + packText(kUiPack), true, [] {
        ResourcePack::openPack(constant(kUiPack));
        SpriteLoading::setCurrentSpritePack(constant(kHudPack));
        // loadCSprite builds the caches of palette 0 and drops the raw data.
        cGame::uiSprite = loadRequired(6, "UI sprite 6 (" + entryText(kUiPack, 6) + ")");
        cGame::arrowSprite = loadRequired(7, "UI sprite 7 (" + entryText(kUiPack, 7) + ")");
        ResourcePack::closePack();
      }))
    return;
  if (!guarded(who, "game sprites 30 and 31 of " + packText(kSpritePack), true, [] {
        ResourcePack::openPack(constant(kSpritePack));
        cGame::softKeySprite = loadRequired(30, "game sprite 30 (" + entryText(kSpritePack, 30) + ")");
        cGame::softKeySprite2 = loadRequired(31, "game sprite 31 (" + entryText(kSpritePack, 31) + ")");
        ResourcePack::closePack();
      }))
    return;
  SpriteLoading::setCurrentSpritePack(constant(kEmpty));
  // After the last step, so that a failed step leaves none of the others out.
  cgame::switchStateClearingKeys(GS_LOADING, "boot");
}

// ---- GS_LOADING ------------------------------------------------------------------------------

void cGame::updateLoading() {
  CallTraceScope trace("cGame::updateLoading()");
  const char* who = "cGame::updateLoading";
  drawLoadingScreen();
  if (Application::getPendingException()) return;
  const int32_t frame = stateFrames;
  if (frame >= kLoadingFrames) {
    endLoading();
    return;
  }
  switch (frame) {
    case 2:
      loadRecordAndFonts();
      break;
    case 12:
      for (int32_t entry : {3, 1, 2})
        if (!guarded(who, "text pack " + std::to_string(entry) + " of " + packText(kTextFile), true,
                     [entry] { loadText(entry); }))
          return;
      NumberFormat::setLanguageCode(getString(TextPack::textId(0, kLanguageText)));
      collect();
      break;
    case 22:
      if (!guarded(who, "HUD sprites 0 and 1 of " + packText(kHudPack), true, [] {
            ResourcePack::openPack(constant(kHudPack));
            SpriteLoading::setCurrentSpritePack(constant(kHudPack));
            cGame::hudSprite = loadRequired(0, "HUD sprite 0 (" + entryText(kHudPack, 0) + ")");
            cGame::hudSprite2 = loadRequired(1, "HUD sprite 1 (" + entryText(kHudPack, 1) + ")");
          }))
        return;
      collect();
      break;
    case 25:
      ResourcePack::closeStream();
      collect();
      SpriteLoading::setCurrentSpritePack(constant(kEmpty));
      break;
    default:
      collect();
      break;
  }
}

// ---- GS_SOUND_LOADING ----------------------------------------------------------------------

void cGame::updateSoundLoading() {
  CallTraceScope trace("cGame::updateSoundLoading()");
  if (titleLogo == nullptr) buildBackdrops(0);
  Graphics* g = graphics;
  if (!nullCheck(g)) return;
  g->setClip(0, 0, kScreenW, kScreenH);
  g->setColor(0);
  g->fillRect(0, 0, kScreenW, kScreenH);
  const int32_t frame = stateFrames;
  if (frame >= kSoundLoadingFrames) {
    cgame::switchStateClearingKeys(GS_SOUND_QUESTION, "sound loading");
    loadingImage = nullptr;
    return;
  }
  if (frame <= 23) {
    if (Image* logo = titleLogo) g->drawImage(logo, kCentreX, kCentreY, kAnchorBottomCentre);
    if (ASprite* font = SpriteLoading::fontSprite()) {
      font->setCurrentPalette(0);
      font->drawTextBoxWide(g, getString(kMakerText), kCentreX, kCentreY + font->fontHeight,
                            kAnchorTopCentre);
    }
    if (frame == 1) {
      PromoHub::initialize(static_cast<VantoKM10*>(midlet), static_cast<cGame*>(instance), kScreenW, kScreenH, nullptr);
      directLinkAvailable = PromoHub::resolveDirectLink();
      return;
    }
    if (frame == 2) {
      loadStringList(constant(kSoundList));
      SoundPlayer::init();
      return;
    }
  } else if (ASprite* font2 = SpriteLoading::fontSprite2()) {
    font2->setCurrentPalette(0);
    font2->drawTextBoxWide(g, getString(kSoundsText), kCentreX, kCentreY, kAnchorCentre);
  }
  if (frame >= 3 && frame <= 66) SoundPlayer::loadSound(constant(kSoundPack), frame - 3);
}

// ---- GS_MENU_LOADING -----------------------------------------------------------------------

void cGame::updateMenuLoading() {
  CallTraceScope trace("cGame::updateMenuLoading()");
  if (Graphics* g = graphics) {
    g->setClip(0, 0, kScreenW, kScreenH);
    g->setColor(kWhite);
    g->fillRect(0, 0, kScreenW, kScreenH);
  }
  drawLoadingBar(stateFrames, kMenuLoadingFrames, kBarY, kCaptionY);
  const int32_t frame = stateFrames;
  if (frame > kMenuLoadingFrames) {
    ResourcePack::closePack();
    SpriteLoading::setCurrentSpritePack(constant(kEmpty));
    // Back from the promotion screen, or from the notice that ends the game,
    // the menu comes without the title.
    const int32_t from = prevGameState;
    if (from == GS_PROMO || from == GS_NOTICE)
      setGameState(GS_MAIN_MENU);
    else
      cgame::switchStateClearingKeys(GS_TITLE, "menu loading");
    playMusic(SND_MENU_MUSIC, 1);
    return;
  }
  // Each step's exception is caught and printed; the step is not tried again.
  guarded("cGame::updateMenuLoading",
          "step " + std::to_string(frame) + " (" + packText(frame == 182 ? kInterfacePack : kSpritePack) + ")",
          false, [frame] { menuLoadingStep(frame); });
}
