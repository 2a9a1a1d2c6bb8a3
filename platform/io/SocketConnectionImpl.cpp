// The socket connection and its streams.
#include "platform/io/SocketConnectionImpl.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/io/NativeText.h"
#include "platform/io/WinSocketClient.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Exceptions.h"
#include "runtime/lang/String.h"
#include "runtime/thread/RunToken.h"

namespace {

// Native scratch of the calling thread for receives and sends: the data heap
// may move while the thread is parked, so the socket never sees an array.
std::vector<uint8_t>& scratch(size_t n) {
  // The buffer only grows and may be larger than n, so callers must pass on their own byte count,
  // not its size. The next call on the same thread may move or reuse the bytes.
  thread_local std::vector<uint8_t> buffer;
  if (buffer.size() < n) buffer.resize(n);
  return buffer;
}

// Sends go out in pieces of this size, each copied out of the array first.
constexpr int32_t kSendPiece = 65536;

}  // namespace

// ---- SocketConnectionImpl ----------------------------------------------------------------

void SocketConnectionImpl::init(String* name, int32_t accessMode, bool wantTimeouts) {
  // Must come first: host and port are read below.
  UrlConnection::init(name, accessMode, wantTimeouts);
  client = new (std::nothrow) WinSocketClient();
  if (!client) return;
  // UTF-8: a character outside ASCII never passes for a host name character.
  const std::string hostName = io_text::utf8Of(host);
  // Everything the connect needs is in native locals before the SafeRegion begins, so no runtime
  // object is read while the thread is parked.
  WinSocketClient* c = client;
  const int32_t p = port;
  SafeRegion region;
  // Connect runs only when Create succeeded. Neither failure raises an exception at this point.
  if (c->Create()) c->Connect(hostName.c_str(), p);
}

// The collector calls it: no monitor here.
void SocketConnectionImpl::finalize() {
  if (!client) return;
  client->Close();
  // Gives back this connection's reference only; streams opened from it hold their own.
  client->release();
  client = nullptr;
}

void* SocketConnectionImpl::getInterface(int32_t interfaceId) {
  auto* main = static_cast<javax_microedition_io_SocketConnection*>(this);
  switch (interfaceId) {
    case cid::javax_microedition_io_Connection:
      return static_cast<javax_microedition_io_Connection*>(main);
    case cid::javax_microedition_io_InputConnection:
      return static_cast<javax_microedition_io_InputConnection*>(main);
    case cid::javax_microedition_io_SocketConnection:
      return main;
    case cid::javax_microedition_io_StreamConnection:
      return static_cast<javax_microedition_io_StreamConnection*>(main);
    // The output view is a separate base of this class, not part of the main view, so it is
    // converted from this directly.
    case cid::javax_microedition_io_OutputConnection:
      return static_cast<javax_microedition_io_OutputConnection*>(this);
    default:
      return UrlConnection::getInterface(interfaceId);
  }
}

void SocketConnectionImpl::close() {
  // The pointer is kept, since the reference is given back only in finalize. The streams share
  // this client, so closing it concerns them too.
  if (client) client->Close();
}

java_io_InputStream* SocketConnectionImpl::openInputStream() {
  // A null client is passed on as it is; the stream then raises java_io_IOException at its first
  // receive.
  return newObject<SocketInputStreamImpl>(client);
}

java_io_DataInputStream* SocketConnectionImpl::openDataInputStream() {
  java_io_InputStream* in = openInputStream();
  return in ? newObject<java_io_DataInputStream>(in) : nullptr;
}

java_io_OutputStream* SocketConnectionImpl::openOutputStream() {
  return newObject<SocketOutputStreamImpl>(client);
}

java_io_DataOutputStream* SocketConnectionImpl::openDataOutputStream() {
  java_io_OutputStream* out = openOutputStream();
  return out ? newObject<java_io_DataOutputStream>(out) : nullptr;
}

// ---- SocketInputStreamImpl ------------------------------------------------------------------

void SocketInputStreamImpl::init(WinSocketClient* socketClient) {
  java_io_InputStream::init();  // no buffer until the first receive
  client = socketClient;
  // The stream may outlive the connection object, so it holds its own reference until its
  // finalize.
  if (client) client->retain();
}

void SocketInputStreamImpl::finalize() {
  if (client) client->release();
  client = nullptr;
}

