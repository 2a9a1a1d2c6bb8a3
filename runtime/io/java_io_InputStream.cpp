/*
 * Serves Java-style byte reads from an array, from a wrapped stream, or from a bounded stretch of
 * one, and builds big-endian numbers and modified UTF-8 text out of them. Wrappers forward to the
 * stream in `in`, so a request travels down the chain until a stream with its own data answers.
 * Failures come back through the pending exception, not through the result, so a caller must test
 * for one before it trusts a 0. The data stream keeps no position of its own, the archive stream
 * counts consumed bytes against its size, and the array stream keeps a cursor, a mark and an end
 * index.
 */
#include "runtime/io/java_io_InputStream.h"

#include <algorithm>
#include <span>
#include <string>

#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/io/ArchiveIndex.h"
#include "runtime/io/Synchronized.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_System.h"

namespace {

bool pending() { return Application::getPendingException() != nullptr; }

// The stream a wrapper reads from, or null after "NullPointer".
java_io_InputStream* wrapped(java_io_InputStream* in) { return nullCheck(in) ? in : nullptr; }

}  // namespace

KM_INSTANCE_FACTORY(javax_microedition_io_ResourceInputStream);
KM_INSTANCE_FACTORY(java_io_DataInputStream);
KM_INSTANCE_FACTORY(java_io_ByteArrayInputStream);

// ---- java_io_InputStream ------------------------------------------------------------

bool java_io_InputStream::checkRange(ByteArray* b, int32_t off, int32_t len,
                                     const char* operation) {
  if (!nullCheck(b)) return false;
  // The sum is taken in 64 bits: off 2147483647 with len 1 could wrap to a negative number in 32
  // bits and pass the test.
  if (off < 0 || len < 0 || int64_t{off} + len > int64_t{b->length}) {
    Log::print("%s OOB off %d len %d length %d", operation, off, len, b->length);
    Application::logCallTrace();
    return false;
  }
  return true;
}

int32_t java_io_InputStream::read(ByteArray* b, int32_t off, int32_t len) {
  if (!checkRange(b, off, len, "read")) return 0;
  int32_t n = 0;
  for (; n < len; ++n) {
    int32_t c = read();
    // Tested before the byte is used, because a read() that raised returns 0, which would
    // otherwise be stored as data.
    if (pending()) return 0;
    // An end after some bytes gives a short count: with 3 bytes left and len 8 the result is 3.
    if (c == -1) return n == 0 ? -1 : n;
    ByteArray::set(b, off + n, static_cast<int8_t>(c));
  }
  return n;
}

int32_t java_io_InputStream::read(ByteArray* b) {
  if (!nullCheck(b)) return 0;
  // A virtual call, so a subclass that overrides only the ranged read, as the array stream does,
  // serves whole arrays too.
  return read(b, 0, b->length);
}

int32_t java_io_InputStream::read() { return 0; }

int64_t java_io_InputStream::skip(int64_t n) {
  int64_t done = 0;
  for (; done < n; ++done) {
    int32_t c = read();
    if (pending()) return 0;
    if (c == -1) break;
  }
  return done;
}

int32_t java_io_InputStream::available() { return 0; }

// ---- javax_microedition_io_ResourceInputStream ------------------------------------------

void javax_microedition_io_ResourceInputStream::init(java_io_InputStream* stream,
                                                     int32_t entrySize) {
  java_io_InputStream::init();
  in = stream;
  size = entrySize;
  pos = 0;
}

int32_t javax_microedition_io_ResourceInputStream::read(ByteArray* b, int32_t off, int32_t len) {
  // Tested before the stream below is touched, so bytes that follow the entry in the archive are
  // not handed out. A spent entry raises even for len 0.
  if (pos >= size) {
    throwNew(cid::java_io_EOFException);
    return 0;
  }
  java_io_InputStream* from = wrapped(in);
  if (!from) return 0;
  // The request is cut to what is left of the entry: size 100, pos 90 and len 64 ask for 10 bytes.
  int32_t n = from->read(b, off, std::min(len, size - pos));
  if (pending()) return 0;
  if (n > 0) pos += n;
  return n;
}

int32_t javax_microedition_io_ResourceInputStream::read(ByteArray* b) {
  if (!nullCheck(b)) return 0;
  return read(b, 0, b->length);
}

int32_t javax_microedition_io_ResourceInputStream::read() {
  // Here the end is a plain -1, not an exception; a data stream on top turns it into its own
  // java_io_EOFException.
  if (pos >= size) return -1;
  java_io_InputStream* from = wrapped(in);
  if (!from) return 0;
  ++pos;
  return from->read();
}

int64_t javax_microedition_io_ResourceInputStream::skip(int64_t n) {
  // Compared in 64 bits, so a huge n is cut before anything is narrowed: with size 100 and pos 90,
  // skip(50) becomes skip(10).
  n = std::min<int64_t>(n, int64_t{size} - pos);
  java_io_InputStream* from = wrapped(in);
  if (!from) return 0;
  int64_t r = from->skip(n);
  if (pending()) return 0;
  // pos follows the count the wrapped stream reports, not the count asked for. The addition is
  // unsigned because signed overflow is undefined.
  pos = static_cast<int32_t>(static_cast<uint32_t>(pos) + static_cast<uint32_t>(r));
  return r;
}

