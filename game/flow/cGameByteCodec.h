// The little-endian byte codec of the game's fixed-layout records (the save
// record, the checkpoint record, the per-object snapshots): each setter
// stores a value at a position of a byte array and answers the position
// after it; each getter reads one back. The caller keeps the positions
// inside the array; a position outside it is logged by the array's check
// (the write is dropped, the read gives 0). The canvas has them as its own
// (cGame::setIntLE).
#pragma once

#include <cstdint>

class ByteArray;

struct cGameByteCodec {
  // The low 8 bits of value at pos; pos + 1.
  static int32_t setByte(ByteArray* buf, int32_t pos, int32_t value);
  // The low byte at pos, bits 8-15 at pos + 1; pos + 2.
  static int32_t setShortLE(ByteArray* buf, int32_t pos, int32_t value);
  // The four bytes of value, the lowest at pos; pos + 4.
  static int32_t setIntLE(ByteArray* buf, int32_t pos, int32_t value);
  // The signed byte at pos.
  static int32_t getByte(ByteArray* buf, int32_t pos);
  // The byte at pos taken unsigned, OR the signed byte at pos + 1 shifted
  // left by 8: a signed 16-bit value.
  static int32_t getShortLE(ByteArray* buf, int32_t pos);
  // The 32-bit value of the four bytes at pos, the lowest first.
  static int32_t getIntLE(ByteArray* buf, int32_t pos);
};
