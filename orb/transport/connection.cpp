// TCP connections and the connection pool.
#include "orb/transport/connection.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "orb/wire/exceptions.h"

namespace orb {
namespace {
constexpr std::size_t staging_size = 64 * 1024;
// Reads at least this large bypass the staging buffer.
constexpr std::size_t direct_read_size = staging_size / 2;

std::string error_text(int error) { return std::strerror(error); }

// Waits for `events` on `fd` until the deadline; false when it passed first.
bool wait_for(int fd, short events, const Deadline& deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, deadline.poll_timeout_ms());
    if (r > 0) {
      return true;
    }
    if (r == 0) {
      return false;
    }
    if (errno != EINTR) {
      return true;  // let the following call report the error
    }
  }
}

class AddressList {
 public:
  AddressList(const std::string& host, std::uint16_t port, const std::string& endpoint) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    const std::string service = std::to_string(port);
    const int r = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list_);
    if (r != 0) {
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
  // Back to blocking: waits with a deadline poll first, waits without one just block.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}
}  // namespace

// The socket as the message reader's byte source.
class Connection::SocketSource final : public giop::ByteSource {
 public:
  SocketSource(Connection& connection, const Deadline& deadline) : c_(connection), deadline_(deadline) {}
  void read(unsigned char* destination, std::size_t n) override {
    while (n > 0) {
      if (c_.staged_begin_ < c_.staged_end_) {
        const std::size_t take = std::min(n, c_.staged_end_ - c_.staged_begin_);
        std::memcpy(destination, c_.staging_.get() + c_.staged_begin_, take);
        c_.staged_begin_ += take;
        destination += take;
        n -= take;
      } else if (n >= direct_read_size) {
        const std::size_t got = c_.receive_some(destination, n, deadline_);
        destination += got;
        n -= got;
      } else {
        c_.staged_begin_ = 0;
        c_.staged_end_ = c_.receive_some(c_.staging_.get(), staging_size, deadline_);
      }
    }
  }

 private:
  Connection& c_;
  const Deadline& deadline_;
};

Connection::Connection(const std::string& host, std::uint16_t port, long connect_timeout_ms)
    : endpoint_(endpoint_text(host, port)),
      staging_(new unsigned char[staging_size]) {
  const AddressList addresses(host, port, endpoint_);
  const Deadline deadline = Deadline::after_ms(connect_timeout_ms);
  int error = 0;
  for (const addrinfo* a = addresses.first(); a != nullptr && fd_ < 0; a = a->ai_next) {
    fd_ = connect_one(*a, deadline, error);
  }
  if (fd_ < 0) {
    throw CORBA_TRANSIENT("connect " + endpoint_ + ": " +
                          (error == ETIMEDOUT ? "no answer within " + std::to_string(connect_timeout_ms) + " ms"
                                              : error_text(error)));
  }
}

Connection::~Connection() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

void Connection::send(const unsigned char* data, std::size_t size, const Deadline& deadline) {
  const std::size_t total = size;
  while (size > 0) {
    if (deadline.is_set() && !wait_for(fd_, POLLOUT, deadline)) {
      throw CORBA_TIMEOUT("send to " + endpoint_ + ": " + std::to_string(total - size) + " of " +
                          std::to_string(total) + " bytes sent within " + std::to_string(deadline.limit_ms()) +
                          " ms");
    }
    const ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL | (deadline.is_set() ? MSG_DONTWAIT : 0));
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) {
        continue;
      }
      // A message the server did not receive whole is one it cannot have executed.
      throw CORBA_TRANSIENT("send to " + endpoint_ + ": " + error_text(errno));
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

std::size_t Connection::receive_some(unsigned char* into, std::size_t capacity, const Deadline& deadline) {
  for (;;) {
    if (deadline.is_set() && !wait_for(fd_, POLLIN, deadline)) {
      throw CORBA_TIMEOUT("no reply from " + endpoint_ + " within " + std::to_string(deadline.limit_ms()) +
                              " ms (-ORBrequestTimeout)",
                          CORBA_COMPLETED_MAYBE);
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

giop::Message Connection::receive(const giop::MessageReader& reader, const Deadline& deadline) {
  SocketSource source(*this, deadline);
  return reader.read(source);
}

bool Connection::peer_gone_while_idle() const {
  if (staged_begin_ < staged_end_) {
    return true;
  }
  pollfd p{fd_, POLLIN, 0};
  return ::poll(&p, 1, 0) != 0;
}

}  // namespace orb
