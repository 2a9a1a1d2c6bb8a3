// ASprite: the game's sprite. Modules (rectangles of palette-indexed pixels,
// or coloured shapes), frames made of positioned frame modules (which may name
// other frames), animations made of timed animation frames, up to 16
// palettes, the module pixel data, and per-palette caches of ready module
// images. Every picture and all game text are drawn through it.
//
// A sprite comes from one pack entry (SpriteData, little-endian):
//
//   0   2  not read
//   2   4  flags (kFlag* below)
//   6   -  modules, frame modules, frames, animation frames, animations,
//          each section a 16-bit count (0, or the top bit set: empty) and its
//          records; then, with kFlagImageBlock and modules, the image block
//          (palette format, palettes, pixel encoding, each module's data)
//
//   ASprite* s = newObject<ASprite>();
//   if (!s->load(bytes, 0)) ...          // rejected: logged, the sprite empty
//   s->buildImageCache(0, 0, -1, -1);    // the images of palette 0
//
// Loading checks every count and index once (modules, frames, frame modules,
// animation frames, animations, rectangles and palettes against their tables,
// nested frames without cycles, module data against the block) and rejects
// the whole sprite, with a log line, when one does not hold; after that the
// painting and decoding paths need no per-pixel checks.
//
// Statics live in static-store words 400-449 (k*Word below). Game thread
// only; the class holds no lock.
#pragma once

#include <cstdint>

#include "runtime/core/Array.h"
#include "runtime/core/Object.h"

class String;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;

class ASprite : public Object {
  KM_CLASS(ASprite, cid::ASprite, Object)
  KM_REFS(ASprite, moduleKind, moduleColour, moduleX, moduleY, moduleWidth, moduleHeight,
          moduleParams, moduleParamIndex, frameModuleCount, frameFirstModule, frameBounds,
          frameRects, frameFirstRect, fmoduleIndex, fmoduleX, fmoduleY, fmodulePalette,
          fmoduleFlags, animFrameCount, animFirstFrame, aframeFrame, aframeTime, aframeX, aframeY,
          aframeFlags, moduleMappings, pixelData, pixelDataOffset, palettes, imageCache, rgbCache,
          moduleGeneration, charMap)

 public:
  using Graphics = javax_microedition_lcdui_Graphics;

  // ---- sprite flags --------------------------------------------------------------
  static constexpr int32_t kFlagBytePositions = 0x00000002;   // image module x, y as s8
  static constexpr int32_t kFlagImageData = 0x00000008;       // the sprite has image data
  static constexpr int32_t kFlagWideModules = 0x00000010;     // module w, h as u16
  static constexpr int32_t kFlagShortPositions = 0x00000020;  // image module x, y as s16
  static constexpr int32_t kFlagLongLengths = 0x00000080;     // module data lengths as u32
  static constexpr int32_t kFlagWideFrames = 0x00000400;      // frame offsets, bounds, rects 16-bit
  static constexpr int32_t kFlagMeasureBounds = 0x00001000;   // frame bounds measured at load
  static constexpr int32_t kFlagFModulePalettes = 0x00004000; // a palette byte per frame module
  static constexpr int32_t kFlagFrameRects = 0x00008000;      // collision rectangles
  static constexpr int32_t kFlagWideAFrames = 0x00040000;     // animation-frame offsets s16
  static constexpr int32_t kFlagImageBlock = 0x01000000;      // an image block follows

  // Module kinds as kept (the data's codes 0x00, 0xFF, 0xFE, 0xFC, 0xFB,
  // 0xFD, 0xFA, 0xF9).
  enum ModuleKind : int32_t {
    kImage = 0,
    kRectOutline = 1,
    kRectFilled = 2,
    kArcOutline = 3,
    kArcFilled = 4,
    kEmptyBox = 5,
    kTriangleOutline = 6,
    kTriangleFilled = 7,
  };

  static constexpr int32_t kMaxPalettes = 16;
  static constexpr int32_t kMappingSlots = 16;
  static constexpr int32_t kPixelScratchSize = 75000;
  static constexpr int32_t kPixelScratch2Size = 40000;
  // Frames nest at most this deep, and painting one frame paints at most
  // kMaxFramePaints modules (loading rejects more).
  static constexpr int32_t kMaxFrameDepth = 64;
  static constexpr int64_t kMaxFramePaints = 1 << 16;

