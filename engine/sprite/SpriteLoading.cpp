/*
 * Creates sprites from the entries of the open resource pack and keeps the canvas's shared sprite
 * objects in static-store words. loadCSprite chooses the palettes and whether raw data stays, then
 * hands over to loadSprite, which reads the entry through loadSpriteSimple, prepares palettes and
 * caches, and closes the pack; a pack must therefore be opened again before the next loadSprite.
 * Success is kept in a separate flag, because a failed read still yields a sprite object.
 */
#include "engine/sprite/SpriteLoading.h"

#include <algorithm>

#include "engine/resources/ResourcePack.h"
#include "engine/sprite/ASprite.h"
#include "engine/sprite/SpriteCodec.h"
#include "engine/sprite/cSprite.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_System.h"

namespace {

struct Registrar {
  Registrar() {
    StaticClass::declareReferenceWords(
        {SpriteLoading::kSpriteIdsKeepDataWord, SpriteLoading::kCurrentSpritePackWord,
         SpriteLoading::kSprite29MappingWord, SpriteLoading::kFontSpriteWord,
         SpriteLoading::kFontSprite2Word, SpriteLoading::kFontSprite3Word});
  }
} registrar;

StaticClass* store() { return StaticClass::getInstance(); }

SpriteLoading::DrawBar gDrawBar = nullptr;

bool listed(const int32_t* ids, int32_t n, int32_t id) {
  return std::find(ids, ids + n, id) != ids + n;
}

}  // namespace

// ---- statics -----------------------------------------------------------------------------------

void SpriteLoading::initSpriteLoadingStatics() {
  StaticClass* s = store();
  IntArray* keep = IntArray::newArray(3);
  if (keep) std::copy(kKeepDataIds, kKeepDataIds + 3, keep->elements());
  s->setRef(kSpriteIdsKeepDataWord, keep);
  // The loop counts on words 291 to 295 being consecutive, so a word added between them is reset
  // to null here as well.
  for (int word = kCurrentSpritePackWord; word <= kFontSprite3Word; ++word)
    s->setRef(word, nullptr);
}

IntArray* SpriteLoading::spriteIdsKeepData() {
  return store()->getObject<IntArray>(kSpriteIdsKeepDataWord);
}
String* SpriteLoading::currentSpritePack() {
  return store()->getObject<String>(kCurrentSpritePackWord);
}
void SpriteLoading::setCurrentSpritePack(String* name) {
  store()->setRef(kCurrentSpritePackWord, name);
}
ByteArray* SpriteLoading::sprite29Mapping() {
  return store()->getObject<ByteArray>(kSprite29MappingWord);
}
void SpriteLoading::setSprite29Mapping(ByteArray* pairs) {
  store()->setRef(kSprite29MappingWord, pairs);
}
ASprite* SpriteLoading::fontSprite() { return store()->getObject<ASprite>(kFontSpriteWord); }
void SpriteLoading::setFontSprite(ASprite* font) { store()->setRef(kFontSpriteWord, font); }
ASprite* SpriteLoading::fontSprite2() { return store()->getObject<ASprite>(kFontSprite2Word); }
ASprite* SpriteLoading::fontSprite3() { return store()->getObject<ASprite>(kFontSprite3Word); }

// ---- creating sprites ---------------------------------------------------------------------------

namespace {
bool gLastSpriteLoaded = false;
}  // namespace

bool SpriteLoading::lastSpriteLoaded() { return gLastSpriteLoaded; }

// Clears the flag before allocating, so an allocation failure also reads as not loaded. A non-null
// result does not prove that the entry was read; callers ask lastSpriteLoaded for that.
ASprite* SpriteLoading::loadSpriteSimple(int32_t entry) {
  gLastSpriteLoaded = false;
  ASprite* sprite = newObject<ASprite>();
  if (!sprite) return nullptr;
  ByteArray* data = ResourcePack::readPackEntry(entry);
  gLastSpriteLoaded = data && sprite->load(data, 0);
  return sprite;
}

ASprite* SpriteLoading::loadSprite(int32_t entry, int32_t paletteMask, int32_t alphaMode,
                                   int32_t alpha, bool buildCaches, bool releaseRaw,
                                   bool rgbCache) {
  CallTraceScope trace("cGame::loadSprite()");
  ASprite* sprite = loadSpriteSimple(entry);
  if (sprite) {
    // The mask as unsigned bits, so that every mask ends (bit 31 included).
    uint32_t mask = static_cast<uint32_t>(paletteMask);
    // One bit for each palette: a sprite with 3 palettes gives (1 << 3) - 1 = 7, bits 0 to 2.
    if (paletteMask == -1) mask = (1u << sprite->paletteCount) - 1;
    if (rgbCache) sprite->setCacheMode(true);
    // The loop ends once no higher bit is left, and the limit of 32 keeps the shift defined. Mask
    // 5 handles palettes 0 and 2 and stops at i = 3; bits at or past paletteCount are skipped.
    for (int32_t i = 0; i < 32 && (mask >> i) != 0; ++i) {
      if (!((mask >> i) & 1) || i >= sprite->paletteCount) continue;
      // The alpha step precedes buildImageCache for the same palette, so the cache is built after
      // the alpha has been changed.
      if (alphaMode == 1)
        sprite->setPaletteAlpha(i, alpha);
      else if (alphaMode == 2)
        sprite->alphaFromPalette(i);
      if (buildCaches && sprite->palettes) sprite->buildImageCache(i, 0, -1, -1);
    }
    if (buildCaches && releaseRaw) sprite->freePixelData();
    if (entry == kMappedEntry) sprite->setModuleMapping(0, sprite29Mapping());
  }
  ResourcePack::closePack();
  java_lang_System::gc();
  return sprite;
}

