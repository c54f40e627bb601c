#include "orb/transport/tls_files.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "orb/transport/tls_context.h"
#include "orb/wire/exceptions.h"
#include "safetext/safe_text.h"

namespace orb {
namespace {
[[noreturn]] void refuse(const char* option, const std::string& path, const std::string& why) {
  throw CORBA_BAD_PARAM(std::string("ORB option ") + option + ": cannot use '" + safetext::bounded(path) + "': " + why);
}

// What a path names when it is not a regular file.
const char* kind_of(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

void require_regular(const char* option, const std::string& path, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) {
    refuse(option, path, std::string("it is ") + kind_of(st.st_mode) + ", not a regular file");
  }
  if (static_cast<unsigned long long>(st.st_size) > max_tls_file_size) {
    refuse(option, path,
           "it holds " + std::to_string(st.st_size) + " bytes, more than the " + std::to_string(max_tls_file_size) +
               " a TLS file may have");
  }
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Never called with a buffer to fill: the ORB takes unencrypted keys only. Notes that
// the file asked for a pass-phrase, so the refusal can say so.
int refuse_pass_phrase(char* /*buffer*/, int /*size*/, int /*writing*/, void* asked) {
  if (asked != nullptr) {
    *static_cast<bool*>(asked) = true;
  }
  return -1;
}

struct FreeBio {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
using Bio = std::unique_ptr<BIO, FreeBio>;

// A read-only memory BIO over `pem`, which must outlive it.
Bio memory_bio(const std::string& pem) { return Bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()))); }

// After the last PEM block a read fails with "no start line": the end of the file, not
// an error.
void forget_end_of_file() {
  const unsigned long last = ERR_peek_last_error();
  if (ERR_GET_LIB(last) == ERR_LIB_PEM && ERR_GET_REASON(last) == PEM_R_NO_START_LINE) {
    ERR_clear_error();
  }
}
}  // namespace

TlsFile read_tls_file(const char* option, const std::string& path) {
  // Looked at before it is opened, so that opening a device has no effect on it; the
  // descriptor is checked again, in case the path changed in between.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    refuse(option, path, std::strerror(errno));
  }
  require_regular(option, path, st);
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) {
    refuse(option, path, std::strerror(errno));
  }
  if (::fstat(file.get(), &st) != 0) {
    refuse(option, path, std::strerror(errno));
  }
  require_regular(option, path, st);
  std::string contents(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  for (;;) {
    if (got == contents.size()) {
      // The file may have grown since fstat; read on, as far as the bound.
      if (contents.size() >= max_tls_file_size + 1) break;
      contents.resize(std::min(std::max<std::size_t>(contents.size() * 2, 4096), max_tls_file_size + 1));
    }
    const ssize_t n = ::read(file.get(), &contents[got], contents.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) refuse(option, path, std::strerror(errno));
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > max_tls_file_size) {
    refuse(option, path, "it holds more than the " + std::to_string(max_tls_file_size) + " bytes a TLS file may have");
  }
  contents.resize(got);
  return TlsFile{option, path, std::move(contents)};
}

void load_trusted_cas(SSL_CTX* context, const TlsFile& file) {
  const char* option = file.option;
  const std::string& path = file.path;
  const Bio bio = memory_bio(file.pem);
  STACK_OF(X509_INFO)* infos =
      bio ? PEM_X509_INFO_read_bio(bio.get(), nullptr, refuse_pass_phrase, nullptr) : nullptr;
  if (infos == nullptr) {
    refuse(option, path, openssl_error_text());
  }
  X509_STORE* store = SSL_CTX_get_cert_store(context);
  int certificates = 0;
  bool added = true;
  for (int i = 0; i < sk_X509_INFO_num(infos) && added; ++i) {
    const X509_INFO* info = sk_X509_INFO_value(infos, i);
    if (info->x509 != nullptr) {
      added = X509_STORE_add_cert(store, info->x509) == 1;
      ++certificates;
    }
    if (added && info->crl != nullptr) {
      added = X509_STORE_add_crl(store, info->crl) == 1;
    }
  }
  sk_X509_INFO_pop_free(infos, X509_INFO_free);
  if (!added) {
    refuse(option, path, openssl_error_text());
  }
  if (certificates == 0) {
    ERR_clear_error();
    refuse(option, path, "it holds no PEM certificate");
  }
}

void load_certificate_chain(SSL_CTX* context, const TlsFile& file) {
  const char* option = file.option;
  const std::string& path = file.path;
  const Bio bio = memory_bio(file.pem);
  X509* leaf = bio ? PEM_read_bio_X509_AUX(bio.get(), nullptr, refuse_pass_phrase, nullptr) : nullptr;
  if (leaf == nullptr) {
    refuse(option, path, openssl_error_text());
  }
  const bool used = SSL_CTX_use_certificate(context, leaf) == 1;
  X509_free(leaf);
  if (!used || SSL_CTX_clear_chain_certs(context) != 1) {
    refuse(option, path, openssl_error_text());
  }
  while (X509* link = PEM_read_bio_X509(bio.get(), nullptr, refuse_pass_phrase, nullptr)) {
    if (SSL_CTX_add0_chain_cert(context, link) != 1) {
      X509_free(link);
      refuse(option, path, openssl_error_text());
    }
  }
  forget_end_of_file();
  if (ERR_peek_last_error() != 0) {
    refuse(option, path, openssl_error_text());
  }
}

void load_private_key(SSL_CTX* context, const TlsFile& file) {
  const char* option = file.option;
  const std::string& path = file.path;
  const Bio bio = memory_bio(file.pem);
  bool asked_for_pass_phrase = false;
  EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, refuse_pass_phrase, &asked_for_pass_phrase)
                      : nullptr;
  if (key == nullptr) {
    if (asked_for_pass_phrase) {
      ERR_clear_error();
      refuse(option, path, "the key is encrypted (it needs a pass-phrase); give an unencrypted key");
    }
    refuse(option, path, openssl_error_text());
  }
  const bool used = SSL_CTX_use_PrivateKey(context, key) == 1;
  EVP_PKEY_free(key);
  if (!used) {
    refuse(option, path, openssl_error_text());
  }
}
}  // namespace orb
