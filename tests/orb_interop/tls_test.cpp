// Our client over TLS against omniORB's SSL transport, with certificates made for the
// suite by the openssl command line: every GIOP version through the reference the
// server publishes and through corbaloc:ssliop, with large and fragmented bodies and
// forwards; the size limit and the reply timeout over TLS; reuse of idle connections;
// and each certificate or policy failure as one system exception naming its cause.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "echo_proxy.h"
#include "orb/corba.h"
#include "orb/transport/connection_pool.h"
#include "servers.h"
#include "tls_certificates.h"

namespace {
using namespace orbtest;
using namespace std::chrono_literals;

class TlsEcho : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    certificates_ = std::make_unique<testsupport::TlsCertificates>();
    const EchoTls tls{certs().server().certificate, certs().server().key, certs().ca(), false};
    server_ = std::make_unique<EchoServer>(std::vector<std::string>{}, &tls);
  }
  static void TearDownTestSuite() {
    server_.reset();
    certificates_.reset();
  }
  static const testsupport::TlsCertificates& certs() { return *certificates_; }
  static const EchoServer& server() { return *server_; }

  // An ORB of its own that trusts the suite's CA; `adjust` changes further options.
  static std::unique_ptr<CORBA_ORB> orb_trusting_our_ca(const std::function<void(orb::Options&)>& adjust = {}) {
    orb::Options options;
    options.tls.ca_file = certs().ca();
    if (adjust) adjust(options);
    return std::make_unique<CORBA_ORB>(options, std::cout, std::clog, std::cerr);
  }
  // For orb_trusting_our_ca: the client's certificate of our CA, for mutual TLS.
  static void with_client_certificate(orb::Options& o) {
    o.tls.certificate_file = certs().client().certificate;
    o.tls.key_file = certs().client().key;
  }


 private:
  static std::unique_ptr<testsupport::TlsCertificates> certificates_;
  static std::unique_ptr<EchoServer> server_;
};
std::unique_ptr<testsupport::TlsCertificates> TlsEcho::certificates_;
std::unique_ptr<EchoServer> TlsEcho::server_;

std::vector<CORBA_Long> many_longs(std::size_t n) {
  std::vector<CORBA_Long> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<CORBA_Long>(i * 2654435761u);
  return v;
}

// ---------------------------------------------------------------------------------------
// Every GIOP version, over the published reference and over corbaloc:ssliop.

class TlsEchoVersions : public TlsEcho, public ::testing::WithParamInterface<int> {};

TEST_P(TlsEchoVersions, EveryPathWorksOverTls) {
  const int minor = GetParam();
  const auto orb = orb_trusting_our_ca([minor](orb::Options& o) { o.max_giop_minor = minor; });
  ASSERT_NE(server().tls_port(), 0) << "the server published no TLS endpoint";
  Ref<Echo> echo = echo_from_string(server().echo_ior(), *orb);
  orb::connection_pool().clear();

  const VersionedEcho five = echo_long_showing_versions(*echo, 5);
  EXPECT_EQ(five.request_minor, minor);
  EXPECT_EQ(five.reply_minor, minor);
  EXPECT_EQ(five.value, 5);
  // The exchange went over TLS: its connection waits in the pool under the TLS endpoint.
  EXPECT_EQ(orb::connection_pool().idle_connections("127.0.0.1", server().tls_port(), &orb->environment()->tls()), 1u);

  EXPECT_EQ(echo->echo_string("caf\xe9"), "caf\xe9");
  // Large enough to go in several TLS records, and in fragments where the version allows.
  const std::vector<CORBA_Long> longs = many_longs(1000000);
  EXPECT_EQ(echo->echo_long_seq(longs), longs);
  EXPECT_THROW(echo->raise_failure(1, "x"), Failure);
  EXPECT_THROW(echo->raise_system("NO_PERMISSION", 3, CORBA_COMPLETED_YES), CORBA_NO_PERMISSION);
  Ref<Echo> forwarder = echo_from_string(server().forwarder_ior(), *orb);
  EXPECT_EQ(forwarder->echo_long(12), 12);
  CORBA_Long d_out = 0;
  std::string c_out;
  EXPECT_EQ(echo->mixed(1, 2.0, "s", 4, d_out, c_out), 3.0);
  EXPECT_EQ(c_out, "s");

  const std::string version = "1." + std::to_string(minor);
  Ref<Echo> located = echo_from_string(server().echo_ssliop_corbaloc(version), *orb);
  EXPECT_EQ(located->echo_long(7), 7);
  EXPECT_EQ(located->echo_string(version.c_str()), version);
}

