// The HTTP client services of the Windows CE stand-in: WinInet (sessions,
// connections, requests, response headers and bodies) over libcurl, and the
// Connection Manager that brings up the device's data connection.
//
// A request is sent by HttpSendRequestW and answered as far as the end of the
// final response's header block (interim 1xx blocks are dropped); the body is
// then read as it arrives with InternetQueryDataAvailable and InternetReadFile,
// framed as HTTP defines it (Content-Length, chunked, or up to the close).
// INTERNET_FLAG_SECURE on HttpOpenRequestW makes the request HTTPS (TLS with
// the peer's certificate checked); every request goes to the host and port
// given to InternetConnectW. Redirects are not followed: a 3xx is the answer.
//
// Failures answer FALSE (or null) and leave a WinInet error code for
// GetLastError; a transfer that fails is logged with libcurl's reason. The
// blocking calls (HttpSendRequestW, InternetQueryDataAvailable,
// InternetReadFile) wait on the network in real time: a connection attempt
// gives up after 30 s, and a transfer that receives nothing for 30 s ends.
//
// The Connection Manager of the stand-in finds the host's network always
// there: a connection is established at once, unless a test injects failures.
//
// Names and values follow the Win32 API. Only what the program uses is here.
#pragma once

#include <cstdint>

#include "wince/win32.h"
#include "wince/window.h"

// ---- the calling thread's last error ---------------------------------------------
DWORD GetLastError();
void SetLastError(DWORD error);

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
constexpr DWORD ERROR_INTERNET_INTERNAL_ERROR = 12004;
constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;
constexpr DWORD ERROR_INTERNET_UNRECOGNIZED_SCHEME = 12006;
constexpr DWORD ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_TYPE = 12018;
constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
constexpr DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;
constexpr DWORD ERROR_INTERNET_CONNECTION_RESET = 12031;
constexpr DWORD ERROR_HTTP_HEADER_NOT_FOUND = 12150;
constexpr DWORD ERROR_HTTP_INVALID_SERVER_RESPONSE = 12152;
constexpr DWORD ERROR_HTTP_INVALID_HEADER = 12153;
constexpr DWORD ERROR_INTERNET_SECURE_FAILURE = 12175;

// ---- WinInet ------------------------------------------------------------------------
typedef void* HINTERNET;
typedef WORD INTERNET_PORT;

constexpr INTERNET_PORT INTERNET_INVALID_PORT_NUMBER = 0;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTPS_PORT = 443;

constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;  // the device's settings: no proxy here
constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;
constexpr DWORD INTERNET_OPEN_TYPE_PROXY = 3;  // through the proxy named to InternetOpenW

constexpr DWORD INTERNET_SERVICE_HTTP = 3;

constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000u;
constexpr DWORD INTERNET_FLAG_NO_CACHE_WRITE = 0x04000000u;
constexpr DWORD INTERNET_FLAG_SECURE = 0x00800000u;
constexpr DWORD INTERNET_FLAG_KEEP_CONNECTION = 0x00400000u;
constexpr DWORD INTERNET_FLAG_NO_AUTO_REDIRECT = 0x00200000u;
constexpr DWORD INTERNET_FLAG_PRAGMA_NOCACHE = 0x00000100u;

constexpr DWORD HTTP_QUERY_RAW_HEADERS_CRLF = 22;

enum INTERNET_SCHEME {
  INTERNET_SCHEME_UNKNOWN = -1,
  INTERNET_SCHEME_DEFAULT = 0,
  INTERNET_SCHEME_HTTP = 3,
  INTERNET_SCHEME_HTTPS = 4,
};

// The parts InternetCrackUrlW finds. For each text part: a null pointer with
// a non-zero length asks for a pointer into the URL and the part's length; a
// buffer asks for a NUL-terminated copy (its length in characters, the
// terminator included; the part's length comes back); a length of 0 asks for
// nothing. A user name or password the URL does not have comes back as a null
// pointer (or an empty copy) of length 0.
struct URL_COMPONENTSW {
  DWORD dwStructSize;
  LPWSTR lpszScheme;
  DWORD dwSchemeLength;
  INTERNET_SCHEME nScheme;
  LPWSTR lpszHostName;
  DWORD dwHostNameLength;
  INTERNET_PORT nPort;
  LPWSTR lpszUserName;
  DWORD dwUserNameLength;
  LPWSTR lpszPassword;
  DWORD dwPasswordLength;
  LPWSTR lpszUrlPath;
  DWORD dwUrlPathLength;
  LPWSTR lpszExtraInfo;
  DWORD dwExtraInfoLength;
};

// Splits "scheme://[user[:password]@]host[:port][/path][?query][#fragment]"
// (length 0: NUL-terminated). Only http and https are known schemes; the port
// is the scheme's default without one. FALSE with ERROR_INTERNET_INVALID_URL
// (no "://", no host, a port that is not 1-65535),
// ERROR_INTERNET_UNRECOGNIZED_SCHEME, or ERROR_INSUFFICIENT_BUFFER (a copy
// that does not fit).
BOOL InternetCrackUrlW(LPCWSTR url, DWORD length, DWORD flags, URL_COMPONENTSW* parts);

// A session. `agent` becomes the User-Agent of its requests.
HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR proxyBypass,
                        DWORD flags);
