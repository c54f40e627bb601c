// Both clients against a gatserver serving TLS, with certificates made for the suite by
// the openssl command line: a good chain completes the run over TLS (with and without
// client certificates); every certificate or policy failure ends the client with exit
// status 1, the banner's first lines and one line on standard error naming the cause.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "orb/wire/ior.h"
#include "process.h"
#include "reference_runs.h"
#include "tls_certificates.h"

using namespace std::chrono_literals;

namespace {

enum class ServerCert { Good, Expired, OtherHost };
enum class Served {
  PlainOnly,
  TlsBesidePlain,
  TlsOnly,
  TlsOnlyWithClientCerts,  // --tls-require-client-cert
};
enum class Trust { OurCa, OtherCa };
enum class ClientCert { None, SignedByOurCa, SignedByOtherCa };
enum class Reference {
  FromServer,
  PlainTextToTlsPort,  // corbaloc:iiop: naming the server's TLS port
};

struct TlsCase {
  std::string name;
  std::string client;
  Served served;
  ServerCert server_cert;
  Trust trust;
  ClientCert client_cert;
  bool tls_required;
  Reference reference;
  int status;
  std::optional<std::string> out;  // exact standard output, when it is known
  std::string err_contains;        // empty: nothing on standard error
};

void PrintTo(const TlsCase& c, std::ostream* os) { *os << c.name; }

const std::string tear_complete = expected::tearing_complete();
const std::string part_complete = expected::partitioning_complete();
const std::string stops_at_first_call = expected::banner_before_name();

std::vector<TlsCase> tls_cases() {
  using S = Served;
  using C = ClientCert;
  const auto good = ServerCert::Good;
  const auto ours = Trust::OurCa;
  const auto ref = Reference::FromServer;
  return {
      {"TearClientOverTlsBesidePlainText", "tearclient", S::TlsBesidePlain, good, ours, C::None, false, ref, 0,
       tear_complete, ""},
      {"PartClientOverTlsOnly", "partclient", S::TlsOnly, good, ours, C::None, true, ref, 0, part_complete, ""},
      {"MutualTls", "tearclient", S::TlsOnlyWithClientCerts, good, ours, C::SignedByOurCa, false, ref, 0,
       tear_complete, ""},
      {"ServerSignedByAnotherCa", "tearclient", S::TlsOnly, good, Trust::OtherCa, C::None, false, ref, 1,
       stops_at_first_call, "certificate verify failed: unable to get local issuer certificate"},
      {"ExpiredServerCertificate", "partclient", S::TlsOnly, ServerCert::Expired, ours, C::None, false, ref, 1,
       stops_at_first_call, "certificate verify failed: certificate has expired"},
      {"ServerCertificateForAnotherHost", "tearclient", S::TlsOnly, ServerCert::OtherHost, ours, C::None, false, ref,
       1, stops_at_first_call, "certificate verify failed: IP address mismatch"},
      {"MissingClientCertificate", "partclient", S::TlsOnlyWithClientCerts, good, ours, C::None, false, ref, 1,
       stops_at_first_call, "the server refused the client certificate"},
      {"ClientCertificateOfAnotherCa", "tearclient", S::TlsOnlyWithClientCerts, good, ours, C::SignedByOtherCa, false,
       ref, 1, stops_at_first_call, "the server refused the client certificate"},
      {"TlsRequiredRefusesPlainTextProfile", "tearclient", S::PlainOnly, good, ours, C::None, true, ref, 1,
       stops_at_first_call, "-ORBtlsRequired 1 refuses"},
      // Narrowing a corbaloc reference asks the server first: nothing is printed. The
      // server drops the connection (closed or reset, as the timing falls).
      {"TlsOnlyServerRefusesPlainTextClient", "partclient", S::TlsOnly, good, ours, C::None, false,
       Reference::PlainTextToTlsPort, 1, std::nullopt, "CORBA_COMM_FAILURE"},
  };
}

class ClientsOverTls : public ::testing::TestWithParam<TlsCase> {
 protected:
  static void SetUpTestSuite() { certificates_ = new testsupport::TlsCertificates(); }
  static void TearDownTestSuite() {
    delete certificates_;
    certificates_ = nullptr;
  }
  static const testsupport::TlsCertificates& certs() { return *certificates_; }

