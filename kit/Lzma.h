// LZMA payloads for compressed pack entries, written with liblzma, and
// liblzma's own decode of them as the reference the tests and benchmarks
// compare with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kit {

// The 13-byte header and the range-coded data of `data`, with liblzma's
// stand-alone encoder (preset `preset`, with the given lc, lp and pb;
// liblzma needs lc + lp <= 4). The size field holds the real size, so the
// end marker that follows the data is never read by the game. `presetDict`
// primes the encoder's dictionary: its matches may then reach before the
// first byte, which makes payloads the game's decoder must reject.
// Throws std::invalid_argument or std::runtime_error.
std::vector<uint8_t> lzmaCompress(const std::vector<uint8_t>& data, int lc = 3, int lp = 0,
                                  int pb = 2, uint32_t preset = 6,
                                  std::span<const uint8_t> presetDict = {});

// The properties byte for lc, lp and pb: (pb * 5 + lp) * 9 + lc.
constexpr uint8_t lzmaProperties(int lc, int lp, int pb) {
  return static_cast<uint8_t>((pb * 5 + lp) * 9 + lc);
}

// liblzma's decode of a payload whose header holds the real size (as
// lzmaCompress writes it) into `out`. False when liblzma rejects it.
bool lzmaDecompressReference(const uint8_t* payload, size_t length, std::vector<uint8_t>* out);

// Repeatable sample data of `size` bytes: prose-like text from a small
// vocabulary, and 8-bit sprite pixels (runs of palette indices, rows that
// repeat with small changes, a transparent border).
std::vector<uint8_t> sampleText(size_t size, uint32_t seed);
std::vector<uint8_t> sampleSprite(size_t size, uint32_t seed);

}  // namespace kit
