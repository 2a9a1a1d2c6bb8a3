// The HTTP client over WinInet and the Connection Manager.
#include "platform/io/WinInetHttpClient.h"

#include <algorithm>

#include "runtime/core/Log.h"
#include "wince/msgbox.h"

namespace {

// Fetches resources by GET over WinInet and holds the whole answer in memory. Connect cracks the
// URL, brings up the data connection and opens the session and host handles; SendByGet then sends,
// reads and parses, and the getters copy the results out. Request headers and the progress
// listener must be set after Connect, because Connect begins with Close, which drops both. A
// failed step in SendByGet also ends in Close, so another request needs a new Connect.
wchar_t foldCase(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c; }

bool hasLineBreak(std::wstring_view text) {
  // The explicit length 3 keeps the NUL in the searched set; a plain literal would end before it.
  return text.find_first_of(std::wstring_view(L"\r\n\0", 3)) != std::wstring_view::npos;
}

// One line without the CR that ends it, if it has one.
std::wstring_view withoutCr(std::wstring_view line) {
  if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
  return line;
}

}  // namespace

// Folds both sides, so "Accept" and "accept" are neither less than the other and the map treats
// them as one key.
bool WinInetHttpClient::NameLess::operator()(const std::wstring& a, const std::wstring& b) const {
  return std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(),
      [](wchar_t x, wchar_t y) { return foldCase(x) < foldCase(y); });
}

WinInetHttpClient::~WinInetHttpClient() { Close(); }

bool WinInetHttpClient::Connect(std::wstring_view url) {
  Close();
  // The view need not end in a NUL, which InternetCrackUrlW needs. The copy must also live until
  // host_ is assigned, as the cracked host name points into it.
  const std::wstring text(url);
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = 1;  // a pointer into the text
  if (!InternetCrackUrlW(text.c_str(), 0, 0, &parts)) {
    lastError_ = GetLastError();
    Log::print("WinInetHttpClient::Connect: \"%s\" is not an http or https URL (error %u)",
               wince::toUtf8(text).c_str(), lastError_);
    return false;
  }
  host_.assign(parts.lpszHostName, parts.dwHostNameLength);
  port_ = parts.nPort;
  secure_ = parts.nScheme == INTERNET_SCHEME_HTTPS;
  if (!OpenConnMgr()) {
    // Close resets lastError_ to 0, so the error is carried around it.
    const DWORD error = lastError_;
    Close();
    lastError_ = error;
    return false;
  }
  internet_ = InternetOpenW(L"CeHttp", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (internet_)
    connect_ =
        InternetConnectW(internet_, host_.c_str(), port_, L"", L"", INTERNET_SERVICE_HTTP, 0, 0);
  if (!internet_ || !connect_) {
    fail(GetLastError());
    return false;
  }
  return true;
}

bool WinInetHttpClient::OpenConnMgr() {
  if (connection_) return true;
  CONNMGR_CONNECTIONINFO info{};
  info.cbSize = sizeof info;
  info.dwParams = CONNMGR_PARAM_GUIDDESTNET;
  info.dwPriority = CONNMGR_PRIORITY_USERINTERACTIVE;
  info.guidDestNet = IID_DestNetInternet;
  // Each attempt may wait 10000 ms, so a device without a network can hold the caller for about 20
  // seconds. If the mapping fails, the second attempt repeats the first destination.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt == 1) {
      // The second attempt asks for the network that serves a web address.
      GUID network;
      if (SUCCEEDED(ConnMgrMapURL(kMappingUrl, &network, nullptr))) info.guidDestNet = network;
    }
    DWORD status = CONNMGR_STATUS_UNKNOWN;
    HANDLE connection = nullptr;
    const HRESULT hr = ConnMgrEstablishConnectionSync(&info, &connection, 10000, &status);
    if (SUCCEEDED(hr) && status == CONNMGR_STATUS_CONNECTED) {
      connection_ = connection;
      return true;
    }
    // A handle can come back even when the connection was not made, and it must be released before
    // the next attempt overwrites it.
    if (connection) ConnMgrReleaseConnection(connection, 0);
    lastError_ = static_cast<DWORD>(hr);
    if (attempt == 1)
      Log::print("WinInetHttpClient::OpenConnMgr: no data connection (error 0x%X, status 0x%X)",
                 static_cast<unsigned>(hr), status);
  }
  return false;
}

void WinInetHttpClient::Close() {
  Reset();
  host_.clear();
  // Closes children before their parents: the request, then the host connection, then the session.
  // Nulling each handle makes a second Close harmless and lets SendByGet detect a closed client.
  for (HINTERNET* h : {&request_, &connect_, &internet_}) {
    if (*h) InternetCloseHandle(*h);
    *h = nullptr;
  }
  if (connection_) ConnMgrReleaseConnection(connection_, 30);
  connection_ = nullptr;
  ClearProgressListener();
}

void WinInetHttpClient::Reset() {
  lastError_ = 0;
  requestHeaders_.clear();
  ClearResponse();
}

