// WinInet over libcurl, and the stand-in's Connection Manager.
#include "wince/inet.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "wince/internal.h"
#include "wince/msgbox.h"

namespace {

// Carries WinInet calls over to curl's multi interface and keeps a small table of connections for
// the Connection Manager. Callers go from session to connection to request, and each step copies
// what it needs, so a parent handle may be closed first. HttpSendRequestW drives the transfer
// until the headers are in; the body calls drive it on when nothing is buffered. The transfer
// moves only inside these calls, whose callbacks fill the Request. Errors are stored for each
// thread.
thread_local DWORD tLastError = ERROR_SUCCESS;

// False with the error stored: the common failure exit.
BOOL fail(DWORD error) {
  tLastError = error;
  return FALSE;
}

// A null string reads as empty, so optional arguments need no test of their own.
std::wstring_view textOf(LPCWSTR s) { return s ? std::wstring_view(s) : std::wstring_view(); }

bool equalsAsciiIgnoreCase(std::wstring_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    wchar_t c = a[i];
    // Only ASCII letters are folded: adding 32 turns 'A' (65) into 'a' (97).
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
    if (c != static_cast<wchar_t>(std::tolower(static_cast<unsigned char>(b[i])))) return false;
  }
  return true;
}

// ---- handles ---------------------------------------------------------------------

enum class Kind { Session, Connection, Request };

// What a handle stands for. nodeOf checks kind before its static_cast, and the virtual destructor
// lets the table's Node pointer run ~Request.
struct Node {
  explicit Node(Kind k) : kind(k) {}
  virtual ~Node() = default;
  Kind kind;
};

struct Session : Node {
  Session() : Node(Kind::Session) {}
  std::string agent;
  std::string proxy;  // empty: direct
};

struct Connection : Node {
  Connection() : Node(Kind::Connection) {}
  std::string agent, proxy;
  std::string host;  // as it goes into a URL (IPv6 in brackets)
  INTERNET_PORT port = INTERNET_DEFAULT_HTTP_PORT;
};

// One GET and its transfer. curl holds raw pointers to this object, its errorText and its
// headerList, so it must stay at one address while the transfer lives; the handle table keeps it
// on the heap.
struct Request : Node {
  Request() : Node(Kind::Request) {}
  ~Request() override {
    // The order matters: the easy handle leaves the multi handle before either is freed, and the
    // header list goes last because curl uses it without copying. The handles are still null in a
    // request that was not sent.
    if (multi && easy) curl_multi_remove_handle(multi, easy);
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    curl_slist_free_all(headerList);
  }

  std::string url, agent, proxy, accept;
  bool http10 = false;
  bool sent = false;

  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  curl_slist* headerList = nullptr;
  char errorText[CURL_ERROR_SIZE] = {};

  // The header block being received and the final one.
  std::string block;
  std::string rawHeaders;
  // Set by onHeader; header queries and body reads fail until then.
  bool headersDone = false;
  // Body bytes received and not yet read.
  std::vector<uint8_t> body;
  // Offset of the first unread byte, at most body.size().
  size_t bodyRead = 0;
  bool done = false;
  // Meaningful once done is set.
  CURLcode result = CURLE_OK;

  size_t buffered() const { return body.size() - bodyRead; }
};

struct Handles {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::unique_ptr<Node>> nodes;
  // Values only count up (0x1000, 0x1010 and so on), so a closed handle's value is not given to a
  // new node.
  uintptr_t next = 0x1000;
};

Handles& handles() {
  static Handles h;
  return h;
}

HINTERNET addNode(std::unique_ptr<Node> node) {
  Handles& h = handles();
  std::lock_guard<std::mutex> guard(h.lock);
  const uintptr_t id = h.next;
  h.next += 0x10;
  h.nodes.emplace(id, std::move(node));
  return reinterpret_cast<HINTERNET>(id);
}

