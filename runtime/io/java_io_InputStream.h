// The byte input streams: the base java_io_InputStream, the data stream that
// reads big-endian values and modified UTF-8 text from another stream, the
// stream over a byte array, and the stream over one entry of the resource
// archive.
//
// Every stream answers the operations below in this slot order, after the six
// Object operations. Failures raise the runtime's way: the exception becomes
// the pending exception and the operation returns 0 (null); a caller tests
// for it after each call:
//
//   int32_t v = in->readInt();
//   if (Application::checkPendingException(7)) return 0;
//
// End of data: read() gives -1; read(b, off, len) of the resource stream
// raises java_io_EOFException, of the other streams gives -1; the data
// stream's readers raise java_io_EOFException, also when the stream below
// stops giving bytes (a count of 0 for a non-empty request).
//
// A null array, or an offset and length that do not lie within it, is logged
// ("NullPointer", "<operation> OOB") with the call trace; nothing is read or
// written and the result is 0.
#pragma once

#include <cstdint>

#include "runtime/core/Object.h"

class ByteArray;
class String;

class java_io_InputStream : public Object {
  KM_CLASS(java_io_InputStream, cid::java_io_InputStream, Object)
 public:
  // Calls read() up to len times and stores the bytes from off on; stops at
  // -1. The bytes stored, or -1 when the first read() gave -1.
  virtual int32_t read(ByteArray* b, int32_t off, int32_t len);
  virtual int32_t read(ByteArray* b);  // read(b, 0, b.length)
  virtual int32_t read();              // 0
  // Calls read() up to n times; the number of bytes that came.
  virtual int64_t skip(int64_t n);
  virtual int32_t available();  // 0
  virtual void close() {}
  virtual void mark(int32_t) {}
  virtual void reset() {}
  virtual bool markSupported() { return false; }

  void init() { Object::init(); }

  // True when b is a live array and [off, off + len) lies within it (len 0
  // at the end included); otherwise logs and answers false.
  static bool checkRange(ByteArray* b, int32_t off, int32_t len, const char* operation);
};

// An input stream limited to one entry of the resource archive: `in` is the
// archive's file stream, positioned at the entry's first byte.
class javax_microedition_io_ResourceInputStream : public java_io_InputStream {
  KM_CLASS(javax_microedition_io_ResourceInputStream, cid::javax_microedition_io_ResourceInputStream,
           java_io_InputStream)
  KM_REFS(javax_microedition_io_ResourceInputStream, in)
 public:
  java_io_InputStream* in;
  int32_t size;  // bytes of the entry
  int32_t pos;   // bytes consumed

  void init(java_io_InputStream* stream, int32_t entrySize);

  using java_io_InputStream::read;
  // java_io_EOFException once the entry is spent; else the wrapped stream's
  // count for at most the bytes left (0 when the archive file ends early).
  int32_t read(ByteArray* b, int32_t off, int32_t len) override;
  int32_t read(ByteArray* b) override;
  int32_t read() override;  // -1 once the entry is spent
  int64_t skip(int64_t n) override;
  int32_t available() override { return size - pos; }
  void close() override;
  void mark(int32_t limit) override;
  void reset() override;
  bool markSupported() override;
};

class java_io_DataInputStream : public java_io_InputStream {
  KM_CLASS(java_io_DataInputStream, cid::java_io_DataInputStream, java_io_InputStream)
  KM_REFS(java_io_DataInputStream, in)
 public:
  java_io_InputStream* in;

  void init(java_io_InputStream* stream);

  // The slots pass to the wrapped stream (mark and reset under the monitor).
  int32_t read(ByteArray* b, int32_t off, int32_t len) override;
  int32_t read(ByteArray* b) override;
  int32_t read() override;
  int64_t skip(int64_t n) override;
  int32_t available() override;
  void close() override;
  void mark(int32_t limit) override;
  void reset() override;
  bool markSupported() override;

  // Exactly len bytes into b from off, else java_io_EOFException.
  void readFully(ByteArray* b);
  void readFully(ByteArray* b, int32_t off, int32_t len);
  // Skips up to n bytes; the number skipped.
  int32_t skipBytes(int32_t n);
  bool readBoolean();
  int32_t readByte();
  int32_t readUnsignedByte();
  int32_t readShort();
  int32_t readUnsignedShort();
  uint16_t readChar();
  int32_t readInt();
  int64_t readLong();
  // A 16-bit byte count, then modified UTF-8; java_io_UTFDataFormatException
  // for bad bytes (they are consumed), java_io_EOFException when cut short.
  String* readUTF();

 private:
  // One byte 0-255, or -1 after raising java_io_EOFException (or with the
  // wrapped stream's exception pending).
  int32_t readByteOrEof();
};

class java_io_ByteArrayInputStream : public java_io_InputStream {
  KM_CLASS(java_io_ByteArrayInputStream, cid::java_io_ByteArrayInputStream, java_io_InputStream)
  KM_REFS(java_io_ByteArrayInputStream, buf)
 public:
  ByteArray* buf;
  int32_t pos;
  int32_t markedPos;  // where reset returns to
  int32_t count;

  void init(ByteArray* bytes);
  // pos = mark = offset, count = min(offset + length, buf length).
  void init(ByteArray* bytes, int32_t offset, int32_t length);

  using java_io_InputStream::read;
  int32_t read(ByteArray* b, int32_t off, int32_t len) override;
  int32_t read() override;
  int64_t skip(int64_t n) override;
  int32_t available() override;
  void close() override;
  void mark(int32_t limit) override;
  void reset() override;
  bool markSupported() override { return true; }
};