  // ---- static-store words ----------------------------------------------------------
  static constexpr int kGcAroundLoadWord = 400;      // int, 1: collect around loads
  static constexpr int kBoundsScratchWord = 401;     // int[4]
  static constexpr int kMeasureModeWord = 402;       // int, 0
  static constexpr int kMeasureBoundsWord = 403;     // 403-406: minX, minY, maxX, maxY
  static constexpr int kPixelScratchWord = 407;      // int[75000], made on first use
  static constexpr int kPixelScratch2Word = 408;     // int[40000], made on first use
  static constexpr int kFlagsToTransformWord = 409;  // int[8]
  static constexpr int kComposeFlipXWord = 410;      // int[8]
  static constexpr int kComposeFlipYWord = 411;      // int[8]
  static constexpr int kComposeRotateWord = 412;     // int[8]
  static constexpr int kTargetWord = 413;            // int[] of the offscreen target, or null
  static constexpr int kTargetWidthWord = 414;
  static constexpr int kTargetHeightWord = 415;
  static constexpr int kTargetHasAlphaWord = 416;
  static constexpr int kTargetClipWord = 417;        // 417-420: clip x, y, width, height
  // The text state (ASpriteText.cpp).
  static constexpr int kLineTableWord = 421;         // ShortArray: the last wrapText's lines
  static constexpr int kTextWidthWord = 422;         // int: the last measureString's width
  static constexpr int kTextHeightWord = 423;        // int: and height
  static constexpr int kTextRangeStartWord = 424;    // int: -1, the whole text
  static constexpr int kTextRangeEndWord = 425;      // int: -1, the whole text
  static constexpr int kTextCharLimitWord = 426;     // int: -1, no limit
  static constexpr int kTextSavedPaletteWord = 427;  // int
  // 428-449: free.

  // The line table holds this many elements at first (349 lines); a text of
  // more lines makes it larger.
  static constexpr int32_t kLineTableSize = 700;
  // Line ends are kept in 16 bits and read back unsigned: wrapText wraps at
  // most this many units of a text, into at most kMaxLines lines (the count
  // is a short too).
  static constexpr int32_t kMaxWrapUnits = 0xFFFF;
  static constexpr int32_t kMaxLines = 0x7FFF;
  // drawTextBoxWide's width.
  static constexpr int32_t kWideTextBoxWidth = 798;
  // Text anchors (only these bits count).
  static constexpr int32_t kAnchorHCenter = 1, kAnchorVCenter = 2, kAnchorRight = 8,
                           kAnchorBottom = 0x20, kAnchorBits = 0x2B;

  // The flag tables (index: flags AND 7).
  static constexpr int32_t kFlagsToTransform[8] = {0, 2, 1, 3, 5, 7, 4, 6};
  static constexpr int32_t kComposeFlipX[8] = {1, 0, 3, 2, 6, 7, 4, 5};
  static constexpr int32_t kComposeFlipY[8] = {2, 3, 0, 1, 5, 4, 7, 6};
  static constexpr int32_t kComposeRotate[8] = {4, 5, 6, 7, 3, 2, 1, 0};
  // Inner flags f after an outer transform `outer` (its mirror x, mirror y,
  // then rotation), bits above 2 kept.
  static int32_t composeFlags(int32_t f, int32_t outer);

  // ---- fields ----------------------------------------------------------------------
  int32_t flags;
  int32_t moduleCount;  // from the signed count: negative means no modules

  ByteArray* moduleKind;
  IntArray* moduleColour;
  Array* moduleX;  // ShortArray with kFlagShortPositions, else ByteArray with
  Array* moduleY;  // kFlagBytePositions, else null
  ShortArray* moduleWidth;   // read as u16
  ShortArray* moduleHeight;  // read as u16
  ShortArray* moduleParams;      // arc (start, arc) and triangle (x1, y1, x2, y2) values
  ShortArray* moduleParamIndex;  // (module, first parameter) pairs

  ByteArray* frameModuleCount;  // u8 per frame
  ShortArray* frameFirstModule;
  Array* frameBounds;  // 4 per frame: ShortArray with kFlagWideFrames, else ByteArray
  Array* frameRects;   // 4 per rectangle, the same element width
  ShortArray* frameFirstRect;  // frames + 1 entries, with kFlagFrameRects

