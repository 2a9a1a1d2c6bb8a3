// The TCP client over Winsock.
#include "platform/io/WinSocketClient.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <mutex>

#include "wince/msgbox.h"

namespace {

// Wraps a blocking TCP socket and counts the clients that share the Winsock session. Create comes
// first; then Connect reaches a host, or Bind, Listen and Accept take callers in, after which the
// send and receive calls work on socket_. Close marks the socket invalid, so it can be repeated,
// and Create, Accept and the destructor use it to drop an earlier socket.
std::mutex gClientsLock;
int gClients = 0;

}  // namespace

WinSocketClient::WinSocketClient() {
  std::lock_guard<std::mutex> guard(gClientsLock);
  // The lock is held through WSAStartup, so a second client cannot finish construction before the
  // session has been started.
  if (gClients++ == 0) {
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
  }
}

WinSocketClient::~WinSocketClient() {
  // The socket must be closed while the session still exists, so this precedes the count that may
  // end it.
  Close();
  std::lock_guard<std::mutex> guard(gClientsLock);
  if (--gClients == 0) WSACleanup();
}

void WinSocketClient::showError(const wchar_t* text, const wchar_t* caption) {
  if (messages_) MessageBoxW(nullptr, text, caption, MB_ICONERROR);
}

bool WinSocketClient::Create() {
  Close();
  socket_ = winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (socket_ == INVALID_SOCKET) {
    showError(L"", L"WinSocketClient::Create Failed");
    return false;
  }
  return true;
}

bool WinSocketClient::Connect(const char* host, int32_t port) {
  sockaddr_in address{};
  if (const hostent* entry = host ? winsock::gethostbyname(host) : nullptr) {
    address.sin_family = static_cast<sa_family_t>(entry->h_addrtype);
    std::memcpy(&address.sin_addr, entry->h_addr_list[0], sizeof address.sin_addr);
  } else {
    const in_addr_t dotted = host ? inet_addr(host) : INADDR_NONE;
    if (dotted == INADDR_NONE) {
      showError(L"", L"WinSocketClient::Connect-> Invalid address");
      return false;
    }
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = dotted;
  }
  int result = SOCKET_ERROR;
  // The range is checked before the cast to 16 bits, which would turn 65616 into port 80.
  if (port >= 1 && port <= 65535) {
    address.sin_port = htons(static_cast<uint16_t>(port));
    result = winsock::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } else {
    WSASetLastError(WSAEADDRNOTAVAIL);
  }
  if (result == SOCKET_ERROR) {
    const int error = WSAGetLastError();
    wchar_t text[64];
    // Error 10061 reads "Unable to connect: 274D / 10061".
    std::swprintf(text, std::size(text), L"Unable to connect: %X / %d", error, error);
    showError(text, L"WinSocketClient::Connect");
    return false;
  }
  return true;
}

bool WinSocketClient::Bind(int32_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  return winsock::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
         SOCKET_ERROR;
}

bool WinSocketClient::Accept(WinSocketClient* other) {
  if (!other) return false;
  other->Close();
  other->socket_ = winsock::accept(socket_, nullptr, nullptr);
  // After a failed accept, other holds no socket, as its earlier one is already closed.
  return other->socket_ != INVALID_SOCKET;
}

bool WinSocketClient::Listen(int32_t backlog) {
  return winsock::listen(socket_, backlog) != SOCKET_ERROR;
}

int32_t WinSocketClient::Send(const uint8_t* data, int32_t length, int32_t flags) {
  return winsock::send(socket_, reinterpret_cast<const char*>(data), length, flags);
}

int32_t WinSocketClient::SendString(const char* text) {
  return Send(reinterpret_cast<const uint8_t*>(text), static_cast<int32_t>(std::strlen(text)), 0);
}

int32_t WinSocketClient::Recv(uint8_t* buffer, int32_t size, int32_t flags) {
  return winsock::recv(socket_, reinterpret_cast<char*>(buffer), size, flags);
}

int32_t WinSocketClient::ReadLine(char* buffer, int32_t max, bool echo) {
  int32_t stored = 0;
  int32_t result = 0;
  // With max 4, "abcdef" and a LF give "abcd" on one call and "ef" on the next. The NUL may land
  // at buffer[max], hence the extra byte.
  while (stored < max) {
    uint8_t byte;
    result = Recv(&byte, 1, 0);
    if (result <= 0) return result;
    if (echo) Send(&byte, 1, 0);
    if (byte == '\n') break;
    if (byte != '\r') buffer[stored++] = static_cast<char>(byte);
  }
  if (stored == 0) return result;
  buffer[stored] = '\0';
  return stored;
}

bool WinSocketClient::Shutdown(int32_t how) {
  return winsock::shutdown(socket_, how) != SOCKET_ERROR;
}

bool WinSocketClient::Close() {
  if (socket_ == INVALID_SOCKET) return true;
  const bool closed = closesocket(socket_) != SOCKET_ERROR;
  // Cleared even when closesocket fails, so the same handle is not closed twice.
  socket_ = INVALID_SOCKET;
  return closed;
}

bool WinSocketClient::sendAll(const uint8_t* data, int32_t length) {
  int32_t sent = 0;
  while (sent < length) {
    const int32_t n = Send(data + sent, length - sent, 0);
    // A result of 0 counts as failure, or the loop might never end. Part of the data may already
    // have gone out when false is returned.
    if (n <= 0) return false;
    sent += n;
  }
  return true;
}
