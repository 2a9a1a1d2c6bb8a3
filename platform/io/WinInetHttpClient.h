// The native HTTP client under HttpConnectionImpl: one GET at a time over
// WinInet, after the Connection Manager has brought up the data connection.
//
// Connect takes the URL's scheme, host and port (the scheme's default port
// when it names none); an https URL is requested over TLS. SendByGet sends
// the request with the stored request headers and reads the whole answer:
// the status line, the headers and the body, framed as HTTP defines it, up
// to kMaxContentBytes. Texts are wide (one character per unit); header bytes
// arrive as Latin-1.
//
// Both header maps order and compare names ignoring ASCII case, and keep the
// first value stored under a name.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "wince/inet.h"

// Hears how far the body has come after each chunk.
class HttpProgressListener {
 public:
  virtual ~HttpProgressListener() = default;
  virtual void onProgress(int32_t bytesRead, int32_t bufferSize) = 0;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual void SetProgressListener(HttpProgressListener* listener) { progressListener_ = listener; }
  virtual void ClearProgressListener() { progressListener_ = nullptr; }

 protected:
  HttpProgressListener* progressListener_ = nullptr;
};

class WinInetHttpClient : public HttpClient {
 public:
  // The largest body kept: the runtime's data heap (15 MiB) could never hold
  // a larger one as a byte array beside the game's own data.
  static constexpr size_t kMaxContentBytes = size_t{8} << 20;
  // The address whose destination network the Connection Manager's second
  // attempt asks for.
  static constexpr const wchar_t* kMappingUrl = L"http://www.example.com/";

  WinInetHttpClient() = default;
  ~WinInetHttpClient() override;
  WinInetHttpClient(const WinInetHttpClient&) = delete;
  WinInetHttpClient& operator=(const WinInetHttpClient&) = delete;

  // Close, then the URL's host, port and scheme, the data connection, a
  // session and a connection to the host. False (the error kept) when the
  // URL is not an http or https URL with a host, or a step fails.
  virtual bool Connect(std::wstring_view url);
  // Reset; the handles closed and the data connection released (the device
  // keeps it 30 s longer); the progress listener cleared.
  virtual void Close();
  // Forgets the last error, both header maps and the response.
  virtual void Reset();
  // GET of path + query: the status code, or -1 when the request failed (the
  // client is then closed).
  virtual int32_t SendByGet(std::wstring_view path, std::wstring_view query);
  // Forgets the response headers and the response; -1.
  virtual int32_t ClearResponse();
  // Stores a request header; false (nothing stored) for an empty name or
  // value, and, logged, for a name or value with a CR, LF or NUL in it or a
  // name with a ':' or a blank.
  virtual bool SetRequestHeader(std::wstring_view name, std::wstring_view value);
  // The value of a header, NUL-terminated and cut to size - 1 characters;
  // false without a buffer, for size 0, or when the name is not there.
  virtual bool GetRequestHeader(std::wstring_view name, wchar_t* buffer, size_t size);
  virtual int32_t GetStatusCode() { return statusCode_; }
  // The status text or the raw headers, NUL-terminated; false when there is
  // none, without a buffer, or when it does not fit (size <= its length).
  virtual bool GetStatusText(wchar_t* buffer, size_t size);
  virtual bool GetRawHeaders(wchar_t* buffer, size_t size);
  virtual bool GetResponseHeader(std::wstring_view name, wchar_t* buffer, size_t size);
  virtual int32_t GetContentLength() { return static_cast<int32_t>(content_.size()); }
  // Copies the body; false without a buffer or when size is below its length.
  virtual bool GetContent(uint8_t* buffer, size_t size);

  DWORD lastError() const { return lastError_; }

 private:
  struct NameLess {
    bool operator()(const std::wstring& a, const std::wstring& b) const;
  };
  using HeaderMap = std::map<std::wstring, std::wstring, NameLess>;

  bool OpenConnMgr();
  bool ReadResponseHeader();
  void ParseResponseHeader();
  bool ReadResponseContent();
  // Close, keeping `error` as the last error; -1.
  int32_t fail(DWORD error);
  static bool copyText(const std::wstring& text, wchar_t* buffer, size_t size);

  HANDLE connection_ = nullptr;
  HINTERNET internet_ = nullptr;
  HINTERNET connect_ = nullptr;
  HINTERNET request_ = nullptr;
  std::wstring host_;
  INTERNET_PORT port_ = INTERNET_DEFAULT_HTTP_PORT;
  bool secure_ = false;
  HeaderMap requestHeaders_;
  HeaderMap responseHeaders_;
  std::wstring rawHeaders_;
  std::vector<uint8_t> content_;
  std::wstring statusText_;
  int32_t statusCode_ = -1;
  DWORD lastError_ = 0;
};