  ByteArray* fmoduleIndex;  // low 8 bits; bits 8-9 in fmoduleFlags bits 6-7
  ShortArray* fmoduleX;
  ShortArray* fmoduleY;
  ByteArray* fmodulePalette;  // with kFlagFModulePalettes
  ByteArray* fmoduleFlags;    // bits 0-2 transform, 3 passed on, 4 names a frame

  ByteArray* animFrameCount;  // u8 per animation
  ShortArray* animFirstFrame;
  ByteArray* aframeFrame;  // low 8 bits; bits 8-9 in aframeFlags bits 6-7
  ByteArray* aframeTime;   // u8
  ShortArray* aframeX;
  ShortArray* aframeY;
  ByteArray* aframeFlags;  // bits 0-3 the frame's flags

  ObjectArray* moduleMappings;  // 16 slots of ShortArray (module -> module)
  int32_t currentMapping;       // -1: none

  ByteArray* pixelData;
  IntArray* pixelDataOffset;  // each module's start in pixelData
  ObjectArray* palettes;      // 16 slots of IntArray (ARGB)
  int32_t paletteCount;
  int32_t colourCount;
  int32_t currentPalette;
  int8_t hasTransparency;
  int8_t hasAlpha;
  int32_t encoding;  // the u16 code
  int32_t indexMask;
  int32_t indexBits;
  int32_t cacheMode;  // bit 0: ARGB-array caches instead of Images

  ObjectArray* imageCache;  // per palette: null or ObjectArray of Images per module
  ObjectArray* rgbCache;    // per palette: null or ObjectArray of IntArray per module
  int32_t dynamicPalette;   // the regeneration hook of painting: -1, idle
  int32_t dynamicGeneration;
  ByteArray* moduleGeneration;

  int32_t fontHeight;
  int32_t lineSpacing;
  int32_t charSpacing;
  int32_t spaceWidth;
  int32_t baseline;
  int8_t underline;
  int8_t bold;
  ObjectArray* charMap;
  int32_t charMapSize;

  // ---- construction and loading ------------------------------------------------------
  void init();
  // Creates the class statics (the scratch buffers stay null until first
  // use) and the text state (the line table, ranges and limit -1). Order 4
  // of the static start-up; harmless to run again.
  static void staticInit();

  // Parses the SpriteData at `offset` of `data` into this sprite. Null data:
  // false, the sprite untouched. Data that fails a check: false after one log
  // line "ASprite::load: ...", the sprite left empty.
  bool load(ByteArray* data, int32_t offset);
  // Bit 0 of cacheMode: ARGB-array caches (true) or Image caches.
  void setCacheMode(bool rgb);
  // Drops the palettes and the raw pixel data; afterwards only cached module
  // images draw.
  void freePixelData();
  // Drops every table, both caches and the mappings. The sprite must not be
  // painted or queried afterwards.
  void unload();

  // ---- virtual operations (slots 6-17) ---------------------------------------------
  // Makes table `table` (the identity) if missing, then applies each 4-byte
  // (u16 source, s16 target) little-endian pair whose source and target are
  // both modules; other pairs are logged and skipped.
  virtual void setModuleMapping(int32_t table, ByteArray* pairs);
  // Selects a mapping table (0-15), or none with -1; anything else is logged.
  virtual void applyModuleMapping(int32_t table);
  virtual int32_t getAFrameTime(int32_t anim, int32_t aframe);
  virtual int32_t getAFrameCount(int32_t anim);
  virtual int32_t getFrameWidth(int32_t frame);
  virtual int32_t getFrameHeight(int32_t frame);
  virtual int32_t getAnimFrame(int32_t anim, int32_t aframe);
  virtual void paintAFrame(Graphics* g, int32_t anim, int32_t aframe, int32_t x, int32_t y,
                           int32_t flags, int32_t hx, int32_t hy);
  virtual void paintFrame(Graphics* g, int32_t frame, int32_t x, int32_t y, int32_t flags,
                          int32_t hx, int32_t hy);
  // Draws the (mapped) module at (x, y) with the sprite flags: colour
  // modules with Graphics primitives (a Graphics is needed), image modules
  // from the Image cache, the ARGB cache or freshly decoded pixels, into the
  // Graphics or the offscreen target, through the pixel effects when they
  // are on. In measuring mode it only grows the measured bounds. Without a
  // Graphics and without a target, outside measuring mode, it draws nothing
  // (logged).
  virtual void paintModule(Graphics* g, int32_t module, int32_t x, int32_t y, int32_t flags);
  virtual int32_t getFontHeight();
  // currentPalette := p when 0 <= p < paletteCount.
  virtual void setCurrentPalette(int32_t p);

