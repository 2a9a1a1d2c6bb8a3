/*
 * Carries bytes from Java-style writers down to the stream held in `out`, or into a growing array
 * in memory. Printing turns a value into a string, the string into bytes, and hands those to the
 * stream below; the data writer splits numbers into big-endian bytes and encodes text as one
 * block. A failure shows as the pending exception, so the byte loops test for it after each write,
 * while the print layer clears an IOException on the way back. The array stream replaces its
 * buffer as it grows, so buf must be read again after room has been made.
 */
#include "runtime/io/java_io_OutputStream.h"

#include <algorithm>

#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Class.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/core/StaticClass.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/io/Synchronized.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_System.h"

namespace {

bool pending() { return Application::getPendingException() != nullptr; }

// The print stream's rule: an IOException of the stream below ends the
// operation quietly; any other exception stays pending.
void swallowIOException() {
  Object* e = Application::getPendingException();
  if (e && Class::instanceOf(e, cid::java_io_IOException)) Application::setPendingException(nullptr);
}

// Indices passed to StaticClass::constant by print(bool); they must stay in step with that table.
constexpr int32_t kConstantTrue = 177;
constexpr int32_t kConstantFalse = 289;
// The largest count that fits in the two length bytes before the text.
constexpr int32_t kMaxUtfBytes = 65535;

}  // namespace

KM_INSTANCE_FACTORY(java_io_ConsoleOutputStream);
KM_INSTANCE_FACTORY(java_io_PrintStream);
KM_INSTANCE_FACTORY(java_io_DataOutputStream);
KM_INSTANCE_FACTORY(java_io_ByteArrayOutputStream);

// ---- java_io_OutputStream ------------------------------------------------------------

void java_io_OutputStream::write(ByteArray* b, int32_t off, int32_t len) {
  // The whole range is checked before the first byte goes out, so a bad range writes nothing
  // instead of a part.
  if (!java_io_InputStream::checkRange(b, off, len, "write")) return;
  for (int32_t i = 0; i < len; ++i) {
    write(ByteArray::get(b, off + i));
    // Bytes before the failing one have already been written and are not taken back.
    if (pending()) return;
  }
}

void java_io_OutputStream::write(ByteArray* b) {
  if (!nullCheck(b)) return;
  write(b, 0, b->length);
}

// ---- java_io_PrintStream ----------------------------------------------------------------

void java_io_PrintStream::init(java_io_OutputStream* stream) {
  java_io_OutputStream::init();
  out = stream;
}

java_io_OutputStream* java_io_PrintStream::target() { return nullCheck(out) ? out : nullptr; }

void java_io_PrintStream::close() {
  if (java_io_OutputStream* o = target()) o->close();
  swallowIOException();
}

void java_io_PrintStream::flush() {
  if (java_io_OutputStream* o = target()) o->flush();
  swallowIOException();
}

void java_io_PrintStream::write(int32_t b) {
  if (java_io_OutputStream* o = target()) o->write(b);
  swallowIOException();
}

void java_io_PrintStream::write(ByteArray* b, int32_t off, int32_t len) {
  if (java_io_OutputStream* o = target()) o->write(b, off, len);
  swallowIOException();
}

void java_io_PrintStream::write(ByteArray* b) {
  if (!nullCheck(b)) return;
  // Goes through the ranged write above, which tests `out` and applies the IOException rule.
  write(b, 0, b->length);
}

void java_io_PrintStream::print(String* s) {
  if (!s) s = String::fromCString("null");
  // Reached with null only when the replacement text could not be made.
  if (!s) return;
  ByteArray* bytes = s->getBytes();
  if (!bytes) return;
  // The text goes down as one block, so an IOException gives up the rest of it, unlike the
  // unit-by-unit loop for a CharArray.
  if (java_io_OutputStream* o = target()) o->write(bytes);
  swallowIOException();
}

// A null object and a toString that gives null both end up as the text "null".
void java_io_PrintStream::print(Object* o) { print(o ? o->toString() : nullptr); }

// The high byte is dropped: unit 0x20AC goes out as 0xAC.
void java_io_PrintStream::print(uint16_t unit) { write(unit & 0xFF); }

void java_io_PrintStream::print(CharArray* units) {
  if (!nullCheck(units)) return;
  for (int32_t i = 0; i < units->length; ++i) {
    write(CharArray::get(units, i) & 0xFF);  // an IOException ends this unit only
    // write has already cleared an IOException, so only another kind of exception stops the loop.
    if (pending()) return;
  }
}