cSprite* SpriteLoading::loadCSprite(int32_t n) {
  String* pack = currentSpritePack();
  // Compares pointers, not text: an equal string made elsewhere does not count as the second pack.
  // There n = 12 gives id 77, and for n of 0 or more the ids start at 65, above those in
  // kAllPaletteIds and kKeepDataIds.
  const int32_t id =
      pack && pack == getConstantString(kSecondSpritePack) ? n + kSecondPackIdOffset : n;
  cSprite* handle = newObject<cSprite>();
  if (!handle) return nullptr;
  bool keepData = false;
  if (pack != getConstantString(kFirstSpritePack)) {
    IntArray* keep = spriteIdsKeepData();
    if (keep) keepData = listed(keep->elements(), keep->length, id);
  }
  int32_t mask = 1;
  if (listed(kAllPaletteIds, 7, id)) {
    mask = -1;
    keepData = false;
  }
  // Takes n, the entry within the pack; the id serves only the two list lookups above.
  ASprite* sprite = loadSprite(n, mask, 0, 0, true, !keepData, false);
  if (sprite && static_cast<uint32_t>(sprite->encoding) == sprite::kEncode8Bit &&
      sprite->hasPixelData())
    sprite->reencodeRunLength(false, nullptr);
  handle->sprite = sprite;
  return handle;
}

void SpriteLoading::loadFontSprites() {
  CallTraceScope trace("cGame::loadFontSprites()");
  StaticClass* s = store();
  ResourcePack::openPack(getConstantString(kUiPack));  // source mode 1
  // loadSpriteSimple is used because loadSprite would close the pack, and entries 3 and 0 are
  // still to be read.
  ASprite* second = loadSpriteSimple(2);
  s->setRef(kFontSprite2Word, second);
  if (second)
    for (int32_t p = 0; p < 3 && p < second->paletteCount; ++p)
      second->buildImageCache(p, 0, -1, -1);
  ASprite* third = loadSpriteSimple(3);
  s->setRef(kFontSprite3Word, third);
  if (third && third->paletteCount > 0) third->buildImageCache(0, 0, -1, -1);
  Object* map = ResourcePack::readPackArray(0);
  // The class is checked before the casts below; with another class the fonts get no map from
  // here.
  if (map && map->classId() != cid::ShortArray) {
    Log::print("cGame::loadFontSprites: the character map (entry 0) is not a short array");
    map = nullptr;
  }
  if (map) {
    if (second) second->setCharMap(static_cast<ShortArray*>(map));
    if (third) third->setCharMap(static_cast<ShortArray*>(map));
  }
  ResourcePack::closePack();
}

// ---- drawing ------------------------------------------------------------------------------------

javax_microedition_lcdui_Image* SpriteLoading::renderAFrameImage(ASprite* sprite, int32_t anim,
                                                                 int32_t aframe, int32_t flags,
                                                                 int32_t background) {
  if (!nullCheck(sprite)) return nullptr;
  const int32_t frame = sprite->getAnimFrame(anim, aframe);
  Image* image = Image::createImage(sprite->getFrameWidth(frame), sprite->getFrameHeight(frame));
  if (!image) return nullptr;
  javax_microedition_lcdui_Graphics* g = image->getGraphics();
  IntArray* bounds = IntArray::newArray(4);
  if (!g || !bounds) return image;
  g->setColor(background);
  g->fillRect(0, 0, image->getWidth(), image->getHeight());
  // Measured at (0, 0) with the same mirror bit as the paint below. Bounds starting at (-12, -30)
  // give x = 12 and y = 30, which moves that corner to the image's origin; a different flag here
  // would shift the picture.
  sprite->getAFrameRect(bounds, anim, aframe, 0, 0, flags & 1);
  const int32_t x = static_cast<int32_t>(0u - static_cast<uint32_t>(IntArray::get(bounds, 0)));
  const int32_t y = static_cast<int32_t>(0u - static_cast<uint32_t>(IntArray::get(bounds, 1)));
  sprite->paintAFrame(g, anim, aframe, x, y, flags & 1, 0, 0);
  return image;
}

int32_t SpriteLoading::getStringWidth(String* s) {
  ASprite* font = fontSprite();
  if (!nullCheck(font) || !nullCheck(s)) return 0;
  // Summed unsigned so that overflow wraps instead of being undefined. With a space width of 3 and
  // advances of 6 and 7, the text "A B" gives 16.
  uint32_t width = 0;
  for (int32_t i = 0, n = s->length(); i < n; ++i) {
    const int32_t c = s->units()[i];
    width += static_cast<uint32_t>(c == ' ' ? font->spaceWidth
                                            : font->getFrameAdvance(font->getCharFrame(c)));
  }
  return static_cast<int32_t>(width);
}

void SpriteLoading::setDrawBarHook(DrawBar hook) { gDrawBar = hook; }

void SpriteLoading::drawBar(int32_t y, int32_t h) {
  if (gDrawBar) gDrawBar(y, h);
}