  void paintFModule(Graphics* g, int32_t frame, int32_t i, int32_t x, int32_t y, int32_t flags,
                    int32_t hx, int32_t hy);

  // The module's palette-0 ARGB cache entry combined with the w x h ARGB
  // block `background` (mode 2 add, 3 brighten; the module walked by
  // transform; the result written over the block), drawn at (x, y) without
  // alpha. Needs the ARGB cache of palette 0; nothing without it (logged).
  void drawModuleBlend(Graphics* g, int32_t module, IntArray* background, int32_t mode, int32_t x,
                       int32_t y, int32_t w, int32_t h, int32_t transform);
  // The same over the w x h region of `image` at (x, y), read into the pixel
  // scratch buffer first.
  void drawImageRegionBlend(Graphics* g, int32_t module, javax_microedition_lcdui_Image* image,
                            int32_t mode, int32_t x, int32_t y, int32_t w, int32_t h,
                            int32_t transform);

  // ---- geometry ----------------------------------------------------------------------
  // Indexes outside the tables read as 0 (the array checks log them).
  int32_t getFrameCount();
  int32_t getAnimCount() { return animFrameCount ? animFrameCount->length : 0; }
  int32_t getCurrentMapping() { return currentMapping; }
  int32_t getFlags() { return flags; }
  // Painted bounds {minX, minY, maxX, maxY} by measuring, into out[0..3].
  void getAFrameRect(IntArray* out, int32_t anim, int32_t aframe, int32_t x, int32_t y,
                     int32_t flags);
  void measureFrame(IntArray* out, int32_t frame, int32_t x, int32_t y, int32_t flags);

  int32_t getAFrameFlags(int32_t anim, int32_t aframe);  // bits 0-3
  int32_t getAFrameX(int32_t anim, int32_t aframe);
  int32_t getAFrameY(int32_t anim, int32_t aframe);
  int32_t getFModuleCount(int32_t frame);
  int32_t getFrameX(int32_t frame);  // the stored bounds
  int32_t getFrameY(int32_t frame);
  int32_t getFModuleIndex(int32_t frame, int32_t i);
  int32_t getFModuleX(int32_t frame, int32_t i);
  int32_t getFModuleY(int32_t frame, int32_t i);
  // Collision rectangles: the count of the frame (0 without rectangles).
  int32_t getFrameRectCount(int32_t frame);
  // Rectangle i of the frame {x, y, w, h}, x mirrored by flags bit 0 (x :=
  // -x - w) and y by bit 1; rotation is not applied. Zeros for an i that is
  // not one of the frame's; nothing written without rectangles or out.
  void getFrameRect(int32_t frame, int32_t i, IntArray* out, int32_t flags);
  // Rectangle i of the animation frame's frame, mirrored by flags XOR the
  // animation frame's own flags; with addOffset, its offsets are added to x
  // and y as they are stored (unmirrored).
  void getAFrameCollisionRect(int32_t anim, int32_t aframe, int32_t i, IntArray* out,
                              int32_t flags, bool addOffset);
  // {x, y, x + w, y + h} of module n (w and h swapped by flags bit 2); no
  // mapping.
  void getModuleRect(IntArray* out, int32_t n, int32_t x, int32_t y, int32_t flags);
  // The index of the module's first parameter in moduleParams, or -1.
  int32_t getModuleParamIndex(int32_t module);
  // The same as getFrameRect into a native array; false when nothing was
  // written (no rectangles).
  bool frameRect(int32_t frame, int32_t i, int32_t out[4], int32_t flags);

  // ---- font metrics (frame 0 of a font sprite) --------------------------------------
  void initFontMetrics();
  void initFontHeight();
  void initLineSpacing();
  void initSpaceWidth();
  int32_t getSpaceWidth() { return spaceWidth; }
  int32_t getCharSpacing() { return charSpacing; }
  void setCharSpacing(int32_t n) { charSpacing = n; }
  void resetCharSpacing() { charSpacing = 0; }
  int32_t getCharWidth(int32_t c);
  int32_t getFrameAdvance(int32_t frame) { return getFModuleX(frame, 0); }
  // The frame that draws character c: 0 without a character map, 1 for a
  // character the map does not hold.
  int32_t getCharFrame(int32_t c);
  // out[0] := start - 1, then the positions of c in s[start, end), then end;
  // the number of pieces. out needs room for the count of c plus 2.
  static int32_t findCharPositions(String* s, int32_t start, int32_t end, int32_t c,
                                   IntArray* out);