void java_io_PrintStream::print(bool value) {
  print(StaticClass::constant(value ? kConstantTrue : kConstantFalse));
}

void java_io_PrintStream::print(int32_t value) { print(String::valueOf(value)); }

void java_io_PrintStream::print(int64_t value) { print(String::valueOf(value)); }

void java_io_PrintStream::println() { write(0x0A); }

// The print form, then the line end (unless an exception is pending).
#define KM_PRINTLN(T)                         \
  void java_io_PrintStream::println(T value) { \
    print(value);                              \
    if (!pending()) println();                 \
  }
// The parameter type picks the print overload, so a uint16_t goes out as one character and an
// int32_t as decimal digits.
KM_PRINTLN(String*)
KM_PRINTLN(Object*)
KM_PRINTLN(uint16_t)
KM_PRINTLN(bool)
KM_PRINTLN(int32_t)
#undef KM_PRINTLN

// ---- java_io_DataOutputStream --------------------------------------------------------------

void java_io_DataOutputStream::init(java_io_OutputStream* stream) {
  java_io_OutputStream::init();
  out = stream;
}

void java_io_DataOutputStream::close() {
  if (nullCheck(out)) out->close();
}

void java_io_DataOutputStream::flush() {
  if (nullCheck(out)) out->flush();
}

void java_io_DataOutputStream::write(int32_t b) {
  if (nullCheck(out)) out->write(b);
}

void java_io_DataOutputStream::write(ByteArray* b, int32_t off, int32_t len) {
  if (nullCheck(out)) out->write(b, off, len);
}

void java_io_DataOutputStream::write(ByteArray* b) {
  if (!nullCheck(out) || !nullCheck(b)) return;
  // One ranged call lets the stream below take the array as a block; the byte-array stream copies
  // it in one step.
  out->write(b, 0, b->length);
}

void java_io_DataOutputStream::writeBigEndian(uint64_t v, int bytes) {
  // Runs from the highest byte down: for v = 0x1234 and 2 bytes the shifts are 8 and 0, which
  // gives 0x12, then 0x34.
  for (int i = bytes - 1; i >= 0; --i) {
    write(static_cast<int32_t>((v >> (8 * i)) & 0xFF));
    if (pending()) return;
  }
}

void java_io_DataOutputStream::writeBoolean(bool v) { writeBigEndian(v ? 1 : 0, 1); }
void java_io_DataOutputStream::writeByte(int32_t v) { writeBigEndian(static_cast<uint32_t>(v), 1); }
// Higher bits are dropped without an error: 65537 is written as 00 01. A value of -2 goes out as
// FF FE, which readShort turns back into -2.
void java_io_DataOutputStream::writeShort(int32_t v) { writeBigEndian(static_cast<uint32_t>(v), 2); }
void java_io_DataOutputStream::writeChar(int32_t v) { writeBigEndian(static_cast<uint32_t>(v), 2); }
void java_io_DataOutputStream::writeInt(int32_t v) { writeBigEndian(static_cast<uint32_t>(v), 4); }
void java_io_DataOutputStream::writeLong(int64_t v) { writeBigEndian(static_cast<uint64_t>(v), 8); }

void java_io_DataOutputStream::writeChars(String* s) {
  if (!nullCheck(s)) return;
  for (int32_t i = 0; i < s->length(); ++i) {
    // No length is written in front, so a reader must learn the number of units some other way.
    writeBigEndian(s->charAt(i), 2);
    if (pending()) return;
  }
}

