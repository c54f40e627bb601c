// The iorinfo program: references from arguments and standard input, both output
// forms, gatserver's own references on IPv4 and IPv6, and how it refuses.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "loopback.h"
#include "process.h"
#include "tls_certificates.h"

using namespace std::chrono_literals;

namespace {

testsupport::ProgramResult iorinfo(const std::vector<std::string>& args, const std::string& stdin_file = "") {
  std::vector<std::string> argv{IORINFO_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  if (stdin_file.empty()) return testsupport::run_program(argv, "/", 20s);
  // run_program gives an empty standard input; a shell redirects a file into it.
  std::string command = "exec";
  for (const std::string& arg : argv) command += " '" + arg + "'";
  return testsupport::run_program({"/bin/sh", "-c", command + " < '" + stdin_file + "'"}, "/", 20s);
}

// gatserver on `host`, its published reference and what it printed ("listening on").
struct PublishedReference {
  std::string reference;
  std::string output;
};

PublishedReference gatserver_reference(const testsupport::TempDir& dir, const std::string& host,
                                       std::unique_ptr<testsupport::ServerProcess>& server,
                                       const std::vector<std::string>& extra_args = {}) {
  std::vector<std::string> argv{GATSERVER_PATH, "--host", host, "--trader", "Trader.txt"};
  argv.insert(argv.end(), extra_args.begin(), extra_args.end());
  server = std::make_unique<testsupport::ServerProcess>(argv, dir.path(), dir.file("server.out"));
  if (!testsupport::wait_for_file(dir.file("Trader.txt"))) return {};
  testsupport::wait_for_line(dir.file("server.out"), "gatserver: listening on ");
  std::string text = testsupport::read_file(dir.file("Trader.txt"));
  return {text.substr(0, text.find_first_of(" \n")), testsupport::read_file(dir.file("server.out"))};
}

// The port of the line "gatserver: listening on HOST:PORT<suffix>".
std::string listening_port(const std::string& output, const std::string& suffix) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("gatserver: listening on ", 0) != 0 || line.size() < suffix.size() ||
        line.compare(line.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    const std::string endpoint = line.substr(0, line.size() - suffix.size());
    return endpoint.substr(endpoint.rfind(':') + 1);
  }
  return "";
}

class GatserverReference : public ::testing::TestWithParam<std::string> {};

TEST_P(GatserverReference, HostAndPortAreWhereItListens) {
  const std::string host = GetParam();
  if (host == "::1" && !testsupport::ipv6_loopback_available()) GTEST_SKIP() << "no IPv6 loopback (::1)";
  testsupport::TempDir dir;
  std::unique_ptr<testsupport::ServerProcess> server;
  const PublishedReference published = gatserver_reference(dir, host, server);
  ASSERT_FALSE(published.reference.empty()) << testsupport::read_file(dir.file("server.out"));

  const testsupport::ProgramResult text = iorinfo({"-"}, dir.file("Trader.txt"));
  ASSERT_EQ(text.exit_status, 0) << text.err;
  EXPECT_NE(text.out.find("  type id: IDL:ICapeNumericGATComponent:1.0\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("      host: " + host + "\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("      object key: GATComponent\n"), std::string::npos) << text.out;

  const testsupport::ProgramResult json = iorinfo({"--json", published.reference});
  ASSERT_EQ(json.exit_status, 0) << json.err;
  const std::string port = listening_port(published.output, "");
  ASSERT_NE(port, "") << published.output;
  EXPECT_NE(json.out.find("\"host\": \"" + host + "\",\n"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"port\": " + port + ",\n"), std::string::npos) << published.output << json.out;
  EXPECT_NE(json.out.find("\"name\": \"TAG_CODE_SETS\""), std::string::npos) << json.out;
}

INSTANTIATE_TEST_SUITE_P(OnBothLoopbacks, GatserverReference, ::testing::Values("127.0.0.1", "::1"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param == "::1" ? std::string("Ipv6") : std::string("Ipv4");
                         });

TEST(GatserverTlsReference, ItsSslComponentNamesTheTlsPortItListensOn) {
  const testsupport::TlsCertificates certificates;
  testsupport::TempDir dir;
  std::unique_ptr<testsupport::ServerProcess> server;
  const PublishedReference published =
      gatserver_reference(dir, "127.0.0.1", server,
                          {"--tls-cert", certificates.server().certificate, "--tls-key", certificates.server().key,
                           "--tls-ca", certificates.ca()});
  ASSERT_FALSE(published.reference.empty()) << testsupport::read_file(dir.file("server.out"));
  const std::string tls_port = listening_port(published.output, " (TLS)");
  ASSERT_NE(tls_port, "") << published.output;

  const testsupport::ProgramResult r = iorinfo({published.reference});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_NE(r.out.find("          name: TAG_SSL_SEC_TRANS\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("          TLS port: " + tls_port + "\n"), std::string::npos) << r.out;
}

TEST(Program, SeveralReferencesAreNumberedInOrder) {
  const testsupport::ProgramResult r = iorinfo({"corbaloc::a.example/k", "corbaname::b.example#n"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const std::size_t first = r.out.find("reference 1:\n  kind: corbaloc\n");
  const std::size_t second = r.out.find("reference 2:\n  kind: corbaname\n");
  EXPECT_NE(first, std::string::npos) << r.out;
  EXPECT_NE(second, std::string::npos) << r.out;
  EXPECT_LT(first, second);
}

TEST(Program, ABadReferenceIsOneMessageNamingItAndTheOffsetAndNothingElse) {
  const testsupport::ProgramResult r =
      iorinfo({"--json", "corbaloc::a.example/k", "IOR:000000000000000100000000000000"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "iorinfo: reference 2 (IOR:000000000000000100000000000000) is bad: IOR profile count: reading unsigned "
            "long at offset 12: 4 bytes needed, 3 remain\n");
}

struct CommandLineRow {
  std::string name;
  std::vector<std::string> args;
  int status;
  std::string err_part;
};
void PrintTo(const CommandLineRow& row, std::ostream* out) { *out << row.name; }

class CommandLine : public ::testing::TestWithParam<CommandLineRow> {};

TEST_P(CommandLine, RefusedWithStatusAndMessage) {
  const testsupport::ProgramResult r = iorinfo(GetParam().args);
  EXPECT_EQ(r.exit_status, GetParam().status);
  EXPECT_NE(r.err.find(GetParam().err_part), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(Refused, CommandLine,
                         ::testing::Values(CommandLineRow{"NoReference", {}, 2, "iorinfo: no reference given (try iorinfo --help)\n"},
                                           CommandLineRow{"UnknownOption", {"--yaml", "IOR:00"}, 2,
                                                          "unknown option '--yaml'"},
                                           CommandLineRow{"EmptyStandardInput", {"-"}, 1,
                                                          "no reference on standard input"},
                                           CommandLineRow{"FieldLimitNotANumber", {"--field-limit", "12x", "IOR:00"}, 2,
                                                          "iorinfo: --field-limit: '12x' is not a whole number from 0 "
                                                          "to 4294967295\n"},
                                           CommandLineRow{"FieldLimitWithoutValue", {"--field-limit"}, 2,
                                                          "iorinfo: --field-limit needs a value\n"},
                                           CommandLineRow{"UnknownOptionWithControlBytes", {"--x\x1b[2J"}, 2,
                                                          "iorinfo: unknown option '--x\\x1b[2J' (try iorinfo --help)\n"},
                                           CommandLineRow{"NotAReference", {"Trader.txt"}, 1,
                                                          "reference 1 (Trader.txt) is bad: not a reference"}),
                         [](const ::testing::TestParamInfo<CommandLineRow>& info) { return info.param.name; });

TEST(Program, HelpIsTheUsageOnStandardOutput) {
  const testsupport::ProgramResult r = iorinfo({"--help"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.rfind("Usage: iorinfo [--json] [--field-limit BYTES] REFERENCE...\n", 0), 0u) << r.out;
  for (const char* part : {"--json", "(default 4096; 0: no limit)", "--version", "Exit status:", "  2  a bad command line"}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  }
}

TEST(Program, VersionNamesTheProgramVersionAndCommit) {
  const testsupport::ProgramResult r = iorinfo({"--version"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out.rfind("iorinfo 1.", 0), 0u) << r.out;
  EXPECT_NE(r.out.find(" (commit "), std::string::npos) << r.out;
}

}  // namespace
