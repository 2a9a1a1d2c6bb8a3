// Level loading: the GS_LEVEL_LOADING handler and its load steps (one a
// frame: the level's texts, tileset sprites, tile layers and map, objects
// and cut-scenes, background, the sprites its objects need, the actors),
// the collision lookup and the level tables.
#include <algorithm>
#include <string>

#include "engine/draw/DrawHelpers.h"
#include "engine/resources/ResourcePack.h"
#include "engine/resources/TextPack.h"
#include "engine/sprite/ASprite.h"
#include "engine/sprite/SpriteLoading.h"
#include "engine/sprite/cSprite.h"
#include "engine/tiles/TileLayer.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/ActorTypeTable.h"
#include "game/actors/cActor.h"
#include "game/actors/mechanisms/CheckpointRecord.h"
#include "game/actors/mechanisms/MechanismServices.h"
#include "game/flow/LevelObjectList.h"
#include "game/flow/cGame.h"
#include "game/flow/cGameInternal.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Application.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_System.h"

using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;

namespace {

// Constant strings naming the packs.
constexpr int32_t kFirstLevelPack = 211;  // 211-219: levels 0-8
constexpr int32_t kTilesetPack = 179;
constexpr int32_t kBackgroundPack = 182;
constexpr int32_t kSpritePack = 178;
constexpr int32_t kSecondSpritePack = 184;

// Level pack entries.
constexpr int32_t kObjectsEntry = 0;
constexpr int32_t kCutscenesEntry = 1;
constexpr int32_t kFirstLayerEntry = 2;
constexpr int32_t kMapSizeEntry = 11;
constexpr int32_t kCollisionEntry = 12;

constexpr int32_t kAutoScrollKind = 2;
// Step 11 handles sprite slot 0 and step 75 slot 64. Slot 65 lies in the second sprite pack, so it
// is left to step 78.
constexpr int32_t kFirstSlotStep = 11;
constexpr int32_t kSecondPackSlot = 65;
constexpr int32_t kEffectSpriteEntry = 38;
constexpr int32_t kEffectSprite = 7;  // cGame::levelSprites [7]
constexpr int32_t kBackgroundSprite = 4;
constexpr int32_t kTitleLogoLevel = 7;
constexpr int32_t kLetterboxOpen = 300;
constexpr int32_t kGradientLevels[] = {1, 3};
constexpr int32_t kGradientTop = static_cast<int32_t>(0x99007CFFu);
constexpr int32_t kGradientBottom = static_cast<int32_t>(0xFF000000u);
// The tileset sprites of tile layers 0, 1, 2 in cGame::levelSprites.
constexpr int32_t kTilesetSlots[] = {0, 1, 3};

constexpr RefField<Image, PixelEffects::kBackgroundImageWord> kBackgroundImage{};

// The catch of the load steps.
constexpr int32_t kStepSite = 1;
constexpr ExceptionTableEntry kStepCatch[] = {{cid::java_lang_Exception, 1, 2}, {0, 0, 0}};

String* constant(int32_t n) { return StaticClass::constant(n); }
void collect() { java_lang_System::gc(); }

// A missing table or an index outside it reads as 0, so a level number without an entry counts as
// kind 0 and a slot without one as not needed.
int32_t tableInt(IntArray* table, int32_t i) {
  return i >= 0 && table && i < table->length ? IntArray::get(table, i) : 0;
}
int32_t tableByte(ByteArray* table, int32_t i) {
  return i >= 0 && table && i < table->length ? ByteArray::get(table, i) : 0;
}

String* levelPackName(int32_t level) {
  ObjectArray* names = cGame::levelPackNames;
  if (!names || level < 0 || level >= names->length) return nullptr;
  return actors::elementAs<String>(names, level);
}

// A load step failed: logged; the loading state ends the loading.
void failStep(int32_t step, const std::string& what) {
  // Raises the flag but does not stop the step that is running. updateLevelLoading looks at the
  // flag once loadLevelStep has returned, so a step whose later work depends on the failed part
  // has to leave by itself.
  Log::print("cGame::loadLevelStep: step %d of level %d: %s; the level does not load", step,
             int32_t{cGame::level}, what.c_str());
  cGame::levelLoadFailed = true;
}

void setLevelSprite(int32_t slot, Object* sprite) {
  if (ObjectArray* s = cGame::levelSprites) ObjectArray::set(s, slot, sprite);
}
Object* levelSprite(int32_t slot) {
  ObjectArray* s = cGame::levelSprites;
  return s && slot < s->length ? ObjectArray::get(s, slot) : nullptr;
}

// cGame::sprites [slot] = the sprite pack's game sprite `entry`; false when
// it does not load.
bool loadSlot(int32_t slot, int32_t entry) {
  // The handle is stored before the result is known, so the slot is overwritten on a failure too.
  // lastSpriteLoaded speaks of the latest load and has to be asked before another sprite is
  // loaded.
  cSprite* handle = cGame::loadCSprite(entry);
  ObjectArray::set(cGame::sprites, slot, handle);
  return handle && SpriteLoading::lastSpriteLoaded();
}

// The frame-0 bounds of animation 0 of a background sprite.
struct Bounds {
  int32_t x0, y0, x1, y1;
};
// Without a sprite or a rectangle array the bounds are all 0. backgroundPicture turns an empty
// area into no image, and startPlay then gets a background size of 0 x 0.
Bounds frameBounds(ASprite* s) {
  IntArray* r = IntArray::newArray(4);
  if (!s || !r) return {};
  s->getAFrameRect(r, 0, 0, 0, 0, 0);
  return {IntArray::get(r, 0), IntArray::get(r, 1), IntArray::get(r, 2), IntArray::get(r, 3)};
}

// Step 9.
bool loadBackground(int32_t step) {
  // Auto-scroll levels have no background to load here. Kinds 0 and 4 join pack entries 0 and 1
  // into one picture; the other kinds keep a single sprite, entry kind + 1, in levelSprites [4]. A
  // failure is reported through failStep before false is returned.
  if (cGame::isAutoScroll()) return true;
  const int32_t level = cGame::level;
  const int32_t kind = tableInt(cGame::levelKinds, level);
  ResourcePack::openPack(constant(kBackgroundPack));
  if (kind == 0 || kind == 4) {
    cGame::backgroundEntry = 0;
    ASprite* a;
    ASprite* b;
    if (kind == 0) {
      // Each level has four palette bytes: the first is for the background, the next three are for
      // the tile layers. The load gets a mask with just bit p set, so palette 1 gives the mask 2;
      // the & 31 keeps the shift in range for a negative byte as well.
      const int32_t p = tableByte(cGame::tilesetPalettes, 4 * level);
      a = cGame::loadSpriteNoCache(0, 1 << (p & 31), false, false);
      // The second load replaces what lastSpriteLoaded answers, so the first sprite's result has
      // to be taken before it.
      const bool aLoaded = SpriteLoading::lastSpriteLoaded();
      b = cGame::loadSpriteNoCache(1, 1 << (p & 31), false, false);
      if (!aLoaded || !SpriteLoading::lastSpriteLoaded()) {
        failStep(step, "a background sprite does not load");
        return false;
      }
    } else {
      a = cGame::loadSpriteNoCache(0, 2, false, false);
      const bool aLoaded = SpriteLoading::lastSpriteLoaded();
      if (a) a->setCurrentPalette(1);
      b = cGame::loadSpriteNoCache(1, 1, false, false);
      if (!aLoaded || !SpriteLoading::lastSpriteLoaded()) {
        failStep(step, "a background sprite does not load");
        return false;
      }
      if (b) b->setCurrentPalette(0);
    }
    // From here on the joined picture is what counts: neither sprite is put into
    // cGame::levelSprites.
    kBackgroundImage = cgame::backgroundPicture(a, b);
    return true;
  }
  cGame::backgroundEntry = kind + 1;
  ASprite* s = cGame::loadSpriteNoCache(kind + 1, 1, true, true);
  setLevelSprite(kBackgroundSprite, s);
  if (!SpriteLoading::lastSpriteLoaded()) {
    failStep(step, "the background sprite does not load");
    return false;
  }
  if (s) s->setCurrentPalette(0);
  return true;
}

// Steps 11-75: one sprite slot; kept slots already loaded cost no frame.
void loadSpriteSlotStep(int32_t step) {
  // A kept slot that is still loaded is skipped by moving the state's frame counter on, so the
  // loading bar and the later steps stay in line. This works because the step passed in is
  // cGame::stateFrames itself. With kept slots 0-4 loaded, step 11 moves the counter to 16 and
  // handles slot 5, which is not a kept slot, in the same frame.
  int32_t s = step - kFirstSlotStep;
  while (s < kSecondPackSlot && cGame::isKeptSprite(s) && cGame::getSprite(s) != nullptr) {
    cGame::stateFrames += 1;
    s = cGame::stateFrames - kFirstSlotStep;
  }
  // Reached when the skipping has run past slot 64; the counter then stands at 76, a step with
  // nothing to do.
  if (s >= kSecondPackSlot) return;
  // These five slots are loaded even when no object of the level asks for them.
  const bool always = s == 4 || s == 29 || s == 31 || s == 32 || s == 40;
  if (tableInt(cGame::neededSprites, s) != 1 && !always) return;
  if (cGame::isResidentSprite(s)) return;
  // The counter is logged instead of the step passed in, since the skipping above may have moved
  // it on to another slot.
  if (!loadSlot(s, s)) failStep(cGame::stateFrames, "sprite slot " + std::to_string(s) + " does not load");
}

// The steps themselves (no collections: loadLevelStep brackets them).
void runStep(int32_t step) {
  // The order of the steps matters. The tilesets (4) come before the map (5), which hands them to
  // the tile layers; the object list (8) comes before the scan for needed sprites (10), which
  // steps 11-75 and 78 follow; the actors (86) come last, once their sprites are there. Steps 76,
  // 83-85 and everything from 87 on do nothing.
  const int32_t level = cGame::level;
  if (step >= kFirstSlotStep && step <= 75) {
    loadSpriteSlotStep(step);
    return;
  }
  switch (step) {
    case 0:
      cGame::loadTilesetSprites(-4);
      break;
    case 1:
      cGame::loadTilesetSprites(-3);
      break;
    case 2:
      cGame::loadTextPack(constant(TextPack::kTextFileConstant),
                          tableInt(cGame::levelTextPacks, level));
      break;
    case 3:
      for (int32_t l : kGradientLevels)
        if (level == l)
          cGame::fillGradient(cGame::graphics, 0, 0, cGame::kScreenW, cGame::kScreenH, kGradientTop,
                              kGradientBottom, false);
      break;
    case 4:
      cGame::loadTilesetSprites(0);
      break;
    case 5:
      if (!cGame::loadLevelMap(level)) failStep(step, "the level's map does not load");
      break;
    case 6:
      cGame::loadTilesetSprites(2);
      break;
    case 7:
      cGame::loadTilesetSprites(3);
      break;
    case 8:
      // The counter initFromParams is said to keep over the objects it makes
      // is not one of its statics; there is nothing to clear.
      if (!cGame::loadLevelObjects(level)) failStep(step, "the level's object list does not load");
      break;
    case 9:
      // The result can be ignored: loadBackground has already called failStep for whatever went
      // wrong.
      loadBackground(step);
      break;
    case 10:
      // This pack stays open for the slot steps 11-75, which load from it without opening it
      // themselves.
      ResourcePack::openPack(constant(kSpritePack));
      if (!cGame::flagNeededSprites()) failStep(step, "the level's object list is refused");
      break;
    case 77:
      // Both the current sprite pack and the open pack are switched for slot 65. Step 79 switches
      // both back even if step 78 had nothing to load, because steps 80 and 81 read from the first
      // pack again.
      SpriteLoading::setCurrentSpritePack(constant(kSecondSpritePack));
      ResourcePack::openPack(constant(kSecondSpritePack));
      break;
    case 78:
      if (tableInt(cGame::neededSprites, kSecondPackSlot) == 1 && !loadSlot(kSecondPackSlot, 0))
        failStep(step, "sprite slot 65 does not load");
      break;
    case 79:
      SpriteLoading::setCurrentSpritePack(nullptr);
      ResourcePack::openPack(constant(kSpritePack));
      break;
    case 80: {
      // Slot 2 is loaded here whatever neededSprites says. The effect pool is created only when
      // this sprite and the effect sprite have both loaded.
      if (!loadSlot(2, 2)) {
        failStep(step, "sprite slot 2 does not load");
        break;
      }
      setLevelSprite(kEffectSprite, cGame::loadSpriteNoCache(kEffectSpriteEntry, 5, true, true));
      if (!SpriteLoading::lastSpriteLoaded()) {
        failStep(step, "the impact-effect sprite does not load");
        break;
      }
      cActor::createEffectPool();
      break;
    }
    case 81:
      // Auto-scroll levels get these four slots in addition to those flagged by the object list.
      // The inner break ends the walk over the slots at the first failure, the outer one ends the
      // step.
      if (cGame::isAutoScroll())
        for (int32_t s : {11, 12, 15, 21})
          if (!loadSlot(s, s)) {
            failStep(step, "sprite slot " + std::to_string(s) + " does not load");
            break;
          }
      break;
    case 82:
      ResourcePack::closePack();
      break;
    case 86:
      cGame::spawnLevelObjects(false);
      break;
    default:
      break;
  }
}

// Loading is over: play starts.
void startPlay() {
  // Runs once, after the actors exist: initCamera snaps the camera onto the hero that step 86
  // created. Switching to play comes last, when the counters, keys and background size of the new
  // level are in place.
  ResourcePack::closePack();
  collect();
  cGame::resetHeroHealth();
  cGame::initCamera();
  cGame::powerGauge = cGame::kFullPowerGauge;
  cGame::hudVisible = true;
  cGame::screenFlash = false;
  cGame::screenFlashTime = 0;
  cGame::letterboxHeight = kLetterboxOpen;
  cGame::letterboxTarget = 0;
  if (!cGame::isAutoScroll()) {
    // The joined picture of kinds 0 and 4 has its own size. For a single sprite the right and
    // bottom edges of its first frame serve as width and height.
    if (Image* background = kBackgroundImage) {
      cGame::backgroundWidth = background->getWidth();
      cGame::backgroundHeight = background->getHeight();
    } else {
      Object* o = levelSprite(kBackgroundSprite);
      ASprite* s = o && Class::instanceOf(o, cid::ASprite) ? static_cast<ASprite*>(o) : nullptr;
      const Bounds b = frameBounds(s);
      cGame::backgroundWidth = b.x1;
      cGame::backgroundHeight = b.y1;
    }
  }
  cGame::inputBlockFrames = 2;
  cGame::resumeMusic();
  mechanisms::restampKillTrap();
  cGame::freezeAnimations = false;
  cGame::clearKeys();
  cgame::enterPlay("level loading");
}

// The loading failed: the level is torn down and the main menu shows why.
void endFailedLoading() {
  Log::print("cGame::updateLevelLoading: level %d did not load; back to the main menu",
             int32_t{cGame::level});
  // A failure can come at any step, so a pack may still be open, and after one in step 78 the
  // second sprite pack is still the current one, as step 79 no longer runs.
  ResourcePack::closePack();
  SpriteLoading::setCurrentSpritePack(nullptr);
  cGame::resetLevel();
  cGame::setGameState(GS_MAIN_MENU);
  // Set once more after the tear-down and the change of state, so that the menu finds the flag
  // raised whatever those calls did to it.
  cGame::levelLoadFailed = true;
}

}  // namespace

