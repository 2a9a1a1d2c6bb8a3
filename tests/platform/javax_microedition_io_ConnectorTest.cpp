// Connection URLs cut into their parts, the connector's dispatch by the URL's
// leading text, the views each connection answers, and the stream shortcuts.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/io/ConnectionUrl.h"
#include "platform/io/javax_microedition_io_Connection.h"
#include "platform/io/javax_microedition_io_Connector.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/io/java_io_OutputStream.h"
#include "tests/support/platform/ConnectionTestSupport.h"

namespace {

using namespace conn_test;
using Connector = javax_microedition_io_Connector;

// Two fixtures drive tables of URLs through the connection code. The first parses each URL twice,
// with ParseConnectionURL, which fills string parts, and with splitConnectionUrl, which gives
// offsets into a UTF-16 copy of the same text, and expects both to agree. The second opens URLs
// through Connector and judges the result by class id, by the interface ids it answers and by what
// takePending reports, where 0 means that no exception was left. A loopback server stands behind
// the HTTP stream checks, and its count of accepted connections shows which calls reached the
// network.
std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

struct UrlCase {
  const char* url;
  const char* scheme;
  const char* host;
  int32_t port;
  // Empty, not null, when the URL has no path; only the query tells absent from empty.
  const char* path;
  const char* query;  // null: none
};

const UrlCase kUrls[] = {
    {"http://h:8080/a/b?x=1", "http", "h", 8080, "/a/b", "?x=1"},
    {"socket://10.0.0.7:7", "socket", "10.0.0.7", 7, "", nullptr},
    {"http://host/a:b/c", "http", "host", 0, "/a:b/c", nullptr},
    {"http://host", "http", "host", 0, "", nullptr},
    {"http://host/?", "http", "host", 0, "/", "?"},
    {"http://host/p?a=1?b=2", "http", "host", 0, "/p", "?a=1?b=2"},
    // The query is looked for only after the path's '/'.
    {"http://host?x=1", "http", "host?x=1", 0, "", nullptr},
    // The port text is read as parseInt reads it.
    {"http://host:80x/", "http", "host", 80, "/", nullptr},
    {"http://host:/", "http", "host", 0, "/", nullptr},
    {"http://:5/", "http", "", 5, "/", nullptr},
    {"sms://+49123:5000", "sms", "+49123", 5000, "", nullptr},
    {"://x", "", "x", 0, "", nullptr},
};

class ConnectionUrlTest : public ConnectionTest {};

TEST_F(ConnectionUrlTest, PartsAreCutWhereTheSeparatorsStand) {
  for (const UrlCase& c : kUrls) {
    SCOPED_TRACE(c.url);
    ConnectionUrl parts;
    ASSERT_TRUE(ParseConnectionURL(str(c.url), &parts));
    EXPECT_EQ(text(parts.scheme), c.scheme);
    EXPECT_EQ(text(parts.host), c.host);
    EXPECT_EQ(parts.port, c.port);
    EXPECT_EQ(text(parts.path), c.path);
    EXPECT_EQ(text(parts.query), c.query ? c.query : "(null)");
    EXPECT_EQ(parts.fragment, nullptr);

    // The native split agrees.
    const std::u16string url = u16(c.url);
    const ConnectionUrlSplit s = splitConnectionUrl(url);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(url.substr(s.hostBegin, s.hostEnd - s.hostBegin), u16(c.host));
    EXPECT_EQ(s.hasQuery, c.query != nullptr);
  }
}

TEST_F(ConnectionUrlTest, AUrlWithoutSchemeSeparatorIsLoggedAndGivesNoParts) {
  // "http:/host/x" has one slash too few for "://". The cast gives the null the same type as the
  // other list elements, which the braced list needs.
  for (String* url : {str("http:/host/x"), str(""), static_cast<String*>(nullptr)}) {
    rt::LogCapture log;
    ConnectionUrl parts;
    // A value no failed parse would give, so the 0 expected below proves that failure resets the
    // port.
    parts.port = 99;
    EXPECT_FALSE(ParseConnectionURL(url, &parts));
    EXPECT_EQ(parts.scheme, nullptr);
    EXPECT_EQ(parts.host, nullptr);
    EXPECT_EQ(parts.path, nullptr);
    EXPECT_EQ(parts.port, 0);
    const std::string lines = log.text();
    EXPECT_NE(lines.find("ParseConnectionURL\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("stacktrace:"), std::string::npos) << lines;
  }
}

// ---- dispatch ------------------------------------------------------------------------------

class ConnectorTest : public ConnectionTest {};

TEST_F(ConnectorTest, TheLeadingTextChoosesTheConnection) {
  const std::string socketUrl = "socket://127.0.0.1:" + std::to_string(closedPort());
  struct Case {
    std::string url;
    std::optional<uint16_t> classId;  // none: null
  };
  // Matching is by prefix and by case: "httpx:" is taken as HTTP, while "HTTP:" finds no
  // connection.
  const Case cases[] = {
      {"http://127.0.0.1:1/x", cid::javax_microedition_io_HttpConnection},
      {"https://127.0.0.1:1/x", cid::javax_microedition_io_HttpConnection},
      {"httpx://whatever", cid::javax_microedition_io_HttpConnection},
      {socketUrl, cid::javax_microedition_io_SocketConnection},
      {"sms://+4912345", cid::javax_wireless_messaging_MessageConnectionImpl},
      {"file:///temp/x.txt", cid::javax_microedition_io_file_FileConnectionImpl},
      {"HTTP://127.0.0.1/", std::nullopt},
      {"ftp://127.0.0.1/", std::nullopt},
      {"", std::nullopt},
      {"tel:+4912345", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    rt::LogCapture quiet;  // the socket's failed connect shows its box
    Object* connection = Connector::open(str(c.url.c_str()));
    // Holds for the refused socket and the unknown schemes too: neither leaves an exception
    // behind.
    EXPECT_EQ(takePending(), 0);
    if (!c.classId) {
      EXPECT_EQ(connection, nullptr);
      continue;
    }
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->classId(), *c.classId);
  }
  EXPECT_EQ(Connector::open(nullptr), nullptr);
}

// Which views each connection answers; every view of a connection that
// answers 75 begins with close.
TEST_F(ConnectorTest, EachConnectionAnswersItsViews) {
  rt::LogCapture quiet;
  const std::string socketUrl = "socket://127.0.0.1:" + std::to_string(closedPort());
  struct Case {
    std::string url;
    std::vector<int32_t> views;
  };
  const Case cases[] = {
      {"http://127.0.0.1:1/", {75, 78, 80, 81, 82}},
      {socketUrl, {75, 81, 82, 84, 85}},
      {"file:///temp/a", {75, 86}},
      {"sms://+4912345", {75, 121}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Object* connection = Connector::open(str(c.url.c_str()));
    ASSERT_NE(connection, nullptr);
    // Sweeping the whole range also catches views answered by mistake, such as 81 on a file
    // connection.
    for (int32_t id = 75; id <= 124; ++id) {
      const bool wanted = std::find(c.views.begin(), c.views.end(), id) != c.views.end();
      EXPECT_EQ(connection->getInterface(id) != nullptr, wanted) << "view " << id;
    }
    EXPECT_TRUE(Class::instanceOf(connection, cid::javax_microedition_io_Connection));
  }
}

TEST_F(ConnectorTest, StreamShortcutsGiveNullWithoutAView) {
  // A file connection has no stream views; a message connection neither.
  for (const char* url : {"file:///temp/a.txt", "sms://+4912345", "ftp://x/"}) {
    SCOPED_TRACE(url);
    // For the ftp URL there is no connection at all, so the shortcuts must also cope with a null
    // one.
    EXPECT_EQ(Connector::openInputStream(str(url)), nullptr);
    EXPECT_EQ(Connector::openDataInputStream(str(url)), nullptr);
    EXPECT_EQ(Connector::openOutputStream(str(url)), nullptr);
    EXPECT_EQ(Connector::openDataOutputStream(str(url)), nullptr);
    EXPECT_EQ(takePending(), 0);
  }
}

TEST_F(ConnectorTest, HttpShortcutsReadTheBodyOrLeaveTheFailurePending) {
  LoopbackServer server([](int fd, int index) {
    readUntil(fd, "\r\n\r\n");
    // The first connection gets the body, later ones the 404. Both literals decay to a plain char
    // pointer, so a zero byte in the body would end the reply early.
    writeAll(fd, index == 0 ? "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n\x01\x02\x03\x04"
                            : "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
  });
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/f";
  java_io_InputStream* in = Connector::openInputStream(str(url.c_str()));
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->classId(), cid::java_io_DataInputStream);
  // The four body bytes are read high byte first, and the next read meets the end set by
  // Content-Length.
  EXPECT_EQ(static_cast<java_io_DataInputStream*>(in)->readInt(), 0x01020304);
  EXPECT_EQ(in->read(), -1);
  EXPECT_EQ(takePending(), 0);

  EXPECT_EQ(Connector::openInputStream(str(url.c_str())), nullptr);
  // Unlike a missing view, the 404 gives null together with an exception; taking it here keeps it
  // out of the checks that follow.
  EXPECT_EQ(takePending(), cid::java_io_IOException);

  // The output side of an HTTP connection is a data stream over nothing.
  java_io_OutputStream* out = Connector::openOutputStream(str(url.c_str()));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->classId(), cid::java_io_DataOutputStream);
  EXPECT_EQ(static_cast<java_io_DataOutputStream*>(out)->out, nullptr);
  // Only the two input streams connected; opening the output stream sent nothing to the server.
  EXPECT_EQ(server.accepted(), 2);
}

}  // namespace
