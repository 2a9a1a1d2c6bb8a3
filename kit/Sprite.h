// Sprites: the model of one sprite (modules, frame modules, frames with their
// collision rectangles, animation frames, animations, palettes and module
// pixels) and the writer of the sprite data the game loads from a pack entry,
// little-endian:
//
//   0   2  zero (not read)
//   2   4  flags
//   6      modules       u16 count; per module: kind code u8, then by kind a
//                        colour u32, an image position (s16 pair with
//                        kShortPositions, s8 pair with kBytePositions), width
//                        and height (u16 with kWideModules, else u8), arc
//                        (start, arc) or triangle (x1, y1, x2, y2) as s16
//          frame modules u16 count; index low byte, x, y (s16 with kWideFrames,
//                        else s8), palette u8 (kFModulePalettes), flags u8
//                        (bits 0-3 transform, 4 names a frame, 6-7 index bits
//                        8-9)
//          frames        with kFrameRects: u16 rectangle count and the
//                        rectangles (x, y, w, h; s16 each with kWideFrames,
//                        else s8, s8, u8, u8); u16 count; per frame: u8
//                        frame-module count, s16 first frame module, s8
//                        rectangle count (kFrameRects); then, unless
//                        kMeasureBounds, the bounds of every frame like the
//                        rectangles
//          anim. frames  u16 count; frame low byte, time u8, x, y (s16 with
//                        kWideAFrames, else s8), flags u8 (bits 0-3 the
//                        frame's transform, 6-7 frame bits 8-9)
//          animations    u16 count; per animation: u8 count, s16 first
//          image block   (kImageBlock and modules) palette format u16,
//                        palette count u8, colours u8 (0 = 256), the
//                        palettes (u32 colours for 0x8888, else u16), pixel
//                        encoding u16, then per module its data length (u32
//                        with kLongLengths, else u16 up to 32767) and data
//
// A section with a count of 0 is empty. The writer lays the model out as it
// stands and checks only what the format cannot hold (a value too wide for its
// field, pixels an encoding cannot express); indexes are not checked, so a
// model can describe malformed data too.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kit {

// Module kind codes.
constexpr uint8_t kModuleImage = 0x00;
constexpr uint8_t kModuleRectOutline = 0xFF;
constexpr uint8_t kModuleRectFilled = 0xFE;
constexpr uint8_t kModuleArcOutline = 0xFC;
constexpr uint8_t kModuleArcFilled = 0xFB;
constexpr uint8_t kModuleEmptyBox = 0xFD;
constexpr uint8_t kModuleTriangleOutline = 0xFA;
constexpr uint8_t kModuleTriangleFilled = 0xF9;

// Palette formats and pixel encodings.
constexpr uint16_t kPalette8888 = 0x8888;
constexpr uint16_t kPalette4444 = 0x4444;
constexpr uint16_t kPalette5515 = 0x5515;
constexpr uint16_t kPalette6505 = 0x6505;
constexpr uint16_t kEncode1Bit = 0x0200;     // 8 pixels a byte, MSB first
constexpr uint16_t kEncode2Bit = 0x0400;     // 4 pixels a byte
constexpr uint16_t kEncode4Bit = 0x1600;     // 2 pixels a byte, high nibble first
constexpr uint16_t kEncode8Bit = 0x5602;     // one index a byte
constexpr uint16_t kEncodeRuns = 0x27F1;     // b < 0x80 one pixel; else b - 0x80 of the next
constexpr uint16_t kEncodePackets = 0x56F2;  // runs (n, index) and literals (0x80 | n, ...)
constexpr uint16_t kEncodeMasked = 0x64F0;   // index in the low bits, run - 1 above
constexpr uint16_t kEncodeAlpha = 0xA256;    // colour packets, then alpha packets

struct SpriteModule {
  uint8_t code = kModuleImage;
  uint32_t colour = 0;  // ARGB, for the shape kinds
  int32_t x = 0, y = 0;  // image modules, written with a position flag
  int32_t w = 0, h = 0;
  std::vector<int32_t> params;  // arcs: start, arc; triangles: x1, y1, x2, y2
  std::vector<uint8_t> pixels;  // image modules: w * h palette indexes, row by row
  std::vector<uint8_t> alpha;   // kEncodeAlpha: w * h alpha values
  // Written as the module's data as it stands instead of encoded pixels.
  std::optional<std::vector<uint8_t>> data;