namespace cgame {

// The image covers the area both frames occupy together, and both are painted shifted by its top
// left corner so that they keep their places relative to each other, b over a. With a from (0, 0)
// to (240, 100) and b from (-10, 80) to (240, 320) the image is 250 x 320 and both are painted at
// (10, 0). Null when a sprite is missing or the area is empty.
Image* backgroundPicture(ASprite* a, ASprite* b) {
  if (!a || !b) return nullptr;
  const Bounds ba = frameBounds(a), bb = frameBounds(b);
  const int32_t minX = std::min(ba.x0, bb.x0), minY = std::min(ba.y0, bb.y0);
  const int32_t w = std::max(ba.x1, bb.x1) - minX, h = std::max(ba.y1, bb.y1) - minY;
  Image* image = w > 0 && h > 0 ? Image::createImage(w, h) : nullptr;
  if (image) {
    Graphics* g = image->getGraphics();
    a->paintAFrame(g, 0, 0, -minX, -minY, 0, 0, 0);
    b->paintAFrame(g, 0, 0, -minX, -minY, 0, 0, 0);
  }
  return image;
}

}  // namespace cgame

// ---- the level tables ---------------------------------------------------------------------------

void cGameLevel::initLevelTables() {
  // Has to run before a level is loaded: the load steps look up pack names, text packs, palettes
  // and tilesets here by level number.
  ObjectArray* names = ObjectArray::newArray(kLevelCount);
  cGame::levelPackNames = names;
  for (int32_t l = 0; l < kLevelCount; ++l) ObjectArray::set(names, l, constant(kFirstLevelPack + l));
  cGame::levelTextPacks = cgame::intArrayOf({4, 5, 6, 8, 9, 10, 12, 13, 14});
  ByteArray* palettes = ByteArray::newArray(4 * kLevelCount);
  cGame::tilesetPalettes = palettes;
  for (int32_t k = 1; k <= 3; ++k) ByteArray::set(palettes, 4 * 4 + k - 1, 1);
  // Four bytes a level, of which loadTilesetSprites reads the last three, one per tile layer.
  // Level 3 starts at index 12 and takes entries 5, 6 and 6 from indexes 13-15, so its layers 1
  // and 2 share a tileset entry.
  constexpr int8_t kEntries[4 * kLevelCount] = {0, 0, 1, 2, 0, 3, 4, 4, 0, 3, 4, 4, 0, 5, 6, 6, 0, 5, 6, 6,
                                                0, 3, 4, 4, 0, 3, 4, 4, 0, 0, 1, 2, 0, 3, 4, 4};
  ByteArray* entries = ByteArray::newArray(4 * kLevelCount);
  cGame::tilesetEntries = entries;
  for (int32_t i = 0; i < 4 * kLevelCount; ++i) ByteArray::set(entries, i, kEntries[i]);
  cGame::keptSprites = cgame::intArrayOf({0, 1, 2, 3, 4, 8, 24, 28, 32, 34, 40, 59, 60, 23});
  // The tiles needed to cover the screen, rounded up, plus one more for a view that starts in the
  // middle of a tile: a width of 240 gives (240 + 95) / 48 = 6, five full tiles and one extra.
  cGame::chunkColumns = (cGame::kScreenW + 95) / kTileSize;
  cGame::chunkRows = (cGame::kScreenH + 95) / kTileSize;
  cGame::neededSprites = IntArray::newArray(kSpriteSlots);
  cGame::levelSprites = ObjectArray::newArray(kLevelSpriteSlots);
}

