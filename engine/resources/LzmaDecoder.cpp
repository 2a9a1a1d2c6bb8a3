#include "engine/resources/LzmaDecoder.h"

#define KM_LZMA_INLINE [[gnu::always_inline]] inline

namespace {

constexpr size_t kHeaderSize = 13;
constexpr size_t kRangeInitBytes = 5;
constexpr uint32_t kTopValue = 1u << 24;
constexpr uint32_t kProbBits = 11;
constexpr uint32_t kMoveBits = 5;
constexpr uint16_t kProbInit = 1u << (kProbBits - 1);

// Probability table layout: offsets of each group.
constexpr uint32_t kIsMatch = 0;  // state * 16 + position state
constexpr uint32_t kIsRep = 192;
constexpr uint32_t kIsRepG0 = 204;
constexpr uint32_t kIsRepG1 = 216;
constexpr uint32_t kIsRepG2 = 228;
constexpr uint32_t kIsRep0Long = 240;  // state * 16 + position state
constexpr uint32_t kPosSlot = 432;     // 4 length states * 64
constexpr uint32_t kSpecialPos = 688;
constexpr uint32_t kAlign = 802;
constexpr uint32_t kLenCoder = 818;
constexpr uint32_t kRepLenCoder = 1332;
constexpr uint32_t kLiteral = 1846;  // 768 per literal state
constexpr uint32_t kLiteralSize = 768;

// Within a length coder.
constexpr uint32_t kLenChoice = 0;
constexpr uint32_t kLenChoice2 = 1;
constexpr uint32_t kLenLow = 2;    // 16 position states * 8
constexpr uint32_t kLenMid = 130;  // 16 position states * 8
constexpr uint32_t kLenHigh = 258;

constexpr uint32_t kLiteralStates = 7;  // states 0..6 follow a literal
constexpr uint8_t kStateAfterLiteral[12] = {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 4, 5};

// The range decoder. Lives in registers for the whole decode: the functions
// are forced inline and nothing takes its address.
struct RangeDecoder {
  uint32_t range;
  uint32_t code;
  const uint8_t* in;
  const uint8_t* end;
  uint32_t overrun;  // bytes read past the end; the first is the spare 0xFF

  KM_LZMA_INLINE void normalize() {
    if (range < kTopValue) {
      range <<= 8;
      uint32_t next;
      if (__builtin_expect(in != end, 1)) {
        next = *in++;
      } else {
        ++overrun;
        next = 0xFF;
      }
      code = (code << 8) | next;
    }
  }

  KM_LZMA_INLINE uint32_t decodeBit(uint16_t* prob) {
    uint32_t p = *prob;
    uint32_t bound = (range >> kProbBits) * p;
    uint32_t bit;
    if (code < bound) {
      range = bound;
      *prob = static_cast<uint16_t>(p + (((1u << kProbBits) - p) >> kMoveBits));
      bit = 0;
    } else {
      range -= bound;
      code -= bound;
      *prob = static_cast<uint16_t>(p - (p >> kMoveBits));
      bit = 1;
    }
    normalize();
    return bit;
  }

  // decodeBit without branches, for the bits a branch predictor cannot
  // guess: the low distance bits (reverse trees). All other bits are skewed
  // enough that the branches win.
  KM_LZMA_INLINE uint32_t decodeBitFlat(uint16_t* prob) {
    uint32_t p = *prob;
    uint32_t bound = (range >> kProbBits) * p;
    uint32_t bit = code >= bound;
    uint32_t mask = 0u - bit;
    range = bound + ((range - bound - bound) & mask);  // bound, or range - bound
    code -= bound & mask;
    uint32_t p0 = p + (((1u << kProbBits) - p) >> kMoveBits);
    uint32_t p1 = p - (p >> kMoveBits);
    *prob = static_cast<uint16_t>(p0 ^ ((p0 ^ p1) & mask));
    normalize();
    return bit;
  }

  KM_LZMA_INLINE uint32_t decodeDirectBits(uint32_t count) {
    uint32_t result = 0;
    do {
      range >>= 1;
      // These bits are noise: no branch, and a short chain (sub + cmov).
      uint32_t rest = code - range;
      uint32_t bit = code >= range;
      code = bit ? rest : code;
      result = (result << 1) | bit;
      normalize();
    } while (--count);
    return result;
  }

  // A tree of `bits` levels at `probs` (index 1 is the root): the value
  // without its leading 1.
  KM_LZMA_INLINE uint32_t decodeBitTree(uint16_t* probs, uint32_t bits) {
    uint32_t m = 1;
    for (uint32_t k = 0; k < bits; ++k) m = (m << 1) | decodeBit(probs + m);
    return m - (1u << bits);
  }

