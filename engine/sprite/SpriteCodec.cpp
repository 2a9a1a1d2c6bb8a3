/*
 * Turns palette-indexed sprite data into 32-bit ARGB pixels and packs index bytes into run and
 * literal packets. Raw colours are converted first and laid into a full 256-entry palette, so a
 * byte read from the data can index it directly. Decoding then picks one reader for the encoding;
 * input is bounded by the data size and output by the pixel count, and whatever the data leaves
 * uncovered is filled with the transparent key. The packing function writes the stream that the
 * packet decoder reads.
 */
#include "engine/sprite/SpriteCodec.h"

#include <algorithm>

namespace sprite {

bool isPaletteFormat(uint32_t format) { return colourSize(format) != 0; }

// decode relies on this list: after it passes, an encoding that matches no earlier branch is taken
// as kEncodeAlpha, so a new entry here needs its own branch there.
bool isEncoding(uint32_t encoding) {
  switch (encoding) {
    case kEncode1Bit:
    case kEncode2Bit:
    case kEncode4Bit:
    case kEncode8Bit:
    case kEncodeRuns:
    case kEncodePackets:
    case kEncodeMasked:
    case kEncodeAlpha:
      return true;
    default:
      return false;
  }
}

int colourSize(uint32_t format) {
  switch (format) {
    case kPalette8888: return 4;
    case kPalette4444:
    case kPalette5515:
    case kPalette6505: return 2;
    default: return 0;
  }
}

// The two flags are only ever set, never cleared, so one pair can gather the answer over a whole
// palette if the caller starts both at false. Partial alpha sets both; zero alpha sets just
// transparent.
uint32_t convertColour(uint32_t format, uint32_t raw, bool* transparent, bool* translucent) {
  uint32_t c = 0;
  switch (format) {
    case kPalette8888: {
      c = raw;
      const uint32_t a = c >> 24;
      if (a != 0xFF) *transparent = true;
      if (a != 0 && a != 0xFF) *translucent = true;
      return c;
    }
    case kPalette4444: {
      for (int shift = 12; shift >= 0; shift -= 4) {
        const uint32_t n = (raw >> shift) & 0xF;
        // Doubling the nibble maps 0..15 onto 0..255 exactly: 0x8F3A becomes 0x88FF33AA.
        c = (c << 8) | (n << 4) | n;
      }
      const uint32_t a = (raw >> 12) & 0xF;
      if (a != 0xF) *transparent = true;
      if (a != 0 && a != 0xF) *translucent = true;
      return c;
    }
    case kPalette5515: {
      const bool opaque = (raw & 0x8000) != 0;
      // Five-bit channels move to the top of their byte with zeros below, so full intensity is
      // 0xF8, not 0xFF.
      c = (opaque ? 0xFF000000u : 0u) | (((raw >> 10) & 0x1F) << 19) | (((raw >> 5) & 0x1F) << 11) |
          ((raw & 0x1F) << 3);
      if (!opaque) *transparent = true;
      break;
    }
    case kPalette6505: {
      const bool key = (raw & 0xFFFF) == 0xF81F;
      c = (key ? 0u : 0xFF000000u) | (((raw >> 11) & 0x1F) << 19) | (((raw >> 5) & 0x3F) << 10) |
          ((raw & 0x1F) << 3);
      if (key) *transparent = true;
      break;
    }
    default:
      return 0;
  }
  // Clear magenta from either 16-bit format, such as 0x7C1F in kPalette5515 or 0xF81F in
  // kPalette6505, is folded into the one shared key value.
  return c == 0x00F800F8u ? kTransparentKey : c;
}

int packedBits(uint32_t encoding) {
  switch (encoding) {
    case kEncode1Bit: return 1;
    case kEncode2Bit: return 2;
    case kEncode4Bit: return 4;
    case kEncode8Bit: return 8;
    default: return 0;
  }
}

int64_t packedBytes(uint32_t encoding, int64_t count) {
  const int bits = packedBits(encoding);
  // Rounds up over the whole count, not per row: 10 pixels at 1 bit take 2 bytes. Encodings
  // without a fixed width give 0.
  return bits == 0 ? 0 : (count * bits + 7) / 8;
}

int32_t maskedIndexBits(int32_t colours) {
  int32_t bits = 0;
  // Counts the bits of the highest index: 5 colours give 4, binary 100, so 3 bits. The test on
  // colours stops 0 from wrapping to a huge value.
  for (uint32_t v = static_cast<uint32_t>(colours - 1); colours > 1 && v != 0; v >>= 1) ++bits;
  return bits;
}

void makePalette(const int32_t* colours, int32_t n, Palette* out) {
  const int32_t kept = std::clamp<int32_t>(n, 0, 256);
  for (int32_t i = 0; i < kept; ++i) out->colour[i] = static_cast<uint32_t>(colours[i]);
  // Indices past the given colours then read as transparent instead of uninitialised memory.
  std::fill(out->colour + kept, out->colour + 256, kTransparentKey);
}

namespace {

// Reads bytes of one module's data; past the end it answers false.
struct Source {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  bool next(uint32_t* b) {
    if (pos >= size) return false;
    *b = data[pos++];
    return true;
  }
};

// Writes at most `count` pixels.
struct Sink {
  // at stays within 0..count, so longer runs are cut and finish() can pad from at without a check.
  uint32_t* out;
  int32_t count;
  int32_t at = 0;
  bool full() const { return at >= count; }
  void put(uint32_t p) {
    if (at < count) out[at++] = p;
  }
  void run(uint32_t p, int64_t n) {
    const int32_t m = static_cast<int32_t>(std::min<int64_t>(n, count - at));
    std::fill(out + at, out + at + m, p);
    at += m;
  }
  void finish() { std::fill(out + at, out + count, kTransparentKey); }
};

void decodePacked(int bits, const uint8_t* data, size_t size, const Palette& pal, Sink& sink) {
  const int perByte = 8 / bits;
  const uint32_t mask = (1u << bits) - 1;
  const int64_t covered = std::min<int64_t>(sink.count, static_cast<int64_t>(size) * perByte);
  for (int64_t i = 0; i < covered; ++i) {
    const int slot = static_cast<int>(i % perByte);
    // The first pixel sits in the highest bits: at 2 bits, 0xB4 yields indices 2, 3, 1, 0.
    const uint32_t index = (data[i / perByte] >> (8 - bits * (slot + 1))) & mask;
    sink.out[i] = pal.colour[index];
  }
  // The loop wrote past put(), so at must be set by hand or finish() would overwrite the pixels.
  sink.at = static_cast<int32_t>(covered);
}

void decodeRuns(Source& in, const Palette& pal, Sink& sink) {
  uint32_t b, index;
  while (!sink.full() && in.next(&b)) {
    // A byte below 0x80 is itself the index, so higher indices need a run: 0x81 0xC8 is one pixel
    // of colour 200, and 0x85 0x09 five of colour 9.
    if (b < 0x80) {
      sink.put(pal.colour[b]);
    } else {
      if (!in.next(&index)) return;
      sink.run(pal.colour[index], b - 0x80);
    }
  }
}

void decodePackets(Source& in, const Palette& pal, Sink& sink) {
  uint32_t c, index;
  while (!sink.full() && in.next(&c)) {
    if (c < 0x80) {
      if (!in.next(&index)) return;
      // A zero length counts as one, here and in the literal branch.
      sink.run(pal.colour[index], std::max<uint32_t>(c, 1));
    } else {
      for (uint32_t n = std::max<uint32_t>(c - 0x80, 1); n > 0 && !sink.full(); --n) {
        if (!in.next(&index)) return;
        sink.put(pal.colour[index]);
      }
    }
  }
}

void decodeMasked(Source& in, const Palette& pal, int32_t indexMask, int32_t indexBits,
                  Sink& sink) {
  uint32_t b;
  // The low bits hold the index and the rest the run length less one: with mask 7 and 3 bits, 0x2A
  // is colour 2 for 6 pixels. Capping the shift at 8 leaves a run of 1.
  while (!sink.full() && in.next(&b))
    sink.run(pal.colour[b & static_cast<uint32_t>(indexMask) & 0xFF],
             (b >> std::min(indexBits, 8)) + 1);
}

void decodeAlpha(Source& in, const Palette& pal, Sink& sink) {
  uint32_t b, index;
  // Colours. A literal packet is consumed whole even where count cuts it, so
  // that the alpha pass starts where the data says.
  while (!sink.full() && in.next(&b)) {
    if (b >= 0x80) {
      for (uint32_t n = b - 0x80; n > 0; --n) {
        if (!in.next(&index)) return;
        sink.put(pal.colour[index]);
      }
    } else {
      if (!in.next(&index)) return;
      sink.run(pal.colour[index], b);
    }
  }
  // Alpha over the pixels written.
  int32_t j = 0;
  uint32_t n, alpha;
  while (j < sink.at && in.next(&b)) {
    // 0xFE introduces a count and an alpha, so a single pixel with alpha 0xFE has to be written as
    // a run. Pixels the alpha data does not reach keep their palette alpha.
    if (b == 0xFE) {
      if (!in.next(&n) || !in.next(&alpha)) return;
      for (const int32_t end = std::min<int64_t>(sink.at, int64_t{j} + n); j < end; ++j)
        sink.out[j] = (sink.out[j] & 0x00FFFFFFu) | (alpha << 24);
    } else {
      sink.out[j] = (sink.out[j] & 0x00FFFFFFu) | (b << 24);
      ++j;
    }
  }
}

}  // namespace

bool decode(uint32_t encoding, const uint8_t* data, size_t size, int32_t count,
            const Palette& palette, int32_t indexMask, int32_t indexBits, uint32_t* out) {
  // Failure leaves out untouched. Data that ends early is no failure: the rest is padded and the
  // answer is still true.
  if (!isEncoding(encoding)) return false;
  Sink sink{out, std::max(count, 0)};
  Source in{data, size};
  if (const int bits = packedBits(encoding)) {
    decodePacked(bits, data, size, palette, sink);
  } else if (encoding == kEncodeRuns) {
    decodeRuns(in, palette, sink);
  } else if (encoding == kEncodePackets) {
    decodePackets(in, palette, sink);
  } else if (encoding == kEncodeMasked) {
    decodeMasked(in, palette, indexMask, indexBits, sink);
  } else {
    decodeAlpha(in, palette, sink);
  }
  sink.finish();
  return true;
}

// At most one of the two packets is open at a time. 5 5 5 9 becomes 03 05 81 09. A packet costs at
// most two bytes per input byte it covers, so room for 2 * n bytes suffices.
size_t encodePackets(const uint8_t* in, size_t n, uint8_t* out) {
  size_t w = 0;
  size_t litStart = 0, litCount = 0;  // the open literal packet: in[litStart ..]
  uint8_t runValue = 0;
  size_t runCount = 0;  // an open run packet when above 0
  auto flushLiteral = [&] {
    if (litCount == 0) return;
    out[w++] = static_cast<uint8_t>(0x80 | litCount);
    for (size_t k = 0; k < litCount; ++k) out[w++] = in[litStart + k];
    litCount = 0;
  };
  auto flushRun = [&] {
    if (runCount == 0) return;
    out[w++] = static_cast<uint8_t>(runCount);
    out[w++] = runValue;
    runCount = 0;
  };
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = in[i];
    if (runCount > 0) {
      if (b == runValue) {
        // Lengths stop at 127 because bit 7 of the header marks a literal.
        if (runCount == 127) {
          flushRun();  // the run goes on in a new packet
          runValue = b;
        }
        ++runCount;
        continue;
      }
      flushRun();
      litStart = i;
      litCount = 1;
    } else if (litCount > 0 && b == in[litStart + litCount - 1]) {
      // When that byte was the only one gathered, the count drops to 0 and the flush writes
      // nothing.
      --litCount;  // the last gathered byte starts a run of 2
      flushLiteral();
      runValue = b;
      runCount = 2;
    } else if (litCount == 127) {
      flushLiteral();
      litStart = i;
      litCount = 1;
    } else {
      if (litCount == 0) litStart = i;
      ++litCount;
    }
  }
  flushRun();
  flushLiteral();
  return w;
}

}  // namespace sprite