// ---- the loading state ----------------------------------------------------------------------

void cGameLevel::updateLevelLoading() {
  // A new loading starts with no failure shown.
  if (cGame::stateFrames <= 1) cGame::levelLoadFailed = false;
  // Drawn before the step runs, so the screen is painted in the frame of a failing step as well.
  drawLevelLoadingScreen();
  // The frame count of the state is the step number. Once the steps are through this goes on being
  // called each frame, with nothing left to run but the collections, until the player leaves the
  // screen.
  const bool done = loadLevelStep(cGame::stateFrames);
  // Tested before `done`, so a level with a failed step can't be started even if its last step has
  // been reached.
  if (cGame::levelLoadFailed) {
    endFailedLoading();
    return;
  }
  // The steps are through at 87, but play waits for frame 89 at the earliest and for the action
  // key to be released.
  if (done && cGame::isKeyReleased(GK_ACTION) && cGame::stateFrames >= kFirstPlayFrame) startPlay();
}

// One step, with a collection before it and another after it, so that what the previous and the
// current step dropped is freed before more is loaded.
bool cGameLevel::loadLevelStep(int32_t step) {
  collect();
  runStep(step);
  // The steps' catch: an exception fails the step (and the loading).
  if (Application::checkPendingException(kStepSite)) {
    Object* e = Application::getPendingException();
    // Only the table's first row, an Exception, is turned into a failed step. Anything else leaves
    // here without failStep, and the loading counts as not done.
    if (Application::findExceptionHandler(kStepCatch) != 0) return false;  // not an Exception
    const std::string what = cgame::describeException(e);
    cgame::logExceptionTrace(e);
    failStep(step, what);
  }
  collect();
  // Tells only how far the loading has come; whether it went well is in cGame::levelLoadFailed.
  return step >= kLastLoadStep;
}

