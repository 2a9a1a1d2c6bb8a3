// The little-endian byte codec of the game's records: what each setter
// writes and answers, what each getter reads back, sign extension at the
// edges, and positions outside the array.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/flow/cGame.h"
#include "tests/support/runtime/RuntimeContext.h"

namespace {

using ByteCodecTest = rt::RuntimeTest;

// Masks each signed element with 0xFF, so the expected lists can be written as values 0 to 255: a
// stored -1 comes back as 255.
std::vector<int32_t> bytesOf(ByteArray* a) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < a->length; ++i) out.push_back(ByteArray::get(a, i) & 0xFF);
  return out;
}

// A setter keeps just the low bits of its width: 0x1C8 as a byte leaves 0xC8, and 0x12345 as a
// short leaves 0x45, 0x23.
TEST_F(ByteCodecTest, SettersWriteLittleEndianAndAnswerTheNextPosition) {
  struct Case {
    const char* what;
    int32_t (*set)(ByteArray*, int32_t, int32_t);
    int32_t value;
    int32_t next;
    std::vector<int32_t> bytes;  // bytes 0-5 after writing at position 1
  };
  const Case cases[] = {
      {"byte", &cGame::setByte, 0x1C8, 2, {0, 0xC8, 0, 0, 0, 0}},
      {"byte -1", &cGame::setByte, -1, 2, {0, 0xFF, 0, 0, 0, 0}},
      {"short", &cGame::setShortLE, 0x12345, 3, {0, 0x45, 0x23, 0, 0, 0}},
      {"short -2", &cGame::setShortLE, -2, 3, {0, 0xFE, 0xFF, 0, 0, 0}},
      {"int", &cGame::setIntLE, 0x12345678, 5, {0, 0x78, 0x56, 0x34, 0x12, 0}},
      {"int min", &cGame::setIntLE, INT32_MIN, 5, {0, 0, 0, 0, 0x80, 0}},
  };
  for (const Case& c : cases) {
    // The write starts at position 1 of six zeroed bytes, so a byte stored too early or too late
    // shows as a non-zero neighbour.
    ByteArray* buf = ByteArray::newArray(6);
    EXPECT_EQ(c.set(buf, 1, c.value), c.next) << c.what;
    EXPECT_EQ(bytesOf(buf), c.bytes) << c.what;
  }
}

// Each row is read at position 0 by all three getters. Only the top byte of a value carries the
// sign: the bytes -56, 0 give -56 as a byte but 200 as a short, since the low byte counts as 0xC8.
TEST_F(ByteCodecTest, GettersSignExtendAsTheRecordsExpect) {
  struct Case {
    std::vector<int8_t> bytes;
    int32_t byte0, short0, int0;
  };
  const Case cases[] = {
      {{-1, 0x7F, 0, 0}, -1, 32767, 0x7FFF},
      {{0, -128, 0, 0}, 0, -32768, 0x8000},
      {{-56, 0, 0, 0}, -56, 200, 200},
      {{-2, -1, -1, -1}, -2, -2, -2},
      {{0x78, 0x56, 0x34, 0x12}, 0x78, 0x5678, 0x12345678},
      {{0, 0, 0, -128}, 0, 0, INT32_MIN},
  };
  for (const Case& c : cases) {
    ByteArray* buf = ByteArray::newArray(4);
    for (int32_t i = 0; i < 4; ++i) ByteArray::set(buf, i, c.bytes[i]);
    EXPECT_EQ(cGame::getByte(buf, 0), c.byte0);
    EXPECT_EQ(cGame::getShortLE(buf, 0), c.short0);
    EXPECT_EQ(cGame::getIntLE(buf, 0), c.int0);
  }
}

TEST_F(ByteCodecTest, ValuesComeBackThroughTheirOwnWidth) {
  ByteArray* buf = ByteArray::newArray(16);
  for (int32_t v : {0, 1, -1, 127, -128, 32767, -32768, 40000, INT32_MAX, INT32_MIN}) {
    // The returned positions chain the writes: the int fills bytes 0-3, the short 4-5 and the byte
    // 6. For 40000 (0x9C40) the short reads back as -25536 and the byte as 64.
    int32_t pos = cGame::setIntLE(buf, 0, v);
    pos = cGame::setShortLE(buf, pos, v);
    cGame::setByte(buf, pos, v);
    EXPECT_EQ(cGame::getIntLE(buf, 0), v);
    EXPECT_EQ(cGame::getShortLE(buf, 4), static_cast<int16_t>(v));
    EXPECT_EQ(cGame::getByte(buf, 6), static_cast<int8_t>(v));
  }
}

TEST_F(ByteCodecTest, PositionsOutsideTheArrayWriteNothingAndReadZero) {
  ByteArray* buf = ByteArray::newArray(4);
  std::vector<std::string> log = rt::logLinesOf([&] {
    EXPECT_EQ(cGame::setIntLE(buf, 2, -1), 6);  // bytes 2 and 3 only
    EXPECT_EQ(cGame::getIntLE(buf, 2), 0xFFFF);
    EXPECT_EQ(cGame::setShortLE(buf, -1, 0x1234), 1);
    EXPECT_EQ(cGame::getShortLE(buf, 3), 0xFF);
  });
  // The short written at -1 lost its low byte 0x34 and put 0x12 at position 0; the int written at
  // 2 left 0xFF in bytes 2 and 3.
  EXPECT_EQ(bytesOf(buf), (std::vector<int32_t>{0x12, 0, 0xFF, 0xFF}));
  EXPECT_FALSE(log.empty());
  // A null array is tolerated too: the setter still answers the next position and the getter
  // answers 0.
  EXPECT_EQ(cGame::setByte(nullptr, 0, 1), 1);
  EXPECT_EQ(cGame::getIntLE(nullptr, 0), 0);
}

}  // namespace
