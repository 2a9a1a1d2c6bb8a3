// The painting tests: the actor tests' game with an 800 x 480 canvas as
// the frame's Graphics (cActor::paintGraphics and cGame::graphics), the
// camera at the origin with the view rectangle on the screen, and sprites
// whose every animation frame is a small rectangle of a colour of its own,
// so that a pixel tells which frame of which animation was painted where.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/cActor.h"
#include "game/flow/CTouch.h"
#include "tests/support/game/TouchTestSupport.h"
#include "kit/Sprite.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "tests/support/game/ActorTestSupport.h"

namespace gametest {

// The colour of animation frame `frame` of animation `anim` in a marker
// sprite; every value survives the screen's 16-bit pixels.
inline uint32_t markerColour(int32_t anim, int32_t frame, uint32_t tag = 0x08) {
  return (static_cast<uint32_t>(anim & 31) << 19) | (static_cast<uint32_t>(frame & 7) << 13) |
         (tag & 0xF8);
}
constexpr uint32_t kNothing = 0x000000;  // the canvas's clear colour

// A marker sprite: `anims` animations of `frames` frames (time 1 each);
// frame f of animation a is module a * frames + f, a w x h rectangle of
// markerColour(a, f, tag) with its top-left corner at the paint position.
// It has three palettes (palette choices can be read back) and no
// collision rectangles. `override` gives some frames another size: {anim,
// frame, w, h}.
struct MarkerSize {
  int32_t anim, frame, w, h;
};
inline std::vector<uint8_t> markerSpriteBytes(int32_t anims, int32_t frames, int32_t w, int32_t h,
                                              uint32_t tag = 0x08,
                                              const std::vector<MarkerSize>& sizes = {}) {
  kit::Sprite s;
  s.flags = kit::Sprite::kMeasureBounds;
  for (int32_t a = 0; a < anims; ++a) {
    std::vector<kit::SpriteAFrame> aframes;
    for (int32_t f = 0; f < frames; ++f) {
      int32_t mw = w, mh = h;
      for (const MarkerSize& m : sizes)
        if (m.anim == a && m.frame == f) mw = m.w, mh = m.h;
      const int32_t module = static_cast<int32_t>(s.modules.size());
      s.modules.push_back(kit::SpriteModule::shape(kit::kModuleRectFilled,
                                                   0xFF000000u | markerColour(a, f, tag), mw, mh));
      const int32_t frame = s.addFrame({{module, 0, 0}});
      aframes.push_back({frame, 1});
    }
    s.addAnimation(aframes);
  }
  return kit::writeSprite(s);
}

class PaintTest : public ActorTest {
 protected:
  using Graphics = javax_microedition_lcdui_Graphics;
  using Image = javax_microedition_lcdui_Image;

  Image* canvas = nullptr;
  Graphics* g = nullptr;

  void SetUp() override {
    ActorTest::SetUp();
    canvas = Image::createImage(800, 480);
    g = canvas->getGraphics();
    cActor::paintGraphics = g;
    cGame::graphics = g;
    cGame::cameraX = 0;
    cGame::cameraY = 0;
    cGame::viewAnchorX = 400;  // as the camera keeps them
    cGame::viewAnchorY = 246;
    setView(0, 0, 799, 479);
    cGame::level = 0;
    cGame::stateFrames = 0;
    cGame::freezeAnimations = false;
    cGame::shaftFall = false;
    cActor::strobeActive = 0;
    cActor::strobePeriod = 0;
    // The touch layer as play shows it: every zone enabled, none pressed,
    // the joystick without a direction.
    touchtest::setZoneStates(~0u, 0);
    touchtest::setJoystick(0);
    clear();
  }
  void TearDown() override {
    touchtest::setZoneStates(0, 0);
    CTouch::joystickEnabled = false;
    ActorTest::TearDown();
  }