void java_io_DataOutputStream::writeUTF(String* s) {
  if (!nullCheck(s)) return;
  // Zero falls outside the one-byte range and becomes C0 80, the modified UTF-8 rule that keeps
  // zero bytes out of the text. Surrogates are encoded one by one, so a pair takes six bytes.
  auto widthOf = [](uint32_t u) { return u >= 0x01 && u <= 0x7F ? 1 : u <= 0x7FF ? 2 : 3; };
  int64_t utflen = 0;
  for (int32_t i = 0; i < s->length(); ++i) utflen += widthOf(s->units()[i]);
  // Tested before anything is allocated or written, so a text that is too long leaves the output
  // untouched.
  if (utflen > kMaxUtfBytes) {
    throwNew(cid::java_io_UTFDataFormatException);
    return;
  }
  // The 2 extra bytes hold the length, which does not count itself.
  ByteArray* bytes = ByteArray::newArray(static_cast<int32_t>(utflen) + 2);
  if (!bytes || !bytes->elements()) return;
  // Both blocks are read only after the last allocation.
  uint8_t* to = reinterpret_cast<uint8_t*>(bytes->elements());
  // An allocation added between here and the end of the loop could leave `to` and `units` pointing
  // at old blocks.
  const uint16_t* units = s->units();
  *to++ = static_cast<uint8_t>(utflen >> 8);
  *to++ = static_cast<uint8_t>(utflen);
  for (int32_t i = 0; i < s->length(); ++i) {
    const uint32_t u = units[i];
    // The function that sized the array also picks the form, so the bytes fill it exactly. 0xE9
    // becomes C3 A9, and 0x20AC becomes E2 82 AC.
    switch (widthOf(u)) {
      case 1:
        *to++ = static_cast<uint8_t>(u);
        break;
      case 2:
        *to++ = static_cast<uint8_t>(0xC0 | ((u >> 6) & 0x1F));
        *to++ = static_cast<uint8_t>(0x80 | (u & 0x3F));
        break;
      default:
        *to++ = static_cast<uint8_t>(0xE0 | (u >> 12));
        *to++ = static_cast<uint8_t>(0x80 | ((u >> 6) & 0x3F));
        *to++ = static_cast<uint8_t>(0x80 | (u & 0x3F));
        break;
    }
  }
  write(bytes);
}

// ---- java_io_ByteArrayOutputStream ----------------------------------------------------------

void java_io_ByteArrayOutputStream::init() { init(32); }

void java_io_ByteArrayOutputStream::init(int32_t size) {
  java_io_OutputStream::init();
  // If this gives null, ensureRoom counts the buffer as length 0 and a later write asks for a new
  // one.
  buf = ByteArray::newArray(size);
  count = 0;
  closed = 0;
}

bool java_io_ByteArrayOutputStream::ensureRoom(int32_t more) {
  const int32_t length = buf ? buf->length : 0;
  const int64_t need = int64_t{count} + more;
  if (need <= length) return true;
  // Doubling keeps the copies few, and the need wins for a large write: length 32, count 30 and
  // 100 more give max(64, 130) = 130. It also gets a buffer of length 0 to grow.
  const int64_t grown = std::max<int64_t>(2 * int64_t{length}, need);
  if (grown > INT32_MAX) {
    Log::print("ByteArrayOutputStream: %lld bytes do not fit in an array",
               static_cast<long long>(grown));
    Application::logCallTrace();
    return false;
  }
  ByteArray* bigger = ByteArray::newArray(static_cast<int32_t>(grown));
  if (!bigger || !bigger->elements()) {
    Log::print("ByteArrayOutputStream: no memory for %lld bytes", static_cast<long long>(grown));
    return false;
  }
  // buf is replaced only after the copy, so a failed allocation leaves the old content in place.
  // With a null buf count is 0, and the copy is skipped.
  if (count > 0) java_lang_System::arraycopy(buf, 0, bigger, 0, count);
  buf = bigger;
  return true;
}

void java_io_ByteArrayOutputStream::write(int32_t b) {
  KM_SYNCHRONIZED(this);
  // Room must come first, since it may replace buf; count moves last, so it covers only stored
  // bytes.
  if (!ensureRoom(1)) return;
  ByteArray::set(buf, count, static_cast<int8_t>(b));
  ++count;
}

void java_io_ByteArrayOutputStream::write(ByteArray* b, int32_t off, int32_t len) {
  KM_SYNCHRONIZED(this);
  // Comes before the range check, so an empty write with a null array does nothing and logs
  // nothing.
  if (len == 0) return;
  if (!java_io_InputStream::checkRange(b, off, len, "write") || !ensureRoom(len)) return;
  java_lang_System::arraycopy(b, off, buf, count, len);
  count += len;
}

void java_io_ByteArrayOutputStream::close() {
  KM_SYNCHRONIZED(this);
  // Matters only to toByteArray here; the write methods do not look at it.
  closed = 1;
}

void java_io_ByteArrayOutputStream::reset() {
  KM_SYNCHRONIZED(this);
  // The buffer keeps its grown length for the next use, and closed stays as it was.
  count = 0;
}

ByteArray* java_io_ByteArrayOutputStream::toByteArray() {
  KM_SYNCHRONIZED(this);
  // Closing marks the content as finished, so a full buffer can be handed out without a copy. One
  // with an unused tail must be copied, or the result would be too long.
  if (closed && buf && count == buf->length) return buf;
  ByteArray* copy = ByteArray::newArray(count);
  if (copy && count > 0) java_lang_System::arraycopy(buf, 0, copy, 0, count);
  return copy;
}

String* java_io_ByteArrayOutputStream::toString() { return newObject<String>(buf, 0, count); }
