/*
 * Stores and reads 8-, 16- and 32-bit integers one byte at a time, lowest byte first, through
 * ByteArray's own get and set. The setters return the advanced position so that writes can be
 * chained; the getters return only the value, so a reader advances its own position.
 */
#include "game/flow/cGameByteCodec.h"

#include "runtime/core/Array.h"

namespace {

// Java's pos + n on ints.
int32_t after(int32_t pos, int32_t n) {
  return static_cast<int32_t>(static_cast<uint32_t>(pos) + static_cast<uint32_t>(n));
}

int32_t unsignedByte(ByteArray* buf, int32_t pos) { return ByteArray::get(buf, pos) & 0xFF; }

}  // namespace

int32_t cGameByteCodec::setByte(ByteArray* buf, int32_t pos, int32_t value) {
  ByteArray::set(buf, pos, static_cast<int8_t>(value));
  return after(pos, 1);
}

int32_t cGameByteCodec::setShortLE(ByteArray* buf, int32_t pos, int32_t value) {
  ByteArray::set(buf, pos, static_cast<int8_t>(value));
  ByteArray::set(buf, after(pos, 1), static_cast<int8_t>(value >> 8));
  return after(pos, 2);
}

int32_t cGameByteCodec::setIntLE(ByteArray* buf, int32_t pos, int32_t value) {
  for (int32_t i = 0; i < 4; ++i)
    ByteArray::set(buf, after(pos, i), static_cast<int8_t>(value >> (8 * i)));
  return after(pos, 4);
}

int32_t cGameByteCodec::getByte(ByteArray* buf, int32_t pos) { return ByteArray::get(buf, pos); }

int32_t cGameByteCodec::getShortLE(ByteArray* buf, int32_t pos) {
  // Kept signed so that the top byte carries the sign: bytes 0xFE, 0xFF read as -2. The low byte
  // must be unsigned, or its sign bits would overwrite the high half.
  const int32_t high = ByteArray::get(buf, after(pos, 1));
  return unsignedByte(buf, pos) | static_cast<int32_t>(static_cast<uint32_t>(high) << 8);
}

int32_t cGameByteCodec::getIntLE(ByteArray* buf, int32_t pos) {
  uint32_t v = 0;
  for (int32_t i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(unsignedByte(buf, after(pos, i))) << (8 * i);
  return static_cast<int32_t>(v);
}
