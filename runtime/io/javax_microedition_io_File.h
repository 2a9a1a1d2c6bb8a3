// Files of the device: javax_microedition_io_File (a device path and the file
// natives) and the two stream classes over standard files that the resource
// archive, the record stores and the file connection read and write.
//
// Every host file is reached through the device-path mapper
// (wince::mapDevicePath): "\Program Files\..." lies below the data root and
// "\temp\..." below the temp root; any other path is refused as a missing
// file would be. A stream holds its FILE until it is closed or collected
// (finalize closes it); when opening fails because the process has no file
// descriptors left, one forced collection closes the files of unreachable
// streams and the open is tried again.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "runtime/core/Object.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/io/java_io_OutputStream.h"

class ByteArray;
class String;

// fopen of a device path through the mapper, with one forced collection and
// a second try when the process is out of file descriptors. Null, with errno
// set, when the path is refused (ENOENT), names no regular file (EISDIR for a
// folder) or the file does not open.
std::FILE* openDeviceFile(const std::string& devicePath, const char* mode);

// An input stream over a standard file. Its header carries the class
// identifier of java_io_InputStream.
class FileInputStreamImpl : public java_io_InputStream {
  KM_CLASS(FileInputStreamImpl, cid::java_io_InputStream, java_io_InputStream)
 public:
  std::FILE* file;
  int32_t savedPosition;
  int32_t fileSize;

  // Keeps `f` (the stream closes it); the size is taken by seeking to the
  // end, then the position goes back to 0.
  void init(std::FILE* f);
  void finalize() override;  // closes the file

  using java_io_InputStream::read;
  // fread of len bytes; the count read: 0 at the end of the file, never -1.
  int32_t read(ByteArray* b, int32_t off, int32_t len) override;
  int32_t read() override;  // 0-255, -1 at the end
  // For n > 0 seeks n bytes on and answers n however far the seek went;
  // 0 and negative n move nothing and are answered as they are.
  int64_t skip(int64_t n) override;
  int32_t available() override;  // file size minus the position
  void close() override;         // once; later closes do nothing
  void mark(int32_t limit) override;
  void reset() override;
  bool markSupported() override { return true; }

  // The stream's remaining bytes in 512-byte reads while available() is
  // above 0 (and a read still gives bytes); null for a null stream. The
  // stream stays open.
  static ByteArray* readAll(java_io_InputStream* in);
};

// An output stream over a standard file. Its header carries the class
// identifier of java_io_OutputStream.
class FileOutputStreamImpl : public java_io_OutputStream {
  KM_CLASS(FileOutputStreamImpl, cid::java_io_OutputStream, java_io_OutputStream)
 public:
  std::FILE* file;

  void init(std::FILE* f);
  void finalize() override;  // closes the file

  void close() override;  // once
  void flush() override {}
  void write(int32_t b) override;
  void write(ByteArray* b, int32_t off, int32_t len) override;
  void write(ByteArray* b) override;
};

class java_util_Vector;

class javax_microedition_io_File : public Object {
  KM_CLASS(javax_microedition_io_File, cid::javax_microedition_io_File, Object)
  KM_REFS(javax_microedition_io_File, path)
 public:
  String* path;  // the device path, lower-cased

  void init(String* devicePath);

  // 1 when the path opens for reading, else 0.
  virtual int32_t exists();

  // The natives, called directly.
  int32_t fileSize();  // 0 when the file does not open
  // Creates the file or truncates it to 0 bytes: 1, or 0 when it does not open.
  int32_t create();
  FileInputStreamImpl* openInputStream();    // "rb", or null
  FileOutputStreamImpl* openOutputStream();  // "wb+", or null
  int32_t availableSize() { return 0x7FFFFFFF; }
  ByteArray* readAll();  // the whole file, or null
  // Folder listings are not offered: always a new empty Vector.
  java_util_Vector* list();

  static String* getAppFolder();           // "\Program Files\Vantorel\Kestrelmoor"
  static String* getProgramFilesFolder();  // "\Program Files"

  // The device path as native text (null path: empty, logged).
  std::string devicePath() const;
};
