// The byte output streams: the base java_io_OutputStream, the console stream
// under System.out and System.err (it discards every byte), the print stream,
// the data stream that writes big-endian values and modified UTF-8 text, and
// the growing byte-array stream.
//
// Slot order after the six Object operations: close, flush, write(int),
// write(byte[],int,int), write(byte[]); the byte-array stream adds reset and
// size. Exceptions are pending exceptions (see InputStreams.h). The print
// stream swallows an IOException (or a subclass) of the stream below it and
// records nothing; every other exception passes through every layer.
#pragma once

#include <cstdint>

#include "runtime/core/Object.h"

class ByteArray;
class CharArray;
class String;

class java_io_OutputStream : public Object {
  KM_CLASS(java_io_OutputStream, cid::java_io_OutputStream, Object)
 public:
  virtual void close() {}
  virtual void flush() {}
  virtual void write(int32_t b) = 0;
  // write(int) for each byte of the range.
  virtual void write(ByteArray* b, int32_t off, int32_t len);
  virtual void write(ByteArray* b);  // write(b, 0, b.length)

  void init() { Object::init(); }
};

// Discards every byte: the visible log is Log::print.
class java_io_ConsoleOutputStream : public java_io_OutputStream {
  KM_CLASS(java_io_ConsoleOutputStream, cid::java_io_ConsoleOutputStream, java_io_OutputStream)
 public:
  void write(int32_t) override {}
  void write(ByteArray*, int32_t, int32_t) override {}
  void write(ByteArray*) override {}
};

class java_io_PrintStream : public java_io_OutputStream {
  KM_CLASS(java_io_PrintStream, cid::java_io_PrintStream, java_io_OutputStream)
  KM_REFS(java_io_PrintStream, out)
 public:
  java_io_OutputStream* out;

  void init(java_io_OutputStream* stream);

  void close() override;
  void flush() override;
  void write(int32_t b) override;
  void write(ByteArray* b, int32_t off, int32_t len) override;
  void write(ByteArray* b) override;

  // The low 8 bits of each unit; a null text prints "null".
  void print(String* s);
  void print(Object* o);     // its toString
  void print(uint16_t unit);  // char
  void print(CharArray* units);
  void print(bool value);  // constant string 177 or 289
  void print(int32_t value);
  void print(int64_t value);
  void println();  // the byte 0x0A
  void println(String* s);
  void println(Object* o);
  void println(uint16_t unit);
  void println(bool value);
  void println(int32_t value);
  bool checkError() { return false; }
  void setError() {}

 private:
  java_io_OutputStream* target();
};

class java_io_DataOutputStream : public java_io_OutputStream {
  KM_CLASS(java_io_DataOutputStream, cid::java_io_DataOutputStream, java_io_OutputStream)
  KM_REFS(java_io_DataOutputStream, out)
 public:
  java_io_OutputStream* out;

  void init(java_io_OutputStream* stream);

  void close() override;
  void flush() override;
  void write(int32_t b) override;
  void write(ByteArray* b, int32_t off, int32_t len) override;
  void write(ByteArray* b) override;

  // Each writer writes its bytes one write(int) at a time, most significant
  // first, and stops at the first pending exception.
  void writeBoolean(bool v);
  void writeByte(int32_t v);
  void writeShort(int32_t v);
  void writeChar(int32_t v);
  void writeInt(int32_t v);
  void writeLong(int64_t v);
  void writeChars(String* s);
  // A 16-bit byte count, then the modified UTF-8 bytes, in one write(byte[]);
  // java_io_UTFDataFormatException and nothing written above 65535 bytes.
  void writeUTF(String* s);

 private:
  void writeBigEndian(uint64_t v, int bytes);
};

class java_io_ByteArrayOutputStream : public java_io_OutputStream {
  KM_CLASS(java_io_ByteArrayOutputStream, cid::java_io_ByteArrayOutputStream, java_io_OutputStream)
  KM_REFS(java_io_ByteArrayOutputStream, buf)
 public:
  ByteArray* buf;
  int32_t count;
  uint8_t closed;

  void init();              // a buffer of 32 bytes
  void init(int32_t size);  // a buffer of `size` bytes

  using java_io_OutputStream::write;
  void close() override;
  void write(int32_t b) override;
  void write(ByteArray* b, int32_t off, int32_t len) override;
  virtual void reset();
  virtual int32_t size() { return count; }

  // The buffer itself once closed and full, else a copy of the first count
  // bytes.
  ByteArray* toByteArray();
  String* toString() override;  // the bytes as Latin-1

 private:
  // Room for `more` bytes after count: the buffer grows to the larger of
  // twice its length and the need. False (logged) when that cannot be had.
  bool ensureRoom(int32_t more);
};
