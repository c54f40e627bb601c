// Certificates for the TLS tests, made with the openssl command line in a scratch
// folder when the object is built and removed with it. Nothing here is ever written
// outside that folder.
//
// Every leaf is signed by ca() unless named otherwise:
//   server      for 127.0.0.1 (subjectAltName IP:127.0.0.1 and DNS:localhost)
//   client      a client certificate
//   expired     for 127.0.0.1, but its validity ended before it began
//   other_host  for other.example.test only
//   stranger    a client certificate signed by other_ca()
// and client()'s key again under a pass-phrase, as PKCS#8 and in the traditional form.
#pragma once

#include <string>

#include "process.h"

namespace testsupport {

// A certificate and its private key, both PEM files.
struct KeyPair {
  std::string certificate;
  std::string key;
};

class TlsCertificates {
 public:
  TlsCertificates();
  const std::string& ca() const { return ca_.certificate; }
  // A CA that signed none of the server certificates.
  const std::string& other_ca() const { return other_ca_.certificate; }
  const KeyPair& server() const { return server_; }
  const KeyPair& client() const { return client_; }
  const KeyPair& expired() const { return expired_; }
  const KeyPair& other_host() const { return other_host_; }
  const KeyPair& stranger() const { return stranger_; }
  const std::string& encrypted_key() const { return encrypted_key_; }
  const std::string& encrypted_traditional_key() const { return encrypted_traditional_key_; }
  const std::string& folder() const { return dir_.path(); }

 private:
  KeyPair make_ca(const std::string& name);
  KeyPair make_leaf(const std::string& name, const std::string& subject, const std::string& extensions,
                    const KeyPair& signer, int days);
  void openssl(const std::vector<std::string>& arguments);

  TempDir dir_;
  int serial_ = 1;
  KeyPair ca_;
  KeyPair other_ca_;
  KeyPair server_;
  KeyPair client_;
  KeyPair expired_;
  KeyPair other_host_;
  KeyPair stranger_;
  std::string encrypted_key_;
  std::string encrypted_traditional_key_;
};

}  // namespace testsupport
