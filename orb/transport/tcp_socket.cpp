#include "orb/transport/tcp_socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "orb/transport/socket_wait.h"
#include "orb/wire/exceptions.h"
#include "orb/wire/ior.h"

namespace orb {
namespace {
std::string error_text(int error) { return std::strerror(error); }

class AddressList {
 public:
  // A name that does not resolve counts against `attempts` as a connect would.
  AddressList(const std::string& host, std::uint16_t port, const std::string& endpoint, ConnectAttempts& attempts) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    const std::string service = std::to_string(port);
    const int r = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list_);
    if (r != 0) {
      attempts.count_unresolved();
      throw CORBA_TRANSIENT("connect " + endpoint + ": cannot resolve host: " + ::gai_strerror(r));
    }
  }
  ~AddressList() { ::freeaddrinfo(list_); }
  AddressList(const AddressList&) = delete;
  AddressList& operator=(const AddressList&) = delete;
  const addrinfo* first() const { return list_; }

 private:
  addrinfo* list_ = nullptr;
};

// Connects one socket to one address before the deadline; returns the socket or -1
// with `error` set (ETIMEDOUT when the deadline passed).
int connect_one(const addrinfo& address, const Deadline& deadline, int& error) {
  const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address.ai_protocol);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  int r = ::connect(fd, address.ai_addr, address.ai_addrlen);
  if (r != 0 && errno == EINPROGRESS) {
    if (!wait_for(fd, POLLOUT, deadline)) {
      ::close(fd);
      error = ETIMEDOUT;
      return -1;
    }
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
      error = errno;
    }
    r = error == 0 ? 0 : -1;
  } else if (r != 0) {
    error = errno;
  }
  if (r != 0) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}
}  // namespace

TcpSocket::TcpSocket(const std::string& host, std::uint16_t port, const Deadline& deadline, ConnectAttempts& attempts)
    : endpoint_(endpoint_text(host, port)) {
  const AddressList addresses(host, port, endpoint_, attempts);
  int error = 0;
  bool tried = false;
  for (const addrinfo* a = addresses.first(); a != nullptr && fd_ < 0; a = a->ai_next) {
    if (!attempts.take(std::string(reinterpret_cast<const char*>(a->ai_addr), a->ai_addrlen))) {
      continue;
    }
    tried = true;
    fd_ = connect_one(*a, deadline, error);
  }
  if (fd_ >= 0) {
    return;
  }
  if (!tried) {
    throw CORBA_TRANSIENT("connect " + endpoint_ + ": not tried, the request made its " +
                              std::to_string(attempts.bound()) +
                              " repeated or forwarded connection attempts (the bound per request)",
                          CORBA_COMPLETED_NO);
  }
  if (error != ETIMEDOUT) {
    throw CORBA_TRANSIENT("connect " + endpoint_ + ": " + error_text(error), CORBA_COMPLETED_NO);
  }
  const std::string waited = "no answer within " + std::to_string(deadline.limit_ms()) + " ms";
  if (std::string_view(deadline.option()) == request_timeout_option) {
    // The request's own time ran out: no other profile gets a try.
    throw CORBA_TIMEOUT("connect " + endpoint_ + ": " + waited + " (" + deadline.option() + ")", CORBA_COMPLETED_NO);
  }
  throw CORBA_TRANSIENT("connect " + endpoint_ + ": " + waited, CORBA_COMPLETED_NO);
}

TcpSocket::~TcpSocket() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

std::size_t TcpSocket::send_some(const unsigned char* data, std::size_t size, const Deadline& deadline) {
  for (;;) {
    if (deadline.is_set() && !wait_for(fd_, POLLOUT, deadline)) {
      return 0;
    }
    const ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL | (deadline.is_set() ? MSG_DONTWAIT : 0));
    if (n > 0) {
      return static_cast<std::size_t>(n);
    }
    if (n < 0 && errno != EINTR && errno != EAGAIN) {
      // A message the server did not receive whole is one it cannot have executed.
      throw CORBA_TRANSIENT("send to " + endpoint_ + ": " + error_text(errno));
    }
  }
}

std::size_t TcpSocket::receive_some(unsigned char* into, std::size_t capacity, const Deadline& deadline) {
  for (;;) {
    if (deadline.is_set() && !wait_for(fd_, POLLIN, deadline)) {
      return 0;
    }
    const ssize_t n = ::recv(fd_, into, capacity, deadline.is_set() ? MSG_DONTWAIT : 0);
    if (n > 0) {
      return static_cast<std::size_t>(n);
    }
    if (n == 0) {
      throw CORBA_COMM_FAILURE("connection to " + endpoint_ + " closed by the peer", CORBA_COMPLETED_MAYBE);
    }
    if (errno != EINTR && errno != EAGAIN) {
      throw CORBA_COMM_FAILURE("recv from " + endpoint_ + ": " + error_text(errno), CORBA_COMPLETED_MAYBE);
    }
  }
}

bool TcpSocket::peer_has_spoken() {
  pollfd p{fd_, POLLIN, 0};
  return ::poll(&p, 1, 0) != 0;
}
}  // namespace orb
