// The pixel side of sprite data on plain buffers: palette colour conversion,
// the eight module pixel encodings (decoding palette indexes to ARGB), and the
// packet encoder that turns 8-bit index data into 0x56F2 packets.
//
// Decoding writes exactly `count` pixels: a packet that would run past the
// end is cut at count, reading never goes past the data, and a module whose
// data ends early gets the transparent key 0x00FF00FF for the pixels it does
// not cover. Indexes look up a 256-entry table whose entries past the
// palette's colours hold the transparent key too, so no index reads outside
// the palette.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sprite {

// Palette formats.
constexpr uint16_t kPalette8888 = 0x8888;
constexpr uint16_t kPalette4444 = 0x4444;
constexpr uint16_t kPalette5515 = 0x5515;
constexpr uint16_t kPalette6505 = 0x6505;

// Pixel encodings.
constexpr uint16_t kEncode1Bit = 0x0200;
constexpr uint16_t kEncode2Bit = 0x0400;
constexpr uint16_t kEncode4Bit = 0x1600;
constexpr uint16_t kEncode8Bit = 0x5602;
constexpr uint16_t kEncodeRuns = 0x27F1;
constexpr uint16_t kEncodePackets = 0x56F2;
constexpr uint16_t kEncodeMasked = 0x64F0;
constexpr uint16_t kEncodeAlpha = 0xA256;

constexpr uint32_t kTransparentKey = 0x00FF00FF;

bool isPaletteFormat(uint32_t format);
bool isEncoding(uint32_t encoding);
// Bytes of one colour in the palette block (4 for 0x8888, else 2); 0 for a
// format that is none of the four.
int colourSize(uint32_t format);

// One palette colour to ARGB. `raw` is the little-endian value (u32 for
// 0x8888, u16 otherwise). Sets *transparent / *translucent as the colour
// asks (never clears them).
uint32_t convertColour(uint32_t format, uint32_t raw, bool* transparent, bool* translucent);

// Bits per pixel of the bit-packed encodings (1, 2, 4, 8 for 0x5602); 0 for
// the packet forms.
int packedBits(uint32_t encoding);
// Data bytes a bit-packed module of `count` pixels needs; 0 for the packet
// forms (their length is known only by decoding).
int64_t packedBytes(uint32_t encoding, int64_t count);

// indexBits and indexMask of the masked-run encoding for `colours` colours.
int32_t maskedIndexBits(int32_t colours);

struct Palette {
  uint32_t colour[256];  // past the palette's colours: the transparent key
};
// The lookup table of `n` colours (n is cut to 256).
void makePalette(const int32_t* colours, int32_t n, Palette* out);

// Decodes `count` pixels of `encoding` from data[0 .. size) into out[0 ..
// count). indexMask and indexBits serve 0x64F0. False for an encoding that
// is none of the eight (nothing written).
bool decode(uint32_t encoding, const uint8_t* data, size_t size, int32_t count,
            const Palette& palette, int32_t indexMask, int32_t indexBits, uint32_t* out);

// The most bytes encodePackets writes for n input bytes.
constexpr size_t packetBound(size_t n) { return n + (n + 2) / 3 + 1; }
// 8-bit index bytes as 0x56F2 packets: runs of 2 or more equal bytes become
// (count, index) packets of at most 127, everything else literal packets
// (0x80 | n, n bytes) of at most 127; the first byte never extends a run.
// `out` holds at least packetBound(n) bytes; answers the bytes written.
size_t encodePackets(const uint8_t* in, size_t n, uint8_t* out);

}  // namespace sprite
