// cSprite: forwarding, the loaded switch, the hotspot, the handle's own
// animation timers and its rectangles.
#include <string>
#include <vector>

#include "engine/sprite/cSprite.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "tests/support/engine/SpriteFixture.h"

namespace spritetest {
namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

constexpr int32_t kW = 200, kH = 160;
// Frame k is one pixel of colour kColours[k] at its origin.
constexpr uint32_t kColours[] = {0xFFF80000, 0xFF00FC00, 0xFF0000F8, 0xFFF8FC00};

// Animation 0: frames 0, 1 with times 2, 3. Animation 1: frame 2 (time 0),
// frame 3. Animation 2: frame 3 at (4, -2) flagged 4. Frame 0 carries the
// collision rectangles (1, 2, 3, 4) and (-2, 0, 1, 1).
kit::Sprite sheet() {
  kit::Sprite m;
  m.flags = kit::Sprite::kFrameRects;
  for (uint32_t c : kColours)
    m.modules.push_back(kit::SpriteModule::shape(kit::kModuleRectFilled, c, 1, 1));
  m.addFrame({{0, 0, 0}}, {{1, 2, 3, 4}, {-2, 0, 1, 1}});
  m.addFrame({{1, 0, 0}});
  m.addFrame({{2, 0, 0}});
  m.addFrame({{3, 0, 0}, {3, 5, 6}}, {{0, 1, 2, 6}});
  m.addAnimation({{0, 2, 0, 0, 0}, {1, 3, 0, 0, 0}});
  m.addAnimation({{2, 0, 0, 0, 0}, {3, 1, 0, 0, 0}});
  m.addAnimation({{3, 1, 4, -2, 4}, {0, 1, 7, -2, 1}});
  return m;
}

class HandleTest : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    sprite = load(sheet());
    handle = newObject<cSprite>();
    handle->sprite = sprite;
    image = Image::createImage(kW, kH);
    g = image->getGraphics();
  }
  void clear() {
    g->setColor(0);
    g->fillRect(0, 0, kW, kH);
  }
  // The frames whose pixel is at (x, y), by colour; -1 for none.
  int frameAt(int x, int y) {
    const uint16_t p = reinterpret_cast<const uint16_t*>(
        image->getPixelArray()->elements())[y * (image->stride / 2) + x];
    for (int k = 0; k < 4; ++k) {
      const uint32_t c = kColours[k];
      if (p == (((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F))) return k;
    }
    return -1;
  }
  // The frame painted by each of n calls of paintAnimation at (20, 20).
  std::vector<int> play(cSprite* h, int anim, bool loop, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
      clear();
      h->paintAnimation(g, anim, loop, 20, 20, 0);
      out.push_back(frameAt(20, 20));
    }
    return out;
  }

  ASprite* sprite = nullptr;
  cSprite* handle = nullptr;
  Image* image = nullptr;
  Graphics* g = nullptr;
};

TEST_F(HandleTest, ANewHandleHasItsFieldValues) {
  cSprite* h = newObject<cSprite>();
  EXPECT_EQ(h->scaleX, 100);
  EXPECT_EQ(h->scaleY, 100);
  EXPECT_EQ(h->spare, 0);
  EXPECT_EQ(h->ownerType, -1);
  EXPECT_EQ(h->sprite, nullptr);
  EXPECT_EQ(h->loaded, 1);
  EXPECT_EQ(h->animFrame, nullptr);
  // Without a sprite the forwarding operations say so and answer 0.
  rt::LogCapture capture;
  EXPECT_EQ(h->getAFrameCount(0), 0);
  h->paintAnimation(nullptr, 0, true, 0, 0, 0);
  EXPECT_NE(capture.text().find("NullPointer"), std::string::npos);
}

TEST_F(HandleTest, EachFramePaintsForItsTimeInCalls) {
  // Times 2 and 3: frame 0 twice, frame 1 three times, then again.
  EXPECT_EQ(play(handle, 0, true, 8), (std::vector<int>{0, 0, 1, 1, 1, 0, 0, 1}));
  // Without looping it stays on the last frame.
  cSprite* once = newObject<cSprite>();
  once->sprite = sprite;
  EXPECT_EQ(play(once, 0, false, 8), (std::vector<int>{0, 0, 1, 1, 1, 1, 1, 1}));
  // A frame of time 0 is never painted and holds the animation.
  EXPECT_EQ(play(once, 1, true, 3), (std::vector<int>{-1, -1, -1}));
  // The handles keep their own counters for each animation.
  EXPECT_EQ(IntArray::get(handle->animFrame, 0), 1);
  EXPECT_EQ(IntArray::get(once->animFrame, 0), 1);
  EXPECT_EQ(IntArray::get(once->animFrame, 1), 0);
  EXPECT_EQ(handle->animFrame->length, 3);
  // A stopped animation paints nothing until its timer is reset.
  IntArray::set(handle->animTimer, 0, -1);
  EXPECT_EQ(play(handle, 0, true, 2), (std::vector<int>{-1, -1}));
  IntArray::set(handle->animTimer, 0, 0);
  EXPECT_EQ(play(handle, 0, true, 1), (std::vector<int>{1}));
  EXPECT_EQ(handle->getAnimDuration(0), 5);
  EXPECT_EQ(handle->getAnimDuration(1), 1);
}