void javax_microedition_io_ResourceInputStream::close() {
  if (java_io_InputStream* from = wrapped(in)) from->close();
}

void javax_microedition_io_ResourceInputStream::mark(int32_t limit) {
  if (java_io_InputStream* from = wrapped(in)) from->mark(limit);
}

void javax_microedition_io_ResourceInputStream::reset() {
  if (java_io_InputStream* from = wrapped(in)) from->reset();
}

bool javax_microedition_io_ResourceInputStream::markSupported() {
  java_io_InputStream* from = wrapped(in);
  return from && from->markSupported();
}

// ---- java_io_DataInputStream ---------------------------------------------------------------

void java_io_DataInputStream::init(java_io_InputStream* stream) {
  java_io_InputStream::init();
  in = stream;
}

int32_t java_io_DataInputStream::read(ByteArray* b, int32_t off, int32_t len) {
  java_io_InputStream* from = wrapped(in);
  return from ? from->read(b, off, len) : 0;
}

int32_t java_io_DataInputStream::read(ByteArray* b) {
  java_io_InputStream* from = wrapped(in);
  if (!from || !nullCheck(b)) return 0;
  return from->read(b, 0, b->length);
}

int32_t java_io_DataInputStream::read() {
  java_io_InputStream* from = wrapped(in);
  return from ? from->read() : 0;
}

int64_t java_io_DataInputStream::skip(int64_t n) {
  java_io_InputStream* from = wrapped(in);
  return from ? from->skip(n) : 0;
}

int32_t java_io_DataInputStream::available() {
  java_io_InputStream* from = wrapped(in);
  return from ? from->available() : 0;
}

void java_io_DataInputStream::close() {
  if (java_io_InputStream* from = wrapped(in)) from->close();
}

void java_io_DataInputStream::mark(int32_t limit) {
  // This is the wrapper's own monitor, not that of the wrapped stream.
  KM_SYNCHRONIZED(this);
  if (java_io_InputStream* from = wrapped(in)) from->mark(limit);
}

void java_io_DataInputStream::reset() {
  KM_SYNCHRONIZED(this);
  if (java_io_InputStream* from = wrapped(in)) from->reset();
}

bool java_io_DataInputStream::markSupported() {
  java_io_InputStream* from = wrapped(in);
  return from && from->markSupported();
}

void java_io_DataInputStream::readFully(ByteArray* b) {
  if (!nullCheck(b)) return;
  readFully(b, 0, b->length);
}

void java_io_DataInputStream::readFully(ByteArray* b, int32_t off, int32_t len) {
  // One check covers the whole loop: each later request starts at off + n and ends at the same
  // index. A len of 0 returns without touching the stream.
  if (!checkRange(b, off, len, "readFully")) return;
  int32_t n = 0;
  while (n < len) {
    // A short count is not the end. For len 10, counts of 4 and 6 finish the job in two passes.
    int32_t c = read(b, off + n, len - n);
    // Must come before the end test: a failed read returns 0, and the java_io_EOFException below
    // would then take the place of the real exception.
    if (pending()) return;
    // A stream that gives nothing for a non-empty request has ended, whether
    // it says so with -1 or with 0 (a file cut short).
    if (c <= 0) {
      throwNew(cid::java_io_EOFException);
      return;
    }
    n += c;
  }
}

int32_t java_io_DataInputStream::skipBytes(int32_t n) {
  int32_t total = 0;
  while (total < n) {
    int64_t r = skip(n - total);
    if (pending()) return 0;
    // Without this stop, a stream that can skip no further would keep the loop running for ever.
    if (r < 1) break;
    // Capped at the amount asked for, so total cannot pass n even if the stream reports more.
    total += static_cast<int32_t>(std::min<int64_t>(r, n - total));
  }
  return total;
}

int32_t java_io_DataInputStream::readByteOrEof() {
  int32_t c = read();
  if (pending()) return -1;
  if (c < 0) {
    throwNew(cid::java_io_EOFException);
    return -1;
  }
  // The mask keeps good bytes in 0-255, so a negative result means that an exception is pending;
  // the readers below stop on c < 0 without a test of their own.
  return c & 0xFF;
}

bool java_io_DataInputStream::readBoolean() { return readUnsignedByte() != 0; }

// The cast takes bit 7 as the sign: byte 0xFE gives -2.
int32_t java_io_DataInputStream::readByte() { return static_cast<int8_t>(readUnsignedByte()); }

int32_t java_io_DataInputStream::readUnsignedByte() {
  int32_t c = readByteOrEof();
  // The internal -1 becomes 0, so only the pending exception tells a failure from a zero byte.
  return c < 0 ? 0 : c;
}

