// Winsock over POSIX sockets.
#include "wince/winsock.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// Written on failure and left alone by the calls that succeed, so its value means something only
// straight after a failed call on the same thread.
thread_local int tLastError = 0;

// Guards gSessions, which is shared by the whole process, unlike the error code. The mutex is not
// recursive: code that holds it must not call started().
std::mutex gSessionLock;
int gSessions = 0;

// EAGAIN also covers EWOULDBLOCK, which has the same value on Linux, where a second case label
// would not compile. A closed descriptor (EBADF) reads as WSAENOTSOCK, and an errno without a case
// becomes WSAEINVAL.
int wsaErrorOf(int error) {
  switch (error) {
    case EINTR:
      return WSAEINTR;
    case EBADF:
      return WSAENOTSOCK;
    case EACCES:
    case EPERM:
      return WSAEACCES;
    case EFAULT:
      return WSAEFAULT;
    case EINVAL:
      return WSAEINVAL;
    case EMFILE:
    case ENFILE:
      return WSAEMFILE;
    case EAGAIN:
      return WSAEWOULDBLOCK;
    case EINPROGRESS:
      return WSAEINPROGRESS;
    case EALREADY:
      return WSAEALREADY;
    case ENOTSOCK:
      return WSAENOTSOCK;
    case EMSGSIZE:
      return WSAEMSGSIZE;
    case EPROTOTYPE:
      return WSAEPROTOTYPE;
    case EPROTONOSUPPORT:
      return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT:
      return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP:
      return WSAEOPNOTSUPP;
    case EAFNOSUPPORT:
      return WSAEAFNOSUPPORT;
    case EADDRINUSE:
      return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
      return WSAEADDRNOTAVAIL;
    case ENETDOWN:
      return WSAENETDOWN;
    case ENETUNREACH:
      return WSAENETUNREACH;
    case ECONNABORTED:
      return WSAECONNABORTED;
    case ECONNRESET:
      return WSAECONNRESET;
    case EPIPE:
      return WSAESHUTDOWN;
    case ENOBUFS:
    case ENOMEM:
      return WSAENOBUFS;
    case EISCONN:
      return WSAEISCONN;
    case ENOTCONN:
      return WSAENOTCONN;
    case ETIMEDOUT:
      return WSAETIMEDOUT;
    case ECONNREFUSED:
      return WSAECONNREFUSED;
    case EHOSTUNREACH:
      return WSAEHOSTUNREACH;
    default:
      return WSAEINVAL;
  }
}

// Returns SOCKET_ERROR so that int calls can store the code and leave in one statement. Calls that
// answer a SOCKET ignore the result and return INVALID_SOCKET themselves.
int failWith(int wsaError) {
  tLastError = wsaError;
  return SOCKET_ERROR;
}

// Must come directly after the failing system call, before anything else can change errno.
int failErrno() { return failWith(wsaErrorOf(errno)); }

bool started() {
  std::lock_guard<std::mutex> guard(gSessionLock);
  return gSessions > 0;
}

// The descriptor of a socket, or -1 (error stored) without a session or for
// a value that cannot be one.
int fdOf(SOCKET s) {
  // The session is checked first, so without one even a bad handle gives WSANOTINITIALISED.
  if (!started()) {
    tLastError = WSANOTINITIALISED;
    return -1;
  }
  // SOCKET is wider than int on 64-bit hosts. The bound keeps the cast below exact: 0x80000000 is
  // refused here, not turned into a negative descriptor.
  if (s == INVALID_SOCKET || s > 0x7FFFFFFF) {
    tLastError = WSAENOTSOCK;
    return -1;
  }
  return static_cast<int>(s);
}

// A host name: letters, digits, '-', '.', '_', at most 255 of them.
bool isHostName(const char* name) {
  size_t n = 0;
  for (const char* p = name; *p; ++p, ++n) {
    // isalnum is undefined for negative values, which a plain char above 0x7F can have.
    const unsigned char c = static_cast<unsigned char>(*p);
    // n counts the characters before this one, so the 255th (n = 254) passes and the 256th (n =
    // 255) fails.
    if (!(std::isalnum(c) || c == '-' || c == '.' || c == '_') || n >= 255) return false;
  }
  return n > 0;
}

// Backing store for the hostent handed to callers. The pointers in entry and addressList lead to
// other members of the same object, so a copied HostEntry would still point into the original.
struct HostEntry {
  static constexpr int kMaxAddresses = 16;
  hostent entry;
  std::string name;
  in_addr addresses[kMaxAddresses];
  // One slot more than the addresses, for the null that ends the list.
  char* addressList[kMaxAddresses + 1];
  char* aliases[1];
};