int32_t WinInetHttpClient::ClearResponse() {
  responseHeaders_.clear();
  rawHeaders_.clear();
  statusText_.clear();
  statusCode_ = -1;
  content_.clear();
  // clear alone keeps the capacity, so this asks for the memory of a large body to be given back.
  content_.shrink_to_fit();
  return -1;
}

// The error is passed by value, so callers may hand in lastError_ itself although Close zeroes it
// before it is stored again.
int32_t WinInetHttpClient::fail(DWORD error) {
  Close();
  lastError_ = error;
  return -1;
}

bool WinInetHttpClient::SetRequestHeader(std::wstring_view name, std::wstring_view value) {
  if (name.empty() || value.empty()) return false;
  if (hasLineBreak(name) || hasLineBreak(value) ||
      name.find_first_of(L": \t") != std::wstring_view::npos) {
    Log::print(
        "WinInetHttpClient::SetRequestHeader: \"%s\" refused: a header name or value "
        "holds a line break, or the name a ':' or a blank",
        wince::toUtf8(name).c_str());
    return false;
  }
  // emplace leaves an earlier value in place and the answer is still true: after "Accept" is set
  // to "a", setting it to "b" keeps "a". Reset or Close empties the map.
  requestHeaders_.emplace(std::wstring(name), std::wstring(value));
  return true;
}

bool WinInetHttpClient::copyText(const std::wstring& text, wchar_t* buffer, size_t size) {
  if (!buffer || size == 0) return false;
  // Leaves room for the NUL: "text/html" with size 5 is cut to "text".
  const size_t n = std::min(text.size(), size - 1);
  std::copy_n(text.data(), n, buffer);
  buffer[n] = L'\0';
  return true;
}

bool WinInetHttpClient::GetRequestHeader(std::wstring_view name, wchar_t* buffer, size_t size) {
  auto it = requestHeaders_.find(std::wstring(name));
  return it != requestHeaders_.end() && copyText(it->second, buffer, size);
}

bool WinInetHttpClient::GetResponseHeader(std::wstring_view name, wchar_t* buffer, size_t size) {
  auto it = responseHeaders_.find(std::wstring(name));
  return it != responseHeaders_.end() && copyText(it->second, buffer, size);
}

bool WinInetHttpClient::GetStatusText(wchar_t* buffer, size_t size) {
  // The size test comes first because copyText would cut the text: "Not Found" has 9 characters
  // and needs a size of at least 10.
  return !statusText_.empty() && size > statusText_.size() && copyText(statusText_, buffer, size);
}

bool WinInetHttpClient::GetRawHeaders(wchar_t* buffer, size_t size) {
  return !rawHeaders_.empty() && size > rawHeaders_.size() && copyText(rawHeaders_, buffer, size);
}

bool WinInetHttpClient::GetContent(uint8_t* buffer, size_t size) {
  // A null buffer is refused even for an empty body, while a real buffer of size 0 then succeeds.
  if (!buffer || size < content_.size()) return false;
  std::copy(content_.begin(), content_.end(), buffer);
  return true;
}

int32_t WinInetHttpClient::SendByGet(std::wstring_view path, std::wstring_view query) {
  ClearResponse();
  if (!connect_) return fail(ERROR_INVALID_HANDLE);
  // An Accept property is the request's accept type, for this request only.
  std::wstring accept;
  // Takes Accept out of the map, so it is not sent a second time among the extra headers below.
  // Other headers stay for later requests, but Accept must be set again for each one.
  const bool hasAccept = [&] {
    auto it = requestHeaders_.find(L"Accept");
    if (it == requestHeaders_.end()) return false;
    accept = it->second;
    requestHeaders_.erase(it);
    return true;
  }();
  // The list ends with a null pointer and points into accept, which must stay unchanged until the
  // request is opened.
  LPCWSTR acceptTypes[] = {accept.c_str(), nullptr};
  const std::wstring object = std::wstring(path) + std::wstring(query);
  DWORD flags =
      INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_PRAGMA_NOCACHE;
  if (secure_) flags |= INTERNET_FLAG_SECURE;
  request_ = HttpOpenRequestW(connect_, L"GET", object.c_str(), L"HTTP/1.0", nullptr,
                              hasAccept ? acceptTypes : nullptr, flags, 0);
  if (!request_) return fail(GetLastError());

  std::wstring extra;
  // Builds lines such as "Name:value" ending in CR LF. SetRequestHeader has refused line breaks,
  // so one stored entry cannot become two header lines.
  for (const auto& [name, value] : requestHeaders_) extra += name + L":" + value + L"\r\n";
  if (!HttpSendRequestW(request_, extra.empty() ? nullptr : extra.c_str(),
                        static_cast<DWORD>(extra.size()), nullptr, 0))
    return fail(GetLastError());
  if (!ReadResponseHeader()) return fail(lastError_);
  ParseResponseHeader();
  if (!ReadResponseContent()) return fail(lastError_);
  // Only the request handle is closed on success; the session and host handles stay open for the
  // next SendByGet. A status such as 404 also arrives here, with its body read.
  InternetCloseHandle(request_);
  request_ = nullptr;
  return statusCode_;
}