int32_t java_io_DataInputStream::readUnsignedShort() {
  uint32_t v = 0;
  for (int i = 0; i < 2; ++i) {
    int32_t c = readByteOrEof();
    if (c < 0) return 0;
    // Each byte moves the earlier ones up by 8 bits: 0x12 then 0x34 gives 0x1234.
    v = v << 8 | static_cast<uint32_t>(c);
  }
  return static_cast<int32_t>(v);
}

// Bytes FF FE arrive as 65534, and the 16-bit cast makes them -2.
int32_t java_io_DataInputStream::readShort() { return static_cast<int16_t>(readUnsignedShort()); }

uint16_t java_io_DataInputStream::readChar() { return static_cast<uint16_t>(readUnsignedShort()); }

int32_t java_io_DataInputStream::readInt() {
  // Gathered unsigned, so a set top bit can be shifted in without signed overflow: FF FF FF FE is
  // returned as -2.
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    int32_t c = readByteOrEof();
    if (c < 0) return 0;
    v = v << 8 | static_cast<uint32_t>(c);
  }
  return static_cast<int32_t>(v);
}

int64_t java_io_DataInputStream::readLong() {
  uint64_t high = static_cast<uint32_t>(readInt());
  if (pending()) return 0;
  // Widened through uint32_t to stop sign extension: a low half of -1 would otherwise fill the
  // high half with ones in the OR.
  uint64_t low = static_cast<uint32_t>(readInt());
  if (pending()) return 0;
  return static_cast<int64_t>(high << 32 | low);
}

String* java_io_DataInputStream::readUTF() {
  // Counts encoded bytes, not characters, and is at most 65535.
  const int32_t utflen = readUnsignedShort();
  if (pending()) return nullptr;
  ByteArray* bytes = ByteArray::newArray(utflen);
  if (!bytes) return nullptr;
  readFully(bytes, 0, utflen);
  if (pending()) return nullptr;
  // Decoded into native memory: the array's elements are read before the
  // String is made (which may move them).
  std::u16string units;
  const auto* raw = reinterpret_cast<const uint8_t*>(bytes->elements());
  if (!decodeModifiedUtf8(std::span<const uint8_t>(raw, raw ? size_t(utflen) : 0), units)) {
    throwNew(cid::java_io_UTFDataFormatException);
    return nullptr;
  }
  return String::fromUnits(reinterpret_cast<const uint16_t*>(units.data()),
                           static_cast<int32_t>(units.size()));
}

// ---- java_io_ByteArrayInputStream ---------------------------------------------------------

void java_io_ByteArrayInputStream::init(ByteArray* bytes) {
  java_io_InputStream::init();
  buf = bytes;
  pos = 0;
  markedPos = 0;
  // count is the end index of the data. For a null array it is 0, so reads report the end without
  // touching buf.
  count = nullCheck(bytes) ? bytes->length : 0;
}

void java_io_ByteArrayInputStream::init(ByteArray* bytes, int32_t offset, int32_t length) {
  java_io_InputStream::init();
  buf = bytes;
  pos = offset;
  markedPos = offset;
  // An end index, not a length: offset 4 and length 10 over an array of 8 bytes give min(14, 8) =
  // 8. The 64-bit sum cannot overflow.
  const int64_t end = int64_t{offset} + length;
  count = nullCheck(bytes) ? static_cast<int32_t>(std::min<int64_t>(end, bytes->length)) : 0;
}

int32_t java_io_ByteArrayInputStream::read(ByteArray* b, int32_t off, int32_t len) {
  KM_SYNCHRONIZED(this);
  // The end is tested first, so a spent stream gives -1 even when len is 0 or b is null.
  if (pos >= count) return -1;
  const int32_t n = std::min(len, count - pos);
  if (n <= 0) return 0;
  // Both ranges are checked with the shortened n; buf needs it as well because init stores offset
  // as given. pos moves only after the copy.
  if (!checkRange(b, off, n, "read") || !checkRange(buf, pos, n, "read")) return 0;
  java_lang_System::arraycopy(buf, pos, b, off, n);
  pos += n;
  return n;
}

int32_t java_io_ByteArrayInputStream::read() {
  KM_SYNCHRONIZED(this);
  if (pos >= count) return -1;
  // Elements are signed, so without the mask a stored 0xFF would read as -1, the end mark, instead
  // of 255.
  return ByteArray::get(buf, pos++) & 0xFF;
}

int64_t java_io_ByteArrayInputStream::skip(int64_t n) {
  KM_SYNCHRONIZED(this);
  n = std::min<int64_t>(n, int64_t{count} - pos);
  if (n < 0) return 0;
  pos += static_cast<int32_t>(n);
  return n;
}

int32_t java_io_ByteArrayInputStream::available() {
  KM_SYNCHRONIZED(this);
  return count - pos;
}

// There is nothing to release, and the data stays readable after this call.
void java_io_ByteArrayInputStream::close() { KM_SYNCHRONIZED(this); }

void java_io_ByteArrayInputStream::mark(int32_t) { markedPos = pos; }

void java_io_ByteArrayInputStream::reset() {
  KM_SYNCHRONIZED(this);
  // init sets the mark to the starting position, so a reset without an earlier mark goes back
  // there.
  pos = markedPos;
}
