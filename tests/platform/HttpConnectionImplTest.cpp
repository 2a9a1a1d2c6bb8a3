// The HTTP connection against a server on the loopback address: responses
// framed every way HTTP frames them, failed transfers, what the request
// carries, one request per connection until the sent flag is cleared, the
// URL's scheme and port, the data connection and the loading dots.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/io/javax_microedition_io_Connection.h"
#include "platform/io/LoadingDots.h"
#include "platform/io/WinInetHttpClient.h"
#include "platform/io/javax_microedition_io_Connector.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/thread/RunToken.h"
#include "runtime/thread/java_lang_Thread.h"
#include "tests/support/platform/ConnectionTestSupport.h"
#include "wince/inet.h"
#include "wince/present.h"

namespace {

using namespace conn_test;
using Http = javax_microedition_io_HttpConnection;

// These tests ask an HTTP connection object for its status, headers and body while small servers
// inside the same process play the other end. HttpServer answers from a script and stores each
// request before replying, so a test can inspect what was sent as soon as it has a status. The
// fixture's helpers take the pending exception after each call and turn IOException into nullopt.
// Sending is lazy: the first question triggers the transfer, later ones are answered from its
// result, and setting a property or the method arms the next request. The last test repeats this
// from a second runtime thread.
size_t countOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  // The search resumes one character after the last match, so overlapping matches count too: "aa"
  // is found twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Answers the requests in turn with `responses` (the last one again when
// they run out), closing each connection after its answer; keeps the
// requests it saw.
class HttpServer {
 public:
  // At least one response is required, because the index below is limited to size() - 1, which
  // wraps for an empty vector.
  explicit HttpServer(std::vector<std::string> responses)
      : responses_(std::move(responses)), server_([this](int fd, int index) {
          // Reading stops at the blank line that ends the headers. That is the whole request here,
          // since a GET has no body.
          std::string request = readUntil(fd, "\r\n\r\n");
          {
            std::lock_guard<std::mutex> guard(lock_);
            // Stored before the answer is written, so the request is already in the list when the
            // client gets its status.
            requests_.push_back(std::move(request));
          }
          // With three responses, connections 0, 1 and 2 get their own one and connection 3 gets
          // min(3, 2) = 2, the last again.
          const size_t i = std::min<size_t>(static_cast<size_t>(index), responses_.size() - 1);
          writeAll(fd, responses_[i]);
        }) {}

  std::string url(const std::string& rest = "/") const {
    return "http://127.0.0.1:" + std::to_string(server_.port()) + rest;
  }
  int port() const { return server_.port(); }
  int count() const { return server_.accepted(); }
  // Returns a copy made under the lock. A request that never arrived reads as an empty string, so
  // the caller's expectation fails instead of the index running out of range.
  std::string request(size_t i) {
    std::lock_guard<std::mutex> guard(lock_);
    return i < requests_.size() ? requests_[i] : std::string();
  }

