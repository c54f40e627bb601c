#include "orb/transport/tls_session.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <openssl/bio.h>
#include <sys/socket.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cerrno>
#include <cstring>

#include "orb/wire/exceptions.h"
#include "orb/transport/socket_wait.h"

namespace orb {
namespace {
bool is_ip_address(const std::string& host) {
  unsigned char address[sizeof(in6_addr)];
  return ::inet_pton(AF_INET, host.c_str(), address) == 1 || ::inet_pton(AF_INET6, host.c_str(), address) == 1;
}

// Alerts by which a server says it will not take the client's certificate (or the
// lack of one). TLS 1.2 sends them during the handshake, TLS 1.3 after it, so they may
// also end the first read.
bool is_client_certificate_refusal(unsigned long error) {
  if (ERR_GET_LIB(error) != ERR_LIB_SSL) {
    return false;
  }
  switch (ERR_GET_REASON(error)) {
    case SSL_R_TLSV13_ALERT_CERTIFICATE_REQUIRED:
    case SSL_R_SSLV3_ALERT_BAD_CERTIFICATE:
    case SSL_R_SSLV3_ALERT_CERTIFICATE_UNKNOWN:
    case SSL_R_SSLV3_ALERT_CERTIFICATE_EXPIRED:
    case SSL_R_SSLV3_ALERT_CERTIFICATE_REVOKED:
    case SSL_R_SSLV3_ALERT_UNSUPPORTED_CERTIFICATE:
    case SSL_R_TLSV1_ALERT_UNKNOWN_CA:
    case SSL_R_TLSV1_ALERT_ACCESS_DENIED:
    case SSL_R_SSLV3_ALERT_HANDSHAKE_FAILURE:
      return true;
    default:
      return false;
  }
}

int send_without_sigpipe(BIO* bio, const char* data, int size) {
  BIO_clear_retry_flags(bio);
  const ssize_t sent = ::send(static_cast<int>(BIO_get_fd(bio, nullptr)), data, static_cast<std::size_t>(size),
                              MSG_NOSIGNAL);
  if (sent < 0 && BIO_sock_should_retry(-1) != 0) {
    BIO_set_retry_write(bio);
  }
  return static_cast<int>(sent);
}

// OpenSSL's socket BIO with one change: writes go through send(MSG_NOSIGNAL), so that
// a peer gone before a write (or before close_notify) gives an error, never SIGPIPE.
const BIO_METHOD* socket_without_sigpipe() {
  static BIO_METHOD* const method = [] {
    const BIO_METHOD* socket = BIO_s_socket();
    BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK | BIO_TYPE_DESCRIPTOR,
                                 "socket without SIGPIPE");
    BIO_meth_set_write(m, send_without_sigpipe);
    BIO_meth_set_read(m, BIO_meth_get_read(socket));
    BIO_meth_set_ctrl(m, BIO_meth_get_ctrl(socket));
    BIO_meth_set_create(m, BIO_meth_get_create(socket));
    BIO_meth_set_destroy(m, BIO_meth_get_destroy(socket));
    return m;
  }();
  return method;
}
}  // namespace

void TlsSession::Free::operator()(ssl_st* ssl) const { SSL_free(ssl); }