void cGameLevel::loadTilesetSprites(int32_t arg) {
  // Steps 0, 1, 6 and 7 pass other values and so come down to a collection. Auto-scroll levels
  // draw no tile layers and need no tilesets.
  if (arg != 0 || isAutoScroll()) {
    collect();
    return;
  }
  const int32_t level = cGame::level;
  ResourcePack::openPack(constant(kTilesetPack));
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t p = tableByte(cGame::tilesetPalettes, 4 * level + 1 + k);
    const int32_t e = tableByte(cGame::tilesetEntries, 4 * level + 1 + k);
    ASprite* s = cGame::loadSprite(e, 1 << (p & 31), 0, 0, true, true, false);
    // The 4 is the step that calls this with 0. The loop goes on after a failure, so each tileset
    // that does not load is logged.
    if (!SpriteLoading::lastSpriteLoaded()) failStep(4, "tileset " + std::to_string(e) + " does not load");
    if (s) s->setCurrentPalette(p);
    setLevelSprite(kTilesetSlots[k], s);
  }
  ResourcePack::closeStream();
  collect();
}

bool cGameLevel::loadLevelMap(int32_t level) {
  String* pack = levelPackName(level);
  if (!pack) {
    Log::print("cGame::loadLevelMap: there is no level %d", level);
    return false;
  }
  ResourcePack::openPack(pack);
  // Auto-scroll levels skip the tile layers but still need the map size and the collision map read
  // below.
  if (!isAutoScroll()) {
    TileLayer::initTileLayers(cGame::kScreenW, cGame::kScreenH, kTileSize, kTileSize);
    for (int32_t k = 0; k < 3; ++k) {
      ByteArray* header = ResourcePack::readPackEntry(kFirstLayerEntry + 3 * k);
      ByteArray* tiles = ResourcePack::readPackEntry(kFirstLayerEntry + 3 * k + 1);
      ByteArray* flags = ResourcePack::readPackEntry(kFirstLayerEntry + 3 * k + 2);
      // Put there by step 4, layer 2 in slot 3. A slot that holds no ASprite gives the layer a
      // null tileset.
      Object* tileset = levelSprite(kTilesetSlots[k]);
      TileLayer::createLayer(k, header, tiles, flags,
                             tileset && Class::instanceOf(tileset, cid::ASprite)
                                 ? static_cast<ASprite*>(tileset)
                                 : nullptr,
                             -1, 16, 0, 0);
    }
  }
  ByteArray* size = ResourcePack::readPackEntry(kMapSizeEntry);
  ByteArray* cells = ResourcePack::readPackEntry(kCollisionEntry);
  ResourcePack::closeStream();
  collect();
  return takeLevelMap(size, cells);
}