// Refills the empty buffer with one receive. True means that at least one byte waits at pos; false
// means either the end of the stream or a failure, and only the latter leaves an exception
// pending.
bool SocketInputStreamImpl::receive() {
  if (ended) return false;
  if (!client) {
    throwNew(cid::java_io_IOException);
    return false;
  }
  WinSocketClient* c = client;
  std::vector<uint8_t>& bytes = scratch(kReceiveSize);
  int32_t n;
  {
    SafeRegion region;
    // The bytes land in native scratch, as buf could move while the thread is parked. They also
    // survive a collection caused by the allocation below.
    n = c->Recv(bytes.data(), kReceiveSize, 0);
  }
  if (n < 0) {
    throwNew(cid::java_io_IOException);
    return false;
  }
  if (n == 0) {
    // The end is remembered: later calls answer false without touching the socket.
    ended = true;
    return false;
  }
  // One buffer serves every receive of the stream.
  if (!buf || buf->length < kReceiveSize) {
    buf = ByteArray::newArray(kReceiveSize);
    if (!buf) {
      // With pos equal to count the stream reads as empty, so a later read tries a new receive
      // instead of indexing the missing buffer.
      count = pos = markedPos = 0;
      throwNew(cid::java_io_IOException);
      return false;
    }
  }
  std::memcpy(buf->elements(), bytes.data(), static_cast<size_t>(n));
  pos = 0;
  markedPos = 0;
  // Only the n bytes just received are valid: after 100 bytes, reads stop at 100 although the
  // array is longer.
  count = n;
  return true;
}

int32_t SocketInputStreamImpl::read() {
  if (pos >= count && !receive()) return -1;
  // The mask keeps data apart from the end mark: a stored byte of -1 is answered as 255, while -1
  // itself means the end or a pending exception.
  return ByteArray::get(buf, pos++) & 0xFF;
}

int32_t SocketInputStreamImpl::read(ByteArray* b, int32_t off, int32_t len) {
  if (!checkRange(b, off, len, "read")) return 0;
  if (len == 0) return 0;
  // receive answers false in two cases, and the pending exception tells them apart: 0 with an
  // exception, -1 at the end of the stream.
  if (pos >= count && !receive()) return Application::getPendingException() ? 0 : -1;
  // Serves what is buffered without a further receive, so the caller may get fewer than len bytes
  // and must use the returned count.
  return java_io_ByteArrayInputStream::read(b, off, len);
}

// ---- SocketOutputStreamImpl ------------------------------------------------------------------

void SocketOutputStreamImpl::init(WinSocketClient* socketClient) {
  java_io_ByteArrayOutputStream::init(0);  // nothing is kept: every byte goes out
  client = socketClient;
  if (client) client->retain();
}

void SocketOutputStreamImpl::finalize() {
  if (client) client->release();
  client = nullptr;
}

// The bytes must lie in native memory, because the thread is parked during the send. A null client
// counts as a failed send.
void SocketOutputStreamImpl::send(const uint8_t* bytes, int32_t n) {
  bool sent = false;
  if (WinSocketClient* c = client) {
    SafeRegion region;
    sent = c->sendAll(bytes, n);
  }
  // Stands outside the SafeRegion's block, since raising the exception works on runtime objects.
  if (!sent) throwNew(cid::java_io_IOException);
}

void SocketOutputStreamImpl::write(int32_t b) {
  // Only the low eight bits go out: 0x1FF is sent as 0xFF.
  const uint8_t byte = static_cast<uint8_t>(b);
  send(&byte, 1);
}

void SocketOutputStreamImpl::write(ByteArray* b, int32_t off, int32_t len) {
  if (!java_io_InputStream::checkRange(b, off, len, "write")) return;
  for (int32_t done = 0; done < len;) {
    // 150000 bytes go out as 65536, 65536 and 18928. The address of the elements is taken afresh
    // for each piece, because the array may have moved during the previous send.
    const int32_t n = std::min(kSendPiece, len - done);
    std::vector<uint8_t>& bytes = scratch(static_cast<size_t>(n));
    // Read the elements now: nothing allocates between here and the send.
    std::memcpy(bytes.data(), reinterpret_cast<const uint8_t*>(b->elements()) + off + done,
                static_cast<size_t>(n));
    send(bytes.data(), n);
    // Ends at the first failed piece; the pieces before it have already been handed to the socket.
    if (Application::getPendingException()) return;
    done += n;
  }
}

void SocketOutputStreamImpl::write(ByteArray* b) {
  // Must precede the call below, which reads b->length.
  if (!nullCheck(b)) return;
  write(b, 0, b->length);
}