 private:
  std::vector<std::string> responses_;
  std::mutex lock_;
  std::vector<std::string> requests_;
  // Declared last on purpose: members are built in order and destroyed in reverse, so the strings,
  // the lock and the list exist before the server's callback can use them and outlive the server.
  LoopbackServer server_;
};

class HttpConnectionTest : public ConnectionTest {
 protected:
  // Opening sends nothing yet. The Connector returns a plain Object, and the HTTP interface has to
  // be fetched from it through getInterface rather than by casting the object itself.
  Http* open(const std::string& url) {
    Object* c = javax_microedition_io_Connector::open(str(url.c_str()));
    EXPECT_NE(c, nullptr);
    return c ? static_cast<Http*>(c->getInterface(cid::javax_microedition_io_HttpConnection))
             : nullptr;
  }
  // The body through openInputStream, or nullopt with IOException taken.
  std::optional<std::string> body(Http* http) {
    java_io_InputStream* in = http->openInputStream();
    // Taken before the stream is looked at, so an exception cannot stay pending and be blamed on a
    // later call.
    const int thrown = takePending();
    if (!in) {
      EXPECT_EQ(thrown, cid::java_io_IOException);
      return std::nullopt;
    }
    std::string bytes;
    // read gives a negative number at the end of the stream. A stream that ends at once yields "",
    // which is different from the nullopt of a refused body.
    for (int32_t b = in->read(); b >= 0; b = in->read()) bytes += static_cast<char>(b);
    return bytes;
  }
  std::optional<std::string> message(Http* http) {
    String* m = http->getResponseMessage();
    return takePending() == cid::java_io_IOException ? std::nullopt : std::optional(text(m));
  }
  // The lookup is the connection's own, so the tests can pass the name in any case and see whether
  // it still matches.
  std::optional<std::string> header(Http* http, const char* name) {
    String* v = http->getHeaderField(str(name));
    return takePending() == cid::java_io_IOException ? std::nullopt : std::optional(text(v));
  }
};

// ---- responses -------------------------------------------------------------------------------

struct ResponseCase {
  const char* name;
  std::string response;
  int32_t status;
  std::optional<std::string> message;  // none: IOException
  // Where the response has the header, the row spells it in another case, which makes each such
  // row a check that names are compared without regard to case.
  const char* headerName;
  // An absent header is nullopt, while a header present without a value is the empty string.
  std::optional<std::string> headerValue;
  std::optional<std::string> body;  // none: IOException
};

TEST_F(HttpConnectionTest, ResponsesAreReadAsHttpFramesThem) {
  // The rows differ in what ends the body. Content-Length 5 cuts "hello and more" to "hello", the
  // chunks of 5 and 6 bytes join to the 11 of "hello world", and without either header the body
  // runs until the server closes. In the interim row the 100 answer is skipped and the 200 after
  // it counts.
  const ResponseCase cases[] = {
      {"content length",
       "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nhello and more",
       200, "OK", "content-type", "text/plain", "hello"},
      {"chunked",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n "
       "world\r\n0\r\n\r\n",
       200, "OK", "TRANSFER-ENCODING", "chunked", "hello world"},
      {"close-delimited", "HTTP/1.0 200 OK\r\nServer: t\r\n\r\nup to the close", 200, "OK",
       "server", "t", "up to the close"},
      {"bare line feeds", "HTTP/1.1 200 Fine\nX-Value: abc\nContent-Length: 2\n\nok", 200, "Fine",
       "x-value", "abc", "ok"},
      {"not found", "HTTP/1.0 404 Not Found\r\nContent-Length: 9\r\n\r\nnot here!", 404,
       "Not Found", "content-length", "9", std::nullopt},
      {"empty body", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 200, "OK", "x-missing",
       std::nullopt, ""},
      {"names differing in case",
       "HTTP/1.1 200 OK\r\nX-Twice: first\r\nx-twice: second\r\nX-Empty:\r\nContent-Length: "
       "0\r\n\r\n",
       200, "OK", "X-TWICE", "first", ""},
      {"empty value", "HTTP/1.1 200 OK\r\nX-Empty:\r\nContent-Length: 0\r\n\r\n", 200, "OK",
       "x-empty", "", ""},
      {"interim answer",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 Done\r\nContent-Length: 1\r\n\r\nz", 200, "Done",
       "content-length", "1", "z"},
      {"no status text", "HTTP/1.1 200\r\nContent-Length: 1\r\n\r\nq", 200, std::nullopt,
       "content-length", "1", "q"},
  };
  for (const ResponseCase& c : cases) {
    SCOPED_TRACE(c.name);
    HttpServer server({c.response});
    Http* http = open(server.url("/r"));
    ASSERT_NE(http, nullptr);
    // The first question, so this call performs the transfer. The checks after it read the stored
    // result.
    EXPECT_EQ(http->getResponseCode(), c.status);
    EXPECT_EQ(message(http), c.message);
    EXPECT_EQ(header(http, c.headerName), c.headerValue);
    EXPECT_EQ(body(http), c.body);
    // The 404 row refuses its body but still reports a length: the 9 bytes of "not here!".
    EXPECT_EQ(http->getLength(),
              c.body ? static_cast<int64_t>(c.body->size()) : static_cast<int64_t>(9));
    // Five questions were asked and one connection was made.
    EXPECT_EQ(server.count(), 1);
  }
}

TEST_F(HttpConnectionTest, GetTypeIsTheContentTypeHeader) {
  // The odd spelling shows that getType finds the header whatever its case.
  HttpServer server({"HTTP/1.1 200 OK\r\ncontent-TYPE: image/png\r\nContent-Length: 0\r\n\r\n"});
  Http* http = open(server.url());
  EXPECT_EQ(text(http->getType()), "image/png");
  EXPECT_EQ(http->getEncoding(), nullptr);
  HttpServer bare({"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"});
  http = open(bare.url());
  EXPECT_EQ(http->getType(), nullptr);
  // Without a Content-Type, getType returns null and also leaves an IOException, which is taken
  // here so that it does not outlast the test.
  EXPECT_EQ(takePending(), cid::java_io_IOException);
}

TEST_F(HttpConnectionTest, AFailedTransferAnswersMinusOneAndIOExceptions) {
  struct Case {
    const char* name;
    std::string response;
  };
  // Each answer breaks at a different stage: 3 of 10 promised bytes arrive, "zz" is not a
  // hexadecimal chunk size, the server closes without a word, or the first line is not an HTTP
  // status line.
  const Case cases[] = {
      {"body cut short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"},
      {"broken chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc"},
      {"no answer", ""},
      {"no status line", "HELLO\r\n\r\n"},
  };
  // After a failure every question has a fixed answer: -1 for the status, 0 for the length, and
  // IOException for message, header and body.
  auto expectFailed = [this](Http* http) {
    EXPECT_EQ(http->getResponseCode(), -1);
    EXPECT_EQ(message(http), std::nullopt);
    EXPECT_EQ(header(http, "content-length"), std::nullopt);
    EXPECT_EQ(body(http), std::nullopt);
    EXPECT_EQ(http->getLength(), 0);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::LogCapture log;
    HttpServer server({c.response});
    expectFailed(open(server.url()));
    // A failed transfer counts as sent: the four questions after the first did not try the server
    // again.
    EXPECT_EQ(server.count(), 1);
    EXPECT_NE(log.text().find("inet: http://127.0.0.1:"), std::string::npos) << log.text();
  }
  SCOPED_TRACE("refused");
  rt::LogCapture log;
  // Nobody listens on this port, so the failure comes from connecting and not from a bad answer.
  expectFailed(open("http://127.0.0.1:" + std::to_string(closedPort()) + "/"));
}

TEST_F(HttpConnectionTest, ABodyPastTheCapFailsTheRequestAndIsLogged) {
  // One byte over the limit. The log text below names a cap of 8388608, so the body is 8388609
  // bytes, and it must really be sent for the limit to be reached.
  const size_t size = WinInetHttpClient::kMaxContentBytes + 1;
  std::string response = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n";
  response.append(size, 'x');
  HttpServer server({response});
  rt::LogCapture log;
  Http* http = open(server.url());
  EXPECT_EQ(http->getResponseCode(), -1);
  // The part that was within the cap is not handed out either; the whole body is refused.
  EXPECT_EQ(body(http), std::nullopt);
  EXPECT_NE(log.text().find("the body passes 8388608 bytes"), std::string::npos) << log.text();
}

// ---- requests ---------------------------------------------------------------------------------

TEST_F(HttpConnectionTest, TheRequestCarriesPathQueryAndProperties) {
  HttpServer server({"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n"});
  Http* http = open(server.url("/p/q?a=1&b=2"));
  rt::LogCapture log;
  // Properties are only collected here. They go out with the first question below.
  http->setRequestProperty(str("X-One"), str("1"));
  http->setRequestProperty(str("x-one"), str("second"));  // the first value stays
  http->setRequestProperty(str("Accept"), str("text/x"));
  // A line break in a name or a value would start a header line of its own, so these three
  // properties are dropped, each with a log line.
  http->setRequestProperty(str("X-Bad"), str("a\r\nInjected: yes"));
  http->setRequestProperty(str("X-Bad2\nInjected2"), str("v"));
  http->setRequestProperty(str("X-Bad3"), str("a\rInjected3: yes"));
  http->setRequestProperty(str("Empty"), str(""));  // ignored
  // Properties cannot be read back: the answer is null even for one that was just set.
  EXPECT_EQ(http->getRequestProperty(str("X-One")), nullptr);
  EXPECT_EQ(http->getResponseCode(), 200);
  // One entry for each of the three properties with a line break. The repeated name and the empty
  // value are dropped without a log line.
  EXPECT_EQ(countOf(log.text(), "SetRequestHeader"), 3u) << log.text();

  const std::string first = server.request(0);
  // rfind with position 0 can match only at the start, so this tests that the request begins with
  // the given line.
  EXPECT_EQ(first.rfind("GET /p/q?a=1&b=2 HTTP/1.0\r\n", 0), 0u) << first;
  // Matching the line breaks on both sides compares the whole header line, including the missing
  // blank after the colon, which Accept and Host do have.
  EXPECT_EQ(countOf(first, "\r\nX-One:1\r\n"), 1u) << first;
  EXPECT_EQ(countOf(first, "second"), 0u) << first;
  EXPECT_EQ(countOf(first, "\r\nAccept: text/x\r\n"), 1u) << first;
  // "Injected" is also the beginning of Injected2 and Injected3, so this one count covers all
  // three rejected properties.
  EXPECT_EQ(countOf(first, "Injected"), 0u) << first;
  EXPECT_EQ(countOf(first, "Empty"), 0u) << first;
  EXPECT_EQ(countOf(first, "\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"), 1u)
      << first;
  EXPECT_EQ(countOf(first, "\r\nUser-Agent: CeHttp\r\n"), 1u) << first;

  // The accept type served one request; the other properties stay.
  http->setRequestProperty(str("X-Two"), str("2"));
  // Setting X-Two made the connection send again. The server has a single response and repeats it
  // for this second request.
  EXPECT_EQ(http->getResponseCode(), 200);
  const std::string second = server.request(1);
  EXPECT_EQ(countOf(second, "Accept"), 0u) << second;
  EXPECT_EQ(countOf(second, "\r\nX-One:1\r\n"), 1u) << second;
  EXPECT_EQ(countOf(second, "\r\nX-Two:2\r\n"), 1u) << second;
}

TEST_F(HttpConnectionTest, CharactersAUrlCannotHoldAreSentEncoded) {
  HttpServer server({"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n"});
  // A path with a blank, a line break and a non-ASCII character.
  static const uint16_t kPath[] = {'/', 'a', ' ', 'b', '\r', '\n', 'X', ':', '1', 0xFC};
  // The empty argument replaces url's default "/", since kPath brings its own slash; 10 is the
  // number of units in kPath.
  String* url = str(server.url("").c_str())->concat(String::fromUnits(kPath, 10));
  Object* c = javax_microedition_io_Connector::open(url);
  auto* http = static_cast<Http*>(c->getInterface(cid::javax_microedition_io_HttpConnection));
  EXPECT_EQ(http->getResponseCode(), 200);
  const std::string request = server.request(0);
  // The blank becomes %20, the line break %0D%0A, and 0xFC its two UTF-8 bytes C3 BC. With the
  // line break encoded, "X:1" stays inside the request line instead of becoming a header.
  EXPECT_EQ(request.rfind("GET /a%20b%0D%0AX:1%C3%BC HTTP/1.0\r\n", 0), 0u) << request;
}

TEST_F(HttpConnectionTest, OneRequestUntilAPropertyOrTheMethodIsSetAgain) {
  // The three answers differ in status, text, header and length, so a value left over from an
  // earlier request would show up.
  HttpServer server({"HTTP/1.1 200 First\r\nX-N: 1\r\nContent-Length: 1\r\n\r\nA",
                     "HTTP/1.1 500 Second\r\nX-N: 2\r\nContent-Length: 2\r\n\r\nBB",
                     "HTTP/1.1 201 Third\r\nX-N: 3\r\nContent-Length: 0\r\n\r\n"});
  Http* http = open(server.url());
  EXPECT_EQ(http->getResponseCode(), 200);
  EXPECT_EQ(message(http), "First");
  EXPECT_EQ(header(http, "x-n"), "1");
  EXPECT_EQ(http->getLength(), 1);
  EXPECT_EQ(body(http), "A");
  // Asking again after the body has been read still uses the first answer, as the count below
  // confirms.
  EXPECT_EQ(http->getResponseCode(), 200);
  EXPECT_EQ(server.count(), 1);

  http->setRequestProperty(str("X-Again"), str("yes"));
  // Any question can trigger the new transfer, not just the one for the status. Here the header
  // lookup does it.
  EXPECT_EQ(header(http, "X-N"), "2");
  EXPECT_EQ(http->getResponseCode(), 500);
  // The body of a 500 is refused like that of the 404 above, although its two bytes arrived.
  EXPECT_EQ(body(http), std::nullopt);
  EXPECT_EQ(server.count(), 2);

  http->setRequestMethod(str("get"));  // any case
  EXPECT_EQ(http->getResponseCode(), 201);
  // The method is kept as it was written, even though "get" was accepted as GET.
  EXPECT_EQ(text(http->getRequestMethod()), "get");
  EXPECT_EQ(server.count(), 3);
}

TEST_F(HttpConnectionTest, AnyOtherMethodSendsNothing) {
  HttpServer server({"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"});
  Http* http = open(server.url());
  EXPECT_EQ(text(http->getRequestMethod()), "GET");
  http->setRequestMethod(str("POST"));
  EXPECT_EQ(http->getResponseCode(), -1);
  EXPECT_EQ(message(http), std::nullopt);
  EXPECT_EQ(http->getLength(), 0);
  // The -1 came without a connection being opened, so nothing reached the server.
  EXPECT_EQ(server.count(), 0);
}

TEST_F(HttpConnectionTest, TheUrlsPortIsUsedAndItsPartsAreKept) {
  HttpServer server({"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"});
  const std::string url = server.url("/dir/file?k=v");
  Http* http = open(url);
  EXPECT_EQ(http->getResponseCode(), 200);
  EXPECT_EQ(server.count(), 1);
  EXPECT_EQ(http->getPort(), server.port());
  EXPECT_EQ(text(http->getURL()), url);
  EXPECT_EQ(text(http->getHost()), "127.0.0.1");
  EXPECT_EQ(text(http->getFile()), "/dir/file");
  // The query keeps its question mark, and getFile above stops in front of it.
  EXPECT_EQ(text(http->getQuery()), "?k=v");
  EXPECT_EQ(text(http->getProtocol()), "http");
  EXPECT_EQ(http->getRef(), nullptr);
  EXPECT_EQ(http->getHeaderField(0), nullptr);
  EXPECT_EQ(http->getHeaderFieldKey(0), nullptr);
  // 7 is the value for a missing header. The 0 therefore proves that the Content-Length was found
  // and parsed.
  EXPECT_EQ(http->getHeaderFieldInt(str("content-length"), 7), 0);
  EXPECT_EQ(http->getDate(), 0);
}

TEST_F(HttpConnectionTest, HttpsUrlsGoOverTlsToTheirPort) {
  // A plain server: what arrives first is a TLS handshake record.
  std::mutex lock;
  std::string hello;
  LoopbackServer server([&](int fd, int) {
    // Five bytes make up a TLS record header: the type, two version bytes and two length bytes.
    std::string got = readUntil(fd, "", 5);
    std::lock_guard<std::mutex> guard(lock);
    hello = got;
  });
  rt::LogCapture log;
  Http* http = open("https://127.0.0.1:" + std::to_string(server.port()) + "/secret");
  // The server closes without answering the handshake, so the request fails; only the bytes it
  // received matter here.
  EXPECT_EQ(http->getResponseCode(), -1);
  EXPECT_EQ(server.accepted(), 1);
  std::lock_guard<std::mutex> guard(lock);
  // An assertion rather than an expectation, because the next lines index into the string.
  ASSERT_GE(hello.size(), 2u);
  EXPECT_EQ(hello[0], '\x16');  // handshake
  EXPECT_EQ(hello[1], '\x03');  // TLS
  EXPECT_NE(log.text().find("inet: https://127.0.0.1:" + std::to_string(server.port()) + "/secret"),
            std::string::npos)
      << log.text();
}

TEST_F(HttpConnectionTest, WithoutADataConnectionNothingIsSent) {
  HttpServer server({"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"});
  {
    // Both attempts of the Connection Manager fail.
    rt::LogCapture log;
    // The request makes two attempts to get a data connection, so two failures use up both and it
    // gives up before contacting the server.
    wince::connmgr::injectFailures(2);
    Http* http = open(server.url());
    EXPECT_EQ(http->getResponseCode(), -1);
    EXPECT_EQ(server.count(), 0);
    EXPECT_NE(log.text().find("WinInetHttpClient::OpenConnMgr: no data connection"),
              std::string::npos)
        << log.text();
  }
  // The second attempt serves.
  wince::connmgr::injectFailures(1);
  Http* http = open(server.url());
  EXPECT_EQ(http->getResponseCode(), 200);
  EXPECT_EQ(server.count(), 1);
  // Compared as a difference, so connections held by others do not matter: close must release
  // exactly the one this request took.
  const int held = wince::connmgr::openConnections();
  http->close();
  EXPECT_EQ(wince::connmgr::openConnections(), held - 1);
}

TEST_F(HttpConnectionTest, TheLoadingDotsShowWhileTheRequestRuns) {
  // White pixels left on the screen by an earlier test would otherwise pass for the dots.
  wince::present::clearScreen();
  std::atomic<bool> seen{false};
  LoopbackServer server([&](int fd, int) {
    readUntil(fd, "\r\n\r\n");
    // The answer waits until the first frame (white dots) is on the screen.
    const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    // The deadline keeps a missing animation from hanging the test: the answer goes out anyway and
    // the check of seen fails.
    while (!seen && Clock::now() < deadline) {
      const wince::present::Frame f = wince::present::screenFrame();
      // Searches an area 300 pixels wide and 30 high from the dots' corner for a white pixel, all
      // 16 bits set.
      for (int y = LoadingDots::kY; y < LoadingDots::kY + 30 && !seen; ++y)
        for (int x = LoadingDots::kX; x < LoadingDots::kX + 300; ++x)
          if (f.at(x, y) == 0xFFFF) seen = true;
      if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    writeAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
  });
  Http* http = open("http://127.0.0.1:" + std::to_string(server.port()) + "/");
  EXPECT_EQ(http->getResponseCode(), 200);
  EXPECT_TRUE(seen);
}

// ---- a request on a runtime thread ----------------------------------------------------------

// A runtime thread that asks one connection for its response code.
class RequestThread : public java_lang_Thread {
  KM_CLASS(RequestThread, cid::java_lang_Thread, java_lang_Thread)
 public:
  Http* http;  // kept alive by the test's stack
  // Points at a variable of the test, which must outlive the thread; atomic because one thread
  // writes it and another reads it.
  std::atomic<int32_t>* status;
  // Receives the arguments given to newObject. The base class is initialized first, and the thread
  // does not run until start is called.
  void init(Http* connection, std::atomic<int32_t>* result) {
    java_lang_Thread::init();
    http = connection;
    status = result;
  }
  void run() override { *status = http->getResponseCode(); }
};

class HttpThreadTest : public HttpConnectionTest {
 protected:
  void SetUp() override {
    HttpConnectionTest::SetUp();
    // Attached once the base fixture is up and detached before it is torn down, so the thread is
    // registered only while the runtime exists.
    mainThread_ = java_lang_Thread::attachMainThread();
    ASSERT_NE(mainThread_, nullptr);
  }
  void TearDown() override {
    java_lang_Thread::detachMainThread(mainThread_);
    HttpConnectionTest::TearDown();
  }
  java_lang_Thread* mainThread_ = nullptr;
};

TEST_F(HttpThreadTest, OtherThreadsRunAndCollectWhileARequestWaits) {
  std::atomic<bool> gate{false};
  LoopbackServer server([&](int fd, int) {
    readUntil(fd, "\r\n\r\n");
    // The answer waits for the test's main thread to have run meanwhile.
    const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!gate && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // If the main thread could not run during the request, the gate stays shut until the deadline
    // and the 503 makes the final check fail instead of hanging the test.
    writeAll(fd, gate ? "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"
                      : "HTTP/1.1 503 Nobody Came\r\nContent-Length: 0\r\n\r\n");
  });
  Http* http = open("http://127.0.0.1:" + std::to_string(server.port()) + "/");
  std::atomic<int32_t> status{0};
  java_lang_Thread* requester = newObject<RequestThread>(http, &status);
  requester->start();
  {
    // Wait (giving the run token up) until the request has reached the server.
    SafeRegion region;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (server.accepted() == 0 && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(server.accepted(), 1);
  // The requester is parked in its request: this thread runs, allocates and
  // collects.
  String* kept = str("still here");
  // Forces a collection while the other thread is inside its request. The collector must neither
  // wait for that thread nor free the string held by this one.
  rt::collect(om, ObjectManager::kForced);
  EXPECT_EQ(text(kept), "still here");
  // Opened only after the collection, so a 200 shows that both happened while the request was
  // still waiting.
  gate = true;
  // Joining first guarantees that the status has been stored before it is read.
  requester->join();
  EXPECT_EQ(status.load(), 200);
}

}  // namespace