bool cGameLevel::takeLevelMap(ByteArray* size, ByteArray* cells) {
  // The old map is dropped before anything is checked, so a refused map can't leave the previous
  // level's behind. With a width of 0 getCollisionCell answers kOutsideMap for every tile.
  cGame::collisionMap = nullptr;
  cGame::mapWidth = 0;
  cGame::mapHeight = 0;
  cGame::levelWidth = 0;
  cGame::levelHeight = 0;
  cGame::mapUndoTop = -1;
  if (!size || size->length < 4) {
    Log::print("cGame::loadLevelMap: level %d: no map size (entry 11 has %d bytes)",
               int32_t{cGame::level}, size ? size->length : -1);
    return false;
  }
  const int32_t w = cGame::getShortLE(size, 0), h = cGame::getShortLE(size, 2);
  if (w <= 0 || h <= 0) {
    Log::print("cGame::loadLevelMap: level %d: a map of %d x %d tiles", int32_t{cGame::level}, w, h);
    return false;
  }
  // The length has to match exactly: a map of 100 x 20 tiles needs 2000 bytes, and 2001 are
  // refused just like 1999. The product is taken in 64 bits so that it can't wrap.
  const int64_t need = int64_t{w} * h;
  if (!cells || cells->length != need) {
    Log::print("cGame::loadLevelMap: level %d: the collision map has %d bytes, not %d x %d",
               int32_t{cGame::level}, cells ? cells->length : -1, w, h);
    return false;
  }
  // Cells holding -1 are turned into 0 in the array itself, so no later lookup meets that value.
  for (int32_t i = 0; i < cells->length; ++i)
    if (ByteArray::get(cells, i) == -1) ByteArray::set(cells, i, 0);
  // Size and map are set together, and only after every check has passed. The level size is in
  // pixels: 100 tiles make 4800.
  cGame::mapWidth = w;
  cGame::mapHeight = h;
  cGame::levelWidth = w * kTileSize;
  cGame::levelHeight = h * kTileSize;
  cGame::collisionMap = cells;
  return true;
}

