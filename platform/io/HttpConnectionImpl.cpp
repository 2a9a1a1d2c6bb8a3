// The HTTP connection.
#include "platform/io/HttpConnectionImpl.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/io/LoadingDots.h"
#include "platform/io/NativeText.h"
#include "platform/io/WinInetHttpClient.h"
#include "runtime/core/Array.h"
#include "runtime/core/Exceptions.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/io/java_io_OutputStream.h"
#include "runtime/io/Synchronized.h"
#include "runtime/lang/String.h"
#include "runtime/thread/MonitorTable.h"
#include "runtime/thread/RunToken.h"

namespace {

// Answers the HTTP getters from one GET that is put off until a getter needs it. Such a getter
// takes this object's monitor, calls sendRequest, which does nothing if the request has gone out,
// and then reads the result from the native client. The setters clear requestSent, so the next
// getter sends again. The client may be null when its allocation failed in init, so each use tests
// it and falls back to a failure value or java_io_IOException.
constexpr size_t kStatusTextUnits = 1024;
constexpr size_t kHeaderValueUnits = 8192;

// Setting bit 0x20 folds an ASCII capital to its small letter: 'G' (0x47) becomes 'g' (0x67). A
// null method gives an empty text and so false; the length test comes first and guards the three
// indexes.
bool isGet(String* method) {
  const std::wstring m = io_text::wideOf(method);
  return m.size() == 3 && (m[0] | 0x20) == L'g' && (m[1] | 0x20) == L'e' && (m[2] | 0x20) == L't';
}

}  // namespace

void HttpConnectionImpl::init(String* name, int32_t accessMode, bool wantTimeouts) {
  UrlConnection::init(name, accessMode, wantTimeouts);
  method = String::fromCString("GET");
  requestSent = false;
  // With nothrow, a failed allocation leaves client null instead of throwing a C++ exception
  // through the runtime. The connection still exists, and its methods handle the null.
  client = new (std::nothrow) WinInetHttpClient();
  if (client) client->Connect(io_text::wideOf(name));
}

// The collector calls it: no monitor here.
void HttpConnectionImpl::finalize() {
  if (client) client->Close();
  delete client;
  // Cleared so that a second call finds nothing to close or delete.
  client = nullptr;
}

// The views are different base subobjects and may have different addresses. The result is a bare
// void*, so each case must convert to the exact view type before it returns.
void* HttpConnectionImpl::getInterface(int32_t interfaceId) {
  auto* main = static_cast<javax_microedition_io_HttpConnection*>(this);
  switch (interfaceId) {
    case cid::javax_microedition_io_Connection:
      return static_cast<javax_microedition_io_Connection*>(main);
    case cid::javax_microedition_io_ContentConnection:
      return static_cast<javax_microedition_io_ContentConnection*>(main);
    case cid::javax_microedition_io_HttpConnection:
      return main;
    case cid::javax_microedition_io_InputConnection:
      return static_cast<javax_microedition_io_InputConnection*>(main);
    case cid::javax_microedition_io_OutputConnection:
      return static_cast<javax_microedition_io_OutputConnection*>(this);
    default:
      return UrlConnection::getInterface(interfaceId);
  }
}

// The getters call this while they hold the same monitor, so the monitor must allow its owner to
// enter again.
void HttpConnectionImpl::sendRequest() {
  KM_SYNCHRONIZED(this);
  if (requestSent || !client) return;
  // For another method nothing is sent and requestSent stays false; the getters then read whatever
  // the client holds.
  if (!isGet(method)) return;
  // Path, query and the client pointer are copied to native locals first, because the runtime's
  // heap may move while the thread is parked in the SafeRegion.
  const std::wstring file = io_text::wideOf(path);
  const std::wstring question = io_text::wideOf(query);
  WinInetHttpClient* c = client;
  {
    // Native memory only from here to the end of the request.
    SafeRegion region;
    LoadingDots dots;
    dots.start();
    c->SendByGet(file, question);
    dots.stop();
  }
  // Set whatever became of the request: a failed one is not repeated by each getter, only after a
  // setter has cleared the flag.
  requestSent = true;
}

