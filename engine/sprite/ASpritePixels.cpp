// ASprite: module pixel data, decoding into the scratch buffer, the
// per-palette caches, the run-length re-encoding and the palette alpha
// operations.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/sprite/ASprite.h"
#include "engine/sprite/SpriteCodec.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/java_lang_System.h"

namespace {

// Asks for a collection only while the word is set, which lets regenerateModule keep collections
// out of painting.
void collectIfAsked() {
  StaticClass* s = StaticClass::getInstance();
  if (s && s->getInt(ASprite::kGcAroundLoadWord) != 0) java_lang_System::gc();
}

// The scratch buffer of `word`, made on first use.
IntArray* scratch(int word, int32_t size) {
  StaticClass* s = StaticClass::getInstance();
  if (!s) return nullptr;
  // The size counts only for the first call; later calls return the same array with whatever the
  // last user left in it. A failed allocation gives null, which callers have to test.
  IntArray* a = s->getObject<IntArray>(word);
  if (!a) {
    a = IntArray::newArray(size);
    s->setRef(word, a);
  }
  return a;
}

// One pixel below full alpha is enough to need blending, so the scan stops at the first; the
// answer becomes createRGBImage's processAlpha.
bool translucentIn(const int32_t* px, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if ((static_cast<uint32_t>(px[i]) >> 24) < 0xFF) return true;
  return false;
}

// Magenta 0xFF00FF is the colour key: 0xFFFF00FF counts as invisible in spite of its full alpha,
// just like an entry with alpha 0.
inline bool visible(uint32_t c) { return (c >> 24) != 0 && (c & 0x00FFFFFFu) != 0x00FF00FFu; }

}  // namespace

IntArray* ASprite::getScratchBuffer(IntArray* avoid) {
  StaticClass* s = StaticClass::getInstance();
  // A caller whose source is already the first buffer gets the second, so that it does not write
  // over the pixels it is reading. The two have their own sizes, so check the length of the one
  // returned.
  if (s && avoid && avoid == s->getObject<IntArray>(kPixelScratchWord))
    return scratch(kPixelScratch2Word, kPixelScratch2Size);
  return scratch(kPixelScratchWord, kPixelScratchSize);
}

int32_t ASprite::getModuleDataOffset(int32_t module) {
  return IntArray::get(pixelDataOffset, module);
}

int32_t ASprite::getModuleDataLength(int32_t module) {
  if (!nullCheck(pixelData) || !nullCheck(pixelDataOffset)) return 0;
  // A module ends where the next begins, and the last one at the end of the data. Offsets 0, 40,
  // 100 with 130 bytes give module 1 a length of 100 - 40 = 60 and module 2 one of 130 - 100 = 30.
  const int32_t end = module + 1 < pixelDataOffset->length
                          ? IntArray::get(pixelDataOffset, module + 1)
                          : pixelData->length;
  return end - getModuleDataOffset(module);
}

IntArray* ASprite::paletteAt(int32_t palette, const char* operation) {
  if (palette < 0 || palette >= paletteCount || !palettes) {
    Log::print("%s: no palette %d of %d", operation, palette, paletteCount);
    return nullptr;
  }
  return static_cast<IntArray*>(ObjectArray::get(palettes, palette));
}

// ---- decoding --------------------------------------------------------------------------------

bool ASprite::decodeRange(ByteArray* data, int32_t offset, int32_t length, int32_t width,
                          int32_t height) {
  // Output goes to the first scratch buffer and colours come from currentPalette, so a caller
  // wanting another palette has to switch it first, as buildImageCache does.
  IntArray* out = getScratchBuffer(nullptr);
  if (!out || !palettes || currentPalette < 0 || currentPalette >= palettes->length) return false;
  IntArray* palette = static_cast<IntArray*>(ObjectArray::get(palettes, currentPalette));
  if (!palette) return false;
  const int64_t count = int64_t{width} * height;
  if (width < 0 || height < 0 || count > out->length) {
    Log::print("ASprite::decodePixels: %d x %d pixels do not fit the %d of the decode buffer",
               width, height, out->length);
    return false;
  }
  // Compared with the bytes left rather than as offset + length, which could overflow; the tests
  // before it make the subtraction valid.
  if (!nullCheck(data) || offset < 0 || length < 0 || offset > data->length ||
      length > data->length - offset) {
    Log::print("ASprite::decodePixels: bytes %d..+%d outside the data", offset, length);
    return false;
  }
  sprite::Palette table;
  // Limited to the shorter of the stored palette and colourCount, so that no colour is read past
  // the array.
  sprite::makePalette(palette->elements(), std::min(palette->length, colourCount), &table);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data->elements());
  return sprite::decode(static_cast<uint32_t>(encoding), bytes ? bytes + offset : nullptr,
                        static_cast<size_t>(length), static_cast<int32_t>(count), table, indexMask,
                        indexBits, reinterpret_cast<uint32_t*>(out->elements()));
}

