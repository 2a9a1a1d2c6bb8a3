#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

#include "engine/resources/LzmaDecoder.h"
#include "kit/Lzma.h"

namespace {

constexpr int32_t kDataHeap = 15 << 20;  // the caller's cap: the data heap

struct Decoded {
  LzmaResult result;
  std::vector<uint8_t> bytes;
};

// Decodes from an exact-size heap copy of `payload`, so that ASan sees any
// read past its end.
Decoded decode(const std::vector<uint8_t>& payload, size_t length, int32_t cap = kDataHeap) {
  std::unique_ptr<uint8_t[]> exact(new uint8_t[length]);
  if (length > 0) std::memcpy(exact.get(), payload.data(), length);
  Decoded d;
  d.result = lzmaDecodeToVector(exact.get(), length, cap, &d.bytes);
  return d;
}
Decoded decode(const std::vector<uint8_t>& payload) { return decode(payload, payload.size()); }

void setSize(std::vector<uint8_t>& payload, uint32_t size) {
  for (int k = 0; k < 4; ++k) payload[5 + k] = static_cast<uint8_t>(size >> (8 * k));
}

std::vector<uint8_t> randomBytes(size_t size, uint32_t seed) {
  std::vector<uint8_t> out(size);
  uint32_t s = seed | 1;
  for (auto& b : out) {
    s = s * 1103515245u + 12345u;
    b = static_cast<uint8_t>(s >> 23);
  }
  return out;
}

// Long and short runs of a few values: rep matches at distance 1 and
// overlapping copies.
std::vector<uint8_t> runs(size_t size, uint32_t seed) {
  std::vector<uint8_t> noise = randomBytes(size, seed);
  std::vector<uint8_t> out;
  for (size_t k = 0; out.size() < size; ++k) {
    size_t len = 1 + noise[k % size] % 7 * (noise[(k + 1) % size] % 40);
    out.insert(out.end(), len, static_cast<uint8_t>(noise[(k + 2) % size] % 5));
  }
  out.resize(size);
  return out;
}

struct Coder {
  int lc, lp, pb;
};
struct Sample {
  const char* name;
  std::vector<uint8_t> (*make)(size_t, uint32_t);
};

void PrintTo(const Coder& c, std::ostream* os) {
  *os << "lc " << c.lc << " lp " << c.lp << " pb " << c.pb;
}
void PrintTo(const Sample& s, std::ostream* os) { *os << s.name; }

class LzmaRoundTrip : public ::testing::TestWithParam<std::tuple<Coder, Sample>> {};

TEST_P(LzmaRoundTrip, GivesTheInputAsLiblzmaDoes) {
  const auto& [coder, sample] = GetParam();
  std::vector<uint8_t> data = sample.make(96 * 1024, 11);
  std::vector<uint8_t> payload = kit::lzmaCompress(data, coder.lc, coder.lp, coder.pb);
  ASSERT_EQ(payload[0], kit::lzmaProperties(coder.lc, coder.lp, coder.pb));

  Decoded ours = decode(payload);
  ASSERT_EQ(ours.result, LzmaResult::ok) << lzmaResultText(ours.result);
  EXPECT_TRUE(ours.bytes == data);
  std::vector<uint8_t> reference;
  ASSERT_TRUE(kit::lzmaDecompressReference(payload.data(), payload.size(), &reference));
  EXPECT_TRUE(ours.bytes == reference);
}

const Coder kCoders[] = {{3, 0, 2}, {0, 2, 0}, {4, 0, 4}, {1, 1, 1}};
const Sample kSamples[] = {{"text", kit::sampleText},
                           {"random", randomBytes},
                           {"runs", runs},
                           {"sprite", kit::sampleSprite}};

std::string roundTripName(const ::testing::TestParamInfo<LzmaRoundTrip::ParamType>& info) {
  const Coder& c = std::get<0>(info.param);
  return std::string(std::get<1>(info.param).name) + "_lc" + std::to_string(c.lc) + "_lp" +
         std::to_string(c.lp) + "_pb" + std::to_string(c.pb);
}

INSTANTIATE_TEST_SUITE_P(Lzma, LzmaRoundTrip,
                         ::testing::Combine(::testing::ValuesIn(kCoders),
                                            ::testing::ValuesIn(kSamples)),
                         roundTripName);

TEST(Lzma, PropertiesByteGivesTheCoderAndTableSize) {
  struct Case {
    uint8_t p;
    int lc, lp, pb;
    size_t probs;
  } cases[] = {{93, 3, 0, 2, 7990}, {0, 0, 0, 0, 2614}, {224, 8, 4, 4, 1846 + (768u << 12)}};
  for (const auto& c : cases) {
    std::vector<uint8_t> payload(13, 0);
    payload[0] = c.p;
    LzmaHeader h;
    ASSERT_EQ(lzmaReadHeader(payload.data(), payload.size(), kDataHeap, &h), LzmaResult::ok);
    EXPECT_EQ(h.lc, c.lc) << int(c.p);
    EXPECT_EQ(h.lp, c.lp) << int(c.p);
    EXPECT_EQ(h.pb, c.pb) << int(c.p);
    EXPECT_EQ(lzmaProbCount(h), c.probs) << int(c.p);
  }
}

TEST(Lzma, SizeZeroGivesEmptyWithoutDecoding) {
  std::vector<uint8_t> payload = kit::lzmaCompress({}, 3, 0, 2);
  Decoded d = decode(payload);
  EXPECT_EQ(d.result, LzmaResult::ok);
  EXPECT_TRUE(d.bytes.empty());
  // The bare header is enough: no range bytes are looked at.
  d = decode(payload, 13);
  EXPECT_EQ(d.result, LzmaResult::ok);
  EXPECT_TRUE(d.bytes.empty());
}

// The dictionary size and the high half of the size field are never read.
TEST(Lzma, IgnoresDictionarySizeAndHighSizeHalf) {
  std::vector<uint8_t> data = kit::sampleText(5000, 2);
  std::vector<uint8_t> payload = kit::lzmaCompress(data);
  for (int k : {1, 2, 3, 4, 9, 10, 11, 12}) payload[k] = 0xA5;
  Decoded d = decode(payload);
  ASSERT_EQ(d.result, LzmaResult::ok);
  EXPECT_TRUE(d.bytes == data);
}

// The two-step form with the caller's buffers, as the pack reader uses it:
// the probability scratch is reused dirty from one entry to the next.
TEST(Lzma, CallerBuffersAndReusedScratch) {
  std::vector<uint16_t> probs(lzmaProbCount(3, 0), 0xBEEF);
  for (uint32_t seed : {1u, 2u}) {
    std::vector<uint8_t> data = kit::sampleSprite(20000, seed);
    std::vector<uint8_t> payload = kit::lzmaCompress(data);
    LzmaHeader h;
    ASSERT_EQ(lzmaReadHeader(payload.data(), payload.size(), kDataHeap, &h), LzmaResult::ok);
    ASSERT_EQ(h.unpackedSize, 20000);
    std::vector<uint8_t> out(20000);
    ASSERT_EQ(lzmaDecode(payload.data(), payload.size(), h, probs.data(), out.data()),
              LzmaResult::ok);
    EXPECT_TRUE(out == data) << seed;
  }
}

// A declared size below the coded one ends the output inside a match.
TEST(Lzma, SmallerDeclaredSizeStopsMidMatch) {
  std::vector<uint8_t> data = randomBytes(200, 5);
  std::vector<uint8_t> copy = data;
  data.insert(data.end(), copy.begin(), copy.end());  // bytes 200..399: one match
  std::vector<uint8_t> payload = kit::lzmaCompress(data);
  for (uint32_t size : {201u, 250u, 399u}) {
    setSize(payload, size);
    Decoded d = decode(payload);
    ASSERT_EQ(d.result, LzmaResult::ok) << size;
    EXPECT_TRUE(std::equal(d.bytes.begin(), d.bytes.end(), data.begin()) && d.bytes.size() == size)
        << size;
  }
}

TEST(Lzma, MalformedPayloadsAreRejected) {
  const std::vector<uint8_t> data = kit::sampleText(4000, 3);
  const std::vector<uint8_t> good = kit::lzmaCompress(data);
  // A primed dictionary lets liblzma code matches that reach before the
  // start: from the first symbol on, or after one literal.
  const std::vector<uint8_t> dict = kit::sampleText(300, 4);
  std::vector<uint8_t> afterOne(dict.size() + 1, '#');
  std::copy(dict.begin(), dict.end(), afterOne.begin() + 1);
  const std::vector<uint8_t> matchFirst = kit::lzmaCompress(dict, 3, 0, 2, 6, dict);
  const std::vector<uint8_t> farMatch = kit::lzmaCompress(afterOne, 3, 0, 2, 6, dict);

  struct Case {
    const char* name;
    std::vector<uint8_t> payload;
    size_t length;  // bytes handed to the decoder
    int32_t cap;
    LzmaResult expected;
  };
  auto with = [&](std::vector<uint8_t> p, auto change) {
    change(p);
    return p;
  };
  const Case cases[] = {
      {"no payload", good, 0, kDataHeap, LzmaResult::shortPayload},
      {"header cut", good, 12, kDataHeap, LzmaResult::shortPayload},
      {"no range bytes", good, 17, kDataHeap, LzmaResult::shortPayload},
      {"properties 225", with(good, [](auto& p) { p[0] = 225; }), good.size(), kDataHeap,
       LzmaResult::badProperties},
      {"properties 255", with(good, [](auto& p) { p[0] = 255; }), good.size(), kDataHeap,
       LzmaResult::badProperties},
      {"unknown size", with(good, [](auto& p) { setSize(p, 0xFFFFFFFFu); }), good.size(), kDataHeap,
       LzmaResult::unknownSize},
      {"size 2^31", with(good, [](auto& p) { setSize(p, 0x80000000u); }), good.size(), kDataHeap,
       LzmaResult::unknownSize},
      {"size over the cap", good, good.size(), 3999, LzmaResult::tooLarge},
      {"size at the cap", good, good.size(), 4000, LzmaResult::ok},
      {"first range byte", with(good, [](auto& p) { p[13] = 1; }), good.size(), kDataHeap,
       LzmaResult::badRangeStart},
      {"data cut in half", good, good.size() / 2, kDataHeap, LzmaResult::inputExhausted},
      {"data cut after the range start", good, 18, kDataHeap, LzmaResult::inputExhausted},
      {"match as first symbol", matchFirst, matchFirst.size(), kDataHeap, LzmaResult::matchFirst},
      {"distance beyond output", farMatch, farMatch.size(), kDataHeap, LzmaResult::badDistance},
  };
  for (const Case& c : cases) {
    Decoded d = decode(c.payload, c.length, c.cap);
    EXPECT_EQ(d.result, c.expected) << c.name << ": " << lzmaResultText(d.result);
    EXPECT_STRNE(lzmaResultText(d.result), "unknown error") << c.name;
  }
}

// Every cut of a small payload is decoded from an exact-size buffer: under
// ASan a read past the end fails the test. A cut that loses coded bytes
// must be an error; only the trailing end marker may go unnoticed.
TEST(Lzma, TruncatedPayloadNeverReadsPastItsEnd) {
  std::vector<uint8_t> data = kit::sampleText(600, 9);
  std::vector<uint8_t> payload = kit::lzmaCompress(data);
  size_t shortestOk = payload.size();
  for (size_t length = payload.size(); length-- > 0;) {
    Decoded d = decode(payload, length);
    if (d.result == LzmaResult::ok) {
      EXPECT_EQ(shortestOk, length + 1) << "ok after a failing longer cut";
      shortestOk = length;
      EXPECT_TRUE(d.bytes == data) << length;
    } else if (length < 18) {
      EXPECT_EQ(d.result, LzmaResult::shortPayload) << length;
    }
  }
  // liblzma's end marker and flush take a few bytes the decoder never needs.
  EXPECT_GT(shortestOk, payload.size() - 12);
}

}  // namespace
