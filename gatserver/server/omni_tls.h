// TLS for an omniORB server through omniORB's SSL transport (libomnisslTP4).
//
// omniORB takes one process-wide sslContext, set up during ORB_init; its own default
// wants the certificate and the key in one file. install_omniorb_tls installs a
// context of ours instead, built from separate PEM files: the server's certificate
// chain, its private key and the CA that client certificates must be signed by.
// Only TLS 1.2 and later is accepted. Listening on TLS is then a matter of an
// "-ORBendPoint giop:ssl:HOST:PORT" option, and omniORB publishes the TLS port in the
// reference's IIOP profile (the SSL security transport component).
#pragma once

#include <string>

namespace gatserver {

struct TlsFiles {
  std::string certificate;  // PEM, the server's certificate (then any intermediates)
  std::string key;          // PEM, its private key, unencrypted
  std::string ca;           // PEM, the CA that signs acceptable client certificates
  bool require_client_certificate = false;
};

// Checks the files (readable, the key matches the certificate, the CA loads) and
// installs the context; call once, before CORBA::ORB_init. Throws
// std::invalid_argument naming the file and what is wrong with it.
void install_omniorb_tls(const TlsFiles& files);

// For a server that serves no TLS: omniORB's SSL transport, linked in all the same,
// would otherwise warn at start-up that it has no context. The one installed holds no
// certificate and is never used, since no giop:ssl endpoint is opened.
void install_omniorb_without_tls();

}  // namespace gatserver