TlsSession::TlsSession(const TlsContext& context, int fd, const std::string& host, const std::string& endpoint,
                       const Deadline& deadline)
    : ssl_(SSL_new(context.native())), fd_(fd), endpoint_(endpoint) {
  SSL* ssl = ssl_.get();
  BIO* bio = ssl != nullptr ? BIO_new(socket_without_sigpipe()) : nullptr;
  if (bio == nullptr) {
    throw CORBA_NO_MEMORY("TLS session for " + endpoint_ + ": " + openssl_error_text());
  }
  BIO_set_fd(bio, fd, BIO_NOCLOSE);
  SSL_set_bio(ssl, bio, bio);  // the session owns the BIO now
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  X509_VERIFY_PARAM* check = SSL_get0_param(ssl);
  if (is_ip_address(host)) {
    X509_VERIFY_PARAM_set1_ip_asc(check, host.c_str());
  } else {
    X509_VERIFY_PARAM_set_hostflags(check, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    X509_VERIFY_PARAM_set1_host(check, host.c_str(), host.size());
    SSL_set_tlsext_host_name(ssl, host.c_str());
  }
  if (!drive(Step::Handshake, deadline, [ssl] { return SSL_connect(ssl); })) {
    throw CORBA_TRANSIENT("TLS handshake with " + endpoint_ + ": no answer within " +
                          std::to_string(deadline.limit_ms()) + " ms");
  }
}

TlsSession::~TlsSession() {
  // close_notify, once and without waiting: the peer learns the close was orderly.
  if (SSL_is_init_finished(ssl_.get()) == 1) {
    SSL_shutdown(ssl_.get());
  }
  ERR_clear_error();
}

std::size_t TlsSession::write_some(const unsigned char* data, std::size_t size, const Deadline& deadline) {
  SSL* ssl = ssl_.get();
  std::size_t written = 0;
  return drive(Step::Write, deadline, [&] { return SSL_write_ex(ssl, data, size, &written); }) ? written : 0;
}

std::size_t TlsSession::read_some(unsigned char* into, std::size_t capacity, const Deadline& deadline) {
  SSL* ssl = ssl_.get();
  std::size_t got = 0;
  return drive(Step::Read, deadline, [&] { return SSL_read_ex(ssl, into, capacity, &got); }) ? got : 0;
}

bool TlsSession::has_buffered_bytes() const { return SSL_pending(ssl_.get()) > 0; }

bool TlsSession::peer_sent_data_or_close() {
  unsigned char byte = 0;
  std::size_t got = 0;
  ERR_clear_error();
  const int result = SSL_peek_ex(ssl_.get(), &byte, 1, &got);
  const bool only_housekeeping = result <= 0 && SSL_get_error(ssl_.get(), result) == SSL_ERROR_WANT_READ;
  ERR_clear_error();
  return !only_housekeeping;
}

std::string TlsSession::protocol() const { return SSL_get_version(ssl_.get()); }

template <class Attempt>
bool TlsSession::drive(Step step, const Deadline& deadline, Attempt&& attempt) {
  for (;;) {
    ERR_clear_error();
    errno = 0;
    const int result = attempt();
    if (result > 0) {
      return true;
    }
    const int error = SSL_get_error(ssl_.get(), result);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
      if (!wait_for(fd_, error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline)) {
        return false;
      }
      continue;
    }
    if (error == SSL_ERROR_SYSCALL && errno == EINTR) {
      continue;
    }
    fail(step, error, result);
  }
}

bool TlsSession::refusal_waiting() {
  unsigned char scratch[256];
  std::size_t got = 0;
  ERR_clear_error();
  const int result = SSL_read_ex(ssl_.get(), scratch, sizeof scratch, &got);
  return result <= 0 && SSL_get_error(ssl_.get(), result) == SSL_ERROR_SSL &&
         is_client_certificate_refusal(ERR_peek_last_error());
}

void TlsSession::fail(Step step, int ssl_error, int result) {
  const bool handshake = step == Step::Handshake;
  const bool write = step == Step::Write;
  const char* doing = handshake ? "TLS handshake with " : write ? "TLS send to " : "TLS receive from ";
  const std::string where = doing + endpoint_ + ": ";
  const int saved_errno = errno;
  const unsigned long reason = ERR_peek_last_error();
  if (handshake) {
    const long verified = SSL_get_verify_result(ssl_.get());
    if (verified != X509_V_OK) {
      ERR_clear_error();
      throw CORBA_NO_PERMISSION(where + "certificate verify failed: " + X509_verify_cert_error_string(verified));
    }
  }
  // TLS 1.3 refuses a client certificate after the handshake: the alert may already
  // wait unread when the first request's write meets the closed connection.
  const bool refused = ssl_error == SSL_ERROR_SSL ? is_client_certificate_refusal(reason)
                                                  : write && refusal_waiting();
  if (refused) {
    // Refused before the request was read: it was not executed.
    throw CORBA_NO_PERMISSION(where + "the server refused the client certificate" +
                                  (handshake || SSL_get_certificate(ssl_.get()) != nullptr ? ": " : " (none was given): ") +
                                  openssl_error_text(),
                              CORBA_COMPLETED_NO);
  }
  std::string cause;
  if (ssl_error == SSL_ERROR_ZERO_RETURN || (ssl_error == SSL_ERROR_SYSCALL && result == 0 && saved_errno == 0) ||
      (ssl_error == SSL_ERROR_SSL && ERR_GET_REASON(reason) == SSL_R_UNEXPECTED_EOF_WHILE_READING)) {
    cause = "connection closed by the peer";
  } else if (ssl_error == SSL_ERROR_SYSCALL && saved_errno != 0) {
    cause = std::strerror(saved_errno);
  } else {
    cause = openssl_error_text();
  }
  ERR_clear_error();
  if (handshake) {
    throw CORBA_TRANSIENT(where + cause + " (is it a TLS endpoint?)");
  }
  if (write) {
    throw CORBA_TRANSIENT(where + cause);
  }
  throw CORBA_COMM_FAILURE(where + cause, CORBA_COMPLETED_MAYBE);
}
}  // namespace orb
