// The request-log text forms, the command line and the trader file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "process.h"
#include "support/host_port.h"
#include "support/log_format.h"
#include "support/options.h"
#include "support/trader_file.h"

namespace {

namespace log_format = gatserver::log_format;

TEST(LogFormat, DoublesInShortestRoundTripForm) {
  EXPECT_EQ(log_format::real(10.0), "10");
  EXPECT_EQ(log_format::real(0.0), "0");
  EXPECT_EQ(log_format::real(0.1), "0.1");
  EXPECT_EQ(log_format::real(-2.5), "-2.5");
  EXPECT_EQ(log_format::real(1e300), "1e+300");
}

TEST(LogFormat, StringsQuotedWithEscapes) {
  EXPECT_EQ(log_format::quoted("Flowsheet Service"), "\"Flowsheet Service\"");
  EXPECT_EQ(log_format::quoted(""), "\"\"");
  EXPECT_EQ(log_format::quoted("say \"hi\"\\ \n\t\x01"), "\"say \\\"hi\\\"\\\\ \\n\\t\\x01\"");
  EXPECT_EQ(log_format::quoted("\x1b[2J\xc2\x9b\r"), "\"\\x1b[2J\\xc2\\x9b\\r\"") << "no terminal escape reaches the log";
}

TEST(LogFormat, RequestLine) {
  EXPECT_EQ(log_format::request_line("ICapeNumericProcessGraph#3", "AddStream", {"1", "1", "2"}),
            "ICapeNumericProcessGraph#3 AddStream(1, 1, 2)");
  EXPECT_EQ(log_format::request_line("ICapeNumericGATComponent#1", "GetComponentName", {}),
            "ICapeNumericGATComponent#1 GetComponentName()");
}

TEST(Options, Defaults) {
  const gatserver::ServerOptions o = gatserver::parse_options({});
  EXPECT_EQ(o.trader_file, "Trader.txt");
  EXPECT_EQ(o.host, "127.0.0.1");
  EXPECT_EQ(o.port, 0);
  EXPECT_EQ(o.name, "GATComponent");
  EXPECT_TRUE(o.faults.empty());
  EXPECT_TRUE(o.log_file.empty());
}

TEST(Options, ValuesInBothFormsAndOrbOptionsPassedOn) {
  const gatserver::ServerOptions o = gatserver::parse_options(
      {"--trader", "t.txt", "--port=4242", "-ORBtraceLevel", "10", "--fault", "Perform=exit", "--fault=GetLine=nil",
       "--name", "X", "--log", "r.log", "-ORBInitRef", "NameService=corbaloc::127.0.0.1:1/NameService"});
  EXPECT_EQ(o.trader_file, "t.txt");
  EXPECT_EQ(o.port, 4242);
  EXPECT_EQ(o.faults, (std::vector<std::string>{"Perform=exit", "GetLine=nil"}));
  EXPECT_EQ(o.name, "X");
  EXPECT_EQ(o.log_file, "r.log");
  EXPECT_EQ(o.orb_args, (std::vector<std::string>{"-ORBtraceLevel", "10", "-ORBInitRef",
                                                  "NameService=corbaloc::127.0.0.1:1/NameService"}));
}

TEST(Options, HostIsKeptBareWhetherIpv6ComesInBracketsOrNot) {
  EXPECT_EQ(gatserver::parse_options({"--host", "::1"}).host, "::1");
  EXPECT_EQ(gatserver::parse_options({"--host=[fe80::1]"}).host, "fe80::1");
  EXPECT_EQ(gatserver::parse_options({"--host", "localhost"}).host, "localhost");
  for (const char* bad : {"[::1", "::1]", "[]", "[[::1]]", "[::1]:80"}) {
    EXPECT_THROW(gatserver::parse_options({"--host", bad}), std::invalid_argument) << bad;
  }
}

TEST(HostAndPort, Ipv6AddressesGoInBrackets) {
  EXPECT_EQ(gatserver::host_and_port("::1", 4000), "[::1]:4000");
  EXPECT_EQ(gatserver::host_and_port("127.0.0.1", 0), "127.0.0.1:0");
  EXPECT_EQ(gatserver::host_and_port("gat.example", 2809), "gat.example:2809");
}

TEST(Options, RefusesWhatItCannotUse) {
  EXPECT_THROW(gatserver::parse_options({"--colour"}), std::invalid_argument);
  EXPECT_THROW(gatserver::parse_options({"--port"}), std::invalid_argument);
  EXPECT_THROW(gatserver::parse_options({"--port", "70000"}), std::invalid_argument);
  EXPECT_THROW(gatserver::parse_options({"--port", "12ab"}), std::invalid_argument);
  EXPECT_THROW(gatserver::parse_options({"stray"}), std::invalid_argument);
}

TEST(Options, TlsFilesFlagsAndPort) {
  const gatserver::ServerOptions o = gatserver::parse_options({"--tls-cert", "s.pem", "--tls-key=s.key", "--tls-ca",
                                                               "ca.pem", "--tls-port", "4001", "--tls-only",
                                                               "--tls-require-client-cert"});
  EXPECT_TRUE(o.serves_tls());
  EXPECT_EQ(o.tls_certificate, "s.pem");
  EXPECT_EQ(o.tls_key, "s.key");
  EXPECT_EQ(o.tls_ca, "ca.pem");
  EXPECT_EQ(o.tls_port, 4001);
  EXPECT_TRUE(o.tls_only);
  EXPECT_TRUE(o.tls_require_client_certificate);
  EXPECT_FALSE(gatserver::parse_options({}).serves_tls());
}

struct RefusedTls {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};

void PrintTo(const RefusedTls& row, std::ostream* os) { *os << row.name; }

class RefusedTlsOptions : public testing::TestWithParam<RefusedTls> {};

TEST_P(RefusedTlsOptions, NameWhatIsMissing) {
  try {
    gatserver::parse_options(GetParam().args);
    FAIL() << "accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RefusedTlsOptions,
    testing::Values(
        RefusedTls{"CertificateWithoutKey", {"--tls-cert", "s.pem", "--tls-ca", "ca.pem"},
                   "--tls-cert needs --tls-cert, --tls-key and --tls-ca together"},
        RefusedTls{"TlsOnlyWithoutFiles", {"--tls-only"}, "--tls-only needs --tls-cert, --tls-key and --tls-ca"},
        RefusedTls{"ClientCertificatesWithoutFiles", {"--tls-require-client-cert"},
                   "--tls-require-client-cert needs --tls-cert, --tls-key and --tls-ca"},
        RefusedTls{"TlsPortWithoutFiles", {"--tls-port", "1"}, "--tls-port needs --tls-cert, --tls-key and --tls-ca"},
        RefusedTls{"PlainPortWithTlsOnly",
                   {"--tls-cert", "s.pem", "--tls-key", "s.key", "--tls-ca", "ca.pem", "--tls-only", "--port", "5"},
                   "--port is the plain-text port, which --tls-only leaves out; give --tls-port"},
        RefusedTls{"EmptyCaFile", {"--tls-ca="}, "--tls-ca needs a file name"}),
    [](const testing::TestParamInfo<RefusedTls>& info) { return std::string(info.param.name); });

TEST(TraderFile, PublishesTheReferenceAndLeavesNoTemporaryFile) {
  testsupport::TempDir dir;
  const std::string path = dir.file("Trader.txt");
  testsupport::write_file(path, "IOR:old\n");
  gatserver::publish_reference(path, "IOR:0123");
  EXPECT_EQ(testsupport::read_file(path), "IOR:0123\n");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1u);
}

TEST(TraderFile, UnwritableFolderIsReportedWithThePath) {
  try {
    gatserver::publish_reference("/nonexistent-folder/Trader.txt", "IOR:0");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/"), std::string::npos) << e.what();
  }
}

}  // namespace
