/*
 * Packs bytes into LZMA payloads with a 13-byte header, unpacks them again through liblzma, and
 * generates repeatable test input. The compressor runs liblzma's stand-alone encoder into a
 * growing buffer and then overwrites the header's size field. The decoder depends on that field:
 * it sizes its output from it and refuses a payload that still says unknown. The two sample
 * generators draw from a seeded generator local to each call, so equal arguments give equal bytes.
 */
#include "kit/Lzma.h"

#include <lzma.h>

#include <stdexcept>
#include <string>

namespace kit {

namespace {

constexpr size_t kHeaderSize = 13;
constexpr size_t kSizeField = 5;  // bytes 5..12: the unpacked size, 64-bit

// A small repeatable generator (xorshift32) for the sample data.
struct Random {
  uint32_t s;
  // Seed 0 starts from state 1; from state 0, xorshift would return 0 forever.
  explicit Random(uint32_t seed) : s(seed * 2654435761u + 1) {}
  uint32_t next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  uint32_t below(uint32_t n) { return next() % n; }
};

}  // namespace

std::vector<uint8_t> lzmaCompress(const std::vector<uint8_t>& data, int lc, int lp, int pb,
                                  uint32_t preset, std::span<const uint8_t> presetDict) {
  // Checked while still signed, because a negative value would turn into a huge one in the casts
  // below.
  if (lc < 0 || lp < 0 || pb < 0 || lc + lp > 4 || pb > 4) {
    throw std::invalid_argument("lzmaCompress: lc + lp must be at most 4 and pb at most 4");
  }
  lzma_options_lzma options;
  // The preset fills the whole options struct, lc, lp and pb included, so it has to come before
  // the assignments that override them. A true result means failure.
  if (lzma_lzma_preset(&options, preset)) throw std::invalid_argument("lzmaCompress: bad preset");
  options.lc = static_cast<uint32_t>(lc);
  options.lp = static_cast<uint32_t>(lp);
  options.pb = static_cast<uint32_t>(pb);
  if (!presetDict.empty()) {
    options.preset_dict = presetDict.data();
    options.preset_dict_size = static_cast<uint32_t>(presetDict.size());
  }

  lzma_stream strm = LZMA_STREAM_INIT;
  lzma_ret ret = lzma_alone_encoder(&strm, &options);
  if (ret != LZMA_OK) throw std::runtime_error("lzma_alone_encoder failed: " + std::to_string(ret));
  std::vector<uint8_t> out(data.size() + data.size() / 8 + 4096);
  strm.next_in = data.data();
  strm.avail_in = data.size();
  strm.next_out = out.data();
  strm.avail_out = out.size();
  for (;;) {
    ret = lzma_code(&strm, LZMA_FINISH);
    if (ret == LZMA_STREAM_END) break;
    if (ret != LZMA_OK) {
      lzma_end(&strm);
      throw std::runtime_error("lzma_code failed: " + std::to_string(ret));
    }
    // Growing may move the buffer, so next_out is set again from the new data pointer plus the
    // bytes already written. The input position stays in the stream, and the next call carries on
    // from there.
    if (strm.avail_out == 0) {
      size_t used = out.size();
      out.resize(used * 2);
      strm.next_out = out.data() + used;
      strm.avail_out = out.size() - used;
    }
  }
  out.resize(strm.total_out);
  lzma_end(&strm);

  // liblzma writes an unknown size (all ones) and ends the data with an end
  // marker; the game's payloads carry the real size instead.
  uint64_t size = data.size();
  // Little-endian, lowest byte first: a size of 300 (0x12C) puts 0x2C in byte 5, 0x01 in byte 6
  // and zeros in bytes 7 to 12.
  for (size_t k = 0; k < 8; ++k) out[kSizeField + k] = static_cast<uint8_t>(size >> (8 * k));
  return out;
}

// A payload refused for its header leaves `out` untouched; one that fails during decoding leaves
// it resized, with whatever was decoded so far.
bool lzmaDecompressReference(const uint8_t* payload, size_t length, std::vector<uint8_t>* out) {
  if (length < kHeaderSize) return false;
  uint64_t size = 0;
  for (size_t k = 0; k < 8; ++k) size |= uint64_t{payload[kSizeField + k]} << (8 * k);
  // Tested before the resize, so a damaged size field can't ask for more than 2 GiB.
  if (size == UINT64_MAX || size > (uint64_t{1} << 31)) return false;
  out->resize(static_cast<size_t>(size));

  lzma_stream strm = LZMA_STREAM_INIT;
  if (lzma_alone_decoder(&strm, UINT64_MAX) != LZMA_OK) return false;
  strm.next_in = payload;
  strm.avail_in = length;
  strm.next_out = out->data();
  strm.avail_out = out->size();
  lzma_ret ret;
  // Ends on truncated input too: liblzma answers repeated calls that make no progress with
  // LZMA_BUF_ERROR.
  do ret = lzma_code(&strm, LZMA_FINISH);
  while (ret == LZMA_OK);
  bool done = ret == LZMA_STREAM_END && strm.total_out == size;
  lzma_end(&strm);
  return done;
}

std::vector<uint8_t> sampleText(size_t size, uint32_t seed) {
  static const char* const kSyllables[] = {"ka",  "mo",  "re",  "sti", "el",  "var", "on",
                                           "dra", "the", "in",  "gor", "ash", "le",  "wyn",
                                           "tor", "a",   "ber", "is",  "un",  "ham"};
  constexpr uint32_t kSyllableCount = sizeof(kSyllables) / sizeof(kSyllables[0]);
  Random rnd(seed);
  std::vector<std::string> words(300);
  for (auto& w : words) {
    uint32_t n = 1 + rnd.below(3);
    for (uint32_t k = 0; k < n; ++k) w += kSyllables[rnd.below(kSyllableCount)];
  }
  std::vector<uint8_t> out;
  out.reserve(size + 32);
  bool sentenceStart = true;
  while (out.size() < size) {
    // Common words come up far more often than rare ones.
    uint32_t r = rnd.below(1000);
    // Squaring favours low indices: r up to 57 gives word 0, r = 500 gives word 74, and only r =
    // 999 gives word 299, the last one.
    const std::string& w = words[r * r / 3334];
    for (size_t k = 0; k < w.size(); ++k) {
      char c = w[k];
      if (k == 0 && sentenceStart) c = static_cast<char>(c - 'a' + 'A');
      out.push_back(static_cast<uint8_t>(c));
    }
    sentenceStart = false;
    uint32_t p = rnd.below(100);
    if (p < 8) {
      out.push_back('.');
      sentenceStart = true;
      out.push_back(rnd.below(6) == 0 ? '\n' : ' ');
    } else if (p < 14) {
      out.push_back(',');
      out.push_back(' ');
    } else {
      out.push_back(' ');
    }
  }
  // The loop adds whole words with their punctuation and may overshoot, so the tail is cut to the
  // exact size.
  out.resize(size);
  return out;
}

std::vector<uint8_t> sampleSprite(size_t size, uint32_t seed) {
  constexpr size_t kWidth = 48;
  constexpr size_t kHeight = 64;
  Random rnd(seed);
  std::vector<uint8_t> out;
  out.reserve(size + kWidth);
  std::vector<uint8_t> row(kWidth);
  while (out.size() < size) {
    // A new frame: a shape of runs inside a transparent (0) border.
    size_t left = 2 + rnd.below(8);
    // left is 2 to 9 and right is 39 to 46, so the span between them is at least 30 pixels and
    // never empty.
    size_t right = kWidth - 2 - rnd.below(8);
    for (size_t x = 0; x < kWidth;) {
      size_t run = 1 + rnd.below(6);
      uint8_t color = static_cast<uint8_t>(1 + rnd.below(40));
      // Every pixel of the row is rewritten, so nothing of the previous frame remains; the last
      // run is clipped at the row's end.
      for (; run > 0 && x < kWidth; --run, ++x) row[x] = x < left || x >= right ? 0 : color;
    }
    for (size_t y = 0; y < kHeight && out.size() < size; ++y) {
      // Each row is the one above with a few pixels changed.
      for (uint32_t n = rnd.below(4); n > 0; --n) {
        // Changes stay within [left, right), which keeps the border at 0 in every row.
        size_t x = left + rnd.below(static_cast<uint32_t>(right - left));
        row[x] = static_cast<uint8_t>(1 + rnd.below(40));
      }
      out.insert(out.end(), row.begin(), row.end());
    }
  }
  out.resize(size);
  return out;
}

}  // namespace kit