bool cGameLevel::loadLevelObjects(int32_t level) {
  String* pack = levelPackName(level);
  if (!pack) {
    Log::print("cGame::loadLevelObjects: there is no level %d", level);
    return false;
  }
  ResourcePack::openPack(pack);
  ByteArray* objects = ResourcePack::readPackEntry(kObjectsEntry);
  ByteArray* scenes = ResourcePack::readPackEntry(kCutscenesEntry);
  ResourcePack::closeStream();
  collect();
  // Stored even when it is null or empty, so that the list of the level before is gone; RecordWalk
  // treats a null list as one without records.
  cGame::levelObjects = objects;
  loadCutscenes(scenes);
  if (level == kTitleLogoLevel && cGame::titleLogo == nullptr) {
    cGame::buildBackdrops(0);
    cGame::menuBackground = nullptr;
  }
  if (!objects || objects->length == 0) {
    Log::print("cGame::loadLevelObjects: level %d has no object list (entry 0)", level);
    return false;
  }
  return true;
}

// ---- the objects --------------------------------------------------------------------------------

namespace {

// The records of cGame::levelObjects, one at a time. The list's bytes move
// with the data heap, so each read takes them afresh; nothing is read while
// an allocation could move them.
class RecordWalk {
 public:
  explicit RecordWalk(const char* who) : who_(who) {}
  // The next record (taken or refused, refusals logged); false at the end.
  bool next(levelobjects::Record* r) {
    ByteArray* list = cGame::levelObjects;
    const size_t size = list ? static_cast<size_t>(list->length) : 0;
    if (at_ >= size) return false;
    // read gives back the offset at which the next record starts. A refused record still counts as
    // a step of the walk, so callers have to ask taken() before using it.
    at_ = levelobjects::read(reinterpret_cast<const uint8_t*>(list->elements()), size, at_, r);
    if (!r->taken()) {
      ++refused_;
      Log::print("%s: level %d: %s; it is left out", who_, int32_t{cGame::level},
                 levelobjects::describe(*r).c_str());
    }
    return true;
  }
  int32_t refused() const { return refused_; }

 private:
  const char* who_;
  size_t at_ = 0;
  int32_t refused_ = 0;
};

// Heroes get no object number, so they do not count towards cGame::kMaxObjects.
bool isHeroType(int32_t type) { return type == cActor::HERO || type == cActor::RUNNER_HERO; }

}  // namespace

