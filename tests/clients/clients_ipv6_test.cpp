// Both clients against a gatserver that listens on the IPv6 loopback, reached by the
// reference it publishes, by corbaloc URLs with the bracketed address, and by a
// corbaname resolved in an omniNames that also listens on ::1. Skipped on a machine
// without ::1.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

#include "loopback.h"
#include "orb/wire/ior.h"
#include "process.h"
#include "reference_runs.h"

using namespace std::chrono_literals;

namespace {

const std::string omni_names = "/usr/bin/omniNames";
const std::string bound_name = "Ipv6Component";

// One omniNames (when installed) and one gatserver bound in it, both on ::1, for the
// whole suite.
class Ipv6Component : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testsupport::ipv6_loopback_available()) return;
    folder_ = std::make_unique<testsupport::TempDir>();
    std::vector<std::string> server{GATSERVER_PATH, "--host", "::1", "--trader", "published.txt"};
    if (access(omni_names.c_str(), X_OK) == 0) {
      naming_port_ = std::to_string(testsupport::free_loopback_port(testsupport::Loopback::ipv6));
      names_ = std::make_unique<testsupport::ServerProcess>(
          std::vector<std::string>{omni_names, "-start", naming_port_, "-always", "-logdir", folder_->path(),
                                   "-ORBendPoint", "giop:tcp:[::1]:" + naming_port_},
          folder_->path(), folder_->file("names.out"));
      server.insert(server.end(), {"--name", bound_name, "-ORBInitRef",
                                   "NameService=corbaloc::[::1]:" + naming_port_ + "/NameService"});
    }
    server_ = std::make_unique<testsupport::ServerProcess>(server, folder_->path(), folder_->file("server.out"));
    testsupport::wait_for_file(folder_->file("published.txt"));
    testsupport::wait_for_line(folder_->file("server.out"), "gatserver: listening on [::1]:");
  }
  static void TearDownTestSuite() {
    server_.reset();
    names_.reset();
    folder_.reset();
  }
  void SetUp() override {
    if (!testsupport::ipv6_loopback_available()) GTEST_SKIP() << "this machine has no IPv6 loopback (::1)";
    ASSERT_TRUE(testsupport::file_exists(folder_->file("published.txt")))
        << "gatserver --host ::1 did not start:\n"
        << testsupport::read_file(folder_->file("server.out"));
  }

  static std::string published() {
    const std::string text = testsupport::read_file(folder_->file("published.txt"));
    return text.substr(0, text.find_first_of(" \n"));
  }
  // The port from "gatserver: listening on [::1]:PORT".
  static std::string port() {
    const std::string out = testsupport::read_file(folder_->file("server.out"));
    const std::string prefix = "listening on [::1]:";
    const std::size_t at = out.find(prefix);
    return at == std::string::npos ? "" : out.substr(at + prefix.size(), out.find('\n', at) - at - prefix.size());
  }

  // Runs `client` in a folder of its own whose Trader.txt holds `reference`.
  static testsupport::ProgramResult run(const std::string& client, const std::string& reference) {
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("Trader.txt"), reference + "\n");
    return testsupport::run_program({std::string(CLIENT_BIN_DIR) + "/" + client}, dir.path(), 60s);
  }

  static std::unique_ptr<testsupport::TempDir> folder_;
  static std::unique_ptr<testsupport::ServerProcess> names_;
  static std::unique_ptr<testsupport::ServerProcess> server_;
  static std::string naming_port_;
};

std::unique_ptr<testsupport::TempDir> Ipv6Component::folder_;
std::unique_ptr<testsupport::ServerProcess> Ipv6Component::names_;
std::unique_ptr<testsupport::ServerProcess> Ipv6Component::server_;
std::string Ipv6Component::naming_port_;

TEST_F(Ipv6Component, ListensThereAndItsReferenceCarriesTheAddress) {
  EXPECT_NE(port(), "") << testsupport::read_file(folder_->file("server.out"));
  const orb::Ior ior = orb::parse_ior_string(published());
  const orb::IiopProfile* iiop = ior.first_iiop();
  ASSERT_NE(iiop, nullptr);
  EXPECT_EQ(iiop->host, "::1");
  EXPECT_EQ(std::to_string(iiop->port), port());
}

struct Ipv6Row {
  std::string name;
  std::string client;
  std::string form;  // "ior", "corbaloc", "corbaloc-default-iiop" or "corbaname"
};
void PrintTo(const Ipv6Row& row, std::ostream* out) { *out << row.name; }

class Ipv6ClientRun : public Ipv6Component, public ::testing::WithParamInterface<Ipv6Row> {};

TEST_P(Ipv6ClientRun, CompletesAsOverIpv4) {
  const Ipv6Row& row = GetParam();
  std::string reference;
  if (row.form == "ior") {
    reference = published();
  } else if (row.form == "corbaloc") {
    reference = "corbaloc:iiop:1.2@[::1]:" + port() + "/GATComponent";
  } else if (row.form == "corbaloc-default-iiop") {
    reference = "corbaloc::[::1]:" + port() + "/GATComponent";
  } else {
    if (names_ == nullptr) GTEST_SKIP() << "omniNames is not installed";
    reference = "corbaname::[::1]:" + naming_port_ + "#" + bound_name;
  }
  const testsupport::ProgramResult r = run(row.client, reference);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 0) << reference << ": " << r.err;
  EXPECT_EQ(r.out, row.client == "tearclient" ? expected::tearing_complete() : expected::partitioning_complete());
}

INSTANTIATE_TEST_SUITE_P(
    BothClientsEveryForm, Ipv6ClientRun,
    ::testing::Values(Ipv6Row{"TearclientByIor", "tearclient", "ior"},
                      Ipv6Row{"PartclientByIor", "partclient", "ior"},
                      Ipv6Row{"TearclientByCorbaloc", "tearclient", "corbaloc"},
                      Ipv6Row{"PartclientByCorbaloc", "partclient", "corbaloc-default-iiop"},
                      Ipv6Row{"TearclientByCorbaname", "tearclient", "corbaname"},
                      Ipv6Row{"PartclientByCorbaname", "partclient", "corbaname"}),
    [](const ::testing::TestParamInfo<Ipv6Row>& info) { return info.param.name; });

}  // namespace
