// SocketConnectionImpl: the javax_microedition_io_SocketConnection of
// "socket" URLs, a TCP client connected to the URL's host and port when it is
// made, with a stream that receives from the socket and one that sends to it.
//
// Views: 75, 81, 84, 85 the main view (the InputConnection slots, then the
// SocketConnection slots); 82 the output view. Its header carries the
// SocketConnection identifier (84), so that the collector finds its
// reference fields. A failed connect shows the client's message box and
// leaves a connection whose streams raise java_io_IOException.
#pragma once

#include <cstdint>

#include "platform/io/javax_microedition_io_Connection.h"
#include "platform/io/UrlConnection.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/io/java_io_OutputStream.h"

class WinSocketClient;

class SocketConnectionImpl : public UrlConnection,
                             public javax_microedition_io_SocketConnection,
                             public javax_microedition_io_OutputConnection {
  KM_CLASS(SocketConnectionImpl, cid::javax_microedition_io_SocketConnection, UrlConnection)
 public:
  WinSocketClient* client;  // native, shared with the streams

  // Creates the socket and connects it (the thread parked meanwhile).
  void init(String* name, int32_t accessMode, bool wantTimeouts);

  void finalize() override;  // closes the socket, lets the client go
  void* getInterface(int32_t interfaceId) override;

  // ---- the main view --------------------------------------------------------------------
  void close() override;  // closes the socket
  java_io_InputStream* openInputStream() override;
  java_io_DataInputStream* openDataInputStream() override;
  void setSocketOption(int8_t, int32_t) override {}
  int32_t getSocketOption(int8_t) override { return 0; }
  String* getLocalAddress() override { return nullptr; }
  int32_t getLocalPort() override { return 0; }
  String* getAddress() override { return nullptr; }
  int32_t getPort() override { return port; }

  // ---- the output view ------------------------------------------------------------------
  java_io_OutputStream* openOutputStream() override;
  java_io_DataOutputStream* openDataOutputStream() override;
};

// The input stream of a socket: a byte-array stream over the bytes of the
// last receive. read() and read(b, off, len) receive again (up to
// kReceiveSize bytes, into one buffer kept for the stream) once those are
// spent; the other operations work on the buffer as it is. A receive that
// fails raises java_io_IOException; the peer's close is the end of the
// stream (-1).
class SocketInputStreamImpl : public java_io_ByteArrayInputStream {
  KM_CLASS(SocketInputStreamImpl, cid::java_io_ByteArrayInputStream, java_io_ByteArrayInputStream)
 public:
  static constexpr int32_t kReceiveSize = 1048576;

  WinSocketClient* client;  // shared
  bool ended;               // the peer has closed

  void init(WinSocketClient* socketClient);
  void finalize() override;

  using java_io_ByteArrayInputStream::read;
  int32_t read() override;
  int32_t read(ByteArray* b, int32_t off, int32_t len) override;

 private:
  // Receives into the buffer; false at the end of the stream or with
  // java_io_IOException pending.
  bool receive();
};

// The output stream of a socket: every write sends its bytes at once, all of
// them (short sends are retried); a send that fails raises
// java_io_IOException.
class SocketOutputStreamImpl : public java_io_ByteArrayOutputStream {
  KM_CLASS(SocketOutputStreamImpl, cid::java_io_ByteArrayOutputStream,
           java_io_ByteArrayOutputStream)
 public:
  WinSocketClient* client;  // shared

  void init(WinSocketClient* socketClient);
  void finalize() override;

  void write(int32_t b) override;  // one byte
  void write(ByteArray* b, int32_t off, int32_t len) override;
  void write(ByteArray* b) override;  // null logs "NullPointer"
  void flush() override {}

 private:
  void send(const uint8_t* bytes, int32_t n);
};
