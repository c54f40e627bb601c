/*
 * Opens a TCP connection to a server and moves whole GIOP messages over it as bytes. Sending and
 * receiving loop until the full count is transferred, since one socket call may handle only a
 * part. Receiving alternates between a fixed-size header and the body length it announces, and
 * goes on while the header says that fragments follow. Failures are thrown as runtime_error naming
 * the endpoint.
 */
#include "fuzz/seeds/raw_giop_client.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "orb/wire/giop.h"

namespace fuzz::seeds {
namespace {
// The biggest reply the seed sessions provoke is well below this; more means the
// stream is out of step.
constexpr std::size_t largest_body = 16u << 20;

std::runtime_error failure(const std::string& what) { return std::runtime_error(what + ": " + std::strerror(errno)); }
}  // namespace

RawGiopClient::RawGiopClient(const std::string& host, std::uint16_t port, int timeout_seconds)
    : endpoint_(host + ":" + std::to_string(port)) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* addresses = nullptr;
  const int r = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &addresses);
  if (r != 0) throw std::runtime_error("resolve " + endpoint_ + ": " + ::gai_strerror(r));
  // Tries the resolved addresses in order until one connects. A negative fd_ means "not connected
  // yet", so a failed connect has to reset it or the loop would stop with a closed descriptor.
  for (const addrinfo* a = addresses; a != nullptr && fd_ < 0; a = a->ai_next) {
    fd_ = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd_ >= 0 && ::connect(fd_, a->ai_addr, a->ai_addrlen) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ::freeaddrinfo(addresses);
  if (fd_ < 0) throw failure("connect " + endpoint_);
  // The limit applies to each single recv or send. When it runs out the call fails, and
  // read_exactly or send throws.
  const timeval timeout{timeout_seconds, 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  // Lets a small request leave at once instead of waiting to be joined with later data.
  const int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

RawGiopClient::~RawGiopClient() {
  if (fd_ >= 0) ::close(fd_);
}

void RawGiopClient::send(const ORBostream& message) {
  const unsigned char* at = message.data();
  std::size_t left = message.size();
  while (left > 0) {
    // MSG_NOSIGNAL turns a connection closed by the server into an error return; otherwise SIGPIPE
    // could end the process.
    const ssize_t n = ::send(fd_, at, left, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw failure("send to " + endpoint_);
    at += n;
    left -= static_cast<std::size_t>(n);
  }
}

void RawGiopClient::read_exactly(std::uint8_t* destination, std::size_t n) {
  // For n = 0 nothing is received. That matters for an empty body, because a recv of zero bytes
  // returns 0 and would look like a closed connection.
  while (n > 0) {
    const ssize_t got = ::recv(fd_, destination, n, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) throw std::runtime_error("receive from " + endpoint_ + ": connection closed");
    if (got < 0) throw failure("receive from " + endpoint_);
    destination += got;
    n -= static_cast<std::size_t>(got);
  }
}

std::vector<std::uint8_t> RawGiopClient::receive() {
  std::vector<std::uint8_t> bytes;
  for (bool more = true; more;) {
    const std::size_t start = bytes.size();
    // Growing the vector may move it, so positions are kept as the index `start` and pointers are
    // taken anew after each resize.
    bytes.resize(start + orb::giop::header_size);
    read_exactly(bytes.data() + start, orb::giop::header_size);
    const orb::giop::MessageHeader header = orb::giop::decode_header(bytes.data() + start);
    // Checked before the resize, so a wrong length cannot cause a huge allocation.
    if (header.body_size > largest_body) {
      throw std::runtime_error("receive from " + endpoint_ + ": a message body of " +
                               std::to_string(header.body_size) + " bytes");
    }
    bytes.resize(start + orb::giop::header_size + header.body_size);
    read_exactly(bytes.data() + start + orb::giop::header_size, header.body_size);
    // Headers stay in the result: a 100-byte body followed by a 40-byte fragment gives 12 + 100 +
    // 12 + 40 = 164 bytes.
    more = header.more_fragments;
  }
  return bytes;
}
}  // namespace fuzz::seeds
