// The ORB's calls into OpenSSL, answered by the system's libssl.so.3 loaded when the
// first of them is made.
//
// A program on this ORB that never meets a TLS profile or a -ORBtls option never
// calls OpenSSL, so it should not pay for mapping and relocating OpenSSL's two
// libraries at every start (most of a short client's start-up when they are linked
// in). Each function the transport calls is defined here under OpenSSL's own name and
// forwards to the same function found by dlsym in the system's libssl.so.3 (and the
// libcrypto.so.3 it brings). The system's libraries are used as they are, so a
// security update of OpenSSL reaches every program at its next start.
//
// The definitions are hidden: they bind the ORB's own calls only, never those of
// another library in the process that links OpenSSL itself. A library that cannot be
// loaded, or lacks one of the functions, raises CORBA_NO_IMPLEMENT naming it, at the
// first TLS use. A transport file that calls a function not listed below fails to
// link (no OpenSSL library is linked to satisfy it): add it to the list.
#include <dlfcn.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <string>

#include "orb/wire/exceptions.h"

// Every OpenSSL function the transport calls: return type, name, parameters, and the
// arguments that pass them on.
#define ORB_OPENSSL_FUNCTIONS(F)                                                                             \
  F(const SSL_METHOD*, TLS_client_method, (void), ())                                                        \
  F(SSL_CTX*, SSL_CTX_new, (const SSL_METHOD* method), (method))                                             \
  F(void, SSL_CTX_free, (SSL_CTX * ctx), (ctx))                                                              \
  F(long, SSL_CTX_ctrl, (SSL_CTX * ctx, int cmd, long larg, void* parg), (ctx, cmd, larg, parg))             \
  F(void, SSL_CTX_set_verify, (SSL_CTX * ctx, int mode, SSL_verify_cb callback), (ctx, mode, callback))      \
  F(int, SSL_CTX_set_default_verify_paths, (SSL_CTX * ctx), (ctx))                                           \
  F(int, SSL_CTX_check_private_key, (const SSL_CTX* ctx), (ctx))                                             \
  F(int, SSL_CTX_use_certificate, (SSL_CTX * ctx, X509* certificate), (ctx, certificate))                   \
  F(int, SSL_CTX_use_PrivateKey, (SSL_CTX * ctx, EVP_PKEY* key), (ctx, key))                                 \
  F(X509_STORE*, SSL_CTX_get_cert_store, (const SSL_CTX* ctx), (ctx))                                        \
  F(int, X509_STORE_add_cert, (X509_STORE * store, X509* certificate), (store, certificate))                 \
  F(int, X509_STORE_add_crl, (X509_STORE * store, X509_CRL* crl), (store, crl))                              \
  F(void, X509_free, (X509 * certificate), (certificate))                                                    \
  F(void, X509_INFO_free, (X509_INFO * info), (info))                                                        \
  F(void, EVP_PKEY_free, (EVP_PKEY * key), (key))                                                            \
  F(X509*, PEM_read_bio_X509, (BIO * bio, X509** into, pem_password_cb* callback, void* user),               \
    (bio, into, callback, user))                                                                             \
  F(X509*, PEM_read_bio_X509_AUX, (BIO * bio, X509** into, pem_password_cb* callback, void* user),           \
    (bio, into, callback, user))                                                                             \
  F(EVP_PKEY*, PEM_read_bio_PrivateKey, (BIO * bio, EVP_PKEY** into, pem_password_cb* callback, void* user), \
    (bio, into, callback, user))                                                                             \
  F(STACK_OF(X509_INFO)*, PEM_X509_INFO_read_bio,                                                            \
    (BIO * bio, STACK_OF(X509_INFO) * into, pem_password_cb* callback, void* user), (bio, into, callback, user)) \
  F(int, OPENSSL_sk_num, (const OPENSSL_STACK* stack), (stack))                                              \
  F(void*, OPENSSL_sk_value, (const OPENSSL_STACK* stack, int index), (stack, index))                        \
  F(void, OPENSSL_sk_pop_free, (OPENSSL_STACK * stack, void (*free_item)(void*)), (stack, free_item))        \
  F(SSL*, SSL_new, (SSL_CTX * ctx), (ctx))                                                                   \
  F(void, SSL_free, (SSL * ssl), (ssl))                                                                      \
  F(long, SSL_ctrl, (SSL * ssl, int cmd, long larg, void* parg), (ssl, cmd, larg, parg))                     \
  F(void, SSL_set_bio, (SSL * ssl, BIO* rbio, BIO* wbio), (ssl, rbio, wbio))                                 \
  F(X509_VERIFY_PARAM*, SSL_get0_param, (SSL * ssl), (ssl))                                                  \
  F(int, SSL_connect, (SSL * ssl), (ssl))                                                                    \
  F(int, SSL_is_init_finished, (const SSL* ssl), (ssl))                                                      \
  F(int, SSL_shutdown, (SSL * ssl), (ssl))                                                                   \
  F(int, SSL_write_ex, (SSL * ssl, const void* data, size_t size, size_t* written), (ssl, data, size, written)) \
  F(int, SSL_read_ex, (SSL * ssl, void* into, size_t size, size_t* got), (ssl, into, size, got))             \
  F(int, SSL_peek_ex, (SSL * ssl, void* into, size_t size, size_t* got), (ssl, into, size, got))             \
  F(int, SSL_pending, (const SSL* ssl), (ssl))                                                               \
  F(int, SSL_get_error, (const SSL* ssl, int result), (ssl, result))                                         \
  F(const char*, SSL_get_version, (const SSL* ssl), (ssl))                                                   \
  F(long, SSL_get_verify_result, (const SSL* ssl), (ssl))                                                    \
  F(X509*, SSL_get_certificate, (const SSL* ssl), (ssl))                                                     \
  F(int, X509_VERIFY_PARAM_set1_host, (X509_VERIFY_PARAM * param, const char* name, size_t size),           \
    (param, name, size))                                                                                     \
  F(int, X509_VERIFY_PARAM_set1_ip_asc, (X509_VERIFY_PARAM * param, const char* address), (param, address)) \
  F(void, X509_VERIFY_PARAM_set_hostflags, (X509_VERIFY_PARAM * param, unsigned int flags), (param, flags))  \
  F(const char*, X509_verify_cert_error_string, (long code), (code))                                         \
  F(unsigned long, ERR_peek_last_error, (void), ())                                                          \
  F(void, ERR_clear_error, (void), ())                                                                       \
  F(const char*, ERR_reason_error_string, (unsigned long code), (code))                                      \
  F(BIO*, BIO_new, (const BIO_METHOD* method), (method))                                                     \
  F(BIO*, BIO_new_mem_buf, (const void* bytes, int size), (bytes, size))                                     \
  F(int, BIO_free, (BIO * bio), (bio))                                                                       \
  F(long, BIO_ctrl, (BIO * bio, int cmd, long larg, void* parg), (bio, cmd, larg, parg))                     \
  F(long, BIO_int_ctrl, (BIO * bio, int cmd, long larg, int iarg), (bio, cmd, larg, iarg))                   \
  F(void, BIO_set_flags, (BIO * bio, int flags), (bio, flags))                                               \
  F(void, BIO_clear_flags, (BIO * bio, int flags), (bio, flags))                                             \
  F(int, BIO_sock_should_retry, (int result), (result))                                                      \
  F(const BIO_METHOD*, BIO_s_socket, (void), ())                                                             \
  F(int, BIO_get_new_index, (void), ())                                                                      \
  F(BIO_METHOD*, BIO_meth_new, (int type, const char* name), (type, name))                                   \
  F(int, BIO_meth_set_write, (BIO_METHOD * method, int (*write)(BIO*, const char*, int)), (method, write))  \
  F(int, BIO_meth_set_read, (BIO_METHOD * method, int (*read)(BIO*, char*, int)), (method, read))           \
  F(int, BIO_meth_set_ctrl, (BIO_METHOD * method, long (*ctrl)(BIO*, int, long, void*)), (method, ctrl))    \
  F(int, BIO_meth_set_create, (BIO_METHOD * method, int (*create)(BIO*)), (method, create))                 \
  F(int, BIO_meth_set_destroy, (BIO_METHOD * method, int (*destroy)(BIO*)), (method, destroy))              \
  F(int (*)(BIO*, char*, int), BIO_meth_get_read, (const BIO_METHOD* method), (method))                     \
  F(long (*)(BIO*, int, long, void*), BIO_meth_get_ctrl, (const BIO_METHOD* method), (method))              \
  F(int (*)(BIO*), BIO_meth_get_create, (const BIO_METHOD* method), (method))                               \
  F(int (*)(BIO*), BIO_meth_get_destroy, (const BIO_METHOD* method), (method))

