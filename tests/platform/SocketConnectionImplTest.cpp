// The socket connection against servers on the loopback address: writes at
// offsets and single bytes, data streams both ways, a large transfer, the
// peer's close, sends to a peer that has gone (no SIGPIPE), failed connects
// and their boxes, streams that outlive their connection, and ReadLine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/io/javax_microedition_io_Connection.h"
#include "platform/io/SocketConnectionImpl.h"
#include "platform/io/WinSocketClient.h"
#include "platform/io/javax_microedition_io_Connector.h"
#include "runtime/core/Array.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/io/java_io_OutputStream.h"
#include "tests/support/platform/ConnectionTestSupport.h"

namespace {

using namespace conn_test;
using Socket = javax_microedition_io_SocketConnection;

// Copies by length, so zero bytes inside the string are kept. An empty string gives an array of
// length 0.
ByteArray* bytesOf(const std::string& s) {
  ByteArray* a = ByteArray::newArray(static_cast<int32_t>(s.size()));
  if (!s.empty()) std::memcpy(a->elements(), s.data(), s.size());
  return a;
}

// n must lie between 0 and the array's length. A -1 from read() would turn into a huge size_t, so
// callers check the result first.
std::string prefixOf(ByteArray* a, int32_t n) {
  return std::string(reinterpret_cast<const char*>(a->elements()), static_cast<size_t>(n));
}

// Echoes what it receives until the peer closes.
void echo(int fd, int) {
  char buffer[4096];
  while (waitFor(fd, POLLIN)) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    // n is tested before it is converted: recv gives 0 at the peer's close and -1 on an error, and
    // neither may reach the string_view as a length.
    if (n <= 0 || !writeAll(fd, std::string_view(buffer, static_cast<size_t>(n)))) return;
  }
}

class SocketConnectionTest : public ConnectionTest {
 protected:
  // Several views of one connection: the object itself, its socket interface and one stream each
  // way. All are null when the connector returned no object.
  struct Opened {
    Object* connection;
    Socket* socket;
    java_io_InputStream* in;
    java_io_OutputStream* out;
  };
  // A refused connect still yields a connection object, so a caller learns of it from the streams
  // and not from a null pointer here.
  Opened open(int port, const char* host = "127.0.0.1") {
    const std::string url = std::string("socket://") + host + ":" + std::to_string(port);
    Opened o{};
    o.connection = javax_microedition_io_Connector::open(str(url.c_str()));
    EXPECT_NE(o.connection, nullptr);
    if (!o.connection) return o;
    o.socket = static_cast<Socket*>(
        o.connection->getInterface(cid::javax_microedition_io_SocketConnection));
    o.in = o.socket->openInputStream();
    auto* output = static_cast<javax_microedition_io_OutputConnection*>(
        o.connection->getInterface(cid::javax_microedition_io_OutputConnection));
    o.out = output->openOutputStream();
    return o;
  }
  // n bytes one read() at a time.
  std::string readBytes(java_io_InputStream* in, size_t n) {
    std::string got;
    while (got.size() < n) {
      const int32_t b = in->read();
      if (b < 0) break;
      got += static_cast<char>(b);
    }
    return got;
  }
};

TEST_F(SocketConnectionTest, WritesSendExactlyTheirBytes) {
  LoopbackServer server(echo);
  Opened s = open(server.port());
  EXPECT_EQ(s.socket->getPort(), server.port());
  ByteArray* digits = bytesOf("0123456789");
  s.out->write('A');
  s.out->write(0x1FF);  // the low 8 bits
  s.out->write(digits, 2, 3);
  // An offset equal to the length is valid with a count of 0, and sends nothing.
  s.out->write(digits, 10, 0);
  s.out->write(digits);
  EXPECT_EQ(takePending(), 0);
  // 1 + 1 + 3 + 0 + 10 = 15 bytes, with 0x1FF arriving as 0xFF.
  EXPECT_EQ(readBytes(s.in, 15), std::string("A\xFF") + "234" + "0123456789");

  // A range outside the array is logged and sends nothing.
  rt::LogCapture log;
  // 8 + 3 = 11 goes past the 10 bytes of the array.
  s.out->write(digits, 8, 3);
  s.out->write(static_cast<ByteArray*>(nullptr));
  EXPECT_NE(log.text().find("write OOB"), std::string::npos) << log.text();
  EXPECT_NE(log.text().find("NullPointer"), std::string::npos) << log.text();
  // That the next byte to come back is this one shows that the two refused writes sent nothing,
  // not even a part.
  s.out->write('!');
  EXPECT_EQ(readBytes(s.in, 1), "!");
}

