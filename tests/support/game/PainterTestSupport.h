// The tests of the per-type painters: the painting tests' canvas and
// camera, marker sprites with enough animations for the hero's and the
// enemies' numbers and with palettes (so palette choices read back), the
// hint icons in sprite slot 4, the hero as cGame::player and a running
// cut-scene on request.
#pragma once

#include <string>
#include <vector>

#include "game/flow/cGame.h"
#include "kit/Sprite.h"
#include "tests/support/game/PaintTestSupport.h"

namespace gametest {

constexpr uint32_t kIconTag = 0x48;  // the hint icons' marker tag

// A marker sprite (markerSpriteBytes: frame f of animation a is sprite
// frame a * frames + f) with `palettes` palettes of one colour each and,
// per frame, collision rectangles `rects` {frame, x, y, w, h} (rectangle 0
// first); a size of 0 x 0 makes a frame without modules.
struct MarkerRect {
  int32_t frame, x, y, w, h;
};
inline std::vector<uint8_t> lookSpriteBytes(int32_t anims, int32_t frames, int32_t w, int32_t h,
                                            int32_t palettes, uint32_t tag,
                                            const std::vector<MarkerSize>& sizes,
                                            const std::vector<MarkerRect>& rects) {
  kit::Sprite s;
  s.flags = kit::Sprite::kMeasureBounds | kit::Sprite::kImageBlock |
            (rects.empty() ? 0 : kit::Sprite::kFrameRects);
  for (int32_t p = 0; p < palettes; ++p) s.palettes.push_back({0xFF000000u | uint32_t(p)});
  for (int32_t a = 0; a < anims; ++a) {
    std::vector<kit::SpriteAFrame> aframes;
    for (int32_t f = 0; f < frames; ++f) {
      int32_t mw = w, mh = h;
      for (const MarkerSize& m : sizes)
        if (m.anim == a && m.frame == f) mw = m.w, mh = m.h;
      const int32_t index = static_cast<int32_t>(s.frames.size());
      std::vector<kit::SpriteRect> frameRects;
      for (const MarkerRect& r : rects)
        if (r.frame == index) frameRects.push_back({r.x, r.y, r.w, r.h});
      std::vector<kit::SpriteFModule> parts;
      if (mw > 0 && mh > 0) {
        parts.push_back({static_cast<int32_t>(s.modules.size()), 0, 0});
        s.modules.push_back(kit::SpriteModule::shape(
            kit::kModuleRectFilled, 0xFF000000u | markerColour(a, f, tag), mw, mh));
      }
      const int32_t frame = s.addFrame(parts, frameRects);
      aframes.push_back({frame, 1});
    }
    s.addAnimation(aframes);
  }
  return kit::writeSprite(s);
}

class PainterTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    cGame::player = nullptr;
    cGame::cutsceneStates = nullptr;
    cGame::bossBarActor = nullptr;
    cGame::difficulty = 0;
    cActor::heroPowerMode = 0;
    cActor::mashMeter = 0;
    icons = markerHandle(4, 80, 2, kIconTag);
  }

  // A handle on a marker sprite of `anims` animations of `frames` 4 x 4
  // frames with `palettes` palettes.
  static cSprite* lookHandle(int32_t slot = -1, int32_t anims = 300, int32_t frames = 2,
                             int32_t palettes = 10, uint32_t tag = 0x08,
                             const std::vector<MarkerSize>& sizes = {},
                             const std::vector<MarkerRect>& rects = {}) {
    cSprite* h = newObject<cSprite>();
    h->sprite = spriteFrom(lookSpriteBytes(anims, frames, 4, 4, palettes, tag, sizes, rects));
    if (slot >= 0) ObjectArray::set(cGame::sprites, slot, h);
    return h;
  }
  // An actor of `type` at (x, y) in `anim` on a look handle.
  static cActor* enemy(int32_t type, int32_t x, int32_t y, int32_t anim, cSprite* s = nullptr) {
    cActor* a = painted(type, x, y, anim);
    a->sprite = s ? s : lookHandle();
    a->data = IntArray::newArray(8);
    a->switches = BoolArray::newArray(8);
    a->refs = ObjectArray::newArray(21);
    a->params = ShortArray::newArray(16);
    a->collisionBox = newBox(x - 2, y - 2, x + 2, y + 2);
    return a;
  }
  // The hero as cGame::player.
  static cActor* makeHero(int32_t x, int32_t y) {
    cActor* hero = enemy(0, x, y, 1);
    hero->health = 100;
    cGame::player = hero;
    return hero;
  }
  static void setParam(cActor* a, int32_t i, int32_t v) {
    ShortArray::set(a->params, i, static_cast<int16_t>(v));
  }
  static void setRef(cActor* a, int32_t i, cActor* other) { ObjectArray::set(a->refs, i, other); }
  static int32_t palette(cActor* a) { return a->sprite->sprite->getCurrentPalette(); }
  static int32_t mapping(cActor* a) { return a->sprite->sprite->getCurrentMapping(); }

  // A cut-scene runs (or none).
  static void cutscene(bool running) {
    if (!running) {
      cGame::cutsceneStates = nullptr;
      return;
    }
    ShortArray* states = ShortArray::newArray(1);
    ShortArray::set(states, 0, 0);
    cGame::cutsceneStates = states;
  }

  // Whether any pixel of the rectangle [x0, x1) x [y0, y1) differs from bg.
  bool drawnIn(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t bg = kNothing) {
    for (int32_t y = std::max(0, y0); y < std::min(480, y1); ++y)
      for (int32_t x = std::max(0, x0); x < std::min(800, x1); ++x)
        if (at(x, y) != bg) return true;
    return false;
  }
  // Whether hint icon `anim` shows with its corner at screen (x, y).
  bool iconAt(int32_t anim, int32_t x, int32_t y) {
    const uint32_t c = at(x + 1, y + 1);
    return c == shown(anim, 0, kIconTag) || c == shown(anim, 1, kIconTag);
  }
  void fillCanvas(uint32_t rgb) {
    g->setClip(0, 0, 800, 480);
    g->setColor(static_cast<int32_t>(rgb));
    g->fillRect(0, 0, 800, 480);
  }

  cSprite* icons = nullptr;
};

}  // namespace gametest