bool ASprite::decodePixels(ByteArray* data, int32_t offset, int32_t width, int32_t height) {
  if (!nullCheck(data)) return false;
  // The length is all that remains after offset. The clamp only keeps this subtraction in range;
  // an offset outside the data is still passed on as it is and refused by decodeRange.
  return decodeRange(data, offset, data->length - std::clamp(offset, 0, data->length), width,
                     height);
}

// The result is the shared scratch buffer, not a new array: it holds good until the next decode,
// and a caller that wants to keep it must copy it.
IntArray* ASprite::decodeModule(int32_t module) {
  if (!hasPixelData()) return nullptr;
  if (module < 0 || module >= moduleCount) {
    Log::print("ASprite::decodeModule: no module %d of %d", module, moduleCount);
    return nullptr;
  }
  if (!decodeRange(pixelData, getModuleDataOffset(module), getModuleDataLength(module),
                   moduleW(module), moduleH(module)))
    return nullptr;
  return getScratchBuffer(nullptr);
}

// ---- caches ------------------------------------------------------------------------------------

void ASprite::storeCacheEntry(ObjectArray* slots, int32_t module, int32_t w, int32_t h) {
  // Takes the pixels that decodeModule has just left in the scratch buffer. The product cannot
  // overflow, because decodeRange has already checked it against that buffer's length.
  const int32_t n = w * h;
  if (cacheMode & 1) {
    IntArray* px = static_cast<IntArray*>(ObjectArray::get(slots, module));
    // An array of the right size is refilled in place, which spares an allocation on each
    // regeneration. Palettes that share the entry through sharedFrom then show the new pixels too.
    if (!px || px->length != n) {
      px = IntArray::newArray(n);
      if (!px) return;
      ObjectArray::set(slots, module, px);
    }
    // After the allocation: it may have moved the scratch buffer's data.
    std::memcpy(px->elements(), getScratchBuffer(nullptr)->elements(), sizeof(int32_t) * n);
    return;
  }
  IntArray* pixels = getScratchBuffer(nullptr);
  const bool processAlpha = translucentIn(pixels->elements(), n);
  ObjectArray::set(slots, module,
                   javax_microedition_lcdui_Image::createRGBImage(pixels, w, h, processAlpha));
}

void ASprite::buildImageCache(int32_t palette, int32_t first, int32_t last, int32_t sharedFrom) {
  CallTraceScope trace("ASprite::buildImageCache()");
  if (moduleCount <= 0) return;
  // A negative sharedFrom means "decode"; zero or more names the palette whose finished entries
  // are reused.
  if (palette < 0 || palette >= paletteCount ||
      (sharedFrom >= 0 && sharedFrom >= paletteCount)) {
    Log::print("ASprite::buildImageCache: no palette %d (shared from %d) of %d", palette,
               sharedFrom, paletteCount);
    return;
  }
  if (last == -1) last = moduleCount - 1;
  if (first < 0 || last >= moduleCount || first > last) {
    Log::print("ASprite::buildImageCache: modules %d..%d outside %d", first, last, moduleCount);
    return;
  }
  // A reference to the member itself, so that the array made on the next line is stored in the
  // sprite.
  ObjectArray*& cache = (cacheMode & 1) ? rgbCache : imageCache;
  if (!cache && !(cache = ObjectArray::newArray(paletteCount))) return;
  ObjectArray* slots = static_cast<ObjectArray*>(ObjectArray::get(cache, palette));
  if (!slots) {
    if (!(slots = ObjectArray::newArray(moduleCount))) return;
    ObjectArray::set(cache, palette, slots);
  }
  if (!(flags & (kFlagImageBlock | kFlagImageData))) return;
  if (sharedFrom < 0) {
    // decodeModule takes its colours from currentPalette, so it is switched for the loop and put
    // back after it.
    const int32_t saved = currentPalette;
    currentPalette = palette;
    collectIfAsked();
    for (int32_t m = first; m <= last; ++m) {
      const int32_t w = moduleW(m), h = moduleH(m);
      // Colour modules and empty ones have no pixels to cache. Their slots stay as they were, as
      // does the slot of a module that fails to decode.
      if (ByteArray::get(moduleKind, m) != kImage || w <= 0 || h <= 0) continue;
      if (decodeModule(m)) storeCacheEntry(slots, m, w, h);
    }
    collectIfAsked();
    currentPalette = saved;
  } else {
    // Shares the objects without copying pixels. If the source palette has no row yet, the slots
    // are cleared.
    ObjectArray* from = static_cast<ObjectArray*>(ObjectArray::get(cache, sharedFrom));
    for (int32_t m = first; m <= last; ++m)
      ObjectArray::set(slots, m, from ? ObjectArray::get(from, m) : nullptr);
  }
  collectIfAsked();
}

// Takes the member by reference so that it ends as null, and buildImageCache then makes a new
// cache on its next run.
void ASprite::emptyCache(ObjectArray*& cache) {
  if (!cache) return;
  for (int32_t p = 0; p < cache->length; ++p) {
    ObjectArray* slots = static_cast<ObjectArray*>(cache->elements()[p]);
    if (slots)
      for (int32_t m = 0; m < slots->length; ++m) slots->elements()[m] = nullptr;
    cache->elements()[p] = nullptr;
  }
  cache = nullptr;
}

