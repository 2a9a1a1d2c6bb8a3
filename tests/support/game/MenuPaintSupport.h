// The menu and screen painting tests: level 0 of the demo data (its fonts)
// with marker sprites as the soft keys', the HUD's and the UI's sprites, so
// that a pixel of the back buffer tells which frame was painted where.
#pragma once

#include <cstring>
#include <vector>

#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/flow/CTouch.h"
#include "game/flow/cGame.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Array.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "tests/support/game/PaintTestSupport.h"
#include "tests/support/game/PlayTestSupport.h"

namespace gametest {

// Marker sprites: 4 x 4 rectangles of a colour per frame, two frames per
// animation (frame n is animation n / 2, its frame n % 2).
class MenuPainting : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    cGame::softKeySprite = marker(0x10);
    cGame::hudSprite = marker(0x18);
    cGame::confirmBox = false;
    CTouch::resetStandInAnswers();
    clear();
  }
  void TearDown() override {
    CTouch::resetStandInAnswers();
    PlayTest::TearDown();
  }
  static cSprite* marker(uint32_t tag, const std::vector<MarkerSize>& sizes = {}) {
    const std::vector<uint8_t> bytes = markerSpriteBytes(30, 2, 4, 4, tag, sizes);
    ByteArray* data = ByteArray::newArray(static_cast<int32_t>(bytes.size()));
    std::memcpy(data->elements(), bytes.data(), bytes.size());
    ASprite* s = newObject<ASprite>();
    EXPECT_TRUE(s->load(data, 0));
    cSprite* h = newObject<cSprite>();
    h->sprite = s;
    h->loaded = 1;
    return h;
  }
  static void clear() {
    cGame::graphics->setClip(0, 0, 800, 480);
    cGame::graphics->setColor(0);
    cGame::graphics->fillRect(0, 0, 800, 480);
  }
  static uint32_t at(int32_t x, int32_t y) {
    IntArray* out = IntArray::newArray(1);
    cGame::backBuffer->getRGB(out, 0, 1, x, y, 1, 1);
    return static_cast<uint32_t>(IntArray::get(out, 0)) & 0xFFFFFFu;
  }
  // The colour of frame n of a marker sprite as painted (frame n is
  // animation n / 2, its frame n % 2).
  static uint32_t frameColour(int32_t n, uint32_t tag) {
    javax_microedition_lcdui_Image* one = javax_microedition_lcdui_Image::createImage(1, 1);
    javax_microedition_lcdui_Graphics* g = one->getGraphics();
    g->setColor(static_cast<int32_t>(markerColour(n / 2, n % 2, tag)));
    g->fillRect(0, 0, 1, 1);
    IntArray* out = IntArray::newArray(1);
    one->getRGB(out, 0, 1, 0, 0, 1, 1);
    return static_cast<uint32_t>(IntArray::get(out, 0)) & 0xFFFFFFu;
  }
  // Whether any pixel of the rectangle is not black.
  static bool inked(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    IntArray* px = IntArray::newArray((x1 - x0) * (y1 - y0));
    cGame::backBuffer->getRGB(px, 0, x1 - x0, x0, y0, x1 - x0, y1 - y0);
    for (int32_t i = 0; i < px->length; ++i)
      if ((static_cast<uint32_t>(IntArray::get(px, i)) & 0xFFFFFF) != 0) return true;
    return false;
  }
  static String* text(int32_t id) { return cGame::getString(id); }
  static String* hidden() { return StaticClass::constant(1); }
};

}  // namespace gametest
