// The far end of orb_bench's raw TCP baselines: the same request and reply sizes as
// an ORB's calls, with no protocol beyond what the timing needs.
//
//   orb_raw_tcp_peer --port-file FILE
//
// Listens on 127.0.0.1 on a port of the kernel's choice and writes that port to FILE
// (atomically, through a rename). Serves one connection at a time. A request starts
// with 8 bytes, two little-endian unsigned 32-bit numbers: the request's own total
// size (at least 8; the rest is padding) and the size of the answer wanted. The answer
// is that many bytes, sent with one send call as an ORB sends a reply.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {
constexpr std::size_t preamble_size = 8;

// Reads exactly `n` bytes; false when the peer closed the connection first.
bool read_exactly(int fd, unsigned char* into, std::size_t n) {
  while (n > 0) {
    const ssize_t got = ::recv(fd, into, n, 0);
    if (got <= 0) return false;
    into += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

bool send_all(int fd, const unsigned char* data, std::size_t n) {
  while (n > 0) {
    const ssize_t sent = ::send(fd, data, n, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    n -= static_cast<std::size_t>(sent);
  }
  return true;
}

std::uint32_t load_le32(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

void serve(int fd) {
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::vector<unsigned char> request(preamble_size);
  std::vector<unsigned char> answer;
  for (;;) {
    if (!read_exactly(fd, request.data(), preamble_size)) return;
    const std::uint32_t request_size = load_le32(request.data());
    const std::uint32_t answer_size = load_le32(request.data() + 4);
    if (request_size < preamble_size) return;
    if (request.size() < request_size) request.resize(request_size);
    if (!read_exactly(fd, request.data() + preamble_size, request_size - preamble_size)) return;
    // Filled once, the way a server answers from data it already holds.
    if (answer.size() < answer_size) answer.resize(answer_size, 0x5a);
    if (!send_all(fd, answer.data(), answer_size)) return;
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "--port-file") != 0) {
    std::fprintf(stderr, "usage: orb_raw_tcp_peer --port-file FILE\n");
    return 2;
  }
  const std::string port_file = argv[2];
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 4) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::perror("orb_raw_tcp_peer: listening on 127.0.0.1");
    return 1;
  }
  const std::string temporary = port_file + ".part";
  {
    std::ofstream out(temporary);
    out << ntohs(address.sin_port) << "\n";
  }
  if (std::rename(temporary.c_str(), port_file.c_str()) != 0) {
    std::perror("orb_raw_tcp_peer: rename");
    return 1;
  }
  for (;;) {
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    serve(fd);
    ::close(fd);
  }
}
