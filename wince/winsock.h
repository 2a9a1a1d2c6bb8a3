// Winsock 1.1 of the Windows CE stand-in, over POSIX sockets.
//
// The address structures are the host's (sockaddr, sockaddr_in, in_addr,
// hostent have the Winsock layout, and AF_INET, SOCK_STREAM, IPPROTO_TCP,
// INADDR_ANY, INADDR_NONE, htons and inet_addr their values and behaviour).
// The calls whose names POSIX already takes (socket, connect, send, ...) live
// in namespace `winsock` with their Winsock signatures; the Winsock-only ones
// (WSAStartup, closesocket, ...) are global.
//
// - Every call but WSAStartup needs a session: without one it fails with
//   WSANOTINITIALISED.
// - Failures answer SOCKET_ERROR (INVALID_SOCKET, null) and leave a WSA error
//   code for WSAGetLastError (the calling thread's).
// - send never raises SIGPIPE: a peer that has gone away is WSAECONNRESET or
//   WSAESHUTDOWN. A call interrupted by a signal is carried on.
// - gethostbyname takes host names of letters, digits, '-', '.' and '_' only
//   (anything else is WSAHOST_NOT_FOUND without a lookup) and answers IPv4
//   addresses in a hostent of the calling thread, valid until its next call.
//
// Names and values follow the Win32 API. Only what the program uses is here.
#pragma once

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

#include "wince/win32.h"

typedef uintptr_t SOCKET;
constexpr SOCKET INVALID_SOCKET = ~SOCKET{0};
constexpr int SOCKET_ERROR = -1;

typedef struct sockaddr SOCKADDR;
typedef struct sockaddr_in SOCKADDR_IN;
typedef struct hostent HOSTENT;

// shutdown's `how`.
constexpr int SD_RECEIVE = 0;
constexpr int SD_SEND = 1;
constexpr int SD_BOTH = 2;

constexpr WORD MAKEWORD(BYTE low, BYTE high) {
  return static_cast<WORD>(low | (static_cast<WORD>(high) << 8));
}

constexpr int WSADESCRIPTION_LEN = 256;
constexpr int WSASYS_STATUS_LEN = 128;
struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
};

constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEPROTOTYPE = 10041;
constexpr int WSAEPROTONOSUPPORT = 10043;
constexpr int WSAESOCKTNOSUPPORT = 10044;
constexpr int WSAEOPNOTSUPP = 10045;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSASYSNOTREADY = 10091;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int WSATRY_AGAIN = 11002;
constexpr int WSANO_RECOVERY = 11003;
constexpr int WSANO_DATA = 11004;

// Opens a session (counted: each WSAStartup needs its WSACleanup). Versions
// from 1.1 up are served; the session's version is at most 2.2. 0, or
// WSAVERNOTSUPPORTED (returned, not stored).
int WSAStartup(WORD versionRequested, WSADATA* data);
// Ends one session; SOCKET_ERROR with WSANOTINITIALISED when none is open.
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);
int closesocket(SOCKET s);

namespace winsock {
SOCKET socket(int af, int type, int protocol);
int connect(SOCKET s, const sockaddr* name, int nameLength);
int bind(SOCKET s, const sockaddr* name, int nameLength);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, sockaddr* address, int* addressLength);
// MSG_OOB, MSG_PEEK (recv) and MSG_DONTROUTE pass; other flags are
// WSAEOPNOTSUPP. A send may take fewer bytes than given: the count is answered.
int send(SOCKET s, const char* buffer, int length, int flags);
// 0 when the peer has closed its side.
int recv(SOCKET s, char* buffer, int length, int flags);
int shutdown(SOCKET s, int how);
hostent* gethostbyname(const char* name);
}  // namespace winsock