bool WinInetHttpClient::ReadResponseHeader() {
  DWORD size = 0;
  // Asks only for the size. The narrow text takes one byte per character, so its byte count serves
  // as a first count of wide characters.
  HttpQueryInfoA(request_, HTTP_QUERY_RAW_HEADERS_CRLF, nullptr, &size, nullptr);
  std::vector<wchar_t> buffer;
  // The size grows by a quarter while the text does not fit; a few rounds
  // always suffice, as the text does not change.
  for (int round = 0; round < 32; ++round) {
    // With size 400 the first buffer has 401 characters; if that is too small, size becomes 400 +
    // 100 + 1 = 501. The added 1 makes even a size of 0 grow.
    buffer.assign(size_t{size} + 1, L'\0');
    DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    if (HttpQueryInfoW(request_, HTTP_QUERY_RAW_HEADERS_CRLF, buffer.data(), &bytes, nullptr)) {
      // On success bytes is the length without the terminating NUL, in bytes, hence the division.
      rawHeaders_.assign(buffer.data(), bytes / sizeof(wchar_t));
      return true;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_INSUFFICIENT_BUFFER) {
      lastError_ = error;
      return false;
    }
    size = size + size / 4 + 1;
  }
  lastError_ = ERROR_INSUFFICIENT_BUFFER;
  return false;
}

void WinInetHttpClient::ParseResponseHeader() {
  if (rawHeaders_.empty()) return;
  statusText_.clear();
  statusCode_ = -1;
  responseHeaders_.clear();
  const std::wstring_view raw = rawHeaders_;
  size_t begin = 0;
  bool first = true;
  while (begin < raw.size()) {
    size_t end = raw.find(L'\n', begin);
    // A last line without a LF runs to the end of the text, and begin then passes raw.size(),
    // which ends the loop.
    if (end == std::wstring_view::npos) end = raw.size();
    const std::wstring_view line = withoutCr(raw.substr(begin, end - begin));
    begin = end + 1;
    if (first) {
      // "HTTP/1.1 404 Not Found": the code is the second word, the text the
      // rest of the line after it.
      first = false;
      // In the example the blanks are at 8 and 12, so the code is the 3 characters from 9 and the
      // text starts at 13. Without a second blank the code runs to the end of the line and the
      // text stays empty.
      const size_t codeBegin = line.find(L' ');
      if (codeBegin == std::wstring_view::npos) continue;
      const size_t codeEnd = line.find(L' ', codeBegin + 1);
      const std::wstring_view code =
          line.substr(codeBegin + 1, codeEnd == std::wstring_view::npos ? std::wstring_view::npos
                                                                        : codeEnd - codeBegin - 1);
      int32_t value = 0;
      bool digits = !code.empty() && code.size() <= 9;
      for (wchar_t c : code) {
        if (c < L'0' || c > L'9') {
          digits = false;
          break;
        }
        value = value * 10 + (c - L'0');
      }
      statusCode_ = digits ? value : -1;
      if (codeEnd != std::wstring_view::npos) statusText_ = line.substr(codeEnd + 1);
      continue;
    }
    const size_t colon = line.find(L':');
    // This also skips the blank line that closes the headers.
    if (colon == std::wstring_view::npos) continue;
    std::wstring_view value = line.substr(colon + 1);
    // Drops one leading space only, so "Content-Type: text/html" yields "text/html". Further
    // blanks stay in the value.
    if (!value.empty() && value.front() == L' ') value.remove_prefix(1);
    responseHeaders_.emplace(std::wstring(line.substr(0, colon)), std::wstring(value));
  }
}

bool WinInetHttpClient::ReadResponseContent() {
  content_.clear();
  for (;;) {
    DWORD available = 0;
    if (!InternetQueryDataAvailable(request_, &available, 0, 0)) {
      lastError_ = GetLastError();
      return false;
    }
    if (available == 0) break;
    // content_ never exceeds the limit here, so the subtraction cannot wrap, whereas adding the
    // two sizes might. With 8388000 bytes held, 608 more are accepted.
    if (available > kMaxContentBytes - content_.size()) {
      Log::print(
          "WinInetHttpClient::ReadResponseContent: the body passes %zu bytes; the request "
          "fails",
          kMaxContentBytes);
      lastError_ = ERROR_NOT_ENOUGH_MEMORY;
      return false;
    }
    const size_t before = content_.size();
    content_.resize(before + available);
    DWORD read = 0;
    if (!InternetReadFile(request_, content_.data() + before, available, &read)) {
      lastError_ = GetLastError();
      return false;
    }
    // A read may deliver less than was announced; the unused tail is cut so the next chunk follows
    // directly.
    content_.resize(before + read);
    if (read == 0) break;
    // The second figure is the vector's current capacity, not the expected length of the body, so
    // it can change between calls.
    if (progressListener_)
      progressListener_->onProgress(static_cast<int32_t>(content_.size()),
                                    static_cast<int32_t>(content_.capacity()));
  }
  return true;
}