  std::vector<std::string> server_command(const TlsCase& c) const {
    std::vector<std::string> argv = {GATSERVER_PATH, "--trader", "Trader.txt"};
    if (c.served == Served::PlainOnly) return argv;
    const testsupport::KeyPair& pair = c.server_cert == ServerCert::Good      ? certs().server()
                                       : c.server_cert == ServerCert::Expired ? certs().expired()
                                                                              : certs().other_host();
    argv.insert(argv.end(), {"--tls-cert", pair.certificate, "--tls-key", pair.key, "--tls-ca", certs().ca()});
    if (c.served != Served::TlsBesidePlain) argv.push_back("--tls-only");
    if (c.served == Served::TlsOnlyWithClientCerts) argv.push_back("--tls-require-client-cert");
    return argv;
  }

  std::vector<std::string> client_command(const TlsCase& c) const {
    std::vector<std::string> argv = {std::string(CLIENT_BIN_DIR) + "/" + c.client, "-ORBtlsCAFile",
                                     c.trust == Trust::OurCa ? certs().ca() : certs().other_ca()};
    if (c.client_cert != ClientCert::None) {
      const testsupport::KeyPair& pair =
          c.client_cert == ClientCert::SignedByOurCa ? certs().client() : certs().stranger();
      argv.insert(argv.end(), {"-ORBtlsCertFile", pair.certificate, "-ORBtlsKeyFile", pair.key});
    }
    if (c.tls_required) argv.insert(argv.end(), {"-ORBtlsRequired", "1"});
    return argv;
  }

 private:
  static testsupport::TlsCertificates* certificates_;
};

testsupport::TlsCertificates* ClientsOverTls::certificates_ = nullptr;

TEST_P(ClientsOverTls, CompletesOrEndsWithOneLineNamingTheCause) {
  const TlsCase& c = GetParam();
  testsupport::TempDir dir;
  const std::string trader = dir.file("Trader.txt");
  testsupport::ServerProcess server(server_command(c), dir.path(), dir.file("server.out"));
  ASSERT_TRUE(testsupport::wait_for_file(trader)) << "gatserver did not publish its reference; it said:\n"
                                                  << testsupport::read_file(dir.file("server.out"));
  const std::string text = testsupport::read_file(trader);
  const orb::Ior published = orb::parse_ior_string(text.substr(0, text.find_first_of(" \t\r\n")));
  ASSERT_EQ(published.iiop_profiles().size(), 1u);
  const orb::IiopProfile& profile = *published.first_iiop();
  // The reference names exactly the endpoints the server was told to serve.
  EXPECT_EQ(profile.uses_tls(), c.served != Served::PlainOnly);
  EXPECT_EQ(profile.port == 0, c.served != Served::PlainOnly && c.served != Served::TlsBesidePlain);
  // Its start-up lines name the same endpoints.
  const std::string listening = "gatserver: listening on 127.0.0.1:";
  const std::string tls_line = profile.uses_tls() ? listening + std::to_string(profile.ssl->port) + " (TLS)\n" : "";
  const std::string plain_line = profile.port != 0 ? listening + std::to_string(profile.port) + "\n" : "";
  const auto started = std::chrono::steady_clock::now();
  while (testsupport::read_file(dir.file("server.out")).size() < plain_line.size() + tls_line.size() &&
         std::chrono::steady_clock::now() - started < 10s) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(testsupport::read_file(dir.file("server.out")), plain_line + tls_line);
  if (c.reference == Reference::PlainTextToTlsPort) {
    ASSERT_TRUE(profile.uses_tls());
    testsupport::write_file(trader, "corbaloc:iiop:1.2@127.0.0.1:" + std::to_string(profile.ssl->port) +
                                        "/GATComponent\n");
  }

  const testsupport::ProgramResult r = testsupport::run_program(client_command(c), dir.path(), 30s);
  ASSERT_FALSE(r.timed_out) << c.client << " did not end within 30 s";
  EXPECT_EQ(r.exit_status, c.status) << "stderr: " << r.err;
  if (c.out) {
    EXPECT_EQ(r.out, *c.out);
  }
  if (c.err_contains.empty()) {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_NE(r.err.find(c.err_contains), std::string::npos) << "stderr: " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "stderr: " << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Tls, ClientsOverTls, ::testing::ValuesIn(tls_cases()),
                         [](const ::testing::TestParamInfo<TlsCase>& info) { return info.param.name; });

}  // namespace
