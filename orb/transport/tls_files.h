// The PEM files of the -ORBtls options, loaded so that nothing ever waits.
//
// A client run from a script must never stop on a terminal or a pipe, so:
// - a file is opened non-blocking and checked with fstat before a byte is read: a
//   FIFO, a folder, a device or a socket is refused at once, as is a file larger than
//   `max_tls_file_size`;
// - the bytes are read here, from that one descriptor (nothing opens the path again),
//   and OpenSSL parses them from memory;
// - a private key protected by a pass-phrase is refused, never prompted for: this ORB
//   takes unencrypted keys only.
// Every refusal is CORBA_BAD_PARAM "ORB option -ORBtlsKeyFile: cannot use 'k.pem': why",
// the reason the system's (strerror) or the file's ("it is a FIFO, not a regular file").
#pragma once

#include <cstddef>
#include <string>

struct ssl_ctx_st;

namespace orb {
// Far above any bundle of CAs; a larger file is not one of ours.
inline constexpr std::size_t max_tls_file_size = 16 * 1024 * 1024;

// One PEM file, read whole.
struct TlsFile {
  const char* option;  // named in a refusal: "-ORBtlsCAFile"
  std::string path;
  std::string pem;
};

// Reads `path`, a regular file of at most max_tls_file_size bytes, for `option`.
TlsFile read_tls_file(const char* option, const std::string& path);

// Each adds what the file holds to `context`: every certificate (and CRL) as trusted;
// the first certificate as the client's and the rest as its chain; the private key.
void load_trusted_cas(ssl_ctx_st* context, const TlsFile& file);
void load_certificate_chain(ssl_ctx_st* context, const TlsFile& file);
void load_private_key(ssl_ctx_st* context, const TlsFile& file);
}  // namespace orb
