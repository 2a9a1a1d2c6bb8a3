// libFuzzer entry over sprite loading and decoding, on one runtime context
// made at the first input. The first byte picks the form: even = the rest is
// sprite data as it stands; odd = the rest is (position, value) pairs XORed
// into a well-formed sprite with every kind of section, so that most runs get
// past the header. A sprite that loads is then decoded with every palette,
// cached both ways, measured frame by frame and animation frame by frame,
// mapped, re-encoded (its pixels must decode as before) and dropped.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/sprite/ASprite.h"
#include "kit/Sprite.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/core/StaticClass.h"
#include "wince/host.h"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

Application* gApp = nullptr;
std::vector<uint8_t> gBase;

std::vector<uint8_t> baseSprite() {
  using K = kit::Sprite;
  kit::Sprite s;
  s.flags = K::kImageBlock | K::kFrameRects | K::kFModulePalettes | K::kMeasureBounds;
  s.palettes = {{0xFF000000, 0x80FFFFFF, 0x00FF00FF, 0xFF123456},
                {0xFF0000FF, 0xFF00FF00, 0x40FF0000, 0xFFFFFFFF}};
  kit::SpriteModule a;
  a.w = 5;
  a.h = 3;
  a.pixels = {0, 1, 1, 2, 3, 3, 3, 3, 0, 1, 2, 2, 2, 2, 1};
  s.modules = {a, kit::SpriteModule::shape(kit::kModuleRectFilled, 0x80FF0000, 6, 2),
               kit::SpriteModule::shape(kit::kModuleArcOutline, 0xFF00FF00, 4, 4, {30, 90}),
               kit::SpriteModule::shape(kit::kModuleTriangleFilled, 0xFFFFFFFF, 0, 0, {3, 0, 0, 3}), a};
  s.addFrame({{0, 1, 2, 1, 1}, {1, -3, 0, 0, 4}, {2, 0, 0, 0, 2}}, {{0, 0, 4, 4}});
  s.addFrame({{0, 2, 2, 0, 0x10}, {3, 1, 1, 1, 0}, {4, 0, 0, 0, 7}}, {{1, 1, 2, 2}, {0, 0, 1, 1}});
  s.addFrame({});
  s.addAnimation({{0, 2, 1, 1, 0}, {1, 3, -1, 0, 5}, {2, 1, 0, 0, 0}});
  return kit::writeSprite(s);
}

void setUpOnce() {
  setenv("KM_BACKEND", "headless", 1);
  wince::reloadSettings();
  // The log is not what is tested; keep the runs fast.
  check(std::freopen("/dev/null", "w", stdout) != nullptr);
  gApp = new Application();
  check(gApp->init());
  ASprite::staticInit();
  StaticClass::getInstance()->setInt(ASprite::kGcAroundLoadWord, 0);
  gBase = baseSprite();
}

ByteArray* bytesOf(const uint8_t* data, size_t size) {
  ByteArray* a = ByteArray::newArray(static_cast<int32_t>(size));
  if (a && size > 0) std::memcpy(a->elements(), data, size);
  return a;
}

// The decoded pixels of every image module with the current palette.
std::vector<uint32_t> decodeAll(ASprite* s) {
  std::vector<uint32_t> out;
  for (int32_t m = 0; m < s->moduleCount; ++m) {
    IntArray* px = s->decodeModule(m);
    if (!px) continue;
    const int32_t n = (ShortArray::get(s->moduleWidth, m) & 0xFFFF) * (ShortArray::get(s->moduleHeight, m) & 0xFFFF);
    check(n <= px->length);
    const uint32_t* p = reinterpret_cast<const uint32_t*>(px->elements());
    out.insert(out.end(), p, p + n);
  }
  return out;
}

void exercise(ASprite* s, const uint8_t* tail, size_t tailSize) {
  IntArray* bounds = IntArray::newArray(4);
  for (int32_t p = 0; p < s->paletteCount; ++p) {
    s->setCurrentPalette(p);
    decodeAll(s);
  }
  s->setCurrentPalette(0);
  s->setCacheMode(true);
  if (s->paletteCount > 0) s->buildImageCache(0, 0, -1, -1);
  s->setCacheMode(false);
  if (s->paletteCount > 1) {
    s->buildImageCache(1, 0, -1, -1);
    s->buildImageCache(0, 0, -1, 1);
  }
  for (int32_t f = 0; f < s->getFrameCount(); ++f)
    for (int32_t flags = 0; flags < 8; flags += 3) s->measureFrame(bounds, f, 1, -1, flags);
  const int32_t anims = s->animFrameCount ? s->animFrameCount->length : 0;
  for (int32_t a = 0; a < anims; ++a)
    for (int32_t i = 0; i < s->getAFrameCount(a); ++i) s->getAFrameRect(bounds, a, i, 0, 0, 5);
  if (s->moduleCount > 0) {
    s->setModuleMapping(static_cast<int32_t>(tailSize % 17), bytesOf(tail, tailSize));
    s->applyModuleMapping(static_cast<int32_t>(tailSize % 17));
    for (int32_t f = 0; f < s->getFrameCount(); ++f) s->measureFrame(bounds, f, 0, 0, 2);
    s->applyModuleMapping(-1);
  }
  if (static_cast<uint32_t>(s->encoding) == 0x5602 && s->paletteCount > 0) {
    s->setCurrentPalette(0);
    const std::vector<uint32_t> before = decodeAll(s);
    s->reencodeRunLength(false, nullptr);
    check(static_cast<uint32_t>(s->encoding) == 0x56F2);
    check(decodeAll(s) == before);
  }
  s->freePixelData();
  s->unload();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!gApp) setUpOnce();
  if (size == 0) return 0;
  std::vector<uint8_t> bytes;
  if (data[0] & 1) {
    bytes = gBase;
    for (size_t i = 1; i + 1 < size; i += 2) bytes[data[i] % bytes.size()] ^= data[i + 1];
  } else {
    bytes.assign(data + 1, data + size);
  }
  ASprite* s = newObject<ASprite>();
  check(s != nullptr);
  if (s->load(bytesOf(bytes.data(), bytes.size()), 0)) exercise(s, data, std::min<size_t>(size, 64));
  check(Application::getPendingException() == nullptr);
  static int runs = 0;
  if (++runs % 256 == 0) ObjectManager::getInstance()->gc(0);
  return 0;
}