TEST_F(HandleTest, PaintingSubtractsTheHotspotAndNeedsTheLoadedFlag) {
  clear();
  handle->paintFrame(g, 1, 100, 100, 0, 10, 20);
  EXPECT_EQ(frameAt(90, 80), 1);
  handle->paintAFrame(g, 0, 0, 50, 50, 0, -3, 4);
  EXPECT_EQ(frameAt(53, 46), 0);
  handle->paintModule(g, 2, 30, 30, 0);
  EXPECT_EQ(frameAt(30, 30), 2);

  handle->loaded = 0;
  clear();
  handle->paintFrame(g, 1, 100, 100, 0, 10, 20);
  handle->paintAFrame(g, 0, 0, 50, 50, 0, 0, 0);
  handle->paintModule(g, 2, 30, 30, 0);
  handle->paintAnimation(g, 0, true, 20, 20, 0);
  EXPECT_EQ(frameAt(90, 80), -1);
  EXPECT_EQ(frameAt(50, 50), -1);
  EXPECT_EQ(frameAt(30, 30), -1);
  EXPECT_EQ(frameAt(20, 20), -1);
  // It still answers.
  EXPECT_EQ(handle->getAFrameCount(0), 2);
  EXPECT_EQ(handle->getAnimFrame(0, 1), 1);
  EXPECT_EQ(handle->getAFrameTime(0, 1), 3);
  EXPECT_EQ(handle->getFrameWidth(3), sprite->getFrameWidth(3));
  EXPECT_EQ(handle->getAnimDuration(0), -1);
}

TEST_F(HandleTest, RectanglesOfAnimationFrames) {
  IntArray* out = IntArray::newArray(4);
  auto rect = [&](int anim, int aframe, int r, int flags) {
    for (int i = 0; i < 4; ++i) IntArray::set(out, i, 99);
    handle->getAFrameRect(out, anim, aframe, r, flags);
    return std::vector<int32_t>{IntArray::get(out, 0), IntArray::get(out, 1), IntArray::get(out, 2),
                                IntArray::get(out, 3)};
  };
  using V = std::vector<int32_t>;
  // Frame 0's rectangle 0 (1, 2, 3, 4): as corners, mirrored by the flag
  // values 1 and 2.
  EXPECT_EQ(rect(0, 0, 0, 0), (V{1, 2, 4, 6}));
  EXPECT_EQ(rect(0, 0, 0, 1), (V{-4, 2, -1, 6}));
  EXPECT_EQ(rect(0, 0, 0, 2), (V{1, -6, 4, -2}));
  EXPECT_EQ(rect(0, 0, 1, 0), (V{-2, 0, -1, 1}));
  // One past the last, and a frame without rectangles: zeros.
  EXPECT_EQ(rect(0, 0, 2, 0), (V{0, 0, 0, 0}));
  EXPECT_EQ(rect(0, 1, 0, 0), (V{0, 0, 0, 0}));
  // -1: the painted bounds.
  EXPECT_EQ(rect(0, 0, -1, 0), (V{0, 0, 1, 1}));
  EXPECT_EQ(rect(1, 1, -1, 0), (V{0, 0, 6, 7}));
  // Animation 2, frame 3 at (4, -2) flagged 4: the corners (0, 1)-(2, 7)
  // turned to (-7, 0)-(-1, 2), then moved.
  EXPECT_EQ(rect(2, 0, 0, 0), (V{-7 + 4, 0 - 2, -1 + 4, 2 - 2}));
  // With the flag value 1: the rectangle read mirrored (flags 1 ^ 4), the
  // turned corners mirrored again, the offset negated.
  EXPECT_EQ(rect(2, 0, 0, 1), (V{1 - 4, -2 - 2, 7 - 4, 0 - 2}));
  // Animation 2's frame 0 flagged 1, caller 1: unmirrored, offset -7.
  EXPECT_EQ(rect(2, 1, 0, 1), (V{1 - 7, 2 - 2, 4 - 7, 6 - 2}));
  // The frame and module forms.
  for (int i = 0; i < 4; ++i) IntArray::set(out, i, 99);
  handle->getFrameRect(out, 0, 0, 1);
  EXPECT_EQ((V{IntArray::get(out, 0), IntArray::get(out, 1), IntArray::get(out, 2),
               IntArray::get(out, 3)}),
            (V{-4, 2, 3, 4}));
  handle->getModuleRect(out, 1, 0);
  EXPECT_EQ((V{IntArray::get(out, 0), IntArray::get(out, 1), IntArray::get(out, 2),
               IntArray::get(out, 3)}),
            (V{0, 0, 1, 1}));
}

TEST_F(HandleTest, ForwardedStateIsTheSpritesAndSharedByItsHandles) {
  cSprite* other = newObject<cSprite>();
  other->sprite = sprite;
  handle->setModuleMapping(0, bytesOf({0, 0, 1, 0}));
  handle->applyModuleMapping(0);
  EXPECT_EQ(sprite->getCurrentMapping(), 0);
  clear();
  other->paintFrame(g, 0, 10, 10, 0, 0, 0);
  EXPECT_EQ(frameAt(10, 10), 1);  // module 0 drawn as module 1
  other->applyModuleMapping(-1);
  EXPECT_EQ(sprite->getCurrentMapping(), -1);
  handle->setCurrentPalette(3);  // the sheet has no palettes: ignored
  EXPECT_EQ(sprite->getCurrentPalette(), 0);
}

}  // namespace
}  // namespace spritetest