// cacheMode picks the cache just as in buildImageCache, so release before changing the mode.
void ASprite::releaseCaches() { emptyCache((cacheMode & 1) ? rgbCache : imageCache); }

// ---- run-length re-encoding --------------------------------------------------------------------

void ASprite::reencodeRunLength(bool copy, ByteArray* buffer) {
  (void)copy;
  (void)buffer;
  CallTraceScope trace("ASprite::reencodeRunLength()");
  if (!hasPixelData() || moduleCount <= 0) return;
  // The encoder takes raw bytes. This also stops a second run, since a first one leaves the
  // encoding at kEncodePackets.
  if (static_cast<uint32_t>(encoding) != sprite::kEncode8Bit) {
    Log::print("ASprite::reencodeRunLength: encoding 0x%04X is not 8-bit data", encoding);
    return;
  }
  if (pixelDataOffset->length < moduleCount) return;
  // Native staging: nothing in the heaps moves while the modules are read.
  std::vector<uint8_t> packets;
  std::vector<int32_t> starts(moduleCount);
  std::vector<uint8_t> one;
  const uint8_t* raw = reinterpret_cast<const uint8_t*>(pixelData->elements());
  for (int32_t m = 0; m < moduleCount; ++m) {
    const int32_t start = getModuleDataOffset(m), length = getModuleDataLength(m);
    // Recorded before the skip below, so a module without usable bytes gets the same start as the
    // one after it and so a length of 0.
    starts[m] = static_cast<int32_t>(packets.size());
    if (length <= 0 || start < 0 || start > pixelData->length - length) continue;
    // Sized for the longest output before encoding, since encodePackets gets no limit; only the n
    // bytes it really wrote are appended.
    one.resize(sprite::packetBound(length));
    const size_t n = sprite::encodePackets(raw + start, length, one.data());
    packets.insert(packets.end(), one.begin(), one.begin() + n);
  }
  if (packets.size() > static_cast<size_t>(INT32_MAX)) return;
  ByteArray* out = ByteArray::newArray(static_cast<int32_t>(packets.size()));
  // Up to here the sprite is untouched, so a failed allocation leaves it usable. Offsets, data and
  // encoding change together below, as decoding with a mixture of old and new would read the wrong
  // bytes.
  if (!out) return;
  if (!packets.empty()) std::memcpy(out->elements(), packets.data(), packets.size());
  std::memcpy(pixelDataOffset->elements(), starts.data(), sizeof(int32_t) * moduleCount);
  pixelData = out;
  encoding = sprite::kEncodePackets;
}

// ---- palette alpha -----------------------------------------------------------------------------

void ASprite::setPaletteAlpha(int32_t palette, int32_t alpha, bool transparency, bool translucency) {
  // Changes the stored palette alone. Modules already in a cache keep their old alpha until
  // buildImageCache runs for them again.
  IntArray* pal = paletteAt(palette, "ASprite::setPaletteAlpha");
  if (!pal) return;
  uint32_t* c = reinterpret_cast<uint32_t*>(pal->elements());
  const uint32_t top = static_cast<uint32_t>(alpha) << 24;
  for (int32_t i = 0; i < pal->length; ++i) {
    if (translucency) {
      // Scales each entry's own alpha by alpha / 256: 128 on a full 255 gives 32640 >> 8 = 127,
      // and 255 gives 254. It takes 256 to leave the entry unchanged.
      const uint32_t scaled = static_cast<uint32_t>(
          static_cast<int32_t>(static_cast<uint32_t>(alpha) * (c[i] >> 24)) >> 8);
      c[i] = (c[i] & 0x00FFFFFFu) | ((scaled & 0xFF) << 24);
    } else if (!transparency || visible(c[i])) {
      // With transparency set, entries of alpha 0 and the magenta key are passed over, so that
      // they do not become visible.
      c[i] = (c[i] & 0x00FFFFFFu) | top;
    }
  }
}

void ASprite::alphaFromPalette(int32_t palette, int32_t maskPalette) {
  IntArray* pal = paletteAt(palette, "ASprite::alphaFromPalette");
  IntArray* mask = paletteAt(maskPalette, "ASprite::alphaFromPalette");
  if (!pal || !mask) return;
  // The painting code passes these on as its transparency and alpha arguments, so they must be set
  // for the new alpha to count.
  hasTransparency = hasAlpha = 1;
  uint32_t* c = reinterpret_cast<uint32_t*>(pal->elements());
  const uint32_t* r = reinterpret_cast<const uint32_t*>(mask->elements());
  // The mask's red becomes the alpha: a mask of 0xFF408020 turns 0xFF112233 into 0x40112233.
  // Entries beyond the shorter palette are left alone.
  for (int32_t i = 0, n = std::min(pal->length, mask->length); i < n; ++i)
    if (visible(c[i])) c[i] = (c[i] & 0x00FFFFFFu) | (((r[i] >> 16) & 0xFF) << 24);
}