thread_local HostEntry tHost;

}  // namespace

int WSAStartup(WORD versionRequested, WSADATA* data) {
  // The major version is in the low byte: 0x0101 is 1.1 and 0x0002 is 2.0.
  const int major = versionRequested & 0xFF;
  const int minor = versionRequested >> 8;
  if (major < 1 || (major == 1 && minor < 1)) return WSAVERNOTSUPPORTED;
  if (!data) return WSAEFAULT;
  std::memset(data, 0, sizeof *data);
  // A request above 2.2 is lowered to it, so 3.0 gets 2.2, while 1.1 or 2.0 is echoed unchanged.
  data->wVersion = (major > 2 || (major == 2 && minor > 2)) ? MAKEWORD(2, 2) : versionRequested;
  data->wHighVersion = MAKEWORD(2, 2);
  std::strcpy(data->szDescription, "WinSock over POSIX sockets");
  std::strcpy(data->szSystemStatus, "Running");
  data->iMaxSockets = 0x7FFF;
  data->iMaxUdpDg = 0xFFFF;
  // Counted only after every check has passed, so a refused start needs no WSACleanup.
  std::lock_guard<std::mutex> guard(gSessionLock);
  ++gSessions;
  return 0;
}

// Only the count changes: descriptors still open stay open, but once it reaches zero fdOf turns
// them away.
int WSACleanup() {
  std::lock_guard<std::mutex> guard(gSessionLock);
  if (gSessions == 0) return failWith(WSANOTINITIALISED);
  --gSessions;
  return 0;
}

int WSAGetLastError() { return tLastError; }
void WSASetLastError(int error) { tLastError = error; }

int closesocket(SOCKET s) {
  const int fd = fdOf(s);
  if (fd < 0) return SOCKET_ERROR;
  // The descriptor is gone even when close reports EINTR: no retry.
  if (::close(fd) != 0 && errno != EINTR) return failErrno();
  return 0;
}