void HttpConnectionImpl::close() {
  KM_SYNCHRONIZED(this);
  // The client object stays for later calls; finalize deletes it.
  if (client) client->Close();
}

java_io_InputStream* HttpConnectionImpl::openInputStream() {
  KM_SYNCHRONIZED(this);
  sendRequest();
  if (!client || client->GetStatusCode() != 200) {
    throwNew(cid::java_io_IOException);
    return nullptr;
  }
  const int32_t length = client->GetContentLength();
  ByteArray* body = ByteArray::newArray(length);
  // The client writes straight into the array, which is possible because the thread is not parked
  // here. An empty body (length 0) skips the copy and gives an empty stream. Each call makes a new
  // array.
  if (!body || (length > 0 && !client->GetContent(reinterpret_cast<uint8_t*>(body->elements()),
                                                  static_cast<size_t>(length)))) {
    throwNew(cid::java_io_IOException);
    return nullptr;
  }
  return newObject<java_io_ByteArrayInputStream>(body);
}

java_io_DataInputStream* HttpConnectionImpl::openDataInputStream() {
  java_io_InputStream* in = openInputStream();
  // After a failure in openInputStream the data stream would be built over null, so its exception
  // is left to the caller.
  if (Application::checkPendingException(1)) return nullptr;
  return newObject<java_io_DataInputStream>(in);
}

String* HttpConnectionImpl::getType() {
  String* name = String::fromCString("content-type");
  // No monitor is taken here, as getHeaderField takes it. A response without this header therefore
  // raises java_io_IOException rather than answering null.
  return getHeaderField(name);
}

int64_t HttpConnectionImpl::getLength() {
  KM_SYNCHRONIZED(this);
  sendRequest();
  return client ? client->GetContentLength() : 0;
}

String* HttpConnectionImpl::getProtocol() { return String::fromCString("http"); }

void HttpConnectionImpl::setRequestMethod(String* m) {
  KM_SYNCHRONIZED(this);
  method = m;
  requestSent = false;
}

void HttpConnectionImpl::setRequestProperty(String* key, String* value) {
  KM_SYNCHRONIZED(this);
  requestSent = false;
  if (client) client->SetRequestHeader(io_text::wideOf(key), io_text::wideOf(value));
}

int32_t HttpConnectionImpl::getResponseCode() {
  KM_SYNCHRONIZED(this);
  sendRequest();
  return client ? client->GetStatusCode() : -1;
}

String* HttpConnectionImpl::getResponseMessage() {
  KM_SYNCHRONIZED(this);
  sendRequest();
  wchar_t text[kStatusTextUnits];
  if (!client || !client->GetStatusText(text, kStatusTextUnits)) {
    throwNew(cid::java_io_IOException);
    return nullptr;
  }
  return io_text::stringOf(text);
}

String* HttpConnectionImpl::getHeaderField(String* name) {
  KM_SYNCHRONIZED(this);
  sendRequest();
  std::wstring value(kHeaderValueUnits, L'\0');
  if (!client || !client->GetResponseHeader(io_text::wideOf(name), value.data(), value.size())) {
    throwNew(cid::java_io_IOException);
    return nullptr;
  }
  // The buffer has its full size whatever the header's length. Cutting at the first null keeps the
  // padding out of the String: "text/html" leaves 9 characters of 8192.
  value.resize(std::wcslen(value.c_str()));
  return io_text::stringOf(value);
}

java_io_DataOutputStream* HttpConnectionImpl::openDataOutputStream() {
  // The cast gives the null the stream pointer type; a bare nullptr would reach the newObject
  // template without one.
  return newObject<java_io_DataOutputStream>(static_cast<java_io_OutputStream*>(nullptr));
}