// The node behind a handle if it is of `kind`; null (error stored) otherwise.
// A handle is used by one thread at a time, as on the device; the table lock
// only guards the table.
template <class T>
T* nodeOf(HINTERNET handle, Kind kind) {
  Handles& h = handles();
  std::lock_guard<std::mutex> guard(h.lock);
  auto it = h.nodes.find(reinterpret_cast<uintptr_t>(handle));
  if (it == h.nodes.end()) {
    tLastError = ERROR_INVALID_HANDLE;
    return nullptr;
  }
  if (it->second->kind != kind) {
    tLastError = ERROR_INTERNET_INCORRECT_HANDLE_TYPE;
    return nullptr;
  }
  // T must be the type that goes with `kind`. The pointer is used after the lock is released, so
  // no other thread may close the handle during the call.
  return static_cast<T*>(it->second.get());
}

// ---- URLs --------------------------------------------------------------------------

bool isHostCharacter(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
         c == L'-' || c == L'.' || c == L'_';
}

// The host as it is written in a URL, or empty when it is not a host name,
// a dotted address or a bracketed IPv6 address.
std::string urlHost(std::wstring_view host) {
  if (host.empty() || host.size() > 255) return {};
  std::string out;
  if (host.front() == L'[') {
    // The shortest form accepted is four characters, such as "[::]".
    if (host.size() < 4 || host.back() != L']') return {};
    for (wchar_t c : host.substr(1, host.size() - 2))
      if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F') ||
            c == L':' || c == L'.'))
        return {};
  } else {
    // A ':' is refused here, so a port has to come as its own argument.
    for (wchar_t c : host)
      if (!isHostCharacter(c)) return {};
  }
  // The casts lose nothing, as the checks above let only ASCII through.
  for (wchar_t c : host) out += static_cast<char>(c);
  return out;
}

// The object name as it goes into a URL: a leading '/', and every byte that a
// URL may not hold as it is (controls, blanks, DEL, non-ASCII as UTF-8)
// percent-encoded.
std::string urlObject(std::wstring_view object) {
  const std::string utf8 = wince::toUtf8(object);
  std::string out;
  // "a b" becomes "/a%20b" and "?q=1" becomes "/?q=1". A '%' passes unchanged, so sequences
  // already encoded are not encoded twice.
  if (utf8.empty() || (utf8[0] != '/' && utf8[0] != '?')) out += '/';
  if (!utf8.empty() && utf8[0] == '?') out += '/';
  static const char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : utf8) {
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' ||
        c == '`' || c == '{' || c == '|' || c == '}') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// ---- transfers -------------------------------------------------------------------------

void globalInit() {
  // curl_global_init has to precede other use of curl; call_once also holds a second thread until
  // it has finished.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Several curl codes share one WinInet error, and a code not listed becomes an internal error.
// CURLE_OUT_OF_MEMORY can also come from drive(), which sets it when the multi handle fails.
DWORD errorOf(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return ERROR_SUCCESS;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    case CURLE_URL_MALFORMAT:
      return ERROR_INTERNET_INVALID_URL;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
      return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
      return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
      return ERROR_INTERNET_TIMEOUT;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
    case CURLE_BAD_CONTENT_ENCODING:
      return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
      return ERROR_INTERNET_CONNECTION_RESET;
    case CURLE_WRITE_ERROR:
    case CURLE_ABORTED_BY_CALLBACK:
      return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_OUT_OF_MEMORY:
      return ERROR_NOT_ENOUGH_MEMORY;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_USE_SSL_FAILED:
      return ERROR_INTERNET_SECURE_FAILURE;
    default:
      return ERROR_INTERNET_INTERNAL_ERROR;
  }
}

// The status code of a status line ("HTTP/1.1 200 OK"), or -1.
int statusOf(std::string_view line) {
  // In "HTTP/1.1 200 OK" the space is at 8 and the digits at 9 to 11. Nothing after them is read,
  // so a whole header block can be passed in.
  const size_t space = line.find(' ');
  if (space == std::string_view::npos || line.size() < space + 4) return -1;
  int code = 0;
  for (size_t i = space + 1; i < space + 4; ++i) {
    if (line[i] < '0' || line[i] > '9') return -1;
    code = code * 10 + (line[i] - '0');
  }
  return code;
}