TEST_F(SocketConnectionTest, DataStreamsReadWhatArrivesInPieces) {
  LoopbackServer server(echo);
  Opened s = open(server.port());
  auto* data = newObject<java_io_DataOutputStream>(s.out);
  data->writeInt(0x01020304);
  data->writeUTF(str("a text that comes back"));
  auto* in = newObject<java_io_DataInputStream>(s.in);
  EXPECT_EQ(in->readInt(), 0x01020304);
  EXPECT_EQ(text(in->readUTF()), "a text that comes back");
  EXPECT_EQ(takePending(), 0);
}

TEST_F(SocketConnectionTest, ALargeTransferArrivesWhole) {
  // The server takes all the bytes, then answers with them backwards.
  constexpr size_t kSize = 3 << 20;
  // The server reads everything before it answers. A plain echo could block here: the client sends
  // 3 MiB in one write without reading, so both directions might fill up with each side waiting
  // for the other.
  LoopbackServer server([](int fd, int) {
    std::string got;
    char buffer[65536];
    while (got.size() < kSize && waitFor(fd, POLLIN)) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      got.append(buffer, static_cast<size_t>(n));
    }
    writeAll(fd, std::string(got.rbegin(), got.rend()));
  });
  Opened s = open(server.port());
  std::string sent(kSize, '\0');
  // The term i / 251 breaks the period of 256 that i * 7 alone would have: byte 0 is 0 and byte
  // 256 is 1. A lost or shifted block therefore shows.
  for (size_t i = 0; i < kSize; ++i) sent[i] = static_cast<char>(i * 7 + i / 251);
  s.out->write(bytesOf(sent));
  ASSERT_EQ(takePending(), 0);

  std::string back;
  ByteArray* piece = ByteArray::newArray(100000);
  while (back.size() < kSize) {
    const int32_t n = s.in->read(piece, 0, piece->length);
    // A read may return fewer bytes than asked for, but never 0 here. The assertion also stops the
    // loop at -1, before prefixOf would use it as a length.
    ASSERT_GT(n, 0);
    back += prefixOf(piece, n);
  }
  // The answer came reversed, so it is compared with the sent bytes from their end.
  EXPECT_TRUE(std::equal(back.begin(), back.end(), sent.rbegin()));
  EXPECT_EQ(s.in->read(), -1);  // the server has closed
}

TEST_F(SocketConnectionTest, ThePeersCloseIsTheEndOfTheStream) {
  LoopbackServer server([](int fd, int) { writeAll(fd, "xy"); });
  Opened s = open(server.port());
  EXPECT_EQ(readBytes(s.in, 2), "xy");
  EXPECT_EQ(s.in->read(), -1);
  ByteArray* b = ByteArray::newArray(4);
  EXPECT_EQ(s.in->read(b, 0, 4), -1);
  // A request for no bytes returns 0 even at the end of the stream, where other reads give -1.
  EXPECT_EQ(s.in->read(b, 0, 0), 0);
  auto* data = newObject<java_io_DataInputStream>(s.in);
  // Four bytes are needed and none are left. The returned value means nothing; the pending
  // exception is the result.
  data->readInt();
  EXPECT_EQ(takePending(), cid::java_io_EOFException);
}

TEST_F(SocketConnectionTest, SendingToAPeerThatHasGoneRaisesIOException) {
  LoopbackServer server([](int, int) {});  // closes at once
  Opened s = open(server.port());
  // Waits until the peer's close has arrived, so that the sends below really go to a peer that has
  // gone.
  EXPECT_EQ(s.in->read(), -1);
  // The first send may still be taken; the peer's reset fails a later one,
  // with an exception and without SIGPIPE.
  ByteArray* b = bytesOf(std::string(1000, 'z'));
  int thrown = 0;
  // The bound ends the test with a plain failure if no send is ever refused.
  for (int i = 0; i < 1000 && !thrown; ++i) {
    s.out->write(b);
    thrown = takePending();
  }
  EXPECT_EQ(thrown, cid::java_io_IOException);
}