INSTANTIATE_TEST_SUITE_P(Client, TlsEchoVersions, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "giop_1_" + std::to_string(info.param);
                         });

// ---------------------------------------------------------------------------------------
// The receive path's bounds hold over TLS.

TEST_F(TlsEcho, MessageSizeLimitHoldsOverTls) {
  const auto orb = orb_trusting_our_ca([](orb::Options& o) { o.limits.max_message_size = 1u << 20; });
  Ref<Echo> echo = echo_from_string(server().echo_ior(), *orb);
  try {
    echo->make_long_seq(1000000);  // a 4 MB reply
    FAIL() << "a reply over -ORBmaxMessageSize was taken";
  } catch (const CORBA_IMP_LIMIT& e) {
    EXPECT_NE(e.detail().find("127.0.0.1:" + std::to_string(server().tls_port())), std::string::npos) << e.detail();
  }
  // The refused reply's connection is gone; the next request gets a fresh one.
  EXPECT_EQ(echo->echo_long(3), 3);
}

TEST_F(TlsEcho, RequestTimeoutHoldsOverTls) {
  const auto orb = orb_trusting_our_ca([](orb::Options& o) { o.request_timeout_ms = 300; });
  Ref<Echo> echo = echo_from_string(server().echo_ior(), *orb);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(echo->sleep_ms(5000), CORBA_TIMEOUT);
  // Generous: only a wait that ignored the deadline takes this long.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
  EXPECT_EQ(echo->echo_long(4), 4);
}

// A TLS 1.3 server sends its session tickets once the handshake is over; arriving on a
// connection that went idle straight after it, they must not pass for the peer's close.
TEST_F(TlsEcho, IdleConnectionIsReusedAfterSessionTickets) {
  const auto orb = orb_trusting_our_ca();
  const orb::TlsContext& tls = orb->environment()->tls();
  orb::connection_pool().clear();
  const orb::Deadline connect_deadline = orb::Deadline::after_ms(1000, orb::connect_timeout_option);
  orb::ConnectAttempts attempts(2);
  {
    orb::ConnectionPool::Lease fresh =
        orb::connection_pool().acquire("127.0.0.1", server().tls_port(), connect_deadline, attempts, &tls);
    EXPECT_FALSE(fresh.reused());
    fresh.keep();
  }
  // omniORB sends them some time after the handshake; this wait lets them arrive.
  std::this_thread::sleep_for(400ms);
  orb::ConnectionPool::Lease again =
      orb::connection_pool().acquire("127.0.0.1", server().tls_port(), connect_deadline, attempts, &tls);
  EXPECT_TRUE(again.reused());
  again.keep();
}

// Writing to a TLS connection whose peer has gone is an error, never SIGPIPE (which
// would end the client without a word).
TEST_F(TlsEcho, WritingAfterThePeerHasGoneRaisesTransientNotSigpipe) {
  const EchoTls tls{certs().server().certificate, certs().server().key, certs().ca(), false};
  EchoServer doomed({}, &tls);
  const auto orb = orb_trusting_our_ca();
  orb::ConnectAttempts attempts(1);
  orb::Connection connection("127.0.0.1", doomed.tls_port(), orb::Deadline::after_ms(1000, orb::connect_timeout_option),
                             attempts, &orb->environment()->tls());
  doomed.kill();
  // A write or two may still be taken before the peer's reset arrives; the one after
  // it must fail.
  const unsigned char bytes[64] = {};
  bool refused = false;
  for (int attempt = 0; attempt < 50 && !refused; ++attempt) {
    try {
      connection.send(bytes, sizeof bytes, orb::Deadline::none());
      std::this_thread::sleep_for(20ms);
    } catch (const CORBA_TRANSIENT& e) {
      refused = true;
      EXPECT_NE(e.detail().find("TLS send to 127.0.0.1:"), std::string::npos) << e.detail();
    }
  }
  EXPECT_TRUE(refused) << "every write to the killed server was taken";
}

