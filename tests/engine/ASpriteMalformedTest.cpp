// Malformed sprite data: every count and index is checked once at load, and
// a sprite that fails a check is rejected with one log line and left empty.
#include <functional>
#include <string>

#include "tests/support/engine/SpriteFixture.h"

namespace spritetest {
namespace {

using K = kit::Sprite;

// Two modules (an image and a filled rectangle), two palettes, frame 1
// nesting frame 0, collision rectangles and frame-module palettes.
kit::Sprite base() {
  kit::Sprite m;
  // The writer lays the bytes out by these flags. With the image block, frame rectangles and
  // frame-module palettes all present, the cases below have a field to spoil in each part.
  m.flags = K::kImageBlock | K::kFrameRects | K::kFModulePalettes;
  m.palettes = {{0xFF000000, 0xFFFFFFFF}, {0xFF102030, 0xFF405060}};
  kit::SpriteModule image;
  image.w = image.h = 2;
  // One palette index a pixel, so the 2 x 2 image takes four data bytes. The short-data case and
  // the cuts near the end count on that length.
  image.pixels = {0, 1, 1, 0};
  m.modules.push_back(image);
  m.modules.push_back(kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF00FF00, 3, 3));
  // A frame module lists its index, x, y, palette and flags. These two become frame modules 0 and
  // 1, and the frame owns the only collision rectangle, which the rectangle-count cases rely on.
  m.addFrame({{0, 0, 0, 1}, {1, 2, 2, 0}}, {{0, 0, 2, 2}});
  // Flag 0x10 makes the index name a frame instead of a module. This is frame module 2, the last
  // of three, so pointing its index at 1 makes frame 1 contain itself.
  m.addFrame({{0, 1, 1, 0, 0x10}});
  m.addAnimation({{0, 2, 0, 0, 0}, {1, 2, 0, 0, 0}});
  return m;
}

// The change is made to the model before writing, so the bytes stay well laid out and just the
// altered value is wrong.
std::vector<uint8_t> with(const std::function<void(kit::Sprite&)>& change) {
  kit::Sprite m = base();
  change(m);
  return kit::writeSprite(m);
}

// The base sprite, its bytes changed after writing.
std::vector<uint8_t> patched(uint32_t flags, const std::function<void(std::vector<uint8_t>&)>& change) {
  // The flags go in before writing because they decide the layout, such as whether data lengths
  // take two or four bytes. The callback then edits the finished bytes to forge a length that
  // disagrees with the data.
  kit::Sprite m = base();
  m.flags |= flags;
  std::vector<uint8_t> b = kit::writeSprite(m);
  change(b);
  return b;
}

// The minimum matters: resize with a larger count would append zero bytes and turn a cut into a
// longer, different sprite.
std::vector<uint8_t> cut(size_t keep) {
  std::vector<uint8_t> b = kit::writeSprite(base());
  b.resize(std::min(keep, b.size()));
  return b;
}

// Frames 1..n each nest the frame before; frame 0 paints the rectangle.
std::vector<uint8_t> chain(int32_t n, int32_t partsEach) {
  return with([&](kit::Sprite& m) {
    m.frames.clear();
    m.fmodules.clear();
    m.rects.clear();
    m.anims.clear();
    m.aframes.clear();
    // The rectangles are gone, so the flag that announces them must go too.
    m.flags &= ~K::kFrameRects;
    // Frame f ends up f + 1 levels deep and paints partsEach to the power f modules. chain(64, 1)
    // therefore reaches 65 levels, and chain(17, 2) paints 131072 modules in frame 17, while frame
    // 16 paints exactly 65536 and is still within the limit.
    m.addFrame({{1, 0, 0}});
    for (int32_t f = 1; f <= n; ++f)
      m.addFrame(std::vector<kit::SpriteFModule>(partsEach, {f - 1, 1, 0, 0, 0x10}));
  });
}

struct Case {
  const char* name;
  std::vector<uint8_t> bytes;
  // Matched as a substring, so text before or after it in the log line does not matter.
  const char* logged;  // after "ASprite::load: "
  // Where load starts reading. The offset cases pass intact bytes, so the offset alone is what
  // fails there.
  int32_t offset = 0;
};

class MalformedTest : public SpriteTest {};

TEST_F(MalformedTest, EachIsRejectedWithALogLineAndLeavesAnEmptySprite) {
  const size_t size = kit::writeSprite(base()).size();
  const Case cases[] = {
      {"unknown module kind", with([](kit::Sprite& m) { m.modules[1].code = 0x42; }),
       "module 1 has the unknown kind 0x42"},
      {"frame module names a module past the count",
       with([](kit::Sprite& m) { m.fmodules[0].index = 2; }), "frame module 0 names module 2 of 2"},
      {"frame module names a frame past the count",
       with([](kit::Sprite& m) { m.fmodules[2].index = 600; }), "frame module 2 names frame 600 of 2"},
      {"frame modules past the table", with([](kit::Sprite& m) { m.frames[1].fmoduleCount = 2; }),
       "frame 1: frame modules 2..3 outside 3"},
      {"negative first frame module", with([](kit::Sprite& m) { m.frames[0].firstFModule = -1; }),
       "frame 0: frame modules -1..0 outside 3"},
      {"animation frame names a missing frame", with([](kit::Sprite& m) { m.aframes[1].frame = 7; }),
       "animation frame 1 names frame 7 of 2"},
      {"animation past its animation frames",
       with([](kit::Sprite& m) { m.anims[0].aframeCount = 5; }),
       "animation 0: animation frames 0..4 outside 2"},
      {"rectangle counts past the rectangles", with([](kit::Sprite& m) { m.frames[1].rectCount = 3; }),
       "the frames count 4 collision rectangles of 1"},
      {"negative rectangle count", with([](kit::Sprite& m) { m.frames[0].rectCount = -1; }),
       "frame 0: a rectangle count of -1"},
      {"more than 32767 rectangles", with([](kit::Sprite& m) {
         // More rectangles than the frames will count, so the total stays inside the table and the
         // limit of 32767 is the check that fails.
         m.rects.assign(34000, {0, 0, 1, 1});
         for (int f = 0; f < 260; ++f) m.addFrame({}, {});
         // The two base frames and 260 new ones make 262 frames, and 262 x 127 gives the 33274 in
         // the message.
         for (kit::SpriteFrame& f : m.frames) f.rectCount = 127;
       }),
       "33274 collision rectangles, at most 32767"},
      {"frame-module palette past the palettes", with([](kit::Sprite& m) { m.fmodules[1].palette = 2; }),
       "frame module 1 names palette 2 of 2"},
      {"seventeen palettes", with([](kit::Sprite& m) { m.palettes.resize(17, m.palettes[0]); }),
       "17 palettes, at most 16 fit"},
      {"unknown palette format", with([](kit::Sprite& m) { m.paletteFormat = 0x1234; }),
       "the unknown palette format 0x1234"},
      {"unknown pixel encoding", with([](kit::Sprite& m) {
         m.encoding = 0x1234;
         // Data given by hand is written as it is, so the writer need not know how to encode
         // pixels in an unknown encoding.
         m.modules[0].data = std::vector<uint8_t>{0, 1, 1, 0};
       }),
       "the unknown pixel encoding 0x1234"},
      {"the encoding no decoder reads", with([](kit::Sprite& m) {
         m.encoding = 0xA640;
         m.modules[0].data = std::vector<uint8_t>{0x30};
       }),
       "the unknown pixel encoding 0xA640"},
      {"16-bit data length of 0x8000",
       patched(0, [](std::vector<uint8_t>& b) { b[b.size() - 1] = 0x80; }),
       "module 1: the 16-bit data length 0x8000 is 0x8000 or more"},
      {"32-bit data length past the end",
       patched(K::kLongLengths, [](std::vector<uint8_t>& b) { b[b.size() - 1] = 0x7F; }),
       "module 1: 2130706432 data bytes run past the end"},
      {"8-bit data shorter than the module",
       with([](kit::Sprite& m) { m.modules[0].data = std::vector<uint8_t>{0, 1, 1}; }),
       "module 0: 3 data bytes for 4 pixels, 4 needed"},
      {"4-bit data shorter than the module", with([](kit::Sprite& m) {
         // Two pixels share a byte, so 3 x 2 pixels need three bytes and the single byte given is
         // too short.
         m.encoding = kit::kEncode4Bit;
         m.modules[0].w = 3;
         m.modules[0].data = std::vector<uint8_t>{0x01};
       }),
       "module 0: 1 data bytes for 6 pixels, 3 needed"},
      {"an image module above 75000 pixels", with([](kit::Sprite& m) {
         // A width of 300 does not fit in one byte, and 75300 data bytes do not fit in a 16-bit
         // length. Without both flags the sprite could not state these values, and the pixel limit
         // would not be what fails.
         m.flags |= K::kWideModules | K::kLongLengths;
         m.modules[0].w = 300;
         m.modules[0].h = 251;
         m.modules[0].pixels.assign(300 * 251, 1);
       }),
       "module 0: 300 x 251 pixels, at most 75000"},
      {"a frame that contains itself", with([](kit::Sprite& m) { m.fmodules[2].index = 1; }),
       "frame 1 contains itself"},
      {"two frames that contain each other", with([](kit::Sprite& m) {
         // Frame 1 already nests frame 0, so turning frame module 1 into a nested frame 1 closes
         // the loop.
         m.fmodules[1] = {1, 0, 0, 0, 0x10};
       }),
       "frame 0 contains itself"},
      {"frames nested 65 deep", chain(64, 1), "frame 64 nests frames 65 deep, at most 64"},
      {"a frame that paints 2^17 modules", chain(17, 2), "frame 17 paints more than 65536 modules"},
      {"cut inside the header", cut(5), "the data ends inside the header"},
      {"cut inside a module", cut(10), "the data ends inside module 0"},
      {"cut inside the animations", cut(75), "the data ends inside animation 0"},
      {"cut inside the image block header", cut(77), "the data ends inside the image block"},
      {"cut inside the palettes", cut(size - 14), "the data ends inside the palettes"},
      {"cut inside the module data", cut(size - 3), "module 0: 4 data bytes run past the end"},
      {"offset past the end", kit::writeSprite(base()), "offset 500 outside", 500},
      {"negative offset", kit::writeSprite(base()), "offset -1 outside", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string log;
    bool ok = true;
    // A new object for each case, so nothing kept from an earlier load can hide a field that a
    // failed load leaves behind.
    ASprite* s = newObject<ASprite>();
    {
      // The capture covers the load alone, and its text is copied out before it ends, so the
      // checks below run with normal logging.
      rt::LogCapture capture;
      ok = s->load(bytesOf(c.bytes), c.offset);
      log = capture.text();
    }
    EXPECT_FALSE(ok);
    EXPECT_NE(log.find(std::string("ASprite::load: ") + c.logged), std::string::npos) << log;
    // Exactly one newline: a second check that also reported, after the first had failed, would be
    // caught here.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    // Cases that fail late have already read modules, frames or palettes by then, so these checks
    // show that the partial tables are dropped too.
    EXPECT_EQ(s->moduleCount, 0);
    EXPECT_EQ(s->moduleKind, nullptr);
    EXPECT_EQ(s->frameModuleCount, nullptr);
    EXPECT_EQ(s->palettes, nullptr);
    EXPECT_EQ(s->pixelData, nullptr);
  }
}

// Every prefix of a sprite is rejected, except the one that ends right where
// the image block would start: the block is then skipped.
TEST_F(MalformedTest, EveryPrefixIsRejectedOrLacksOnlyTheImageBlock) {
  kit::Sprite m = base();
  const std::vector<uint8_t> whole = kit::writeSprite(m);
  // Writing the same sprite without its image block gives the length up to the block, which works
  // because the block comes last.
  m.flags &= ~K::kImageBlock;
  const size_t blockStart = kit::writeSprite(m).size();
  for (size_t n = 0; n < whole.size(); ++n) {
    // Starts as true, so a loader that forgot to report its result would fail the comparison at
    // nearly every length.
    bool ok = true;
    std::string log;
    {
      rt::LogCapture capture;
      loadBytes(cut(n), &ok);
      log = capture.text();
    }
    EXPECT_EQ(ok, n == blockStart) << n << " bytes: " << log;
    if (!ok) {
      EXPECT_NE(log.find("ASprite::load: "), std::string::npos) << n;
    }
  }
}

}  // namespace
}  // namespace spritetest
