// A TCP connection to "host:port", the plain-text byte stream of IIOP.
//
// Opening resolves the host and tries each of its addresses with a non-blocking
// connect bounded by the connect timeout, then sets TCP_NODELAY (every request waits
// for its reply) and switches the socket back to blocking: waits with a deadline poll
// first, waits without one just block.
//
// Errors name the endpoint: CORBA_TRANSIENT for a host that cannot be resolved or a
// connect that fails or times out, and for a send that fails (the request was not
// delivered); CORBA_COMM_FAILURE for a receive that fails or meets the peer's close.
#pragma once

#include <cstdint>
#include <string>

#include "orb/transport/byte_stream.h"
#include "orb/transport/connect_attempts.h"

namespace orb {
class TcpSocket final : public ByteStream {
 public:
  // The connect ends by `deadline` (-ORBconnectTimeout, or the request's when that ends
  // first); each address tried is taken from `attempts`, and one past its bound is
  // skipped (CORBA_TRANSIENT when that leaves none).
  TcpSocket(const std::string& host, std::uint16_t port, const Deadline& deadline, ConnectAttempts& attempts);
  ~TcpSocket() override;
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  std::size_t send_some(const unsigned char* data, std::size_t size, const Deadline& deadline) override;
  std::size_t receive_some(unsigned char* into, std::size_t capacity, const Deadline& deadline) override;
  bool peer_has_spoken() override;
  const std::string& endpoint() const override { return endpoint_; }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  std::string endpoint_;
};
}  // namespace orb
