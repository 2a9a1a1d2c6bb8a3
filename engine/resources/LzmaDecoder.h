// The LZMA entry decoder: turns the payload of a compressed pack entry into
// its bytes, in one go, from memory into memory.
//
// Payload layout (the classic stand-alone LZMA layout, numbers little-endian):
//   byte 0       properties p: lc = (p % 45) % 9, lp = (p % 45) / 9, pb = p / 45
//   bytes 1..4   dictionary size: ignored, the output is its own dictionary
//   bytes 5..8   unpacked size, a signed 32-bit value
//   bytes 9..12  high half of the size: ignored
//   bytes 13..   range-coded data; its first five bytes prime the range decoder
//
// Decoding ends exactly when the unpacked size has been produced: no end
// marker is read and whatever follows is left unread. The range decoder may
// read one byte past the payload, which reads as 0xFF; needing a second one
// means the data was cut short.
//
// Use:
//   LzmaHeader h;
//   LzmaResult r = lzmaReadHeader(payload, length, maxSize, &h);
//   // allocate h.unpackedSize output bytes and lzmaProbCount(h) probabilities
//   if (r == LzmaResult::ok) r = lzmaDecode(payload, length, h, probs, output);
//   if (r != LzmaResult::ok) log lzmaResultText(r) and give up on the entry.
// Neither function allocates, throws or keeps state; bad data of any kind
// gives an error code, never a read or write outside the buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum class LzmaResult : uint8_t {
  ok,
  shortPayload,    // shorter than the header, or no 5 range bytes when size > 0
  badProperties,   // properties byte 225 or more
  unknownSize,     // negative unpacked size (-1 marks an unknown size)
  tooLarge,        // unpacked size above the caller's limit
  badRangeStart,   // the first range byte is not 0
  inputExhausted,  // the data ends before the output is full
  matchFirst,      // a match before any byte has been produced
  badDistance,     // a match reaching back before the first byte
};

// Short text for the log line, e.g. "compressed data ends early".
const char* lzmaResultText(LzmaResult result);

struct LzmaHeader {
  int lc = 0;  // literal context bits, 0..8
  int lp = 0;  // literal position bits, 0..4
  int pb = 0;  // position bits, 0..4
  int32_t unpackedSize = 0;
};

// Number of 16-bit probabilities lzmaDecode needs: 1846 + (768 << (lc + lp)).
constexpr size_t lzmaProbCount(int lc, int lp) { return 1846 + (size_t{768} << (lc + lp)); }
constexpr size_t lzmaProbCount(const LzmaHeader& h) { return lzmaProbCount(h.lc, h.lp); }

// Parses and checks the header of a payload of `length` bytes. Everything that
// can be checked before decoding is: the length, the properties byte, the size
// (0 .. maxSize) and, when the size is not 0, the first range byte.
LzmaResult lzmaReadHeader(const uint8_t* payload, size_t length, int32_t maxSize,
                          LzmaHeader* header);

// Decodes a payload whose header lzmaReadHeader accepted into `output`
// (exactly header.unpackedSize bytes). `probs` is scratch of
// lzmaProbCount(header) entries; its contents on entry do not matter.
// A size of 0 returns ok at once. On an error the output holds what was
// decoded before it and garbage after.
LzmaResult lzmaDecode(const uint8_t* payload, size_t length, const LzmaHeader& header,
                      uint16_t* probs, uint8_t* output);

// Both steps with std::vector buffers, for tools and tests (it allocates, so
// it is not for the runtime's heaps). `out` holds the bytes on ok.
LzmaResult lzmaDecodeToVector(const uint8_t* payload, size_t length, int32_t maxSize,
                              std::vector<uint8_t>* out);