  // A module of a shape kind (or an image module without pixels).
  static SpriteModule shape(uint8_t code, uint32_t colour, int32_t w, int32_t h,
                            std::vector<int32_t> params = {}) {
    SpriteModule m;
    m.code = code;
    m.colour = colour;
    m.w = w;
    m.h = h;
    m.params = std::move(params);
    return m;
  }
};

struct SpriteFModule {
  int32_t index = 0;  // module, or frame with flag bit 4; 0..1023
  int32_t x = 0, y = 0;
  uint8_t palette = 0;  // with kFModulePalettes
  uint8_t flags = 0;    // bits 0-5; the writer adds the index's bits 8-9
};

struct SpriteRect {
  int32_t x = 0, y = 0, w = 0, h = 0;
  bool operator==(const SpriteRect&) const = default;
};

struct SpriteFrame {
  int32_t fmoduleCount = 0;  // 0..255
  int32_t firstFModule = 0;
  int32_t rectCount = 0;  // with kFrameRects
  SpriteRect bounds;      // written unless kMeasureBounds
};

struct SpriteAFrame {
  int32_t frame = 0;  // 0..1023
  int32_t time = 1;   // 0..255
  int32_t x = 0, y = 0;
  uint8_t flags = 0;  // bits 0-5; the writer adds the frame's bits 8-9
};

struct SpriteAnim {
  int32_t aframeCount = 0;  // 0..255
  int32_t firstAFrame = 0;
};

struct Sprite {
  // Flags.
  static constexpr uint32_t kBytePositions = 0x00000002;
  static constexpr uint32_t kImageData = 0x00000008;
  static constexpr uint32_t kWideModules = 0x00000010;
  static constexpr uint32_t kShortPositions = 0x00000020;
  static constexpr uint32_t kLongLengths = 0x00000080;
  static constexpr uint32_t kWideFrames = 0x00000400;
  static constexpr uint32_t kMeasureBounds = 0x00001000;
  static constexpr uint32_t kFModulePalettes = 0x00004000;
  static constexpr uint32_t kFrameRects = 0x00008000;
  static constexpr uint32_t kWideAFrames = 0x00040000;
  static constexpr uint32_t kImageBlock = 0x01000000;

  uint32_t flags = 0;
  std::vector<SpriteModule> modules;
  std::vector<SpriteFModule> fmodules;
  std::vector<SpriteRect> rects;
  std::vector<SpriteFrame> frames;
  std::vector<SpriteAFrame> aframes;
  std::vector<SpriteAnim> anims;

  // The image block (written with kImageBlock when there are modules).
  uint16_t paletteFormat = kPalette8888;
  // ARGB colours as the game reads them back (see quantizeColour); every
  // palette has colourCount colours.
  std::vector<std::vector<uint32_t>> palettes;
  int32_t colourCount = 0;  // 1..256; 0: the size of the first palette (1 without)
  uint16_t encoding = kEncode8Bit;

  // Appends a frame of these frame modules and rectangles; its index.
  int32_t addFrame(const std::vector<SpriteFModule>& parts, const std::vector<SpriteRect>& rectangles = {});
  // Appends an animation of these animation frames; its index.
  int32_t addAnimation(const std::vector<SpriteAFrame>& frames);
  // The colour count the block is written with.
  int32_t colours() const;
};

// The sprite data. Throws kit::Error for what the format cannot hold.
std::vector<uint8_t> writeSprite(const Sprite& sprite);

// The colour the game reads back for `argb` written in `format`.
uint32_t quantizeColour(uint16_t format, uint32_t argb);

// indexBits of the masked-run encoding for `colours` colours (bits of
// colours - 1).
int32_t maskedIndexBits(int32_t colours);

// What painting frame `frame` at (0, 0) without flags covers: the union of
// its modules' boxes, nested frames, flips and rotations included, as
// {minX, minY, maxX, maxY}; an empty frame leaves {INT32_MAX, INT32_MAX,
// INT32_MIN, INT32_MIN}.
struct SpriteBox {
  int64_t minX, minY, maxX, maxY;
};
SpriteBox measureFrame(const Sprite& sprite, int32_t frame);
// The bounds the game keeps for a measured frame: x, y, width and height
// cut to 16 bits (kWideFrames) or 8, read back signed (x, y) and unsigned.
SpriteRect storedBounds(const Sprite& sprite, const SpriteBox& box);

}  // namespace kit
