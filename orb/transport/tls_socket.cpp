#include "orb/transport/tls_socket.h"

namespace orb {
TlsSocket::TlsSocket(const TlsContext& context, const std::string& host, std::uint16_t port, const Deadline& deadline,
                     ConnectAttempts& attempts)
    : socket_(host, port, deadline, attempts), session_(context, socket_.fd(), host, socket_.endpoint(), deadline) {}

std::size_t TlsSocket::send_some(const unsigned char* data, std::size_t size, const Deadline& deadline) {
  return session_.write_some(data, size, deadline);
}

std::size_t TlsSocket::receive_some(unsigned char* into, std::size_t capacity, const Deadline& deadline) {
  return session_.read_some(into, capacity, deadline);
}

bool TlsSocket::peer_has_spoken() {
  return session_.has_buffered_bytes() || (socket_.peer_has_spoken() && session_.peer_sent_data_or_close());
}
}  // namespace orb
