// HttpConnectionImpl: the javax_microedition_io_HttpConnection of "http" and
// "https" URLs, over WinInetHttpClient.
//
// The client connects when the connection is made. The first getter that
// needs the response sends one GET and reads the whole answer; the later
// ones answer from it, until setRequestMethod or setRequestProperty clears
// the sent flag and the next getter asks again. While the request runs the
// calling thread is parked (other runtime threads go on) and the loading dots
// are shown.
//
// Views: 75, 78, 80, 81 the main view (the InputConnection slots, then the
// ContentConnection and HttpConnection slots); 82 the output view. Its header
// carries the HttpConnection identifier (80), so that the collector finds its
// reference fields.
#pragma once

#include <cstdint>

#include "platform/io/javax_microedition_io_Connection.h"
#include "platform/io/UrlConnection.h"

class WinInetHttpClient;

class HttpConnectionImpl : public UrlConnection,
                           public javax_microedition_io_HttpConnection,
                           public javax_microedition_io_OutputConnection {
  KM_CLASS(HttpConnectionImpl, cid::javax_microedition_io_HttpConnection, UrlConnection)
  KM_REFS(HttpConnectionImpl, method)
 public:
  WinInetHttpClient* client;  // native, owned
  String* method;             // "GET" at first
  bool requestSent;

  void init(String* name, int32_t accessMode, bool wantTimeouts);

  void finalize() override;  // close, then the client goes
  void* getInterface(int32_t interfaceId) override;

  // Sends the request unless one was sent; only a GET (any case) is sent.
  virtual void sendRequest();

  // ---- the main view ---------------------------------------------------------------------
  void close() override;
  // The body as a byte-array stream; java_io_IOException unless the status
  // is 200.
  java_io_InputStream* openInputStream() override;
  java_io_DataInputStream* openDataInputStream() override;
  String* getType() override;  // getHeaderField("content-type")
  String* getEncoding() override { return nullptr; }
  int64_t getLength() override;  // the body's length (0 after a failure)
  String* getURL() override { return url; }
  String* getProtocol() override;  // "http"
  String* getHost() override { return host; }
  String* getFile() override { return path; }
  String* getRef() override { return nullptr; }
  String* getQuery() override { return query; }
  int32_t getPort() override { return port; }
  String* getRequestMethod() override { return method; }
  void setRequestMethod(String* m) override;
  String* getRequestProperty(String*) override { return nullptr; }
  void setRequestProperty(String* key, String* value) override;
  int32_t getResponseCode() override;  // -1 when the request failed
  // The status text (up to 1023 characters); java_io_IOException when
  // there is none or it is longer.
  String* getResponseMessage() override;
  int64_t getExpiration() override { return 0; }
  int64_t getDate() override { return 0; }
  int64_t getLastModified() override { return 0; }
  String* getHeaderField(int32_t) override { return nullptr; }
  // The response header of that name (any case), cut to 8191 characters;
  // java_io_IOException when the response has none.
  String* getHeaderField(String* name) override;
  int32_t getHeaderFieldInt(String*, int32_t) override { return 0; }
  int64_t getHeaderFieldDate(String*, int64_t) override { return 0; }
  String* getHeaderFieldKey(int32_t) override { return nullptr; }

  // ---- the output view ----------------------------------------------------------------------
  java_io_OutputStream* openOutputStream() override { return nullptr; }
  java_io_DataOutputStream* openDataOutputStream() override;  // over no stream
};