TEST_F(TlsEcho, TlsRequiredUsesTlsProfilesAndRefusesPlainText) {
  const auto orb = orb_trusting_our_ca([](orb::Options& o) { o.tls.required = true; });
  Ref<Echo> echo = echo_from_string(server().echo_ior(), *orb);
  EXPECT_EQ(echo->echo_long(8), 8);
  CORBA_Object_var plain = orb->string_to_object(server().echo_corbaloc("1.2").c_str());
  try {
    plain->_non_existent();
    FAIL() << "a plain-text profile was used under -ORBtlsRequired 1";
  } catch (const CORBA_NO_PERMISSION& e) {
    EXPECT_NE(e.detail().find("-ORBtlsRequired 1 refuses"), std::string::npos) << e.detail();
  }
}

TEST_F(TlsEcho, TraceMarksTlsEndpoints) {
  std::ostringstream log;
  orb::Options options;
  options.tls.ca_file = certs().ca();
  options.trace_level = 1;
  CORBA_ORB orb(options, std::cout, log, std::cerr);
  EXPECT_EQ(echo_from_string(server().echo_ior(), orb)->echo_long(1), 1);
  EXPECT_EQ(echo_from_string(server().echo_corbaloc("1.2"), orb)->echo_long(2), 2);
  EXPECT_NE(log.str().find("orb: echo_long 127.0.0.1:" + std::to_string(server().tls_port()) + " (TLS) request "),
            std::string::npos)
      << log.str();
  EXPECT_NE(log.str().find("orb: echo_long 127.0.0.1:" + std::to_string(server().port()) + " request "),
            std::string::npos)
      << log.str();
}

// ---------------------------------------------------------------------------------------
// Certificate failures: one system exception, its detail naming the cause and endpoint.

enum class ServerKind { Good, RequiresClientCert, Expired, OtherHost };
enum class ClientTrust { OurCa, OtherCa, SystemStore };
enum class ClientCert { None, Ours, Stranger };