// curl calls this for each header line, and the lines gather in block until an empty one closes
// it. Returning anything but n would make curl abort the transfer.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* r = static_cast<Request*>(user);
  const size_t n = size * count;
  const std::string_view line(data, n);
  if (line.rfind("HTTP/", 0) == 0) r->block.clear();
  r->block.append(line);
  if (line == "\r\n" || line == "\n") {
    // The end of a block: an interim answer (1xx) is followed by another.
    const int status = statusOf(r->block);
    // A block whose status cannot be read (-1) also counts as final, so the sender does not go on
    // waiting for one.
    if (status < 100 || status >= 200) {
      r->rawHeaders = std::move(r->block);
      r->headersDone = true;
    }
    r->block.clear();
  }
  return n;
}

// Copies the bytes, since curl's buffer is valid only during the callback.
size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* r = static_cast<Request*>(user);
  const size_t n = size * count;
  // Bytes already read go once the buffer would have to grow for them.
  if (r->bodyRead > 0 && r->body.size() + n > r->body.capacity()) {
    // With 10000 bytes held and 9000 read, the 1000 unread ones move to the front. bodyRead has to
    // return to 0 with them or buffered() would be wrong.
    r->body.erase(r->body.begin(), r->body.begin() + static_cast<ptrdiff_t>(r->bodyRead));
    r->bodyRead = 0;
  }
  r->body.insert(r->body.end(), data, data + n);
  return n;
}

// Runs the transfer one step: whatever the sockets have now, else a wait of
// at most 1 s for them.
void drive(Request* r) {
  int running = 0;
  // onHeader and onBody run inside this call, so headersDone and body can change here.
  CURLMcode m = curl_multi_perform(r->multi, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(r->multi, &left)) {
    if (msg->msg == CURLMSG_DONE) {
      r->done = true;
      r->result = msg->data.result;
    }
  }
  // A result already taken from a message wins over an error of the multi handle.
  if (m != CURLM_OK && !r->done) {
    r->done = true;
    r->result = CURLE_OUT_OF_MEMORY;
  }
  if (!r->done && running == 0) {
    // Nothing runs and nothing said it ended: take it as a failed transfer.
    r->done = true;
    r->result = CURLE_RECV_ERROR;
  }
  if (r->done) {
    // Logged once for a transfer, as callers stop driving when done is set.
    if (r->result != CURLE_OK)
      wince::detail::log("inet: %s: %s", r->url.c_str(),
                         r->errorText[0] ? r->errorText : curl_easy_strerror(r->result));
    return;
  }
  // The bound brings control back to curl_multi_perform, where curl checks its time limits, even
  // while the sockets are silent.
  curl_multi_poll(r->multi, nullptr, 0, 1000, nullptr);
}

// Waits until body bytes are buffered or the transfer has ended.
void waitForBody(Request* r) {
  while (r->buffered() == 0 && !r->done) drive(r);
}

// Splits the extra header text into lines; false for a malformed one.
bool headerLines(std::wstring_view text, std::vector<std::string>& lines) {
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find(L"\r\n", i);
    if (end == std::wstring_view::npos) end = text.size();
    std::wstring_view line = text.substr(i, end - i);
    // Steps over the line end; after a last line without one it lies past text.size() and ends the
    // loop.
    i = end + 2;
    if (line.empty()) continue;
    const size_t colon = line.find(L':');
    if (colon == 0 || colon == std::wstring_view::npos) return false;
    // A lone CR or LF could start another header on the wire, and a NUL would cut the string
    // handed to curl.
    for (wchar_t c : line)
      if (c == L'\r' || c == L'\n' || c == L'\0') return false;
    lines.push_back(wince::toUtf8(line));
  }
  return true;
}

