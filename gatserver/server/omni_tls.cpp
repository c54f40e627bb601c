#include "server/omni_tls.h"

#include <omniORB4/CORBA.h>
#include <omniORB4/sslContext.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <iostream>
#include <memory>
#include <stdexcept>

namespace gatserver {
namespace {

// OpenSSL's reason for the latest failure, and the error queue emptied.
std::string openssl_reason() {
  const unsigned long code = ERR_peek_last_error();
  ERR_clear_error();
  if (code == 0) return "unknown error";
  const char* reason = ERR_reason_error_string(code);
  return reason != nullptr ? reason : "error " + std::to_string(code);
}

using ContextPointer = std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)>;

// Loads everything into `ctx`; `fail` receives what went wrong with which file.
template <class Fail>
void load_files(SSL_CTX* ctx, const TlsFiles& files, Fail&& fail) {
  if (SSL_CTX_use_certificate_chain_file(ctx, files.certificate.c_str()) != 1) {
    fail("--tls-cert " + files.certificate + ": " + openssl_reason());
  }
  if (SSL_CTX_use_PrivateKey_file(ctx, files.key.c_str(), SSL_FILETYPE_PEM) != 1) {
    fail("--tls-key " + files.key + ": " + openssl_reason());
  }
  if (SSL_CTX_check_private_key(ctx) != 1) {
    fail("--tls-key " + files.key + ": does not belong to the certificate in " + files.certificate);
  }
  if (SSL_CTX_load_verify_locations(ctx, files.ca.c_str(), nullptr) != 1) {
    fail("--tls-ca " + files.ca + ": " + openssl_reason());
  }
}

// The context omniORB's SSL transport asks for its settings while ORB_init runs.
class FileTlsContext : public sslContext {
 public:
  explicit FileTlsContext(const TlsFiles& files) : sslContext(files.ca.c_str(), files.key.c_str(), nullptr), files_(files) {}

 protected:
  void set_supported_versions() override { SSL_CTX_set_min_proto_version(get_SSL_CTX(), TLS1_2_VERSION); }
  void set_CA() override {}  // all loaded in set_certificate
  void set_certificate() override {
    if (files_.certificate.empty()) return;  // serves no TLS: nothing to load
    // The chain sent is the one in the certificate file, never completed from the CA
    // file: a client must trust the server's CA itself.
    SSL_CTX_set_mode(get_SSL_CTX(), SSL_MODE_NO_AUTO_CHAIN);
    load_files(get_SSL_CTX(), files_, [](const std::string& what) {
      std::cerr << "gatserver: " << what << std::endl;
      throw CORBA::INITIALIZE(0, CORBA::COMPLETED_NO);
    });
  }
  void set_privatekey() override {}
  int set_verify_mode() override {
    return files_.require_client_certificate ? SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT : SSL_VERIFY_NONE;
  }

 private:
  // The base keeps pointers into these: they live as long as the process.
  const TlsFiles& files_;
};

}  // namespace

void install_omniorb_tls(const TlsFiles& files) {
  // Checked here first, so that a bad file is a clear message before omniORB starts.
  const ContextPointer scratch(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
  if (!scratch) throw std::runtime_error("TLS: cannot make an OpenSSL context: " + openssl_reason());
  load_files(scratch.get(), files, [](const std::string& what) { throw std::invalid_argument(what); });
  // omniORB owns the singleton for the rest of the process.
  static const TlsFiles installed = files;
  sslContext::singleton = new FileTlsContext(installed);
}

void install_omniorb_without_tls() {
  static const TlsFiles none;
  sslContext::singleton = new FileTlsContext(none);
}

}  // namespace gatserver
