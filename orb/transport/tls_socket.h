// IIOP over TLS: a TCP connection with a TLS session on it (tls_session.h), as a byte
// stream like any other. The handshake runs within the connect timeout.
#pragma once

#include <cstdint>
#include <string>

#include "orb/transport/tcp_socket.h"
#include "orb/transport/tls_session.h"

namespace orb {
class TlsSocket final : public ByteStream {
 public:
  // Connect and handshake both end by `deadline` (-ORBconnectTimeout).
  TlsSocket(const TlsContext& context, const std::string& host, std::uint16_t port, const Deadline& deadline,
            ConnectAttempts& attempts);

  std::size_t send_some(const unsigned char* data, std::size_t size, const Deadline& deadline) override;
  std::size_t receive_some(unsigned char* into, std::size_t capacity, const Deadline& deadline) override;
  // Records the peer sends on its own (TLS 1.3 session tickets) are taken in here and
  // do not count: only application data or a close does.
  bool peer_has_spoken() override;
  const std::string& endpoint() const override { return socket_.endpoint(); }

 private:
  TcpSocket socket_;    // outlives the session on it
  TlsSession session_;
};
}  // namespace orb
