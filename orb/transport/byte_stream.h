// A connected byte stream to one endpoint, as connections read and write it: a TCP
// socket (tcp_socket.h) or a TLS session over one (tls_socket.h). The GIOP message
// reader and its bounds sit above this interface and serve both alike.
#pragma once

#include <cstddef>
#include <string>

#include "orb/transport/deadline.h"

namespace orb {
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Sends at least one and at most `size` bytes; 0 when the deadline passed first.
  virtual std::size_t send_some(const unsigned char* data, std::size_t size, const Deadline& deadline) = 0;
  // Receives at least one and at most `capacity` bytes; 0 when the deadline passed
  // first. A closed or failed connection raises CORBA_COMM_FAILURE.
  virtual std::size_t receive_some(unsigned char* into, std::size_t capacity, const Deadline& deadline) = 0;
  // True when the peer has sent anything (bytes, a close) that nobody has read yet;
  // never waits.
  virtual bool peer_has_spoken() = 0;
  // "host:port", for error details.
  virtual const std::string& endpoint() const = 0;
};
}  // namespace orb
