// The native TCP client under SocketConnectionImpl, over Winsock 1.1.
//
// The first client made opens the Winsock session, the last one deleted
// closes it. A client is shared by its connection and the connection's
// streams (retain/release): the last release deletes it, so a stream that
// outlives its connection meets a closed socket, never freed memory.
//
// Failures of Create and Connect show a message box (the message switch is on
// from construction and nothing turns it off). The calls block: callers park
// their runtime thread around them.
#pragma once

#include <atomic>
#include <cstdint>

#include "wince/winsock.h"

class WinSocketClient {
 public:
  WinSocketClient();
  virtual ~WinSocketClient();
  WinSocketClient(const WinSocketClient&) = delete;
  WinSocketClient& operator=(const WinSocketClient&) = delete;

  // A TCP socket (a socket held before is closed). Failure: the box "" titled
  // "WinSocketClient::Create Failed".
  virtual bool Create();
  // Connects to `host` (a host name, else a dotted address) at `port`. A host
  // that neither resolves nor reads as an address shows "" titled
  // "WinSocketClient::Connect-> Invalid address"; a failed connect (or a port
  // outside 1-65535) "Unable to connect: %X / %d" titled
  // "WinSocketClient::Connect".
  virtual bool Connect(const char* host, int32_t port);
  virtual bool Bind(int32_t port);
  // Accepts a connection into `other` (false for null).
  virtual bool Accept(WinSocketClient* other);
  virtual bool Listen(int32_t backlog);
  // The socket call's result: the bytes taken, or -1.
  virtual int32_t Send(const uint8_t* data, int32_t length, int32_t flags);
  virtual int32_t SendString(const char* text);
  // The socket call's result: the bytes received, 0 when the peer has
  // closed, -1 on failure.
  virtual int32_t Recv(uint8_t* buffer, int32_t size, int32_t flags);
  // One line, one byte at a time, into `buffer` (max + 1 bytes): CR and LF
  // are not stored, a LF ends the line, with `echo` each byte is sent back.
  // A line of n > 0 bytes is NUL-terminated and n answered; an empty line
  // answers the last receive's result; a receive of 0 or -1 ends the call
  // with that result.
  virtual int32_t ReadLine(char* buffer, int32_t max, bool echo);
  virtual bool Shutdown(int32_t how);
  virtual bool Close();

  // Shared ownership: a new client has one owner.
  void retain() { refs_.fetch_add(1); }
  void release() {
    if (refs_.fetch_sub(1) == 1) delete this;
  }

  // All of `length` bytes, retrying short sends; false when a send fails.
  bool sendAll(const uint8_t* data, int32_t length);

 private:
  void showError(const wchar_t* text, const wchar_t* caption);

  SOCKET socket_ = INVALID_SOCKET;
  bool messages_ = true;
  std::atomic<int> refs_{1};
};