  // ---- sprite-font text (ASpriteText.cpp) ----------------------------------------------
  // Escapes: backslash + '_' toggles underline, + '^' bold, + u selects
  // palette u - '0'; unit 1 + p selects palette p (255: the saved one); unit
  // 2 + f draws frame f as a glyph (a frame that does not exist draws frame
  // 0); newline; other units below 32 are ignored.
  //
  // The character map: map[0] = bucket count B, then B first pairs
  // (character, frame), then extension records (bucket, count n, n pairs).
  // A map that does not hold together is logged; what was read up to the
  // fault is kept. The font metrics follow.
  void setCharMap(ShortArray* map);
  // Into the text width and height words; s, or chars when s is null.
  void measureString(String* s, CharArray* chars);
  // The shared line table: [0] the line count L, then per line its end
  // (exclusive, 16 bits read back unsigned) and its width. `unused` is not
  // read. A text of more lines than the table holds makes it larger; past
  // kMaxLines, or when it cannot grow, the lines that fitted are kept
  // (logged).
  ShortArray* wrapText(String* s, int32_t width, int32_t unused, bool charWrap);
  void drawString(Graphics* g, String* s, CharArray* chars, int32_t x, int32_t y, int32_t anchor,
                  bool restorePalette);
  void drawStringFlags(Graphics* g, String* s, int32_t x, int32_t y, int32_t anchor,
                       bool restorePalette) {
    drawString(g, s, nullptr, x, y, anchor, restorePalette);
  }
  void drawStringLines(Graphics* g, String* s, int32_t x, int32_t y, int32_t anchor,
                       int32_t start, int32_t end);
  void drawPage(Graphics* g, String* s, ShortArray* lineTable, int32_t x, int32_t y,
                int32_t firstLine, int32_t lineCount, int32_t anchor, int32_t charLimit);
  void drawTextBox(Graphics* g, String* s, int32_t x, int32_t y, int32_t width, int32_t anchor);
  void drawTextBoxWide(Graphics* g, String* s, int32_t x, int32_t y, int32_t anchor) {
    drawTextBox(g, s, x, y, kWideTextBoxWidth, anchor);
  }
  // The text on a band above y across the game screen (SpriteLoading's
  // drawBar hook) with the second UI font, on the game's Graphics.
  static void drawTextInFrame(String* s, int32_t x, int32_t y);

  // The text state words.
  static ShortArray* lineTable();
  static int32_t textWidth();
  static int32_t textHeight();
  static void setTextRange(int32_t start, int32_t end);
  static int32_t textCharLimit();
  static void setTextCharLimit(int32_t limit);

  // ---- pixel data and caches -----------------------------------------------------------
  int32_t getCurrentPalette() { return currentPalette; }
  bool hasPixelData() { return pixelData && pixelDataOffset; }
  ByteArray* getPixelData() { return pixelData; }
  int32_t getModuleDataOffset(int32_t module);
  int32_t getModuleDataLength(int32_t module);
  // The module's pixels decoded with the current palette into the pixel
  // scratch buffer (valid until the next decode), or null (no pixel data, no
  // palette, a module that is not there).
  IntArray* decodeModule(int32_t module);
  // Decodes width x height pixels from data at offset (reads bounded by the
  // array) into the pixel scratch buffer. False without the current palette,
  // for a bad range, or above kPixelScratchSize pixels (logged).
  bool decodePixels(ByteArray* data, int32_t offset, int32_t width, int32_t height);
  // Fills the caches of `palette` for modules first..last (-1: the last);
  // with sharedFrom >= 0 copies palette sharedFrom's entries instead.
  void buildImageCache(int32_t palette, int32_t first, int32_t last, int32_t sharedFrom);
  // Empties and drops the cache of the current cacheMode kind.
  void releaseCaches();
  // 8-bit (0x5602) module data to 0x56F2 packets. The packets are written to
  // a buffer of their own (the packet form can be longer than the raw data),
  // so `copy` and `buffer` do not change the result.
  void reencodeRunLength(bool copy, ByteArray* buffer);
  // Palette alpha: with hasAlpha every alpha scaled by alpha/256; else with
  // hasTransparency every visible colour (alpha not 0, RGB not 0xFF00FF)
  // gets alpha `alpha`; else every colour does.
  void setPaletteAlpha(int32_t palette, int32_t alpha, bool hasTransparency, bool hasAlpha);
  void setPaletteAlpha(int32_t palette, int32_t alpha) {
    setPaletteAlpha(palette, alpha, hasTransparency != 0, this->hasAlpha != 0);
  }
  // Every visible colour of `palette` takes as alpha the red channel of
  // maskPalette's colour at the same index; sets both transparency flags.
  void alphaFromPalette(int32_t palette, int32_t maskPalette);
  void alphaFromPalette(int32_t palette) { alphaFromPalette(palette, paletteCount - 1); }
  // The pixel scratch buffer, or the second one when `avoid` is the first.
  static IntArray* getScratchBuffer(IntArray* avoid);