  // The same tree read lowest bit first (the low bits of a distance).
  KM_LZMA_INLINE uint32_t decodeReverseBitTree(uint16_t* probs, uint32_t bits) {
    uint32_t m = 1;
    uint32_t result = 0;
    for (uint32_t k = 0; k < bits; ++k) {
      uint32_t bit = decodeBitFlat(probs + m);
      m = (m << 1) | bit;
      result |= bit << k;
    }
    return result;
  }

  // 0..271: the match length minus 2.
  KM_LZMA_INLINE uint32_t decodeLength(uint16_t* coder, uint32_t posState) {
    if (!decodeBit(coder + kLenChoice)) return decodeBitTree(coder + kLenLow + (posState << 3), 3);
    if (!decodeBit(coder + kLenChoice2))
      return 8 + decodeBitTree(coder + kLenMid + (posState << 3), 3);
    return 16 + decodeBitTree(coder + kLenHigh, 8);
  }

  KM_LZMA_INLINE uint32_t decodeLiteral(uint16_t* probs) {
    uint32_t symbol = 1;
    do symbol = (symbol << 1) | decodeBit(probs + symbol);
    while (symbol < 0x100);
    return symbol & 0xFF;
  }

  // Bits are decoded with the probabilities chosen by the match byte's bit
  // (at 0x100 + matchBit * 0x100 + symbol) while they agree with it; from the
  // first difference on, with the plain ones (at symbol).
  KM_LZMA_INLINE uint32_t decodeMatchedLiteral(uint16_t* probs, uint32_t matchByte) {
    uint32_t symbol = 1;
    uint32_t offset = 0x100;
    do {
      matchByte <<= 1;
      uint32_t matchBit = matchByte & offset;
      uint32_t bit = decodeBit(probs + offset + matchBit + symbol);
      symbol = (symbol << 1) | bit;
      offset &= matchBit ^ (bit - 1);  // stays 0x100 while bit == match bit, else 0
    } while (symbol < 0x100);
    return symbol & 0xFF;
  }
};

}  // namespace

const char* lzmaResultText(LzmaResult result) {
  switch (result) {
    case LzmaResult::ok:
      return "ok";
    case LzmaResult::shortPayload:
      return "payload shorter than its header";
    case LzmaResult::badProperties:
      return "bad properties byte";
    case LzmaResult::unknownSize:
      return "unknown or negative unpacked size";
    case LzmaResult::tooLarge:
      return "unpacked size too large";
    case LzmaResult::badRangeStart:
      return "bad range coder start";
    case LzmaResult::inputExhausted:
      return "compressed data ends early";
    case LzmaResult::matchFirst:
      return "match before any output";
    case LzmaResult::badDistance:
      return "match distance beyond output";
  }
  return "unknown error";
}

LzmaResult lzmaReadHeader(const uint8_t* payload, size_t length, int32_t maxSize,
                          LzmaHeader* header) {
  if (length < kHeaderSize) return LzmaResult::shortPayload;
  uint32_t p = payload[0];
  if (p >= 9 * 5 * 5) return LzmaResult::badProperties;
  uint32_t size = uint32_t{payload[5]} | uint32_t{payload[6]} << 8 | uint32_t{payload[7]} << 16 |
                  uint32_t{payload[8]} << 24;
  if (size > 0x7FFFFFFFu) return LzmaResult::unknownSize;
  if (maxSize < 0 || size > static_cast<uint32_t>(maxSize)) return LzmaResult::tooLarge;
  if (size > 0) {
    if (length < kHeaderSize + kRangeInitBytes) return LzmaResult::shortPayload;
    if (payload[kHeaderSize] != 0) return LzmaResult::badRangeStart;
  }
  header->lc = static_cast<int>(p % 45 % 9);
  header->lp = static_cast<int>(p % 45 / 9);
  header->pb = static_cast<int>(p / 45);
  header->unpackedSize = static_cast<int32_t>(size);
  return LzmaResult::ok;
}