bool cGameLevel::flagNeededSprites() {
  IntArray* needed = cGame::neededSprites;
  // The flags of the level before are cleared first, or its sprites would be loaded again for this
  // one.
  for (int32_t s = 0; needed && s < needed->length; ++s) IntArray::set(needed, s, 0);
  RecordWalk walk("cGame::flagNeededSprites");
  levelobjects::Record r;
  int32_t numbered = 0;
  while (walk.next(&r)) {
    if (!r.taken()) continue;
    const int32_t t = r.type;
    // Has to leave out the same types as the numbering in spawnLevelObjects; otherwise a list
    // could pass here and still lose objects there.
    if (!levelobjects::isPathObject(t) && !isHeroType(t)) ++numbered;
    // Negative types and the types without a slot (59, 69) index nothing.
    if (t < 0 || t >= actortypes::kTypeCount) continue;
    const int32_t slot = actortypes::kSpriteSlots[t];
    if (slot >= 0 && needed && slot < needed->length) IntArray::set(needed, slot, 1);
  }
  if (numbered > cGame::kMaxObjects)
    Log::print("cGame::flagNeededSprites: level %d has %d numbered objects, more than %d",
               int32_t{cGame::level}, numbered, cGame::kMaxObjects);
  // Asked only after the walk has reached the end, so all refused records are logged and not just
  // the first. Exactly kMaxObjects numbered objects are still accepted.
  return walk.refused() == 0 && numbered <= cGame::kMaxObjects;
}

bool cGameLevel::isKeptSprite(int32_t slot) {
  IntArray* kept = cGame::keptSprites;
  for (int32_t i = 0; kept && i < kept->length; ++i)
    if (IntArray::get(kept, i) == slot) return true;
  return false;
}