TEST_F(SocketConnectionTest, AFailedConnectShowsItsBoxAndTheStreamsFail) {
  struct Case {
    std::string host;
    int port;
    const char* box;
  };
  // The box shows one error code twice, in hexadecimal and decimal: 274D is 10061 and 2741 is
  // 10049. Port 70000 does not fit into 16 bits, whose limit is 65535.
  const Case cases[] = {
      {"127.0.0.1", closedPort(),
       "\"WinSocketClient::Connect\" \"Unable to connect: 274D / 10061\""},
      {"no such host!", 80, "\"WinSocketClient::Connect-> Invalid address\" \"\""},
      {"127.0.0.1", 70000, "\"WinSocketClient::Connect\" \"Unable to connect: 2741 / 10049\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    // The capture must start before open(), because the box is logged during the connect.
    rt::LogCapture log;
    Opened s = open(c.port, c.host.c_str());
    EXPECT_NE(log.text().find(c.box), std::string::npos) << log.text();
    // The failed connect raised its box and nothing more; read and write each raise their own
    // IOException afterwards.
    EXPECT_EQ(s.in->read(), -1);
    EXPECT_EQ(takePending(), cid::java_io_IOException);
    s.out->write(1);
    EXPECT_EQ(takePending(), cid::java_io_IOException);
  }
}

TEST_F(SocketConnectionTest, StreamsOutliveTheirConnection) {
  LoopbackServer server(echo);
  Opened s = open(server.port());
  auto* data = static_cast<javax_microedition_io_InputConnection*>(
                   s.connection->getInterface(cid::javax_microedition_io_InputConnection))
                   ->openDataInputStream();
  ASSERT_NE(data, nullptr);
  // The data stream taken from the connection reads from a byte array and not from the socket,
  // unlike s.in.
  EXPECT_EQ(data->in->classId(), cid::java_io_ByteArrayInputStream);
  // What the collector does with an unreachable connection: its socket
  // closes, and the streams meet a closed socket.
  s.connection->finalize();
  EXPECT_EQ(s.in->read(), -1);
  EXPECT_EQ(takePending(), cid::java_io_IOException);
  s.out->write(1);
  EXPECT_EQ(takePending(), cid::java_io_IOException);
  s.socket = nullptr;
}

TEST_F(SocketConnectionTest, CloseEndsTheConnection) {
  LoopbackServer server(echo);
  Opened s = open(server.port());
  s.socket->close();
  s.out->write(1);
  EXPECT_EQ(takePending(), cid::java_io_IOException);
  // On a closed socket the queries answer 0 or null.
  EXPECT_EQ(s.socket->getLocalPort(), 0);
  EXPECT_EQ(s.socket->getAddress(), nullptr);
  EXPECT_EQ(s.socket->getSocketOption(1), 0);
}

TEST_F(SocketConnectionTest, ReadLineTakesLinesWithoutTheirEnds) {
  // Declared before the server, and so destroyed after it, because its handler refers to both.
  std::mutex lock;
  std::string echoed;
  LoopbackServer server([&](int fd, int) {
    writeAll(fd, "ab\r\ncd\n\nef");
    std::string got = readUntil(fd, "f");
    std::lock_guard<std::mutex> guard(lock);
    echoed = got;
  });
  WinSocketClient* client = new WinSocketClient();
  ASSERT_TRUE(client->Create());
  ASSERT_TRUE(client->Connect("127.0.0.1", server.port()));
  char line[16];
  // Both "\r\n" and a lone "\n" end a line, and neither is counted or stored: the results are 2
  // for "ab" and 2 for "cd".
  EXPECT_EQ(client->ReadLine(line, 8, false), 2);
  EXPECT_STREQ(line, "ab");
  EXPECT_EQ(client->ReadLine(line, 8, false), 2);
  EXPECT_STREQ(line, "cd");
  EXPECT_EQ(client->ReadLine(line, 8, false), 1);  // an empty line: the last receive
  // With true as the last argument the received bytes are sent back to the peer. This call returns
  // "e" and the next one takes "f", which completes what the server waits for.
  EXPECT_EQ(client->ReadLine(line, 1, true), 1);   // at most max bytes
  EXPECT_STREQ(line, "e");
  EXPECT_EQ(client->ReadLine(line, 8, true), 0);  // the peer closes after the echo
  client->release();
  std::lock_guard<std::mutex> guard(lock);
  // Just "ef": the lines read with false were not sent back. The handler stores its text before it
  // returns, and the last ReadLine has already waited for the close that follows.
  EXPECT_EQ(echoed, "ef");
}

}  // namespace