// Serves the narrow and the wide query; `unit` is the size of one character, and lengths are in
// bytes for both.
BOOL queryRawHeaders(HINTERNET request, void* buffer, DWORD* bufferLength, size_t unit) {
  auto* r = nodeOf<Request>(request, Kind::Request);
  if (!r) return FALSE;
  if (!bufferLength) return fail(ERROR_INVALID_PARAMETER);
  if (!r->headersDone) return fail(ERROR_HTTP_HEADER_NOT_FOUND);
  const std::string& raw = r->rawHeaders;
  // Room is asked for with the terminator but reported without it: 100 header bytes at unit 1 need
  // 101, and success stores 100.
  const size_t need = (raw.size() + 1) * unit;
  if (!buffer || *bufferLength < need) {
    *bufferLength = static_cast<DWORD>(need);
    return fail(ERROR_INSUFFICIENT_BUFFER);
  }
  if (unit == 1) {
    std::memcpy(buffer, raw.data(), raw.size());
    static_cast<char*>(buffer)[raw.size()] = '\0';
  } else {
    auto* out = static_cast<wchar_t*>(buffer);
    // Going through unsigned char makes byte 0xE9 the character U+00E9 and not a negative value.
    for (size_t i = 0; i < raw.size(); ++i) out[i] = static_cast<unsigned char>(raw[i]);
    out[raw.size()] = L'\0';
  }
  *bufferLength = static_cast<DWORD>(raw.size() * unit);
  return TRUE;
}

// ---- the Connection Manager -----------------------------------------------------------

struct ConnMgr {
  std::mutex lock;
  int failures = 0;
  // The address of each int is its connection's handle. Allocating them singly keeps those
  // addresses fixed when the vector grows.
  std::vector<std::unique_ptr<int>> open;
};

ConnMgr& connMgr() {
  static ConnMgr c;
  return c;
}

}  // namespace

// Calls that succeed leave the stored value alone, so it tells something only after a failure.
DWORD GetLastError() { return tLastError; }
void SetLastError(DWORD error) { tLastError = error; }

// ---- WinInet ---------------------------------------------------------------------------

