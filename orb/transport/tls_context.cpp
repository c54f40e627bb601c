#include "orb/transport/tls_context.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <atomic>
#include <optional>

#include "orb/transport/tls_files.h"
#include "orb/wire/exceptions.h"
#include "safetext/safe_text.h"

namespace orb {
namespace {
std::uint64_t next_context_id() {
  static std::atomic<std::uint64_t> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

std::string openssl_error_text() {
  const unsigned long code = ERR_peek_last_error();
  ERR_clear_error();
  if (code == 0) {
    return "unknown TLS error";
  }
  const char* reason = ERR_reason_error_string(code);
  return reason != nullptr ? reason : "TLS error " + std::to_string(code);
}

void TlsContext::Free::operator()(ssl_ctx_st* context) const { SSL_CTX_free(context); }

TlsContext::TlsContext(const TlsOptions& options) : context_(SSL_CTX_new(TLS_client_method())), id_(next_context_id()) {
  // Every file named is read, or refused, before anything is loaded (the system's CAs
  // take a while).
  const std::optional<TlsFile> cas =
      options.ca_file.empty() ? std::nullopt : std::optional<TlsFile>(read_tls_file("-ORBtlsCAFile", options.ca_file));
  const std::optional<TlsFile> key = options.certificate_file.empty()
                                         ? std::nullopt
                                         : std::optional<TlsFile>(read_tls_file("-ORBtlsKeyFile", options.key_file));
  const std::optional<TlsFile> chain =
      options.certificate_file.empty()
          ? std::nullopt
          : std::optional<TlsFile>(read_tls_file("-ORBtlsCertFile", options.certificate_file));
  SSL_CTX* ctx = context_.get();
  if (ctx == nullptr) {
    throw CORBA_NO_MEMORY("making a TLS context: " + openssl_error_text());
  }
  SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
  // Requests are written as whole messages; a renegotiation must not surface as a
  // failed write in the middle of one.
  SSL_CTX_set_mode(ctx, SSL_MODE_AUTO_RETRY | SSL_MODE_ENABLE_PARTIAL_WRITE);
  if (!cas) {
    if (SSL_CTX_set_default_verify_paths(ctx) != 1) {
      throw CORBA_BAD_PARAM("TLS: the system's trusted CAs cannot be loaded (" + openssl_error_text() +
                            "); give -ORBtlsCAFile");
    }
  } else {
    load_trusted_cas(ctx, *cas);
  }
  if (chain) {
    // The key first: a certificate set after it that does not match it drops it, so
    // the check below names both files, where the other order says "key values mismatch".
    load_private_key(ctx, *key);
    load_certificate_chain(ctx, *chain);
    if (SSL_CTX_check_private_key(ctx) != 1) {
      ERR_clear_error();
      throw CORBA_BAD_PARAM("ORB option -ORBtlsKeyFile: '" + safetext::bounded(options.key_file) +
                            "' is not the key of the certificate in '" + safetext::bounded(options.certificate_file) + "'");
    }
    has_client_certificate_ = true;
  }
}

TlsContext::~TlsContext() = default;
}  // namespace orb