namespace winsock {

// The handle is the descriptor's own number, so 0 can be a valid socket; test against
// INVALID_SOCKET. SOCK_CLOEXEC keeps it from being inherited across exec.
SOCKET socket(int af, int type, int protocol) {
  if (!started()) {
    tLastError = WSANOTINITIALISED;
    return INVALID_SOCKET;
  }
  const int fd = ::socket(af, type | SOCK_CLOEXEC, protocol);
  if (fd < 0) {
    failErrno();
    return INVALID_SOCKET;
  }
  return static_cast<SOCKET>(fd);
}

int connect(SOCKET s, const sockaddr* name, int nameLength) {
  const int fd = fdOf(s);
  if (fd < 0) return SOCKET_ERROR;
  if (!name || nameLength <= 0) return failWith(WSAEFAULT);
  if (::connect(fd, name, static_cast<socklen_t>(nameLength)) == 0) return 0;
  // Calling connect again after EINTR would report EALREADY or EISCONN instead of the result,
  // hence the wait below.
  if (errno != EINTR) return failErrno();
  // Interrupted: the connection goes on by itself; wait for its outcome.
  pollfd p{fd, POLLOUT, 0};
  while (::poll(&p, 1, -1) < 0)
    if (errno != EINTR) return failErrno();
  int error = 0;
  socklen_t length = sizeof error;
  // Writability says only that the attempt has ended. SO_ERROR tells how: 0 for connected, or an
  // errno such as ECONNREFUSED, which becomes WSAECONNREFUSED.
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return failErrno();
  if (error != 0) return failWith(wsaErrorOf(error));
  return 0;
}

int bind(SOCKET s, const sockaddr* name, int nameLength) {
  const int fd = fdOf(s);
  if (fd < 0) return SOCKET_ERROR;
  if (!name || nameLength <= 0) return failWith(WSAEFAULT);
  if (::bind(fd, name, static_cast<socklen_t>(nameLength)) != 0) return failErrno();
  return 0;
}

int listen(SOCKET s, int backlog) {
  const int fd = fdOf(s);
  if (fd < 0) return SOCKET_ERROR;
  if (::listen(fd, backlog) != 0) return failErrno();
  return 0;
}

SOCKET accept(SOCKET s, sockaddr* address, int* addressLength) {
  const int fd = fdOf(s);
  if (fd < 0) return INVALID_SOCKET;
  if (address && (!addressLength || *addressLength <= 0)) {
    failWith(WSAEFAULT);
    return INVALID_SOCKET;
  }
  // addressLength goes in as the buffer's capacity and comes out as the address's real size, which
  // is larger than the capacity if the address was cut short. With a null address it is neither
  // read nor written.
  socklen_t length = address ? static_cast<socklen_t>(*addressLength) : 0;
  int client;
  do {
    client = ::accept4(fd, address, address ? &length : nullptr, SOCK_CLOEXEC);
  } while (client < 0 && errno == EINTR);
  if (client < 0) {
    failErrno();
    return INVALID_SOCKET;
  }
  if (address) *addressLength = static_cast<int>(length);
  return static_cast<SOCKET>(client);
}

int send(SOCKET s, const char* buffer, int length, int flags) {
  const int fd = fdOf(s);
  if (fd < 0) return SOCKET_ERROR;
  if (length < 0 || (!buffer && length > 0)) return failWith(WSAEFAULT);
  // Tested on the caller's flags alone; MSG_NOSIGNAL is added afterwards and turns a broken pipe
  // into EPIPE instead of a signal.
  if (flags & ~(MSG_OOB | MSG_DONTROUTE)) return failWith(WSAEOPNOTSUPP);
  ssize_t n;
  do {
    n = ::send(fd, buffer, static_cast<size_t>(length), flags | MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return failErrno();
  return static_cast<int>(n);
}

// A zero length is accepted, even with a null buffer, so a result of 0 means a closed peer only
// when length was positive.
int recv(SOCKET s, char* buffer, int length, int flags) {
  const int fd = fdOf(s);
  if (fd < 0) return SOCKET_ERROR;
  if (length < 0 || (!buffer && length > 0)) return failWith(WSAEFAULT);
  if (flags & ~(MSG_OOB | MSG_PEEK | MSG_DONTROUTE)) return failWith(WSAEOPNOTSUPP);
  ssize_t n;
  do {
    n = ::recv(fd, buffer, static_cast<size_t>(length), flags);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return failErrno();
  return static_cast<int>(n);
}

int shutdown(SOCKET s, int how) {
  const int fd = fdOf(s);
  if (fd < 0) return SOCKET_ERROR;
  // An unknown value becomes -1 and is refused before the system call.
  const int mode = how == SD_RECEIVE ? SHUT_RD
                   : how == SD_SEND  ? SHUT_WR
                   : how == SD_BOTH  ? SHUT_RDWR
                                     : -1;
  if (mode < 0) return failWith(WSAEINVAL);
  if (::shutdown(fd, mode) != 0) return failErrno();
  return 0;
}

hostent* gethostbyname(const char* name) {
  if (!started()) {
    tLastError = WSANOTINITIALISED;
    return nullptr;
  }
  if (!name || !isHostName(name)) {
    tLastError = WSAHOST_NOT_FOUND;
    return nullptr;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Without a socket type, getaddrinfo would list the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int rc = ::getaddrinfo(name, nullptr, &hints, &found);
  if (rc != 0) {
    tLastError = rc == EAI_AGAIN ? WSATRY_AGAIN
                 : (rc == EAI_NONAME || rc == EAI_NODATA || rc == EAI_ADDRFAMILY)
                     ? WSAHOST_NOT_FOUND
                     : WSANO_RECOVERY;
    return nullptr;
  }
  // Reached only after a successful lookup, so a rejected name or failed lookup leaves the
  // thread's previous entry intact.
  HostEntry& h = tHost;
  h.name = name;
  int count = 0;
  // Addresses past the sixteenth distinct one are dropped.
  for (addrinfo* a = found; a && count < HostEntry::kMaxAddresses; a = a->ai_next) {
    if (a->ai_family != AF_INET || !a->ai_addr) continue;
    const in_addr address = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr;
    // Keeps the first of equal addresses, in resolver order: A, B, A gives count 2.
    if (std::any_of(h.addresses, h.addresses + count,
                    [&](const in_addr& seen) { return seen.s_addr == address.s_addr; }))
      continue;
    h.addresses[count++] = address;
  }
  ::freeaddrinfo(found);
  if (count == 0) {
    tLastError = WSANO_DATA;
    return nullptr;
  }
  for (int i = 0; i < count; ++i) h.addressList[i] = reinterpret_cast<char*>(&h.addresses[i]);
  h.addressList[count] = nullptr;
  h.aliases[0] = nullptr;
  // Taken after the name is assigned, since assignment may move the string's buffer.
  h.entry.h_name = h.name.data();
  h.entry.h_aliases = h.aliases;
  h.entry.h_addrtype = AF_INET;
  h.entry.h_length = sizeof(in_addr);
  h.entry.h_addr_list = h.addressList;
  return &h.entry;
}

}  // namespace winsock
