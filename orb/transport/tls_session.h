// One TLS session over a connected TCP socket, the client end.
//
// The constructor runs the handshake before the deadline, verifying the server's
// certificate chain (tls_context.h) and that the certificate names the host the
// profile gave: a DNS name through subjectAltName (or the common name), an IPv4 or
// IPv6 address through an IP subjectAltName. A host name is also sent as SNI.
//
// The socket is switched to non-blocking and every wait is a poll bounded by the
// caller's deadline, so that a TLS record arriving in pieces cannot hold a read past
// it. The session does not own the socket; it must be destroyed before the socket is
// closed.
//
// Failures raise system exceptions whose detail names the endpoint and the cause:
//   CORBA_NO_PERMISSION  the server's certificate was not accepted ("certificate
//                        verify failed: certificate has expired"), or the server
//                        refused ours ("the server refused the client certificate:
//                        tlsv13 alert certificate required"); retrying cannot help;
//   CORBA_TRANSIENT      the handshake could not be completed (a peer that does not
//                        speak TLS, a connection closed or timed out during it), and a
//                        write that could not complete;
//   CORBA_COMM_FAILURE   the connection failed while waiting for a reply.
// A read or write whose deadline passes returns 0, as the byte streams do.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "orb/transport/deadline.h"
#include "orb/transport/tls_context.h"

struct ssl_st;

namespace orb {
class TlsSession {
 public:
  TlsSession(const TlsContext& context, int fd, const std::string& host, const std::string& endpoint,
             const Deadline& deadline);
  ~TlsSession();
  TlsSession(const TlsSession&) = delete;
  TlsSession& operator=(const TlsSession&) = delete;

  // Writes at least one and at most `size` bytes; 0 when the deadline passed first.
  std::size_t write_some(const unsigned char* data, std::size_t size, const Deadline& deadline);
  // Reads at least one and at most `capacity` bytes; 0 when the deadline passed first.
  std::size_t read_some(unsigned char* into, std::size_t capacity, const Deadline& deadline);
  // Decrypted bytes waiting in the session, to be read without touching the socket.
  bool has_buffered_bytes() const;
  // For a socket that polls readable: takes in whatever records have arrived without
  // waiting, and says whether any was application data, a close or an error rather
  // than TLS's own housekeeping (session tickets, key updates).
  bool peer_sent_data_or_close();
  // "TLSv1.3", for tracing.
  std::string protocol() const;

 private:
  enum class Step { Handshake, Write, Read };
  // Runs `attempt` (an SSL call) until it makes progress, waiting as OpenSSL asks;
  // false when the deadline passed first.
  template <class Attempt>
  bool drive(Step step, const Deadline& deadline, Attempt&& attempt);
  [[noreturn]] void fail(Step step, int ssl_error, int result);
  // After a failed write: whether the peer's refusal of our certificate waits unread
  // (its reason then stays in OpenSSL's error queue).
  bool refusal_waiting();

  struct Free {
    void operator()(ssl_st* ssl) const;
  };
  std::unique_ptr<ssl_st, Free> ssl_;
  int fd_;
  std::string endpoint_;
};
}  // namespace orb
