#include "tls_certificates.h"

#include <stdexcept>
#include <vector>

namespace testsupport {
namespace {
// P-256 keys: quick to make, and what both TLS 1.2 and 1.3 take.
const std::vector<std::string> new_key = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
}  // namespace

TlsCertificates::TlsCertificates() {
  ca_ = make_ca("ca");
  other_ca_ = make_ca("other_ca");
  const std::string server_use = "extendedKeyUsage=serverAuth\n";
  server_ = make_leaf("server", "/CN=127.0.0.1", server_use + "subjectAltName=IP:127.0.0.1,DNS:localhost\n", ca_, 2);
  // Valid until a day before it became valid: expired whenever the test runs.
  expired_ = make_leaf("expired", "/CN=127.0.0.1", server_use + "subjectAltName=IP:127.0.0.1\n", ca_, -1);
  other_host_ =
      make_leaf("other_host", "/CN=other.example.test", server_use + "subjectAltName=DNS:other.example.test\n", ca_, 2);
  client_ = make_leaf("client", "/CN=GAT test client", "extendedKeyUsage=clientAuth\n", ca_, 2);
  stranger_ = make_leaf("stranger", "/CN=GAT stranger", "extendedKeyUsage=clientAuth\n", other_ca_, 2);
  encrypted_key_ = dir_.file("encrypted.key");
  openssl({"pkey", "-in", client_.key, "-aes256", "-passout", "pass:gat-test", "-out", encrypted_key_});
  encrypted_traditional_key_ = dir_.file("encrypted_traditional.key");
  openssl({"pkey", "-in", client_.key, "-traditional", "-aes256", "-passout", "pass:gat-test", "-out",
           encrypted_traditional_key_});
}

KeyPair TlsCertificates::make_ca(const std::string& name) {
  KeyPair ca{dir_.file(name + ".pem"), dir_.file(name + ".key")};
  openssl(joined({"req", "-x509"}, joined(new_key, {"-keyout", ca.key, "-out", ca.certificate, "-days", "2", "-subj",
                                                    "/CN=GAT test " + name, "-addext",
                                                    "basicConstraints=critical,CA:TRUE", "-addext",
                                                    "keyUsage=critical,keyCertSign,cRLSign"})));
  return ca;
}

KeyPair TlsCertificates::make_leaf(const std::string& name, const std::string& subject, const std::string& extensions,
                                   const KeyPair& signer, int days) {
  KeyPair leaf{dir_.file(name + ".pem"), dir_.file(name + ".key")};
  const std::string request = dir_.file(name + ".csr");
  const std::string extension_file = dir_.file(name + ".ext");
  write_file(extension_file, extensions);
  openssl(joined({"req", "-new"}, joined(new_key, {"-keyout", leaf.key, "-out", request, "-subj", subject})));
  openssl({"x509", "-req", "-in", request, "-CA", signer.certificate, "-CAkey", signer.key, "-set_serial",
           std::to_string(++serial_), "-days", std::to_string(days), "-extfile", extension_file, "-out",
           leaf.certificate});
  return leaf;
}

void TlsCertificates::openssl(const std::vector<std::string>& arguments) {
  const ProgramResult r = run_program(joined({OPENSSL_PROGRAM}, arguments), dir_.path(), std::chrono::seconds(30));
  if (r.exit_status != 0) {
    throw std::runtime_error("openssl " + arguments.front() + " failed (status " + std::to_string(r.exit_status) +
                             "): " + r.err);
  }
}

}  // namespace testsupport