void cGameLevel::spawnLevelObjects(bool fromCheckpoint) {
  // The runner's chase, sprint and jump flags and the pursuer belong to the
  // run before: a restart (from a checkpoint too) starts unchased.
  cActor::resetRunnerState();
  // Time trial and arena ignore both save data and checkpoint: no health upgrades, and a progress
  // byte with all bits set, which reads as -1 in int8_t. In the other modes a restart without a
  // reached checkpoint falls back to the save data like a fresh start.
  const int32_t mode = cGame::gameMode;
  if (mode == GAME_MODE_TIME_TRIAL || mode == GAME_MODE_ARENA) {
    cGame::letterboxHeight = kLetterboxOpen;
    cGame::healthUpgrades = 0;
    cGame::levelProgress = static_cast<int8_t>(255);
  } else if (fromCheckpoint && CheckpointRecord::reached()) {
    cGame::healthUpgrades = static_cast<int8_t>(CheckpointRecord::get(CheckpointRecord::kHealthUpgrades));
    cGame::levelProgress = static_cast<int8_t>(CheckpointRecord::get(CheckpointRecord::kLevelProgress));
  } else {
    cGame::letterboxHeight = kLetterboxOpen;
    const int32_t d = cGame::difficulty;
    // Upgrades take one byte per difficulty from byte 12, progress seven bytes per difficulty from
    // byte 15: level 2 on difficulty 1 is byte 15 + 2 + 7 = 24.
    cGame::healthUpgrades = static_cast<int8_t>(cGame::getByte(cGame::saveData, 12 + d));
    cGame::levelProgress =
        static_cast<int8_t>(cGame::getByte(cGame::saveData, 15 + cGame::level + 7 * d));
  }

  // One array serves all records. Every parameter is copied for each record, so nothing of the
  // record before shows through.
  ShortArray* params = ShortArray::newArray(levelobjects::kMaxParams);
  cGame::objectParams = params;
  cGame::shaftOffset = 0;
  cGame::shaftFall = false;
  cGame::shaftEnding = false;
  cGame::slowMotion = false;
  resetWorld();
  // A restart from a checkpoint has to keep these: the walk below asks isRemovedAtCheckpoint which
  // objects are gone.
  if (!fromCheckpoint) {
    ByteArray* status = cGame::objectStatus;
    for (int32_t i = 0; status && i < status->length; ++i) ByteArray::set(status, i, 0);
    cGame::clearCheckpointRemovals();
  }

  const bool rivalLevel = cGame::level == 6;
  RecordWalk walk("cGame::spawnLevelObjects");
  levelobjects::Record r;
  int32_t k = 0;  // the next level object's number
  while (walk.next(&r)) {
    if (!r.taken()) continue;
    for (int32_t i = 0; i < levelobjects::kMaxParams; ++i) ShortArray::set(params, i, r.params[i]);
    const int32_t type = r.type;
    if (levelobjects::isPathObject(type)) {
      // A path record becomes a path node, not an actor, and takes no object number. The second
      // value tells a path start (0) from the other path records (1).
      IntArray* zone = cgame::intArrayOf(
          {r.params[1], type == actortypes::kPathStart ? 0 : 1, r.params[4], r.params[2], r.params[3],
           r.params[5]});
      cGame::addPathNode(zone);
      continue;
    }
    if (!isHeroType(type) && k >= cGame::kMaxObjects) {
      Log::print("cGame::spawnLevelObjects: level %d: the record at byte %d is object %d; only %d "
                 "are kept, it is left out",
                 int32_t{cGame::level}, static_cast<int32_t>(r.at), k, cGame::kMaxObjects);
      continue;
    }
    cActor* actor = static_cast<cActor*>(ObjectManager::newInstance(cid::cActor));
    if (!actor) continue;
    cActor::initFromParams(actor, r.n, params);
    if (isHeroType(type)) {
      // The first hero record supplies the player. Heroes are not passed to addActor here and have
      // no snapshot.
      if (cGame::player == nullptr) cGame::player = actor;
      continue;
    }
    // The number is the object's place in the list and ties it to its snapshot and its removal
    // mark. It is taken before the removal test, so an object that stays away still uses its
    // number up: with object 5 removed, the next one is still 6.
    const int32_t i = k++;
    actor->objectIndex = i;
    // The rival of level 6 and lifts with animation 20 are neither saved nor restored, nor tested
    // for removal: each start builds them anew from their record.
    const bool keepsFreshState =
        (type == cActor::RIVAL && rivalLevel) || (type == cActor::LIFT && actor->anim == 20);
    if (!keepsFreshState) {
      if (!fromCheckpoint) {
        // On a fresh start the state of each object is saved right after it is built. A restart
        // builds the object from the same record and then lays the saved state over it; type 65
        // only gets the removal test.
        cGame::saveActorSnapshot(actor, i);
      } else {
        if (cGame::isRemovedAtCheckpoint(i)) continue;
        if (type != 65) {
          const bool withState = type == cActor::MOVING_PLATFORM || type == cActor::HOOK_CARRIER ||
                                 type == cActor::CHASER || type == cActor::RIVAL ||
                                 type == cActor::COUNTERWEIGHT_LIFT;
          cGame::restoreActorSnapshot(actor, i, withState);
          // Done after the restore, so that the boxes follow the restored actor and not the state
          // its record gave it.
          cActor::updateBoxes(actor);
        }
      }
    }
    cGame::addActor(actor);
    // Set again so that the number holds whatever the restore and addActor did to the field.
    actor->objectIndex = i;
  }

  // Links are looked up by id in a pass of their own, because the partner may stand later in the
  // list and does not exist yet while the walk is running. Only ids above 0 name a partner.
  if (fromCheckpoint) {
    ObjectArray* list = cGame::actors;
    const int32_t count = cGame::actorCount;
    for (int32_t s = 0; s < count; ++s) {
      cActor* a = actors::elementAs<cActor>(list, s);
      if (!a || isHeroType(a->type) || a->type == 65 || (a->type == cActor::RIVAL && rivalLevel))
        continue;
      if (a->linkedId > 0) a->linked = cGame::findActorById(a->linkedId);
    }
  }
  // The paths are built last, from the nodes the walk has added, and on a link pool that has just
  // been reset.
  resetLinkPool();
  cGame::buildPaths();
}

// ---- the collision lookup ---------------------------------------------------------------------

bool cGameLevel::isAutoScroll() { return tableInt(cGame::levelKinds, cGame::level) == kAutoScrollKind; }

int32_t cGameLevel::getCollisionCell(int32_t tx, int32_t ty) {
  const int32_t w = cGame::mapWidth;
  // The sides and the bottom are tested before the top, so a tile above the map but beside it is
  // still outside on auto-scroll levels.
  if (tx < 0 || tx >= w || ty >= cGame::mapHeight) return kOutsideMap;
  if (ty < 0) return isAutoScroll() ? 0 : kOutsideMap;
  // Auto-scroll levels would look the cell up through cGame::chunkTable,
  // which nothing fills: both kinds read the map itself.
  ByteArray* map = cGame::collisionMap;
  // Cells lie row after row: in a map 100 tiles wide, tile (5, 2) is cell 205. The 64-bit index
  // can't wrap, and the test below covers a missing map or one shorter than its stated size.
  const int64_t cell = int64_t{tx} + int64_t{ty} * w;
  if (!map || cell >= map->length) return kOutsideMap;
  return ByteArray::get(map, static_cast<int32_t>(cell));
}
