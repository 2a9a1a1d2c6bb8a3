/*
 * Serialises a Sprite into the game's binary sprite format and measures its frames. writeSprite
 * emits modules, frame modules, frames, animations and then the optional image block, one after
 * another in a single little-endian stream. The sprite's flags decide which fields exist and how
 * wide they are, so each section's writer must consult the same flags. Values are range-checked
 * before they are written, and a bad one throws. Measuring is separate: measureFrame walks a frame
 * and the frames nested in it, and storedBounds cuts the result to the width of the stored fields.
 */
#include "kit/Sprite.h"

#include <algorithm>
#include <climits>
#include <string>

#include "kit/Bytes.h"

namespace kit {

namespace {

[[noreturn]] void fail(const std::string& what) { throw Error("sprite: " + what); }

void needRange(int64_t v, int64_t lo, int64_t hi, const std::string& what) {
  if (v < lo || v > hi)
    fail(what + " " + std::to_string(v) + " outside " + std::to_string(lo) + ".." +
         std::to_string(hi));
}

// A signed field of 16 or 8 bits.
void coordinate(ByteWriter& w, int32_t v, bool wide, const std::string& what) {
  if (wide) {
    needRange(v, INT16_MIN, INT16_MAX, what);
    w.le16(static_cast<uint32_t>(v));
  } else {
    needRange(v, INT8_MIN, INT8_MAX, what);
    w.u8(static_cast<uint32_t>(v));
  }
}

// An unsigned field of 16 or 8 bits.
void extent(ByteWriter& w, int32_t v, bool wide, const std::string& what) {
  needRange(v, 0, wide ? 0xFFFF : 0xFF, what);
  if (wide)
    w.le16(static_cast<uint32_t>(v));
  else
    w.u8(static_cast<uint32_t>(v));
}

void box(ByteWriter& w, const SpriteRect& r, bool wide, const std::string& what) {
  coordinate(w, r.x, wide, what + " x");
  coordinate(w, r.y, wide, what + " y");
  extent(w, r.w, wide, what + " width");
  extent(w, r.h, wide, what + " height");
}

// The limit is 0x7FFF, not 0xFFFF, so the count stays non-negative even when read as a signed
// 16-bit number.
void count(ByteWriter& w, size_t n, const std::string& what) {
  needRange(static_cast<int64_t>(n), 0, 0x7FFF, what);
  w.le16(static_cast<uint32_t>(n));
}

bool hasColour(uint8_t code) {
  return code == kModuleRectOutline || code == kModuleRectFilled || code == kModuleArcOutline ||
         code == kModuleArcFilled || code == kModuleTriangleOutline || code == kModuleTriangleFilled;
}
// Also used by measureInto: a module kind without a size measures as 0 x 0.
bool hasSize(uint8_t code) {
  return code == kModuleImage || code == kModuleRectOutline || code == kModuleRectFilled ||
         code == kModuleEmptyBox || code == kModuleArcOutline || code == kModuleArcFilled;
}
size_t paramCount(uint8_t code) {
  if (code == kModuleArcOutline || code == kModuleArcFilled) return 2;
  if (code == kModuleTriangleOutline || code == kModuleTriangleFilled) return 4;
  return 0;
}

// Fields go out in the order code, colour, position, size, parameters, and each is present only
// for the kinds that have it. The file holds no record length, so the code byte alone tells a
// reader what follows.
void writeModules(ByteWriter& w, const Sprite& s) {
  count(w, s.modules.size(), "module count");
  const bool wide = s.flags & Sprite::kWideModules;
  for (size_t m = 0; m < s.modules.size(); ++m) {
    const SpriteModule& mod = s.modules[m];
    const std::string name = "module " + std::to_string(m);
    w.u8(mod.code);
    if (hasColour(mod.code)) w.le32(mod.colour);
    if (mod.code == kModuleImage) {
      // Only image modules carry a position. kShortPositions wins if both flags are set, and with
      // neither flag no position is written.
      if (s.flags & Sprite::kShortPositions) {
        coordinate(w, mod.x, true, name + " x");
        coordinate(w, mod.y, true, name + " y");
      } else if (s.flags & Sprite::kBytePositions) {
        coordinate(w, mod.x, false, name + " x");
        coordinate(w, mod.y, false, name + " y");
      }
    }
    if (hasSize(mod.code)) {
      extent(w, mod.w, wide, name + " width");
      extent(w, mod.h, wide, name + " height");
    }
    // The number of parameters is not stored but implied by the code, so a wrong number would
    // shift everything behind it.
    if (mod.params.size() != paramCount(mod.code))
      fail(name + " has " + std::to_string(mod.params.size()) + " parameters, its kind takes " +
           std::to_string(paramCount(mod.code)));
    for (int32_t v : mod.params) {
      needRange(v, INT16_MIN, INT16_MAX, name + " parameter");
      w.le16(static_cast<uint32_t>(v));
    }
  }
}

// The index has 10 bits: the low 8 in the first byte, the top 2 in bits 6-7 of the flags byte.
// Index 700 (0x2BC) is written as 0xBC, with 2 << 6 = 0x80 added to the flags. This is why the
// caller's flags must leave bits 6-7 clear.
void writeFModules(ByteWriter& w, const Sprite& s) {
  count(w, s.fmodules.size(), "frame-module count");
  const bool wide = s.flags & Sprite::kWideFrames;
  for (size_t j = 0; j < s.fmodules.size(); ++j) {
    const SpriteFModule& fm = s.fmodules[j];
    const std::string name = "frame module " + std::to_string(j);
    needRange(fm.index, 0, 1023, name + " index");
    if (fm.flags & 0xC0) fail(name + " flags use bits 6-7");
    w.u8(static_cast<uint32_t>(fm.index) & 0xFF);
    coordinate(w, fm.x, wide, name + " x");
    coordinate(w, fm.y, wide, name + " y");
    if (s.flags & Sprite::kFModulePalettes) w.u8(fm.palette);
    w.u8(fm.flags | ((static_cast<uint32_t>(fm.index) >> 8) << 6));
  }
}

void writeFrames(ByteWriter& w, const Sprite& s) {
  const bool wide = s.flags & Sprite::kWideFrames;
  const bool rects = s.flags & Sprite::kFrameRects;
  if (rects) {
    // Checked here and not through count because this number may use all 16 bits.
    needRange(static_cast<int64_t>(s.rects.size()), 0, 0xFFFF, "rectangle count");
    w.le16(static_cast<uint32_t>(s.rects.size()));
    for (size_t i = 0; i < s.rects.size(); ++i)
      box(w, s.rects[i], wide, "rectangle " + std::to_string(i));
  }
  count(w, s.frames.size(), "frame count");
  for (size_t f = 0; f < s.frames.size(); ++f) {
    const SpriteFrame& fr = s.frames[f];
    const std::string name = "frame " + std::to_string(f);
    needRange(fr.fmoduleCount, 0, 255, name + " frame-module count");
    needRange(fr.firstFModule, INT16_MIN, INT16_MAX, name + " first frame module");
    w.u8(static_cast<uint32_t>(fr.fmoduleCount));
    w.le16(static_cast<uint32_t>(fr.firstFModule));
    // Only the number of rectangles is stored for a frame, with no first index; addFrame appends
    // them in frame order.
    if (rects) {
      needRange(fr.rectCount, INT8_MIN, INT8_MAX, name + " rectangle count");
      w.u8(static_cast<uint32_t>(fr.rectCount));
    }
  }
  // Bounds form a second table after all the frame records. They are written as the caller set
  // them, nothing is measured here, and with kMeasureBounds the table is left out.
  if (!(s.flags & Sprite::kMeasureBounds))
    for (size_t f = 0; f < s.frames.size(); ++f)
      box(w, s.frames[f].bounds, wide, "frame " + std::to_string(f) + " bounds");
}

void writeAnimations(ByteWriter& w, const Sprite& s) {
  count(w, s.aframes.size(), "animation-frame count");
  const bool wide = s.flags & Sprite::kWideAFrames;
  for (size_t i = 0; i < s.aframes.size(); ++i) {
    const SpriteAFrame& af = s.aframes[i];
    const std::string name = "animation frame " + std::to_string(i);
    needRange(af.frame, 0, 1023, name + " frame");
    needRange(af.time, 0, 255, name + " time");
    if (af.flags & 0xC0) fail(name + " flags use bits 6-7");
    w.u8(static_cast<uint32_t>(af.frame) & 0xFF);
    w.u8(static_cast<uint32_t>(af.time));
    coordinate(w, af.x, wide, name + " x");
    coordinate(w, af.y, wide, name + " y");
    // The frame number is split like a frame module's index: its top two bits share this byte with
    // the flags.
    w.u8(af.flags | ((static_cast<uint32_t>(af.frame) >> 8) << 6));
  }
  count(w, s.anims.size(), "animation count");
  for (size_t a = 0; a < s.anims.size(); ++a) {
    const SpriteAnim& an = s.anims[a];
    const std::string name = "animation " + std::to_string(a);
    needRange(an.aframeCount, 0, 255, name + " frame count");
    needRange(an.firstAFrame, INT16_MIN, INT16_MAX, name + " first frame");
    w.u8(static_cast<uint32_t>(an.aframeCount));
    w.le16(static_cast<uint32_t>(an.firstAFrame));
  }
}

// ---- colours -----------------------------------------------------------------------------------

constexpr uint32_t kKey = 0x00FF00FF;

uint32_t channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

// Each channel keeps its high bits. 0xFF804020 becomes 0xF842 in 4444, 0xC104 in 5515 and 0x8204
// in 6505.
void writeColour(ByteWriter& w, uint16_t format, uint32_t argb) {
  const uint32_t a = channel(argb, 24), r = channel(argb, 16), g = channel(argb, 8),
                 b = channel(argb, 0);
  switch (format) {
    case kPalette8888:
      w.le32(argb);
      break;
    case kPalette4444:
      w.le16(((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
      break;
    case kPalette5515:
      // One bit is left for alpha, so 0x80 and above counts as opaque.
      w.le16((a >= 0x80 ? 0x8000u : 0u) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
      break;
    case kPalette6505:
      // This format has no alpha bit; a colour with alpha below 0x80 is written as magenta,
      // 0xF81F, whatever its own channels are.
      w.le16(a < 0x80 ? 0xF81Fu : ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
      break;
    default:
      break;  // an unknown format carries no colours
  }
}

// ---- pixel encodings ---------------------------------------------------------------------------

size_t runAt(const std::vector<uint8_t>& v, size_t i, size_t most) {
  // The pixel at i counts itself, so the result is at least 1 and the callers' loops move on. i
  // must lie inside v.
  size_t n = 1;
  while (i + n < v.size() && n < most && v[i + n] == v[i]) ++n;
  return n;
}

// The first pixel takes the highest bits of a byte. The pixels form one stream with no padding
// between rows, so a row can start in the middle of a byte.
void encodePacked(ByteWriter& w, const std::vector<uint8_t>& px, int bits, const std::string& name) {
  const int perByte = 8 / bits;
  uint32_t acc = 0;
  int filled = 0;
  for (uint8_t index : px) {
    if (index >> bits) fail(name + " index " + std::to_string(index) + " needs more than " + std::to_string(bits) + " bits");
    acc = (acc << bits) | index;
    if (++filled == perByte) {
      w.u8(acc);
      acc = 0;
      filled = 0;
    }
  }
  // The last byte is filled with zero bits on the right: the 1-bit pixels 1, 0, 1 give 0xA0.
  if (filled) w.u8(acc << (bits * (perByte - filled)));
}

// A byte below 0x80 is a single pixel; a higher one is 0x80 + n, followed by the index to repeat.
// Pixels 5, 5, 5 give 83 05. A single index of 0x80 or more must also be written as a run, as 0x90
// becomes 81 90, since alone it would read as a run header. At most 127 pixels fit, giving 0xFF.
void encodeRuns(ByteWriter& w, const std::vector<uint8_t>& px) {
  for (size_t i = 0; i < px.size();) {
    const size_t n = runAt(px, i, 127);
    if (n == 1 && px[i] < 0x80) {
      w.u8(px[i]);
    } else {
      w.u8(0x80 + static_cast<uint32_t>(n));
      w.u8(px[i]);
    }
    i += n;
  }
}

// The game's packet form: runs of 2 or more as (n, index), the rest gathered
// in literal packets (0x80 | n, ...); a byte equal to the last gathered one
// takes it out of the literal and starts a run of 2; at most 127 a packet.
void encodePackets(ByteWriter& w, const std::vector<uint8_t>& px) {
  // A run and a literal are never open together: starting a run flushes the literal, and pixels
  // are gathered only after the run is flushed. Pixels 1, 2, 2, 2, 3 give 81 01, 03 02, 81 03.
  std::vector<uint8_t> literal;
  size_t run = 0;
  uint8_t value = 0;
  auto flushLiteral = [&] {
    if (literal.empty()) return;
    w.u8(0x80 | static_cast<uint32_t>(literal.size()));
    w.bytes(literal.data(), literal.size());
    literal.clear();
  };
  auto flushRun = [&] {
    if (run == 0) return;
    w.u8(static_cast<uint32_t>(run));
    w.u8(value);
    run = 0;
  };
  for (uint8_t b : px) {
    if (run > 0 && b == value) {
      // The flush sets the run to 0 but keeps `value`, so counting goes on from 1: 128 equal
      // pixels give 7F v and then 01 v.
      if (run == 127) flushRun();
      ++run;
    } else if (run > 0) {
      flushRun();
      literal.push_back(b);
    } else if (!literal.empty() && literal.back() == b) {
      // The last gathered pixel moves into the run, which is why the run starts at 2. If it was
      // the only one, the literal is now empty and the flush writes nothing.
      literal.pop_back();
      flushLiteral();
      value = b;
      run = 2;
    } else {
      if (literal.size() == 127) flushLiteral();
      literal.push_back(b);
    }
  }
  flushRun();
  flushLiteral();
}

// One byte holds both: the index in the low bits, the run length minus 1 above it. With 16 colours
// the index takes 4 bits and a run has up to 16 pixels, so five pixels of index 3 give 0x43. With
// 256 colours no bits are left and each pixel takes a byte of its own.
void encodeMasked(ByteWriter& w, const std::vector<uint8_t>& px, int32_t colours, const std::string& name) {
  const int32_t bits = maskedIndexBits(colours);
  const size_t most = (255u >> bits) + 1;
  for (size_t i = 0; i < px.size();) {
    if (px[i] >> bits) fail(name + " index " + std::to_string(px[i]) + " needs more than " + std::to_string(bits) + " bits");
    const size_t n = runAt(px, i, most);
    w.u8((static_cast<uint32_t>(n - 1) << bits) | px[i]);
    i += n;
  }
}

// Writes two streams one after the other, first all the indices and then all the alpha values. No
// length stands between them, so a reader must count decoded pixels to find where the alpha
// begins.
void encodeAlpha(ByteWriter& w, const SpriteModule& mod, const std::string& name) {
  const std::vector<uint8_t>& px = mod.pixels;
  if (mod.alpha.size() != px.size()) fail(name + " needs one alpha value a pixel");
  for (size_t i = 0; i < px.size();) {
    size_t n = runAt(px, i, 127);
    if (n >= 2) {
      w.u8(static_cast<uint32_t>(n));
      w.u8(px[i]);
      i += n;
      continue;
    }
    // A literal up to the next run of 2 or more.
    size_t end = i + 1;
    while (end < px.size() && end - i < 127 && runAt(px, end, 2) < 2) ++end;
    // A literal sets bit 7 of its count byte and a run leaves it clear; the limit of 127 on both
    // keeps the two apart.
    w.u8(0x80 + static_cast<uint32_t>(end - i));
    w.bytes(px.data() + i, end - i);
    i = end;
  }
  const std::vector<uint8_t>& al = mod.alpha;
  for (size_t i = 0; i < al.size();) {
    const size_t n = runAt(al, i, 255);
    // 0xFE marks a run in the alpha stream, so a single alpha of 0xFE has to be written as a run
    // of one: FE 01 FE. Alphas FF FF 10 give FE 02 FF 10.
    if (n >= 2 || al[i] == 0xFE) {
      w.u8(0xFE);
      w.u8(static_cast<uint32_t>(n));
      w.u8(al[i]);
    } else {
      w.u8(al[i]);
    }
    i += n;
  }
}

// Ready-made data wins over pixels and is passed on as it is, without a check against the
// encoding. A module with neither gives no bytes.
std::vector<uint8_t> moduleData(const Sprite& s, size_t m) {
  const SpriteModule& mod = s.modules[m];
  if (mod.data) return *mod.data;
  if (mod.pixels.empty()) return {};
  const std::string name = "module " + std::to_string(m);
  // No pixel count is stored beside the data, so it has to agree with the module's width and
  // height.
  if (mod.pixels.size() != static_cast<size_t>(mod.w) * static_cast<size_t>(mod.h))
    fail(name + " has " + std::to_string(mod.pixels.size()) + " pixels for " +
         std::to_string(mod.w) + " x " + std::to_string(mod.h));
  ByteWriter w;
  switch (s.encoding) {
    case kEncode1Bit: encodePacked(w, mod.pixels, 1, name); break;
    case kEncode2Bit: encodePacked(w, mod.pixels, 2, name); break;
    case kEncode4Bit: encodePacked(w, mod.pixels, 4, name); break;
    case kEncode8Bit: w.bytes(mod.pixels.data(), mod.pixels.size()); break;
    case kEncodeRuns: encodeRuns(w, mod.pixels); break;
    case kEncodePackets: encodePackets(w, mod.pixels); break;
    case kEncodeMasked: encodeMasked(w, mod.pixels, s.colours(), name); break;
    case kEncodeAlpha: encodeAlpha(w, mod, name); break;
    default: fail(name + ": no encoder for 0x" + std::to_string(s.encoding));
  }
  return w.take();
}

void writeImageBlock(ByteWriter& w, const Sprite& s) {
  needRange(static_cast<int64_t>(s.palettes.size()), 0, 255, "palette count");
  const int32_t colours = s.colours();
  needRange(colours, 1, 256, "colour count");
  w.le16(s.paletteFormat);
  w.u8(static_cast<uint32_t>(s.palettes.size()));
  // 256 colours do not fit in the byte and are written as 0; the range check above excludes a real
  // 0, so the value stays unambiguous.
  w.u8(static_cast<uint32_t>(colours) & 0xFF);
  for (size_t p = 0; p < s.palettes.size(); ++p) {
    // The colour count is stored once for all palettes, so each must have exactly that many
    // entries.
    if (s.palettes[p].size() != static_cast<size_t>(colours))
      fail("palette " + std::to_string(p) + " has " + std::to_string(s.palettes[p].size()) +
           " colours, not " + std::to_string(colours));
    for (uint32_t c : s.palettes[p]) writeColour(w, s.paletteFormat, c);
  }
  w.le16(s.encoding);
  const bool longLengths = s.flags & Sprite::kLongLengths;
  // Every module gets a length, also those that are not images; for a module without data it is 0.
  for (size_t m = 0; m < s.modules.size(); ++m) {
    const std::vector<uint8_t> data = moduleData(s, m);
    if (longLengths) {
      needRange(static_cast<int64_t>(data.size()), 0, INT32_MAX, "module data length");
      w.le32(static_cast<uint32_t>(data.size()));
    } else {
      needRange(static_cast<int64_t>(data.size()), 0, 0x7FFF,
                "module " + std::to_string(m) + " data length (16-bit)");
      w.le16(static_cast<uint32_t>(data.size()));
    }
    w.bytes(data.data(), data.size());
  }
}

// ---- measuring ---------------------------------------------------------------------------------

constexpr int32_t kFlipX[8] = {1, 0, 3, 2, 6, 7, 4, 5};
// In these tables an orientation is a number 0-7 made of bit 0 (mirrored in x), bit 1 (mirrored in
// y) and bit 2 (quarter turn); the entry is the orientation after one more step.
constexpr int32_t kFlipY[8] = {2, 3, 0, 1, 5, 4, 7, 6};
constexpr int32_t kRotate[8] = {4, 5, 6, 7, 3, 2, 1, 0};

// Applies the outer steps in the order mirror x, mirror y, turn, the same order in which
// measureInto moves the offsets; the two must agree. For f = 0 and outer = 5, the mirror gives 1
// and the turn kRotate[1] = 5. Bits above the low three pass through.
int32_t compose(int32_t f, int32_t outer) {
  if (outer & 1) f = (f & ~7) | kFlipX[f & 7];
  if (outer & 2) f = (f & ~7) | kFlipY[f & 7];
  if (outer & 4) f = (f & ~7) | kRotate[f & 7];
  return f;
}

// Grows b by every part of the frame, drawn at (x, y) under the flags handed down by the enclosing
// frame. Frame and module numbers are looked up with at(), so one out of range throws
// std::out_of_range.
void measureInto(const Sprite& s, int32_t frame, int64_t x, int64_t y, int32_t flags, SpriteBox& b,
                 int depth) {
  // Without this limit a frame that contains itself would recurse until the stack runs out.
  if (depth > 64) fail("frames nested too deep to measure");
  const SpriteFrame& fr = s.frames.at(static_cast<size_t>(frame));
  for (int32_t i = 0; i < fr.fmoduleCount; ++i) {
    const SpriteFModule& fm = s.fmodules.at(static_cast<size_t>(fr.firstFModule + i));
    // Puts the flags together as they stand in the file, with the top index bits in bits 6-7. Bit
    // 0x10 makes the index a frame number instead of a module number.
    const int32_t mf = fm.flags | ((fm.index >> 8) << 6);
    const bool nested = mf & 0x10;
    // Triangles carry no size: the game reads 0 for them.
    int64_t w = 0, h = 0;
    const SpriteModule* mod = nested ? nullptr : &s.modules.at(static_cast<size_t>(fm.index));
    if (mod && hasSize(mod->code)) {
      w = mod->w;
      h = mod->h;
    }
    const int64_t moduleW = w, moduleH = h;
    // A part that is itself turned covers its height across and its width down, and the mirroring
    // below needs the size as it lies in this frame.
    if (mf & 4) std::swap(w, h);
    int64_t ox = fm.x, oy = fm.y;
    // Mirroring swaps the part's near and far edges: a part at 10 that is 8 wide lands at -18. A
    // nested frame has size 0 here, so only its origin is mirrored; its parts are mirrored in the
    // recursive call.
    if (flags & 1) ox = -ox - w;
    if (flags & 2) oy = -oy - h;
    // A quarter turn takes (x, y) to (-y, x), and the height is subtracted to reach the new left
    // edge: (3, 5) with height 8 becomes (-13, 3). The old x must be saved first because ox is
    // overwritten.
    if (flags & 4) {
      const int64_t t = ox;
      ox = -oy - h;
      oy = t;
    }
    // The mask drops the nested bit and the index bits, so they are not handed down as flags of
    // the inner frame's parts.
    const int32_t f = compose(mf, flags) & 0x0F;
    if (nested) {
      measureInto(s, fm.index, x + ox, y + oy, f, b, depth + 1);
      continue;
    }
    // Works from the module's own size and the combined orientation, not from the swapped w and h.
    // A turned part in a turned frame gives kRotate[4] = 3, without bit 2, so the two turns leave
    // width and height as they were.
    const int64_t W = (f & 4) ? moduleH : moduleW, H = (f & 4) ? moduleW : moduleH;
    b.minX = std::min(b.minX, x + ox);
    b.minY = std::min(b.minY, y + oy);
    b.maxX = std::max(b.maxX, x + ox + W);
    b.maxY = std::max(b.maxY, y + oy + H);
  }
}

}  // namespace

int32_t Sprite::addFrame(const std::vector<SpriteFModule>& parts,
                         const std::vector<SpriteRect>& rectangles) {
  SpriteFrame f;
  f.fmoduleCount = static_cast<int32_t>(parts.size());
  // Read before the insert below, so it is the index of the first new part. The parts of a frame
  // must stay next to each other, since a frame knows only its start and its count.
  f.firstFModule = static_cast<int32_t>(fmodules.size());
  f.rectCount = static_cast<int32_t>(rectangles.size());
  fmodules.insert(fmodules.end(), parts.begin(), parts.end());
  rects.insert(rects.end(), rectangles.begin(), rectangles.end());
  frames.push_back(f);
  return static_cast<int32_t>(frames.size()) - 1;
}

int32_t Sprite::addAnimation(const std::vector<SpriteAFrame>& parts) {
  // The size of aframes must be taken before the insert, or the animation would start behind its
  // own frames.
  anims.push_back({static_cast<int32_t>(parts.size()), static_cast<int32_t>(aframes.size())});
  aframes.insert(aframes.end(), parts.begin(), parts.end());
  return static_cast<int32_t>(anims.size()) - 1;
}

// An explicit colourCount wins over the first palette's size. Without either the answer is 1,
// which passes writeImageBlock's check for 1..256.
int32_t Sprite::colours() const {
  if (colourCount != 0) return colourCount;
  return palettes.empty() ? 1 : static_cast<int32_t>(palettes[0].size());
}

std::vector<uint8_t> writeSprite(const Sprite& sprite) {
  ByteWriter w;
  w.le16(0);
  w.le32(sprite.flags);
  writeModules(w, sprite);
  writeFModules(w, sprite);
  writeFrames(w, sprite);
  writeAnimations(w, sprite);
  // A sprite without modules gets no image block, even when the flag is set.
  if ((sprite.flags & Sprite::kImageBlock) && !sprite.modules.empty()) writeImageBlock(w, sprite);
  return w.take();
}

// Gives the ARGB colour that is left after writeColour has cut it to the format. 4444 repeats each
// 4-bit value, so 0x84 becomes 0x88, while the 16-bit formats below leave the lost low bits at 0.
uint32_t quantizeColour(uint16_t format, uint32_t argb) {
  const uint32_t a = channel(argb, 24), r = channel(argb, 16), g = channel(argb, 8),
                 b = channel(argb, 0);
  switch (format) {
    case kPalette8888:
      return argb;
    case kPalette4444: {
      auto n = [](uint32_t c) { return (c & 0xF0) | (c >> 4); };
      return (n(a) << 24) | (n(r) << 16) | (n(g) << 8) | n(b);
    }
    case kPalette5515: {
      const uint32_t c = (a >= 0x80 ? 0xFF000000u : 0u) | ((r & 0xF8) << 16) | ((g & 0xF8) << 8) | (b & 0xF8);
      // Only magenta with the alpha bit clear becomes the key; opaque magenta stays a colour in
      // this format.
      return c == 0x00F800F8u ? kKey : c;
    }
    case kPalette6505: {
      const uint32_t c = 0xFF000000u | ((r & 0xF8) << 16) | ((g & 0xFC) << 8) | (b & 0xF8);
      // Opaque magenta becomes the key as well, because its 16 bits are the same 0xF81F that
      // stands for transparent.
      return a < 0x80 || c == 0xFFF800F8u ? kKey : c;
    }
    default:
      return 0;
  }
}

// Counts the bits of the highest index, colours - 1: 1 colour needs 0 bits, 16 need 4 and 17 need
// 5.
int32_t maskedIndexBits(int32_t colours) {
  int32_t bits = 0;
  for (int32_t v = colours - 1; v > 0; v >>= 1) ++bits;
  return bits;
}

SpriteBox measureFrame(const Sprite& sprite, int32_t frame) {
  // The box starts inside out so that the first part sets all four edges. A frame without parts
  // returns it like this, with min above max.
  SpriteBox b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  measureInto(sprite, frame, 0, 0, 0, b, 0);
  return b;
}

// Values are wrapped, not clamped: in the narrow form a left edge of 130 becomes -126 and a width
// of 300 becomes 44. The result therefore fits the fields writeFrames uses under the same flag,
// where the uncut numbers could throw.
SpriteRect storedBounds(const Sprite& sprite, const SpriteBox& box) {
  const bool wide = sprite.flags & Sprite::kWideFrames;
  auto cutSigned = [&](int64_t v) {
    return wide ? int32_t{static_cast<int16_t>(static_cast<uint16_t>(v))}
                : int32_t{static_cast<int8_t>(static_cast<uint8_t>(v))};
  };
  auto cutUnsigned = [&](int64_t v) {
    return wide ? int32_t{static_cast<uint16_t>(v)} : int32_t{static_cast<uint8_t>(v)};
  };
  return {cutSigned(box.minX), cutSigned(box.minY), cutUnsigned(box.maxX - box.minX),
          cutUnsigned(box.maxY - box.minY)};
}

}  // namespace kit
