// WinInet's URL cracking, the refusals that happen before anything is sent,
// and the Connection Manager of the stand-in.
#include "wince/inet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A cracked part is a pointer and a length, not necessarily a terminated string, so the text is
// built from the count. A null pointer becomes "(none)", which keeps an absent part apart from an
// empty one: a URL without a user yields "(none)", one without a path yields "".
std::wstring part(LPWSTR p, DWORD n) { return p ? std::wstring(p, n) : std::wstring(L"(none)"); }

struct CrackCase {
  const wchar_t* url;
  INTERNET_SCHEME scheme;
  const wchar_t* host;
  INTERNET_PORT port;
  const wchar_t* user;
  const wchar_t* path;
  const wchar_t* extra;
};

TEST(InetTest, CrackUrlFindsTheParts) {
  // The third case covers the most: the user is "u" without ":pw", the brackets stay on the host
  // so that its colons are not taken for the port separator, and 8443 replaces the default 443.
  const CrackCase cases[] = {
      {L"http://h/p?q=1", INTERNET_SCHEME_HTTP, L"h", 80, L"(none)", L"/p", L"?q=1"},
      {L"HTTPS://Host.example", INTERNET_SCHEME_HTTPS, L"Host.example", 443, L"(none)", L"", L""},
      {L"https://u:pw@[::1]:8443/a#f", INTERNET_SCHEME_HTTPS, L"[::1]", 8443, L"u", L"/a", L"#f"},
      {L"http://10.0.0.2:65535?x", INTERNET_SCHEME_HTTP, L"10.0.0.2", 65535, L"(none)", L"", L"?x"},
  };
  for (const CrackCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.url)));
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof parts;
    // With the pointers left null, a non-zero length asks for a pointer into the URL itself. The 1
    // is only a flag, and the call overwrites it with the real length.
    parts.dwHostNameLength = parts.dwUserNameLength = parts.dwUrlPathLength =
        parts.dwExtraInfoLength = 1;
    ASSERT_TRUE(InternetCrackUrlW(c.url, 0, 0, &parts));
    EXPECT_EQ(parts.nScheme, c.scheme);
    EXPECT_EQ(part(parts.lpszHostName, parts.dwHostNameLength), c.host);
    EXPECT_EQ(parts.nPort, c.port);
    EXPECT_EQ(part(parts.lpszUserName, parts.dwUserNameLength), c.user);
    EXPECT_EQ(part(parts.lpszUrlPath, parts.dwUrlPathLength), c.path);
    EXPECT_EQ(part(parts.lpszExtraInfo, parts.dwExtraInfoLength), c.extra);
  }
}

TEST(InetTest, CrackUrlRefusesWhatIsNoHttpUrl) {
  // "httpx" catches a scheme match that compares just a prefix. Ports 0 and 65536 lie one step
  // outside the accepted range, and a colon with no digits is refused rather than given the
  // default port.
  const std::pair<const wchar_t*, DWORD> cases[] = {
      {L"ftp://h/", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
      {L"httpx://h/", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
      {L"http://", ERROR_INTERNET_INVALID_URL},
      {L"http:///p", ERROR_INTERNET_INVALID_URL},
      {L"http://h:0/", ERROR_INTERNET_INVALID_URL},
      {L"http://h:65536/", ERROR_INTERNET_INVALID_URL},
      {L"http://h:8x/", ERROR_INTERNET_INVALID_URL},
      {L"http://h:/", ERROR_INTERNET_INVALID_URL},
      {L"http://[::1/", ERROR_INTERNET_INVALID_URL},
      {L"no scheme", ERROR_INTERNET_INVALID_URL},
  };
  for (const auto& [url, error] : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(url)));
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof parts;
    EXPECT_FALSE(InternetCrackUrlW(url, 0, 0, &parts));
    EXPECT_EQ(GetLastError(), error);
  }
  // A copy that does not fit.
  wchar_t host[4];
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof parts;
  parts.lpszHostName = host;
  // With a caller's buffer the length is its capacity, terminator included. "four" needs 5
  // characters, and the failed call reports that 5 in the same field.
  parts.dwHostNameLength = 4;
  EXPECT_FALSE(InternetCrackUrlW(L"http://four/", 0, 0, &parts));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(parts.dwHostNameLength, 5u);
  // The failed call left 5 here, more than the array holds, so the capacity must be set again
  // before the retry. "fou" and its terminator fill the 4 exactly.
  parts.dwHostNameLength = 4;
  EXPECT_TRUE(InternetCrackUrlW(L"http://fou/", 0, 0, &parts));
  EXPECT_STREQ(host, L"fou");
}

