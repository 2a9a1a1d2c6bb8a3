// Winsock over POSIX sockets: the session, host lookups without the network,
// and sends to a peer that has gone (no SIGPIPE).
#include "wince/winsock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Tests written with TEST_F run between a WSAStartup and a WSACleanup. The no-session checks
// therefore use a plain TEST, where no session is open yet.
class WinsockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    // A fatal failure here stops the test body from running without a session.
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    EXPECT_EQ(data.wVersion, MAKEWORD(1, 1));
  }
  void TearDown() override { EXPECT_EQ(WSACleanup(), 0); }

  // A listening socket on 127.0.0.1 and the address it listens on.
  SOCKET listener(sockaddr_in* address) {
    SOCKET s = winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    *address = {};
    address->sin_family = AF_INET;
    address->sin_addr.s_addr = inet_addr("127.0.0.1");
    // The cleared address leaves the port at 0, so the system picks a free one. getsockname then
    // writes that port back for the caller to connect to.
    EXPECT_EQ(winsock::bind(s, reinterpret_cast<sockaddr*>(address), sizeof *address), 0);
    EXPECT_EQ(winsock::listen(s, 1), 0);
    socklen_t length = sizeof *address;
    ::getsockname(static_cast<int>(s), reinterpret_cast<sockaddr*>(address), &length);
    return s;
  }
};

TEST(WinsockSessionTest, CallsNeedASession) {
  EXPECT_EQ(winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  EXPECT_EQ(winsock::gethostbyname("localhost"), nullptr);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
  WSADATA data;
  EXPECT_EQ(WSAStartup(MAKEWORD(1, 0), &data), WSAVERNOTSUPPORTED);
  // A request above 2.2 is negotiated down, while 1.0 is refused and opens nothing, so one
  // WSACleanup closes the session.
  EXPECT_EQ(WSAStartup(MAKEWORD(3, 0), &data), 0);
  EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
  EXPECT_EQ(WSACleanup(), 0);
}

TEST_F(WinsockTest, HostNamesAreLookedUpAndOthersRefused) {
  hostent* h = winsock::gethostbyname("127.0.0.1");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->h_addrtype, AF_INET);
  EXPECT_EQ(h->h_length, 4);
  in_addr first;
  std::memcpy(&first, h->h_addr_list[0], 4);
  EXPECT_EQ(first.s_addr, inet_addr("127.0.0.1"));
  ASSERT_NE(winsock::gethostbyname("localhost"), nullptr);
  // Not host names: refused without a lookup.
  for (const char* name : {"", "two words", "semi;colon", "tab\there", "\xC3\xA9t\xC3\xA9"}) {
    EXPECT_EQ(winsock::gethostbyname(name), nullptr) << name;
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
  }
}

TEST_F(WinsockTest, APeerThatHasGoneIsAnErrorNotASignal) {
  sockaddr_in address;
  SOCKET server = listener(&address);
  SOCKET client = winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  // The listen backlog completes this connect before accept is called, which lets a single thread
  // play both ends.
  ASSERT_EQ(winsock::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  SOCKET peer = winsock::accept(server, nullptr, nullptr);
  ASSERT_NE(peer, INVALID_SOCKET);
  EXPECT_EQ(winsock::send(peer, "hi", 2, 0), 2);
  EXPECT_EQ(closesocket(peer), 0);
  char buffer[8];
  EXPECT_EQ(winsock::recv(client, buffer, sizeof buffer, 0), 2);
  EXPECT_EQ(winsock::recv(client, buffer, sizeof buffer, 0), 0);  // the peer's close
  int result = 0;
  // A send after the peer's close can still succeed, because the kernel just queues the byte. The
  // loop repeats until the reset comes back, and the limit keeps a failure from hanging the test.
  for (int i = 0; i < 1000 && result != SOCKET_ERROR; ++i)
    result = winsock::send(client, "x", 1, 0);
  EXPECT_EQ(result, SOCKET_ERROR);
  const int error = WSAGetLastError();
  // Timing and system decide whether the failure shows as a reset or as a write to a closed
  // connection.
  EXPECT_TRUE(error == WSAECONNRESET || error == WSAESHUTDOWN) << error;

  // A refused connect, and calls on a socket that is gone.
  SOCKET again = winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  // Closing the listener first is what makes the next connect to its port fail.
  EXPECT_EQ(closesocket(server), 0);
  EXPECT_EQ(winsock::connect(again, reinterpret_cast<sockaddr*>(&address), sizeof address),
            SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
  EXPECT_EQ(winsock::send(INVALID_SOCKET, "x", 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  // The socket is open but unconnected. MSG_PEEK is a receive flag, so the error concerns the
  // flag, not the missing connection.
  EXPECT_EQ(winsock::send(again, "x", 1, MSG_PEEK), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEOPNOTSUPP);
  EXPECT_EQ(winsock::shutdown(again, 9), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  closesocket(again);
  closesocket(client);
}

}  // namespace
