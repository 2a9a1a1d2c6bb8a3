// The game canvas's sprite statics: creating sprites from the open resource
// pack with their palette and cache options, the handles of the game's
// sprite table, the UI fonts, an animation frame rendered into an Image, the
// width of a text in the default font, and the band behind framed text.
// Static operations of the canvas class, which inherits this struct (so the
// game reads `cGame::loadCSprite(n)`); game thread only.
//
//   ResourcePack::openPack(name);
//   SpriteLoading::setCurrentSpritePack(name);         // a constant string
//   cSprite* h = SpriteLoading::loadCSprite(12);
//
// Statics live in static-store words 290-329 (k*Word below).
#pragma once

#include <cstdint>

class ASprite;
class ByteArray;
class IntArray;
class String;
class cSprite;
class javax_microedition_lcdui_Image;

struct SpriteLoading {
  using Image = javax_microedition_lcdui_Image;

  // ---- static words ------------------------------------------------------------------
  static constexpr int kSpriteIdsKeepDataWord = 290;  // IntArray: ids whose data is kept
  static constexpr int kCurrentSpritePackWord = 291;  // String: the sprite pack being loaded
  static constexpr int kSprite29MappingWord = 292;    // ByteArray: entry 29's mapping, or null
  static constexpr int kFontSpriteWord = 293;         // ASprite: the default font
  static constexpr int kFontSprite2Word = 294;        // ASprite: the second UI font
  static constexpr int kFontSprite3Word = 295;        // ASprite: the third UI font
  // Words 296-329 are free.

  // ---- constants ---------------------------------------------------------------------
  static constexpr int32_t kFirstSpritePack = 163;   // constant strings naming sprite packs
  static constexpr int32_t kSecondSpritePack = 184;  // its sprites are ids n + 65
  static constexpr int32_t kUiPack = 166;            // the pack of the UI fonts
  static constexpr int32_t kSecondPackIdOffset = 65;
  static constexpr int32_t kMappedEntry = 29;  // the entry that gets the mapping of word 292
  // Ids whose handles get every palette (and never keep their data).
  static constexpr int32_t kAllPaletteIds[7] = {18, 24, 39, 40, 45, 49, 55};
  static constexpr int32_t kKeepDataIds[3] = {0, 47, 46};

  // Words 290-295: spriteIdsKeepData = {0, 47, 46}, the rest null. Part of
  // the canvas's static initialiser.
  static void initSpriteLoadingStatics();

  static IntArray* spriteIdsKeepData();
  static String* currentSpritePack();
  static void setCurrentSpritePack(String* name);
  static ByteArray* sprite29Mapping();
  static void setSprite29Mapping(ByteArray* pairs);
  static ASprite* fontSprite();
  static void setFontSprite(ASprite* font);
  static ASprite* fontSprite2();
  static ASprite* fontSprite3();

  // ---- creating sprites --------------------------------------------------------------
  // A new sprite from entry `entry` of the open pack: loaded; paletteMask -1
  // meaning every palette; ARGB caches with rgbCache; for each palette of
  // the mask, alphaMode 1 scales its alpha by alpha / 256 and 2 takes it from
  // the last palette's red, then with buildCaches its module cache is built;
  // with buildCaches and releaseRaw the raw pixel data is dropped; entry 29
  // gets mapping table 0 from word 292. The pack is closed afterwards and a
  // collection runs. An entry that cannot be read gives an empty sprite (the
  // pack reader logs why).
  static ASprite* loadSprite(int32_t entry, int32_t paletteMask, int32_t alphaMode, int32_t alpha,
                             bool buildCaches, bool releaseRaw, bool rgbCache);
  // Loaded and nothing more; the pack stays open.
  static ASprite* loadSpriteSimple(int32_t entry);
  // The last sprite these loaders made (loadSprite and its variants,
  // loadCSprite) read its entry and passed the sprite's checks; false after
  // an entry that could not be read or a sprite that was rejected (both
  // logged), which leave an empty sprite.
  static bool lastSpriteLoaded();
  static ASprite* loadSpriteNoCache(int32_t entry, int32_t paletteMask, bool buildCaches,
                                    bool releaseRaw) {
    return loadSprite(entry, paletteMask, 0, 0, buildCaches, releaseRaw, false);
  }
  static ASprite* loadSpriteWithOptions(int32_t entry, int32_t paletteMask, bool buildCaches,
                                        bool releaseRaw, bool rgbCache) {
    return loadSprite(entry, paletteMask, 0, 0, buildCaches, releaseRaw, rgbCache);
  }
  // The handle of game sprite n from the open sprite pack (entry n): id n +
  // 65 while the current sprite pack is constant 184 itself, else n. Its
  // data is kept for the ids of word 290 (not while the pack is constant
  // 163); the ids of kAllPaletteIds get every palette and never keep their
  // data, the others palette 0. Caches are built; kept 8-bit data is
  // re-encoded for run-length drawing.
  static cSprite* loadCSprite(int32_t n);
  // The second and third UI fonts from the UI pack (constant 166): entries 2
  // (caches of palettes 0-2) and 3 (palette 0), both with the character map
  // of entry 0.
  static void loadFontSprites();

  // ---- drawing -----------------------------------------------------------------------
  // A new mutable image of the stored size of the animation frame's frame,
  // filled with `background` (opaque), the animation frame painted with
  // flags bit 0 so that its measured top-left corner lands at (0, 0).
  static Image* renderAFrameImage(ASprite* sprite, int32_t anim, int32_t aframe, int32_t flags,
                                  int32_t background);
  // The advance sum of the text's units in the default font (space: its
  // space width); no escapes, spacing or bold.
  static int32_t getStringWidth(String* s);

  // The band behind framed text (ASprite::drawTextInFrame) belongs to the
  // game flow, which installs it here; until then it draws nothing.
  using DrawBar = void (*)(int32_t y, int32_t h);
  static void setDrawBarHook(DrawBar hook);
  static void drawBar(int32_t y, int32_t h);
};