// Refusals that come before any traffic: were anything sent, the closed port
// would answer ERROR_INTERNET_CANNOT_CONNECT instead.
TEST(InetTest, MalformedRequestsAreRefusedBeforeSending) {
  HINTERNET session = InternetOpenW(L"test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  ASSERT_NE(session, nullptr);
  for (const wchar_t* host : {L"a b", L"user@host", L"h/x", L"", L"[zz]"}) {
    EXPECT_EQ(InternetConnectW(session, host, 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INVALID_URL);
  }
  // This succeeds although nothing should be listening on port 1, since the connection is only
  // attempted when a request is sent.
  HINTERNET connect =
      InternetConnectW(session, L"127.0.0.1", 1, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  ASSERT_NE(connect, nullptr);
  EXPECT_EQ(HttpOpenRequestW(connect, L"POST", L"/", nullptr, nullptr, nullptr, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The line break inside the entry would end the Accept header and start a second one. The
  // closing nullptr ends the list.
  LPCWSTR badAccept[] = {L"text/x\r\nX-Injected: 1", nullptr};
  EXPECT_EQ(HttpOpenRequestW(connect, L"GET", L"/", nullptr, nullptr, badAccept, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_HTTP_INVALID_HEADER);

  for (const wchar_t* headers :
       {L"X-A: 1\nX-B: 2\r\n", L"X-A: 1\rX-B: 2\r\n", L": v\r\n", L"no colon\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(headers)));
    // Each case gets its own request, so a refused send cannot influence the next one.
    HINTERNET request = HttpOpenRequestW(connect, L"GET", L"/", nullptr, nullptr, nullptr, 0, 0);
    ASSERT_NE(request, nullptr);
    EXPECT_FALSE(HttpSendRequestW(request, headers, static_cast<DWORD>(-1), nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_HTTP_INVALID_HEADER);
    EXPECT_TRUE(InternetCloseHandle(request));
  }
  // The control case: a well-formed header passes the check and the send gets as far as the closed
  // port.
  HINTERNET request = HttpOpenRequestW(connect, L"GET", L"/", nullptr, nullptr, nullptr, 0, 0);
  EXPECT_FALSE(HttpSendRequestW(request, L"X-A: 1\r\n", static_cast<DWORD>(-1), nullptr, 0));
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_CANNOT_CONNECT);
  DWORD n = 0;
  EXPECT_FALSE(InternetReadFile(request, nullptr, 0, &n));

  // Handles are checked by kind.
  EXPECT_FALSE(InternetReadFile(connect, nullptr, 0, &n));
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
  EXPECT_TRUE(InternetCloseHandle(request));
  // Closing twice must fail, and with a different error from the live handle of the wrong kind
  // above.
  EXPECT_FALSE(InternetCloseHandle(request));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(InternetCloseHandle(connect));
  EXPECT_TRUE(InternetCloseHandle(session));
}

TEST(InetTest, TheConnectionManagerConnectsUnlessToldToFail) {
  CONNMGR_CONNECTIONINFO info{};
  info.cbSize = sizeof info;
  info.dwParams = CONNMGR_PARAM_GUIDDESTNET;
  info.guidDestNet = IID_DestNetInternet;
  HANDLE connection = nullptr;
  DWORD status = 0;
  ASSERT_EQ(ConnMgrEstablishConnectionSync(&info, &connection, 10000, &status), S_OK);
  EXPECT_EQ(status, CONNMGR_STATUS_CONNECTED);
  // The count is shared state, so this expects no connection left open by an earlier test in the
  // process.
  EXPECT_EQ(wince::connmgr::openConnections(), 1);
  EXPECT_EQ(ConnMgrReleaseConnection(connection, 30), S_OK);
  // A second release is refused and must not lower the count again, which the next line confirms.
  EXPECT_EQ(ConnMgrReleaseConnection(connection, 30), E_INVALIDARG);
  EXPECT_EQ(wince::connmgr::openConnections(), 0);

  // One injected failure is used up by one call: the first attempt fails but still writes its
  // status, and the second succeeds without any reset.
  wince::connmgr::injectFailures(1);
  EXPECT_TRUE(FAILED(ConnMgrEstablishConnectionSync(&info, &connection, 10000, &status)));
  EXPECT_EQ(status, CONNMGR_STATUS_NOPATHTODESTINATION);
  EXPECT_EQ(ConnMgrEstablishConnectionSync(&info, &connection, 10000, &status), S_OK);
  EXPECT_EQ(ConnMgrReleaseConnection(connection, 0), S_OK);

  info.cbSize = 64;
  EXPECT_EQ(ConnMgrEstablishConnectionSync(&info, &connection, 10000, &status), E_INVALIDARG);

  GUID network{};
  // Starts at 7 so that the 0 expected below proves the call wrote it.
  DWORD index = 7;
  EXPECT_EQ(ConnMgrMapURL(L"https://example.org/", &network, &index), S_OK);
  EXPECT_TRUE(network == IID_DestNetInternet);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(ConnMgrMapURL(L"file:///x", &network, &index), E_INVALIDARG);
}

}  // namespace
