// javax_microedition_io_file_FileConnectionImpl (87): the file connection of
// "file" URLs. Opening "file:///a/b/c.txt" creates the folders \a and \a\b
// and keeps the device path \a\b\c.txt; the file operations (exists, create,
// fileSize, mkdir) work on it through the device-path mapper, and the rest
// of the interface answers constants. Reading and writing files is done with
// javax_microedition_io_File and the file streams.
//
// Views: 75 (a Connection view: close) and 86 (the FileConnection view).
// There is no InputConnection view, so Connector's stream shortcuts give null
// for file URLs.
#pragma once

#include <cstdint>

#include "platform/io/javax_microedition_io_Connection.h"
#include "runtime/core/Object.h"

class javax_microedition_io_file_FileConnectionImpl
    : public Object,
      public javax_microedition_io_file_FileConnection {
  KM_CLASS(javax_microedition_io_file_FileConnectionImpl,
           cid::javax_microedition_io_file_FileConnectionImpl, Object)
  KM_REFS(javax_microedition_io_file_FileConnectionImpl, scratch, directory, path)
 public:
  String* scratch;    // empty
  String* directory;  // the last folder the constructor made
  String* path;       // the device path of the URL
  int32_t mode;
  bool timeouts;

  // "file:///" URLs: every folder on the way is created, each becoming the
  // directory field, and the rest of the URL (with '/' as '\') is the path;
  // any other URL is kept as the path as it is.
  void init(String* url, int32_t accessMode, bool wantTimeouts);

  void* getInterface(int32_t interfaceId) override;

  void close() override;                            // clears the texts, the mode and the flag
  java_io_InputStream* openInputStream() override;  // a base stream, not the file's
  java_io_DataInputStream* openDataInputStream() override;  // over no stream
  bool isOpen() override { return false; }
  java_io_OutputStream* openOutputStream(int64_t) override { return nullptr; }
  int64_t totalSize() override { return 0; }
  int64_t availableSize() override { return 0; }
  int64_t usedSize() override { return 0; }
  int64_t directorySize(bool) override { return 0; }
  // The size of the file; -1 when the path is no regular file.
  int64_t fileSize() override;
  bool canRead() override { return false; }
  bool canWrite() override { return false; }
  bool isHidden() override { return false; }
  void setReadable(bool) override {}
  void setWritable(bool) override {}
  void setHidden(bool) override {}
  Object* list(String*, bool) override;  // a new plain Object
  Object* list() override;
  // Creates the file, or empties it when it exists.
  void create() override;
  // Creates the directory field's folder (not the path).
  void mkdir() override;
  // The path is a regular file.
  bool exists() override;
  bool isDirectory() override { return false; }
  void deleteFile() override {}
  void rename(String*) override {}
  void truncate(int64_t) override {}
  String* getName() override { return nullptr; }
  String* getPath() override { return nullptr; }
  String* getURL() override { return nullptr; }
  int64_t lastModified() override { return 0; }
};