  // ---- ARGB buffer primitives (the offscreen target) --------------------------------
  // Each checks its arrays once: a null array, a size the array does not
  // hold, or a read or write outside it is logged with the call trace and
  // nothing is done. Blits, fills and lines keep to the target clip (words
  // 417-420) as well as to the target.
  // Mode 0 copy, 1 copy where the source alpha is not 0, 2 blend.
  static void blitToTarget(IntArray* target, int32_t tw, int32_t th, bool alphaTarget, int32_t x,
                           int32_t y, IntArray* src, int32_t w, int32_t h, int32_t mode,
                           int32_t flags);
  static void fillTarget(IntArray* target, int32_t tw, int32_t th, bool alphaTarget, int32_t x,
                         int32_t y, int32_t w, int32_t h, int32_t colour);
  static void drawLineInTarget(IntArray* target, int32_t tw, int32_t th, bool alphaTarget,
                               int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour);
  static void drawRectInTarget(IntArray* target, int32_t tw, int32_t th, bool alphaTarget,
                               int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour);
  // Copies the region, cut to the target, into out like getRGB.
  static void readTarget(IntArray* target, int32_t tw, int32_t th, IntArray* out, int32_t offset,
                         int32_t scanlength, int32_t x, int32_t y, int32_t w, int32_t h);
  // src itself for flags AND 7 = 0; else src (outH wide and outW high with
  // bit 2, else outW x outH) transformed into a scratch buffer, or null
  // (logged) when it does not fit.
  static IntArray* transformPixels(IntArray* src, int32_t outW, int32_t outH, int32_t flags);

 private:
  // Grows the measured bounds by [x, x + w) x [y, y + h).
  static void growMeasuredBounds(int32_t x, int32_t y, int32_t w, int32_t h);
  // The painter's parts (ASpritePaint.cpp).
  void paintColourModule(Graphics* g, int32_t module, int32_t kind, int32_t x, int32_t y,
                         int32_t w, int32_t h, int32_t paintFlags);
  void paintImageModule(Graphics* g, int32_t module, int32_t x, int32_t y, int32_t w, int32_t h,
                        int32_t paintFlags);
  void regenerateModule(int32_t module);
  // Entry `module` of the per-palette cache, or null.
  static Object* cacheEntry(ObjectArray* cache, int32_t palette, int32_t module);
  // The text parts (ASpriteText.cpp).
  int32_t glyphFrame(int32_t frame);
  int32_t glyphWidth(int32_t frame, bool bolded);
  void paintGlyph(Graphics* g, int32_t frame, int32_t x, int32_t y);
  // Measures animation frame `index` of `anim`, or frame `index`, into
  // bounds {minX, minY, maxX, maxY}.
  void measure(bool animation, int32_t anim, int32_t index, int32_t x, int32_t y, int32_t flags,
               int32_t bounds[4]);
  // Empties every per-palette module array of the cache, then drops it.
  static void emptyCache(ObjectArray*& cache);
  int32_t mappedModule(int32_t module);
  int32_t moduleW(int32_t m) { return ShortArray::get(moduleWidth, m) & 0xFFFF; }
  int32_t moduleH(int32_t m) { return ShortArray::get(moduleHeight, m) & 0xFFFF; }
  bool decodeRange(ByteArray* data, int32_t offset, int32_t length, int32_t width, int32_t height);
  void storeCacheEntry(ObjectArray* slots, int32_t module, int32_t w, int32_t h);
  IntArray* paletteAt(int32_t palette, const char* operation);
  void clearTables();
};
