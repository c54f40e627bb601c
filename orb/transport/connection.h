// IIOP transport: one connection to a "host:port" endpoint, over plain TCP or TLS.
//
// - A connection is opened on first use (tcp_socket.h: a non-blocking connect bounded by
//   the connect timeout, TCP_NODELAY since every request waits for its reply; for a TLS
//   endpoint also the handshake, tls_socket.h, within the same timeout) and serves one
//   request at a time (see connection_pool.h).
// - Everything above the byte stream is the same for both transports: sends are one
//   call per message (the stream may take it in pieces); receives go through a staging
//   buffer, large reads straight into the reader's destination.
//
// Errors are system exceptions with the endpoint in the detail: CORBA_TRANSIENT for a
// connect that fails or a send that cannot complete (the request was not delivered),
// CORBA_COMM_FAILURE for a connection lost while waiting for a reply, CORBA_TIMEOUT
// when a deadline passes; the TLS ones are listed in tls_session.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "orb/transport/byte_stream.h"
#include "orb/transport/connect_attempts.h"
#include "orb/transport/deadline.h"
#include "orb/transport/message_reader.h"
#include "orb/transport/tls_context.h"

namespace orb {

class Connection {
 public:
  // Over TLS when `tls` is given (it must outlive the connection), else plain TCP. The
  // connect ends by `deadline`, each address tried taken from `attempts`.
  Connection(const std::string& host, std::uint16_t port, const Deadline& deadline, ConnectAttempts& attempts,
             const TlsContext* tls);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const std::string& endpoint() const { return stream_->endpoint(); }
  // Sends all `size` bytes before the deadline.
  void send(const unsigned char* data, std::size_t size, const Deadline& deadline);
  // What the peer sends, for a message reader, each wait bounded by `deadline`. The
  // source reads through this connection's staging buffer and must not outlive it.
  std::unique_ptr<giop::ByteSource> byte_source(const Deadline& deadline);
  // True when the peer has closed the connection or has spoken on it while it was idle.
  bool peer_gone_while_idle();
  void mark_idle() { idle_since_ = Clock::now(); }
  // Whether a request sent on this connection has carried the client's code sets
  // (GIOP negotiates them once per connection).
  bool code_sets_announced() const { return code_sets_announced_; }
  void mark_code_sets_announced() { code_sets_announced_ = true; }
  Clock::time_point idle_since() const { return idle_since_; }

 private:
  class StreamSource;
  std::size_t receive_some(unsigned char* into, std::size_t capacity, const Deadline& deadline);
  [[noreturn]] void timed_out(const Deadline& deadline) const;

  std::unique_ptr<ByteStream> stream_;
  std::unique_ptr<unsigned char[]> staging_;
  std::size_t staged_begin_ = 0;
  std::size_t staged_end_ = 0;
  Clock::time_point idle_since_;
  bool code_sets_announced_ = false;
};

}  // namespace orb