BOOL InternetCrackUrlW(LPCWSTR url, DWORD length, DWORD, URL_COMPONENTSW* parts) {
  if (!url || !parts || parts->dwStructSize < sizeof(URL_COMPONENTSW))
    return fail(ERROR_INVALID_PARAMETER);
  // Length 0 means a NUL-terminated URL. text is a view of the caller's string, so parts cut from
  // it can be returned as pointers into it.
  const std::wstring_view text = length ? std::wstring_view(url, length) : std::wstring_view(url);
  const size_t sep = text.find(L"://");
  if (sep == std::wstring_view::npos || sep == 0) return fail(ERROR_INTERNET_INVALID_URL);
  const std::wstring_view scheme = text.substr(0, sep);
  INTERNET_SCHEME kind = INTERNET_SCHEME_UNKNOWN;
  if (equalsAsciiIgnoreCase(scheme, "http")) kind = INTERNET_SCHEME_HTTP;
  if (equalsAsciiIgnoreCase(scheme, "https")) kind = INTERNET_SCHEME_HTTPS;
  if (kind == INTERNET_SCHEME_UNKNOWN) return fail(ERROR_INTERNET_UNRECOGNIZED_SCHEME);

  const size_t authorityBegin = sep + 3;
  size_t authorityEnd = text.find_first_of(L"/?#", authorityBegin);
  if (authorityEnd == std::wstring_view::npos) authorityEnd = text.size();
  std::wstring_view authority = text.substr(authorityBegin, authorityEnd - authorityBegin);
  std::wstring_view user, password;
  size_t hostBegin = authorityBegin;
  // The last '@' separates, so a password may contain one itself.
  if (const size_t at = authority.rfind(L'@'); at != std::wstring_view::npos) {
    std::wstring_view credentials = authority.substr(0, at);
    const size_t colon = credentials.find(L':');
    user = credentials.substr(0, colon);
    if (colon != std::wstring_view::npos) password = credentials.substr(colon + 1);
    hostBegin = authorityBegin + at + 1;
    authority = authority.substr(at + 1);
  }
  if (authority.empty()) return fail(ERROR_INTERNET_INVALID_URL);
  // The host ends at the port's ':' (after a bracketed IPv6 address).
  size_t hostLength = authority.size();
  // The search for the port starts at the closing bracket, which keeps an IPv6 address's own
  // colons out of it: in "[::1]:81" the bracket is at 4 and the colon at 5. Without brackets it
  // starts at 0.
  const size_t bracket = authority.front() == L'[' ? authority.find(L']') : 0;
  if (bracket == std::wstring_view::npos) return fail(ERROR_INTERNET_INVALID_URL);
  const size_t colon = authority.find(L':', bracket);
  INTERNET_PORT port =
      kind == INTERNET_SCHEME_HTTPS ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
  if (colon != std::wstring_view::npos) {
    hostLength = colon;
    const std::wstring_view digits = authority.substr(colon + 1);
    // At most five digits keep value below 100000, so it cannot overflow before the range test.
    if (digits.empty() || digits.size() > 5) return fail(ERROR_INTERNET_INVALID_URL);
    uint32_t value = 0;
    for (wchar_t c : digits) {
      if (c < L'0' || c > L'9') return fail(ERROR_INTERNET_INVALID_URL);
      value = value * 10 + static_cast<uint32_t>(c - L'0');
    }
    if (value == 0 || value > 65535) return fail(ERROR_INTERNET_INVALID_URL);
    port = static_cast<INTERNET_PORT>(value);
  }
  if (hostLength == 0) return fail(ERROR_INTERNET_INVALID_URL);

  // In the URL above the path is "/a" and the extra part "?b", which keeps its '?' or '#'. Either
  // may be empty.
  size_t pathEnd = text.find_first_of(L"?#", authorityEnd);
  if (pathEnd == std::wstring_view::npos) pathEnd = text.size();
  const std::wstring_view path = text.substr(authorityEnd, pathEnd - authorityEnd);
  const std::wstring_view extra = text.substr(pathEnd);

  // Hands one part over as the caller asked; false when a copy does not fit.
  auto give = [&](std::wstring_view part, LPWSTR& out, DWORD& outLength) {
    // Length 0 means that the caller does not want this part.
    if (outLength == 0) return true;
    if (!out) {
      // A null pointer with a nonzero length asks for a pointer into the URL itself: it is not
      // terminated and lasts only as long as the caller's string.
      out = const_cast<LPWSTR>(part.data());
      outLength = static_cast<DWORD>(part.size());
      return true;
    }
    // A copy needs room for the terminator: a 7-character host with length 7 fails and gets 8
    // back; with 8 it is copied and the length becomes 7.
    if (outLength <= part.size()) {
      outLength = static_cast<DWORD>(part.size() + 1);
      return false;
    }
    std::copy(part.begin(), part.end(), out);
    out[part.size()] = L'\0';
    outLength = static_cast<DWORD>(part.size());
    return true;
  };
  const std::wstring_view host = text.substr(hostBegin, hostLength);
  bool fits = give(scheme, parts->lpszScheme, parts->dwSchemeLength);
  // give() stands before && so that it runs even after an earlier part failed, and each short
  // buffer learns the length it needs.
  fits = give(host, parts->lpszHostName, parts->dwHostNameLength) && fits;
  fits = give(user, parts->lpszUserName, parts->dwUserNameLength) && fits;
  fits = give(password, parts->lpszPassword, parts->dwPasswordLength) && fits;
  fits = give(path, parts->lpszUrlPath, parts->dwUrlPathLength) && fits;
  fits = give(extra, parts->lpszExtraInfo, parts->dwExtraInfoLength) && fits;
  parts->nScheme = kind;
  parts->nPort = port;
  if (!fits) return fail(ERROR_INSUFFICIENT_BUFFER);
  return TRUE;
}

HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR, DWORD) {
  if (accessType != INTERNET_OPEN_TYPE_PRECONFIG && accessType != INTERNET_OPEN_TYPE_DIRECT &&
      accessType != INTERNET_OPEN_TYPE_PROXY) {
    tLastError = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  globalInit();
  auto s = std::make_unique<Session>();
  s->agent = wince::toUtf8(textOf(agent));
  // The proxy argument counts only with INTERNET_OPEN_TYPE_PROXY; preconfigured access is treated
  // as direct.
  if (accessType == INTERNET_OPEN_TYPE_PROXY) s->proxy = wince::toUtf8(textOf(proxy));
  return addNode(std::move(s));
}

// Only checks and records the target; the network is first used by HttpSendRequestW.
HINTERNET InternetConnectW(HINTERNET internet, LPCWSTR server, INTERNET_PORT port, LPCWSTR, LPCWSTR,
                           DWORD service, DWORD, DWORD_PTR) {
  auto* s = nodeOf<Session>(internet, Kind::Session);
  if (!s) return nullptr;
  if (service != INTERNET_SERVICE_HTTP) {
    tLastError = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  std::string host = urlHost(textOf(server));
  if (host.empty()) {
    wince::detail::log("inet: \"%s\" is not a host name", wince::toUtf8(textOf(server)).c_str());
    tLastError = ERROR_INTERNET_INVALID_URL;
    return nullptr;
  }
  auto c = std::make_unique<Connection>();
  c->agent = s->agent;
  c->proxy = s->proxy;
  c->host = std::move(host);
  c->port = port == INTERNET_INVALID_PORT_NUMBER ? INTERNET_DEFAULT_HTTP_PORT : port;
  return addNode(std::move(c));
}

HINTERNET HttpOpenRequestW(HINTERNET connect, LPCWSTR verb, LPCWSTR objectName, LPCWSTR version,
                           LPCWSTR, LPCWSTR* acceptTypes, DWORD flags, DWORD_PTR) {
  auto* c = nodeOf<Connection>(connect, Kind::Connection);
  if (!c) return nullptr;
  // A null verb means GET, the one method accepted.
  if (verb && !equalsAsciiIgnoreCase(textOf(verb), "GET")) {
    tLastError = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  auto r = std::make_unique<Request>();
  const bool secure = (flags & INTERNET_FLAG_SECURE) != 0;
  r->url = std::string(secure ? "https://" : "http://") + c->host + ":" + std::to_string(c->port) +
           urlObject(textOf(objectName));
  r->agent = c->agent;
  r->proxy = c->proxy;
  r->http10 = equalsAsciiIgnoreCase(textOf(version), "HTTP/1.0");
  if (acceptTypes) {
    // The array ends with a null pointer, and its entries are joined as "text/html, image/png". A
    // line break inside one is refused because it would end the Accept header early.
    for (LPCWSTR* t = acceptTypes; *t; ++t) {
      for (const wchar_t* p = *t; *p; ++p)
        if (*p == L'\r' || *p == L'\n') {
          tLastError = ERROR_HTTP_INVALID_HEADER;
          return nullptr;
        }
      if (!r->accept.empty()) r->accept += ", ";
      r->accept += wince::toUtf8(*t);
    }
  }
  return addNode(std::move(r));
}

// Blocks until the headers are complete or the transfer has ended; body bytes that arrive
// meanwhile wait in r->body. Once the transfer has been started, a second send on the same request
// is refused.
BOOL HttpSendRequestW(HINTERNET request, LPCWSTR headers, DWORD headersLength, void* optional,
                      DWORD optionalLength) {
  auto* r = nodeOf<Request>(request, Kind::Request);
  if (!r) return FALSE;
  if (optional || optionalLength) return fail(ERROR_INVALID_PARAMETER);
  if (r->sent) return fail(ERROR_INVALID_PARAMETER);
  std::wstring_view extra;
  if (headers)
    extra = headersLength == static_cast<DWORD>(-1) ? std::wstring_view(headers)
                                                    : std::wstring_view(headers, headersLength);
  std::vector<std::string> lines;
  if (!headerLines(extra, lines)) {
    wince::detail::log("inet: %s: a request header line is malformed; not sent", r->url.c_str());
    return fail(ERROR_HTTP_INVALID_HEADER);
  }
  // curl's own Accept goes: the request has the caller's or none.
  lines.push_back(r->accept.empty() ? std::string("Accept:") : "Accept: " + r->accept);
  for (const std::string& line : lines) {
    // On failure curl_slist_append returns null and leaves the old list as it was, so headerList
    // must not be overwritten before the test.
    curl_slist* grown = curl_slist_append(r->headerList, line.c_str());
    if (!grown) return fail(ERROR_NOT_ENOUGH_MEMORY);
    r->headerList = grown;
  }

  r->easy = curl_easy_init();
  r->multi = curl_multi_init();
  if (!r->easy || !r->multi) return fail(ERROR_NOT_ENOUGH_MEMORY);
  CURL* e = r->easy;
  curl_easy_setopt(e, CURLOPT_URL, r->url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION,
                   r->http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
  // curl keeps this pointer and makes no copy, unlike with the strings, so the list has to live in
  // the Request.
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, r->headerList);
  curl_easy_setopt(e, CURLOPT_USERAGENT, r->agent.c_str());
  // An empty string makes curl go direct even when the environment names a proxy.
  curl_easy_setopt(e, CURLOPT_PROXY, r->proxy.c_str());
  // Redirects are not followed: the caller gets the 3xx answer and its headers.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps curl from using signals for its time limits, which does not go with several threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, 30000L);
  // Less than 1 byte a second for 30 seconds ends the transfer as ERROR_INTERNET_TIMEOUT, so a
  // stalled server cannot hold a read for good. The total time has no limit.
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, 30L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r->errorText);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, r);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, r);
  if (curl_multi_add_handle(r->multi, e) != CURLM_OK) return fail(ERROR_NOT_ENOUGH_MEMORY);
  r->sent = true;

  while (!r->headersDone && !r->done) drive(r);
  // A transfer that fails after its headers still succeeds here; its error comes out of the body
  // calls.
  if (!r->headersDone)
    return fail(r->result == CURLE_OK ? ERROR_HTTP_INVALID_SERVER_RESPONSE : errorOf(r->result));
  return TRUE;
}

BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, void* buffer, DWORD* bufferLength, DWORD*) {
  if (infoLevel != HTTP_QUERY_RAW_HEADERS_CRLF) return fail(ERROR_HTTP_HEADER_NOT_FOUND);
  return queryRawHeaders(request, buffer, bufferLength, 1);
}

BOOL HttpQueryInfoW(HINTERNET request, DWORD infoLevel, void* buffer, DWORD* bufferLength, DWORD*) {
  if (infoLevel != HTTP_QUERY_RAW_HEADERS_CRLF) return fail(ERROR_HTTP_HEADER_NOT_FOUND);
  return queryRawHeaders(request, buffer, bufferLength, sizeof(wchar_t));
}

// Blocks until there is something to report. TRUE with 0 bytes is the end of the body. Bytes that
// came before a failure are offered first, and the error follows once they are read.
BOOL InternetQueryDataAvailable(HINTERNET request, DWORD* bytesAvailable, DWORD, DWORD_PTR) {
  auto* r = nodeOf<Request>(request, Kind::Request);
  if (!r) return FALSE;
  if (!bytesAvailable) return fail(ERROR_INVALID_PARAMETER);
  if (!r->headersDone) return fail(ERROR_INVALID_HANDLE);
  waitForBody(r);
  const size_t n = r->buffered();
  if (n == 0 && r->result != CURLE_OK) return fail(errorOf(r->result));
  *bytesAvailable = static_cast<DWORD>(std::min<size_t>(n, 0x7FFFFFFF));
  return TRUE;
}

// Waits only until some bytes are buffered, so it may return fewer than asked: with 300 buffered,
// a request for 1000 gets 300. TRUE with 0 read is the end of the body.
BOOL InternetReadFile(HINTERNET request, void* buffer, DWORD toRead, DWORD* read) {
  auto* r = nodeOf<Request>(request, Kind::Request);
  if (!r) return FALSE;
  if (!read || (!buffer && toRead)) return fail(ERROR_INVALID_PARAMETER);
  *read = 0;
  if (!r->headersDone) return fail(ERROR_INVALID_HANDLE);
  if (toRead == 0) return TRUE;
  waitForBody(r);
  const size_t n = std::min<size_t>(r->buffered(), toRead);
  if (n == 0 && r->result != CURLE_OK) return fail(errorOf(r->result));
  std::memcpy(buffer, r->body.data() + r->bodyRead, n);
  r->bodyRead += n;
  // Rewinding once all is read keeps the vector's memory for the next bytes.
  if (r->bodyRead == r->body.size()) {
    r->body.clear();
    r->bodyRead = 0;
  }
  *read = static_cast<DWORD>(n);
  return TRUE;
}

