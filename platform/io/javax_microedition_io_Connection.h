// The interfaces of the connection framework, as views: each is a C++ base
// class whose operations come in slot order, and a connection answers
// getInterface(identifier) with the address of the base-class subobject.
//
// A view whose slots begin with another interface's slots derives from it,
// so one subobject serves both identifiers: the HTTP connection's main view
// (identifiers 75, 78, 80, 81) begins with the InputConnection slots, and so
// does the socket connection's (75, 81, 84, 85). The output side of a stream
// connection is a view of its own (82).
#pragma once

#include <cstdint>

class Object;
class String;
class java_io_DataInputStream;
class java_io_DataOutputStream;
class java_io_InputStream;
class java_io_OutputStream;

// Access modes of Connector.open.
namespace connection_mode {
constexpr int32_t READ = 1;
constexpr int32_t WRITE = 2;
constexpr int32_t READ_WRITE = 3;
}  // namespace connection_mode

// 75
class javax_microedition_io_Connection {
 public:
  virtual void close() = 0;
};

// 81: slots 0 close, 1 openInputStream, 2 openDataInputStream.
class javax_microedition_io_InputConnection : public javax_microedition_io_Connection {
 public:
  virtual java_io_InputStream* openInputStream() = 0;
  virtual java_io_DataInputStream* openDataInputStream() = 0;
};

// 82: slots 0 close, 1 openOutputStream, 2 openDataOutputStream.
class javax_microedition_io_OutputConnection : public javax_microedition_io_Connection {
 public:
  virtual java_io_OutputStream* openOutputStream() = 0;
  virtual java_io_DataOutputStream* openDataOutputStream() = 0;
};

// 85: the input side of a stream connection (its output side is the
// OutputConnection view).
class javax_microedition_io_StreamConnection : public javax_microedition_io_InputConnection {};

// 78
class javax_microedition_io_ContentConnection : public javax_microedition_io_StreamConnection {
 public:
  virtual String* getType() = 0;
  virtual String* getEncoding() = 0;
  virtual int64_t getLength() = 0;
};

// 80: slots 6-26 after the ContentConnection slots.
class javax_microedition_io_HttpConnection : public javax_microedition_io_ContentConnection {
 public:
  virtual String* getURL() = 0;
  virtual String* getProtocol() = 0;
  virtual String* getHost() = 0;
  virtual String* getFile() = 0;
  virtual String* getRef() = 0;
  virtual String* getQuery() = 0;
  virtual int32_t getPort() = 0;
  virtual String* getRequestMethod() = 0;
  virtual void setRequestMethod(String* method) = 0;
  virtual String* getRequestProperty(String* key) = 0;
  virtual void setRequestProperty(String* key, String* value) = 0;
  virtual int32_t getResponseCode() = 0;
  virtual String* getResponseMessage() = 0;
  virtual int64_t getExpiration() = 0;
  virtual int64_t getDate() = 0;
  virtual int64_t getLastModified() = 0;
  virtual String* getHeaderField(int32_t n) = 0;
  virtual String* getHeaderField(String* name) = 0;
  virtual int32_t getHeaderFieldInt(String* name, int32_t def) = 0;
  virtual int64_t getHeaderFieldDate(String* name, int64_t def) = 0;
  virtual String* getHeaderFieldKey(int32_t n) = 0;
};

// 84: slots 3-8 after the InputConnection slots.
class javax_microedition_io_SocketConnection : public javax_microedition_io_StreamConnection {
 public:
  virtual void setSocketOption(int8_t option, int32_t value) = 0;
  virtual int32_t getSocketOption(int8_t option) = 0;
  virtual String* getLocalAddress() = 0;
  virtual int32_t getLocalPort() = 0;
  virtual String* getAddress() = 0;
  virtual int32_t getPort() = 0;
};

// 86: its slots 0-2 are those of an InputConnection; the file connection
// answers no InputConnection view, though.
class javax_microedition_io_file_FileConnection : public javax_microedition_io_InputConnection {
 public:
  virtual bool isOpen() = 0;
  virtual java_io_OutputStream* openOutputStream(int64_t byteOffset) = 0;
  virtual int64_t totalSize() = 0;
  virtual int64_t availableSize() = 0;
  virtual int64_t usedSize() = 0;
  virtual int64_t directorySize(bool includeSubDirs) = 0;
  virtual int64_t fileSize() = 0;
  virtual bool canRead() = 0;
  virtual bool canWrite() = 0;
  virtual bool isHidden() = 0;
  virtual void setReadable(bool readable) = 0;
  virtual void setWritable(bool writable) = 0;
  virtual void setHidden(bool hidden) = 0;
  virtual Object* list(String* filter, bool includeHidden) = 0;
  virtual Object* list() = 0;
  virtual void create() = 0;
  virtual void mkdir() = 0;
  virtual bool exists() = 0;
  virtual bool isDirectory() = 0;
  virtual void deleteFile() = 0;  // delete
  virtual void rename(String* newName) = 0;
  virtual void truncate(int64_t byteOffset) = 0;
  virtual String* getName() = 0;
  virtual String* getPath() = 0;
  virtual String* getURL() = 0;
  virtual int64_t lastModified() = 0;
};

// 120
class javax_wireless_messaging_Message {
 public:
  virtual String* getAddress() = 0;
  virtual void setAddress(String* address) = 0;
  virtual Object* getTimestamp() = 0;
};

// 123
class javax_wireless_messaging_TextMessage : public javax_wireless_messaging_Message {
 public:
  virtual String* getPayloadText() = 0;
  virtual void setPayloadText(String* text) = 0;
};

// 121
class javax_wireless_messaging_MessageConnection : public javax_microedition_io_Connection {
 public:
  virtual Object* newMessage(String* type, String* address) = 0;
  virtual Object* newMessage(String* type) = 0;
  virtual void send(Object* message) = 0;
  virtual Object* receive() = 0;
  virtual int32_t numberOfSegments(Object* message) = 0;
};