struct RefusedCase {
  const char* name;
  ServerKind server;
  ClientTrust trust;
  ClientCert cert;
  const char* exception;  // _name()
  const char* detail;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class TlsRefused : public TlsEcho, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(TlsRefused, RaisesOneExceptionNamingTheCauseAndEndpoint) {
  const RefusedCase& c = GetParam();
  const testsupport::KeyPair& server_pair = c.server == ServerKind::Expired     ? certs().expired()
                                            : c.server == ServerKind::OtherHost ? certs().other_host()
                                                                                : certs().server();
  const EchoTls tls{server_pair.certificate, server_pair.key, certs().ca(), c.server == ServerKind::RequiresClientCert};
  const EchoServer peer({}, &tls);
  orb::Options options;
  if (c.trust != ClientTrust::SystemStore) {
    options.tls.ca_file = c.trust == ClientTrust::OurCa ? certs().ca() : certs().other_ca();
  }
  if (c.cert != ClientCert::None) {
    const testsupport::KeyPair& pair = c.cert == ClientCert::Ours ? certs().client() : certs().stranger();
    options.tls.certificate_file = pair.certificate;
    options.tls.key_file = pair.key;
  }
  CORBA_ORB orb(options, std::cout, std::clog, std::cerr);
  Ref<Echo> echo = echo_from_string(peer.echo_ior(), orb);
  try {
    echo->echo_long(1);
    FAIL() << "the call succeeded";
  } catch (const CORBA_SystemException& e) {
    EXPECT_STREQ(e._name(), c.exception) << e.detail();
    EXPECT_NE(e.detail().find(c.detail), std::string::npos) << e.detail();
    EXPECT_NE(e.detail().find("127.0.0.1:" + std::to_string(peer.tls_port())), std::string::npos) << e.detail();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Certificates, TlsRefused,
    ::testing::Values(
        RefusedCase{"ServerSignedByAnotherCa", ServerKind::Good, ClientTrust::OtherCa, ClientCert::None,
                    "NO_PERMISSION", "certificate verify failed: unable to get local issuer certificate"},
        RefusedCase{"OurCaNotInTheSystemStore", ServerKind::Good, ClientTrust::SystemStore, ClientCert::None,
                    "NO_PERMISSION", "certificate verify failed: unable to get local issuer certificate"},
        RefusedCase{"ExpiredServerCertificate", ServerKind::Expired, ClientTrust::OurCa, ClientCert::None,
                    "NO_PERMISSION", "certificate verify failed: certificate has expired"},
        RefusedCase{"ServerCertificateForAnotherHost", ServerKind::OtherHost, ClientTrust::OurCa, ClientCert::None,
                    "NO_PERMISSION", "certificate verify failed: IP address mismatch"},
        RefusedCase{"NoClientCertificate", ServerKind::RequiresClientCert, ClientTrust::OurCa, ClientCert::None,
                    "NO_PERMISSION", "the server refused the client certificate"},
        RefusedCase{"ClientCertificateOfAnotherCa", ServerKind::RequiresClientCert, ClientTrust::OurCa,
                    ClientCert::Stranger, "NO_PERMISSION", "the server refused the client certificate"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(TlsEcho, MutualTlsWithACertificateOfOurCa) {
  const EchoTls tls{certs().server().certificate, certs().server().key, certs().ca(), true};
  const EchoServer peer({}, &tls);
  const auto orb = orb_trusting_our_ca(with_client_certificate);
  Ref<Echo> echo = echo_from_string(peer.echo_ior(), *orb);
  EXPECT_EQ(echo->echo_long(9), 9);
}

// ---------------------------------------------------------------------------------------
// -ORBtls files that cannot be used: CORBA_BAD_PARAM at once, naming the option, the
// file and why. None may wait: not a FIFO with no writer, not a pass-phrase prompt.

enum class TlsFile { Ca, Certificate, Key };

struct UnusableFileCase {
  const char* name;
  TlsFile file;
  // The path, in the certificates' folder (which also holds a FIFO, "fifo", and a
  // folder, "folder").
  std::function<std::string(const testsupport::TlsCertificates&)> path;
  const char* why;  // what the detail says after the file's name
};
void PrintTo(const UnusableFileCase& c, std::ostream* os) { *os << c.name; }

class UnusableTlsFile : public TlsEcho, public ::testing::WithParamInterface<UnusableFileCase> {
 protected:
  static void SetUpTestSuite() {
    TlsEcho::SetUpTestSuite();
    ASSERT_EQ(::mkfifo(fifo().c_str(), 0600), 0) << std::strerror(errno);
    ASSERT_EQ(::mkdir((certs().folder() + "/folder").c_str(), 0700), 0) << std::strerror(errno);
    testsupport::write_file(certs().folder() + "/empty.pem", "");
  }
  static std::string fifo() { return certs().folder() + "/fifo"; }
};

TEST_P(UnusableTlsFile, IsBadParamAtOnceNamingTheFileAndWhy) {
  const UnusableFileCase& c = GetParam();
  const std::string path = c.path(certs());
  orb::TlsOptions options;
  options.ca_file = c.file == TlsFile::Ca ? path : certs().ca();
  if (c.file != TlsFile::Ca) {
    options.certificate_file = c.file == TlsFile::Certificate ? path : certs().client().certificate;
    options.key_file = c.file == TlsFile::Key ? path : certs().client().key;
  }
  const char* option = c.file == TlsFile::Ca ? "-ORBtlsCAFile" : c.file == TlsFile::Certificate ? "-ORBtlsCertFile"
                                                                                                : "-ORBtlsKeyFile";
  // Made on a thread of its own, so that a context that waits (on a FIFO, on a
  // terminal) fails the test instead of hanging it.
  auto made = std::async(std::launch::async, [options]() -> std::string {
    try {
      orb::TlsContext context(options);
      return "accepted";
    } catch (const CORBA_BAD_PARAM& e) {
      return e.detail();
    }
  });
  if (made.wait_for(20s) != std::future_status::ready) {
    // A writer that comes and goes ends a reader waiting on the FIFO.
    ::close(::open(fifo().c_str(), O_WRONLY | O_NONBLOCK));
    ADD_FAILURE() << "the TLS context waited on " << path;
  }
  EXPECT_EQ(made.get(), std::string("ORB option ") + option + ": cannot use '" + path + "': " + c.why);
}

std::string in_folder(const testsupport::TlsCertificates& certs, const std::string& name) {
  return certs.folder() + "/" + name;
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusableTlsFile,
    ::testing::Values(
        UnusableFileCase{"MissingCaFile", TlsFile::Ca, [](const auto& c) { return in_folder(c, "no-such-ca.pem"); },
                         "No such file or directory"},
        UnusableFileCase{"FifoAsCaFile", TlsFile::Ca, [](const auto& c) { return in_folder(c, "fifo"); },
                         "it is a FIFO, not a regular file"},
        UnusableFileCase{"FolderAsCaFile", TlsFile::Ca, [](const auto& c) { return in_folder(c, "folder"); },
                         "it is a directory, not a regular file"},
        UnusableFileCase{"EmptyCaFile", TlsFile::Ca, [](const auto& c) { return in_folder(c, "empty.pem"); },
                         "it holds no PEM certificate"},
        UnusableFileCase{"KeyAsCaFile", TlsFile::Ca, [](const auto& c) { return c.server().key; },
                         "it holds no PEM certificate"},
        UnusableFileCase{"FifoAsCertificateFile", TlsFile::Certificate,
                         [](const auto& c) { return in_folder(c, "fifo"); }, "it is a FIFO, not a regular file"},
        UnusableFileCase{"MissingCertificateFile", TlsFile::Certificate,
                         [](const auto& c) { return in_folder(c, "no-such.pem"); }, "No such file or directory"},
        UnusableFileCase{"DeviceAsKeyFile", TlsFile::Key, [](const auto&) { return std::string("/dev/zero"); },
                         "it is a character device, not a regular file"},
        UnusableFileCase{"FolderAsKeyFile", TlsFile::Key, [](const auto& c) { return in_folder(c, "folder"); },
                         "it is a directory, not a regular file"},
        UnusableFileCase{"EncryptedKey", TlsFile::Key, [](const auto& c) { return c.encrypted_key(); },
                         "the key is encrypted (it needs a pass-phrase); give an unencrypted key"},
        UnusableFileCase{"EncryptedTraditionalKey", TlsFile::Key,
                         [](const auto& c) { return c.encrypted_traditional_key(); },
                         "the key is encrypted (it needs a pass-phrase); give an unencrypted key"}),
    [](const ::testing::TestParamInfo<UnusableFileCase>& info) { return std::string(info.param.name); });

TEST_F(TlsEcho, KeyOfAnotherCertificateIsBadParamNamingBothFiles) {
  orb::TlsOptions options;
  options.ca_file = certs().ca();
  options.certificate_file = certs().client().certificate;
  options.key_file = certs().server().key;
  try {
    orb::TlsContext context(options);
    FAIL() << "accepted";
  } catch (const CORBA_BAD_PARAM& e) {
    EXPECT_EQ(e.detail(), "ORB option -ORBtlsKeyFile: '" + options.key_file + "' is not the key of the certificate in '" +
                              options.certificate_file + "'");
  }
}

// Regression: the pool kept TLS connections by endpoint alone, so an ORB without a
// client certificate was lent the connection another ORB had made with one, and a
// server that requires client certificates answered it.
TEST_F(TlsEcho, PooledTlsConnectionIsNeverLentToOtherCredentials) {
  const EchoTls tls{certs().server().certificate, certs().server().key, certs().ca(), true};
  const EchoServer peer({}, &tls);
  const auto with_certificate = orb_trusting_our_ca(with_client_certificate);
  const auto without_certificate = orb_trusting_our_ca();
  orb::connection_pool().clear();
  EXPECT_EQ(echo_from_string(peer.echo_ior(), *with_certificate)->echo_long(1), 1);
  EXPECT_EQ(orb::connection_pool().idle_connections("127.0.0.1", peer.tls_port(), &with_certificate->environment()->tls()),
            1u);

  Ref<Echo> echo = echo_from_string(peer.echo_ior(), *without_certificate);
  try {
    echo->echo_long(2);
    FAIL() << "a request without a client certificate went out on a connection made with one";
  } catch (const CORBA_NO_PERMISSION& e) {
    EXPECT_NE(e.detail().find("the server refused the client certificate"), std::string::npos) << e.detail();
  }
  // The first ORB's connection is still there for its own next request.
  EXPECT_EQ(orb::connection_pool().idle_connections("127.0.0.1", peer.tls_port(), &with_certificate->environment()->tls()),
            1u);
}
}  // namespace