BOOL InternetCloseHandle(HINTERNET handle) {
  // Declared outside the locked block so that the destructor, which may tear down a transfer, runs
  // after the table's lock is released.
  std::unique_ptr<Node> node;
  {
    Handles& h = handles();
    std::lock_guard<std::mutex> guard(h.lock);
    auto it = h.nodes.find(reinterpret_cast<uintptr_t>(handle));
    if (it == h.nodes.end()) return fail(ERROR_INVALID_HANDLE);
    node = std::move(it->second);
    h.nodes.erase(it);
  }
  return TRUE;  // the node (and a request's transfer) goes here
}

// ---- the Connection Manager ------------------------------------------------------------

// {436EF144-B4FB-4863-A041-8F905A62C572}
const GUID IID_DestNetInternet = {
    0x436EF144u, 0xB4FBu, 0x4863u, {0xA0, 0x41, 0x8F, 0x90, 0x5A, 0x62, 0xC5, 0x72}};

HRESULT ConnMgrEstablishConnectionSync(CONNMGR_CONNECTIONINFO* info, HANDLE* connection, DWORD,
                                       DWORD* status) {
  if (!info || !connection || !status || info->cbSize != sizeof(CONNMGR_CONNECTIONINFO))
    return E_INVALIDARG;
  ConnMgr& c = connMgr();
  std::lock_guard<std::mutex> guard(c.lock);
  // Injected failures are used up first, one for each call.
  if (c.failures > 0) {
    --c.failures;
    *connection = nullptr;
    *status = CONNMGR_STATUS_NOPATHTODESTINATION;
    return E_FAIL;
  }
  c.open.push_back(std::make_unique<int>(0));
  *connection = c.open.back().get();
  *status = CONNMGR_STATUS_CONNECTED;
  return S_OK;
}

HRESULT ConnMgrMapURL(LPCWSTR url, GUID* network, DWORD* index) {
  if (!url || !network) return E_INVALIDARG;
  const std::wstring_view text(url);
  if (!(text.size() >= 7 && equalsAsciiIgnoreCase(text.substr(0, 7), "http://")) &&
      !(text.size() >= 8 && equalsAsciiIgnoreCase(text.substr(0, 8), "https://")))
    return E_INVALIDARG;
  *network = IID_DestNetInternet;
  if (index) *index = 0;
  return S_OK;
}

// Compares addresses without following them, so an unknown handle only yields E_INVALIDARG.
HRESULT ConnMgrReleaseConnection(HANDLE connection, LONG) {
  ConnMgr& c = connMgr();
  std::lock_guard<std::mutex> guard(c.lock);
  auto it = std::find_if(c.open.begin(), c.open.end(), [connection](const std::unique_ptr<int>& p) {
    return p.get() == connection;
  });
  if (it == c.open.end()) return E_INVALIDARG;
  c.open.erase(it);
  return S_OK;
}

namespace wince::connmgr {

// Replaces the count instead of adding to it: after 2, the next two attempts fail and the third
// connects. A negative count clears it.
void injectFailures(int count) {
  ConnMgr& c = connMgr();
  std::lock_guard<std::mutex> guard(c.lock);
  c.failures = count > 0 ? count : 0;
}

// Counts connections established and not yet released; attempts that were made to fail add
// nothing.
int openConnections() {
  ConnMgr& c = connMgr();
  std::lock_guard<std::mutex> guard(c.lock);
  return static_cast<int>(c.open.size());
}

}  // namespace wince::connmgr