namespace orb {
namespace {
// The soname of OpenSSL 3's TLS library, whose ABI the headers above describe.
constexpr const char* library_name = "libssl.so.3";

struct OpenSslFunctions {
#define ORB_OPENSSL_POINTER(result, name, parameters, arguments) decltype(&::name) name = nullptr;
  ORB_OPENSSL_FUNCTIONS(ORB_OPENSSL_POINTER)
#undef ORB_OPENSSL_POINTER
};

[[noreturn]] void cannot_load(const std::string& what) {
  throw CORBA_NO_IMPLEMENT("TLS needs the system's OpenSSL 3 (" + std::string(library_name) + "): " + what);
}

template <class Pointer>
void resolve(void* library, const char* name, Pointer& into) {
  dlerror();
  void* found = dlsym(library, name);
  if (found == nullptr) {
    const char* reason = dlerror();
    cannot_load(reason != nullptr ? reason : std::string(name) + " not found");
  }
  into = reinterpret_cast<Pointer>(found);
}

OpenSslFunctions load() {
  // Kept loaded for the rest of the process: sessions and contexts may live until exit.
  void* library = dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    cannot_load(reason != nullptr ? reason : "cannot be loaded");
  }
  OpenSslFunctions functions;
#define ORB_OPENSSL_RESOLVE(result, name, parameters, arguments) resolve(library, #name, functions.name);
  ORB_OPENSSL_FUNCTIONS(ORB_OPENSSL_RESOLVE)
#undef ORB_OPENSSL_RESOLVE
  return functions;
}

// Loaded on the first call; a failed load is tried again on the next one.
const OpenSslFunctions& openssl() {
  static const OpenSslFunctions functions = load();
  return functions;
}
}  // namespace
}  // namespace orb

#define ORB_OPENSSL_FORWARD(result, name, parameters, arguments) \
  extern "C" __attribute__((visibility("hidden"))) auto name parameters->result { return orb::openssl().name arguments; }
ORB_OPENSSL_FUNCTIONS(ORB_OPENSSL_FORWARD)
#undef ORB_OPENSSL_FORWARD