  void clear() {
    g->setClip(0, 0, 800, 480);
    g->setColor(static_cast<int32_t>(kNothing));
    g->fillRect(0, 0, 800, 480);
  }
  // A collision map of w x h tiles, all `value`; one cell changed.
  static void setMap(int32_t w, int32_t h, int32_t value) {
    cGame::mapWidth = w;
    cGame::mapHeight = h;
    ByteArray* cells = ByteArray::newArray(w * h);
    for (int32_t i = 0; i < w * h; ++i) ByteArray::set(cells, i, static_cast<int8_t>(value));
    cGame::collisionMap = cells;
  }
  static void setCell(int32_t tx, int32_t ty, int32_t value) {
    ByteArray::set(cGame::collisionMap, tx + ty * cGame::mapWidth, static_cast<int8_t>(value));
  }
  static void setView(int32_t l, int32_t t, int32_t r, int32_t b) {
    IntArray* v = cGame::viewRect;
    IntArray::set(v, 0, l);
    IntArray::set(v, 1, t);
    IntArray::set(v, 2, r);
    IntArray::set(v, 3, b);
  }
  uint32_t at(int32_t x, int32_t y) { return pixel(canvas, x, y); }
  // An RGB colour as the screen's pixels keep it.
  static uint32_t onScreen(uint32_t rgb) {
    Image* one = Image::createImage(1, 1);
    Graphics* og = one->getGraphics();
    og->setColor(static_cast<int32_t>(rgb));
    og->fillRect(0, 0, 1, 1);
    return pixel(one, 0, 0);
  }
  // The marker colour of (anim, frame) as painted.
  static uint32_t shown(int32_t anim, int32_t frame, uint32_t tag = 0x08) {
    return onScreen(markerColour(anim, frame, tag));
  }
  // How many pixels of row y from x0 on (up to x1, exclusive) have colour c.
  int32_t countInRow(int32_t y, int32_t x0, int32_t x1, uint32_t c) {
    int32_t n = 0;
    for (int32_t x = x0; x < x1; ++x)
      if (at(x, y) == c) ++n;
    return n;
  }
  // Whether any pixel of the canvas is drawn.
  bool anythingDrawn() {
    IntArray* out = IntArray::newArray(800 * 480);
    canvas->getRGB(out, 0, 800, 0, 0, 800, 480);
    for (int32_t i = 0; i < out->length; ++i)
      if ((static_cast<uint32_t>(IntArray::get(out, i)) & 0xFFFFFF) != kNothing) return true;
    return false;
  }

  static ASprite* spriteFrom(const std::vector<uint8_t>& bytes) {
    ByteArray* data = ByteArray::newArray(static_cast<int32_t>(bytes.size()));
    std::memcpy(data->elements(), bytes.data(), bytes.size());
    ASprite* s = newObject<ASprite>();
    EXPECT_TRUE(s->load(data, 0));
    return s;
  }
  // A handle on a marker sprite (24 animations of 2 frames, 4 x 4), in
  // `slot` when it is not -1.
  static cSprite* markerHandle(int32_t slot = -1, int32_t anims = 24, int32_t frames = 2,
                               uint32_t tag = 0x08, const std::vector<MarkerSize>& sizes = {}) {
    cSprite* h = newObject<cSprite>();
    h->sprite = spriteFrom(markerSpriteBytes(anims, frames, 4, 4, tag, sizes));
    if (slot >= 0) ObjectArray::set(cGame::sprites, slot, h);
    return h;
  }
  // An actor of `type` at (x, y) with a marker sprite, in animation anim,
  // with a frame box round its paint position.
  static cActor* painted(int32_t type, int32_t x, int32_t y, int32_t anim = 1, int32_t flags = 0) {
    cActor* a = actor(type, 5);
    a->sprite = markerHandle();
    a->x = x;
    a->y = y;
    a->anim = anim;
    a->flags = flags;
    a->frameBox = newBox(x, y, x + 3, y + 3);
    a->data = IntArray::newArray(4);
    IntArray::set(a->data, 0, 100);
    return a;
  }
};

}  // namespace gametest