// A connection of a session to `server` (a host name, a dotted address, or an
// IPv6 address in brackets) at `port` (INTERNET_INVALID_PORT_NUMBER: 80). No
// network traffic yet. Null with ERROR_INTERNET_INVALID_URL for a host that is
// not of that form.
HINTERNET InternetConnectW(HINTERNET internet, LPCWSTR server, INTERNET_PORT port, LPCWSTR userName,
                           LPCWSTR password, DWORD service, DWORD flags, DWORD_PTR context);
// A request of a connection. Only the GET verb is offered. `objectName` is the
// path and query ("/" when empty); characters a URL may not hold (controls,
// blanks, non-ASCII as UTF-8) are sent percent-encoded. `acceptTypes` (null,
// or a list ended by null) becomes the Accept header; without it none is sent.
// `version` "HTTP/1.0" asks for HTTP/1.0, anything else for HTTP/1.1.
HINTERNET HttpOpenRequestW(HINTERNET connect, LPCWSTR verb, LPCWSTR objectName, LPCWSTR version,
                           LPCWSTR referrer, LPCWSTR* acceptTypes, DWORD flags, DWORD_PTR context);
// Sends the request with the extra header lines (each "Name: value" ended by
// CR LF; `headersLength` (DWORD)-1: NUL-terminated) and waits for the final
// response's header block. A header text with a CR or LF inside a line, or a
// line without a name, is refused (ERROR_HTTP_INVALID_HEADER) and nothing is
// sent. A request body is not offered (`optional` must be null).
BOOL HttpSendRequestW(HINTERNET request, LPCWSTR headers, DWORD headersLength, void* optional,
                      DWORD optionalLength);
// HTTP_QUERY_RAW_HEADERS_CRLF: the final response's status line and header
// lines exactly as received (their line ends included, the empty line that
// ends them too), bytes widened to characters in the W form. `bufferLength`
// is in bytes both ways: on success the bytes written without the
// terminator; with no buffer or too small a one FALSE,
// ERROR_INSUFFICIENT_BUFFER and the bytes needed with the terminator. Other
// levels: ERROR_HTTP_HEADER_NOT_FOUND.
BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, void* buffer, DWORD* bufferLength,
                    DWORD* index);
BOOL HttpQueryInfoW(HINTERNET request, DWORD infoLevel, void* buffer, DWORD* bufferLength,
                    DWORD* index);
// The body bytes that can be read now, waiting for some when none are; 0 at
// the end of the body. FALSE when the body ended in an error (cut short, a
// broken chunk, the connection lost).
BOOL InternetQueryDataAvailable(HINTERNET request, DWORD* bytesAvailable, DWORD flags,
                                DWORD_PTR context);
// Up to `toRead` body bytes, waiting for some when none are; *read 0 at the
// end of the body; FALSE as above.
BOOL InternetReadFile(HINTERNET request, void* buffer, DWORD toRead, DWORD* read);
// Closes a session, connection or request handle (a request in flight is
// abandoned). The handles of a session's connections and requests must be
// closed first.
BOOL InternetCloseHandle(HINTERNET handle);

// ---- the Connection Manager ------------------------------------------------------
typedef int32_t HRESULT;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
// The destination network "the Internet".
extern const GUID IID_DestNetInternet;

constexpr DWORD CONNMGR_PARAM_GUIDDESTNET = 0x1;
constexpr DWORD CONNMGR_PRIORITY_USERINTERACTIVE = 0x08000;
constexpr DWORD CONNMGR_STATUS_UNKNOWN = 0x00;
constexpr DWORD CONNMGR_STATUS_CONNECTED = 0x10;
constexpr DWORD CONNMGR_STATUS_NOPATHTODESTINATION = 0x20;

struct CONNMGR_CONNECTIONINFO {
  DWORD cbSize;
  DWORD dwParams;
  DWORD dwFlags;
  DWORD dwPriority;
  BOOL bExclusive;
  BOOL bDisabled;
  GUID guidDestNet;
  HWND hWnd;
  UINT uMsg;
  LPARAM lParam;
  uint32_t ulMaxCost;
  uint32_t ulMinRcvBw;
  uint32_t ulMaxConnLatency;
};

// Establishes a connection to the request's destination network and waits
// for it (at most `timeout` ms): S_OK, a connection handle and
// CONNMGR_STATUS_CONNECTED. E_INVALIDARG for a missing argument or a wrong
// cbSize; E_FAIL and CONNMGR_STATUS_NOPATHTODESTINATION while failures are
// injected.
HRESULT ConnMgrEstablishConnectionSync(CONNMGR_CONNECTIONINFO* info, HANDLE* connection,
                                       DWORD timeout, DWORD* status);
// The destination network that serves `url`: IID_DestNetInternet for every
// http and https URL (index 0); E_INVALIDARG for anything else.
HRESULT ConnMgrMapURL(LPCWSTR url, GUID* network, DWORD* index);
// Gives an established connection back; the device keeps it up for `cache`
// more seconds. E_INVALIDARG for a handle it did not give out.
HRESULT ConnMgrReleaseConnection(HANDLE connection, LONG cache);

namespace wince::connmgr {
// Tests: the next `count` ConnMgrEstablishConnectionSync calls fail.
void injectFailures(int count);
// Connections established and not yet released.
int openConnections();
}  // namespace wince::connmgr