LzmaResult lzmaDecode(const uint8_t* payload, size_t length, const LzmaHeader& header,
                      uint16_t* probs, uint8_t* output) {
  const size_t size = static_cast<size_t>(header.unpackedSize);
  if (header.unpackedSize <= 0) return LzmaResult::ok;

  const size_t probCount = lzmaProbCount(header);
  for (size_t k = 0; k < probCount; ++k) probs[k] = kProbInit;

  // The first range byte is 0 (checked with the header); the next four are
  // the initial code.
  RangeDecoder rc{0xFFFFFFFFu, 0, payload + kHeaderSize + 1, payload + length, 0};
  for (size_t k = 0; k < kRangeInitBytes - 1; ++k) rc.code = (rc.code << 8) | *rc.in++;

  const uint32_t lc = static_cast<uint32_t>(header.lc);
  // Selects, in (position << 8) + previous byte, the low lp bits of the
  // position and the high lc bits of the byte: shifted left by lc, that is
  // 256 * the literal state.
  const uint32_t literalMask = (0x100u << header.lp) - (0x100u >> lc);
  const uint32_t pbMask = (1u << header.pb) - 1;
  uint8_t* const out = output;
  size_t i = 0;
  uint32_t state = 0;
  // Distances of the last four matches, 1 = the byte just before.
  uint32_t rep0 = 1, rep1 = 1, rep2 = 1, rep3 = 1;

  while (i < size) {
    if (__builtin_expect(rc.overrun > 1, 0)) return LzmaResult::inputExhausted;
    const uint32_t posState = static_cast<uint32_t>(i) & pbMask;

    if (!rc.decodeBit(probs + kIsMatch + (state << 4) + posState)) {
      const uint32_t prev = i > 0 ? out[i - 1] : 0;
      const uint32_t litState256 = (((static_cast<uint32_t>(i) << 8) + prev) & literalMask) << lc;
      uint16_t* lit = probs + kLiteral + (kLiteralSize / 256) * litState256;
      // A literal right after a match is coded against the byte at rep0
      // (the last match checked that rep0 <= i).
      out[i] = static_cast<uint8_t>(state < kLiteralStates
                                        ? rc.decodeLiteral(lit)
                                        : rc.decodeMatchedLiteral(lit, out[i - rep0]));
      ++i;
      state = kStateAfterLiteral[state];
      continue;
    }

    uint32_t count;  // bytes to copy
    if (!rc.decodeBit(probs + kIsRep + state)) {
      rep3 = rep2;
      rep2 = rep1;
      rep1 = rep0;
      const uint32_t len = rc.decodeLength(probs + kLenCoder, posState);
      state = state < kLiteralStates ? 7 : 10;
      const uint32_t lenState = len < 3 ? len : 3;
      const uint32_t slot = rc.decodeBitTree(probs + kPosSlot + (lenState << 6), 6);
      uint32_t distance = slot;
      if (slot >= 4) {
        const uint32_t bits = (slot >> 1) - 1;
        distance = (2 | (slot & 1)) << bits;
        if (slot < 14) {
          distance += rc.decodeReverseBitTree(probs + kSpecialPos + distance - slot - 1, bits);
        } else {
          distance += rc.decodeDirectBits(bits - 4) << 4;
          distance += rc.decodeReverseBitTree(probs + kAlign, 4);
        }
      }
      rep0 = distance + 1;  // 0 for the largest distance: caught below
      count = len + 2;
    } else if (!rc.decodeBit(probs + kIsRepG0 + state)) {
      if (!rc.decodeBit(probs + kIsRep0Long + (state << 4) + posState)) {
        state = state < kLiteralStates ? 9 : 11;
        count = 1;
      } else {
        count = rc.decodeLength(probs + kRepLenCoder, posState) + 2;
        state = state < kLiteralStates ? 8 : 11;
      }
    } else {
      uint32_t distance;
      if (!rc.decodeBit(probs + kIsRepG1 + state)) {
        distance = rep1;
      } else {
        if (!rc.decodeBit(probs + kIsRepG2 + state)) {
          distance = rep2;
        } else {
          distance = rep3;
          rep3 = rep2;
        }
        rep2 = rep1;
      }
      rep1 = rep0;
      rep0 = distance;
      count = rc.decodeLength(probs + kRepLenCoder, posState) + 2;
      state = state < kLiteralStates ? 8 : 11;
    }

    // The one check of the match: it must reach back to a byte produced.
    // (Bits decoded from past the end are noise: that is the first fault.)
    if (__builtin_expect(rep0 - 1u >= i, 0)) {
      if (rc.overrun > 1) return LzmaResult::inputExhausted;
      return i == 0 ? LzmaResult::matchFirst : LzmaResult::badDistance;
    }
    if (count > size - i) count = static_cast<uint32_t>(size - i);
    uint8_t* dst = out + i;
    const uint8_t* src = dst - rep0;
    i += count;
    if (rep0 >= 8 && size - i >= 8) {
      // Eight bytes at a time: each block reads only bytes already written,
      // and the last may run up to 7 bytes past the match, inside the output.
      uint8_t* const stop = out + i;
      do {
        __builtin_memcpy(dst, src, 8);
        dst += 8;
        src += 8;
      } while (dst < stop);
    } else {
      for (uint32_t k = 0; k < count; ++k) dst[k] = src[k];
    }
  }
  return rc.overrun > 1 ? LzmaResult::inputExhausted : LzmaResult::ok;
}

LzmaResult lzmaDecodeToVector(const uint8_t* payload, size_t length, int32_t maxSize,
                              std::vector<uint8_t>* out) {
  LzmaHeader header;
  LzmaResult result = lzmaReadHeader(payload, length, maxSize, &header);
  if (result != LzmaResult::ok) return result;
  std::vector<uint16_t> probs(header.unpackedSize > 0 ? lzmaProbCount(header) : 0);
  out->assign(static_cast<size_t>(header.unpackedSize), 0);
  return lzmaDecode(payload, length, header, probs.data(), out->data());
}
