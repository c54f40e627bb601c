#include "raw_tcp.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace orbbench {
namespace {
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

void store_le32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
}  // namespace

RawTcpPeer::RawTcpPeer() {
  const std::string port_file = dir_.file("port.txt");
  process_ = std::make_unique<testsupport::ServerProcess>(
      std::vector<std::string>{RAW_TCP_PEER_PATH, "--port-file", port_file}, dir_.path(), dir_.file("peer.log"));
  if (!testsupport::wait_for_file(port_file)) {
    throw std::runtime_error("orb_raw_tcp_peer did not publish its port; its log:\n" +
                             testsupport::read_file(dir_.file("peer.log")));
  }
  port_ = static_cast<std::uint16_t>(std::stoul(testsupport::read_file(port_file)));
}

RawTcpConnection::RawTcpConnection(std::uint16_t port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) fail("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd_);
    fail("connect 127.0.0.1:" + std::to_string(port));
  }
  const int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

RawTcpConnection::~RawTcpConnection() { ::close(fd_); }

void RawTcpConnection::exchange(std::size_t request_size, unsigned char* answer, std::size_t answer_size) {
  if (request_size < 8) throw std::invalid_argument("a raw request takes at least 8 bytes");
  if (request_.size() < request_size) request_.resize(request_size);
  store_le32(request_.data(), static_cast<std::uint32_t>(request_size));
  store_le32(request_.data() + 4, static_cast<std::uint32_t>(answer_size));
  for (std::size_t sent = 0; sent < request_size;) {
    const ssize_t n = ::send(fd_, request_.data() + sent, request_size - sent, MSG_NOSIGNAL);
    if (n <= 0) fail("send to the raw TCP peer");
    sent += static_cast<std::size_t>(n);
  }
  for (std::size_t got = 0; got < answer_size;) {
    const ssize_t n = ::recv(fd_, answer + got, answer_size - got, 0);
    if (n == 0) throw std::runtime_error("the raw TCP peer closed the connection");
    if (n < 0) fail("recv from the raw TCP peer");
    got += static_cast<std::size_t>(n);
  }
}

}  // namespace orbbench
