// The client side of TLS: one OpenSSL context per ORB, made from the -ORBtls options.
//
// - TLS 1.2 and 1.3 only.
// - The server's certificate is always verified: against -ORBtlsCAFile when given,
//   else against the system's store of trusted CAs. The host name or address the
//   profile names is checked against the certificate by each session (tls_session.h).
// - -ORBtlsCertFile and -ORBtlsKeyFile, both or neither, give the client's own
//   certificate chain and private key (PEM) for servers that ask for one.
//
// A file that cannot be loaded raises CORBA_BAD_PARAM naming the option, the file and
// the reason, as any other bad ORB option does; no file can make it wait (tls_files.h).
//
// Each context has an id of its own, never reused in the process: the connection pool
// keeps TLS connections under it, so a connection made with one context's credentials
// never serves a request made with another's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct ssl_ctx_st;

namespace orb {
// The -ORBtls options. The certificate and key files go together.
struct TlsOptions {
  std::string ca_file;           // -ORBtlsCAFile: CAs the server's certificate must chain to; empty: the system's
  std::string certificate_file;  // -ORBtlsCertFile: the client's certificate chain, for mutual TLS
  std::string key_file;          // -ORBtlsKeyFile: its private key
  bool required = false;         // -ORBtlsRequired 1: never use a plain-text profile
};

class TlsContext {
 public:
  explicit TlsContext(const TlsOptions& options);
  ~TlsContext();
  TlsContext(const TlsContext&) = delete;
  TlsContext& operator=(const TlsContext&) = delete;

  ssl_ctx_st* native() const { return context_.get(); }
  bool has_client_certificate() const { return has_client_certificate_; }
  std::uint64_t id() const { return id_; }

 private:
  struct Free {
    void operator()(ssl_ctx_st* context) const;
  };
  std::unique_ptr<ssl_ctx_st, Free> context_;
  std::uint64_t id_;
  bool has_client_certificate_ = false;
};

// OpenSSL's reason for the most recent failure of this thread ("unable to get local
// issuer certificate", "wrong version number"), and the error queue emptied.
std::string openssl_error_text();
}  // namespace orb
