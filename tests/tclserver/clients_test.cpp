// tearclient and partclient, built on our own ORB layer, against the Tcl GAT
// component on the Combat ORB: a complete run of each client for every GIOP
// version that Combat serves, forced on the client with -ORBgiopVersion. With a
// forced version the client also traces its messages (-ORBtraceLevel 2), and
// every request and reply in the trace must carry that version: the run then
// proves that Combat answered in it, not merely that some version worked.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "expected_output.h"
#include "ior_summary.h"
#include "process.h"
#include "tcl_component.h"

using namespace std::chrono_literals;

namespace {

const expected::Identity tcl_identity{"Tcl GAT Component", "0.1", "A small GAT component on a second ORB"};

struct RunCase {
  std::string name;
  std::string client;
  std::string giop;  // "" leaves the client at its default version
};
std::ostream& operator<<(std::ostream& os, const RunCase& c) { return os << c.name; }

std::vector<RunCase> run_cases() {
  std::vector<RunCase> cases;
  for (const std::string client : {"tearclient", "partclient"}) {
    cases.push_back({client + "_DefaultGiop", client, ""});
    for (const std::string giop : {"1.0", "1.1", "1.2"}) {
      cases.push_back({client + "_Giop1" + giop.substr(2), client, giop});
    }
  }
  return cases;
}

std::string expected_output(const std::string& client) {
  if (client == "tearclient") {
    return expected::before_step(tcl_identity) + expected::step_until_results(expected::tearing, true, false) +
           expected::torn_streams_line("6 ");
  }
  return expected::before_step(tcl_identity) + expected::step_until_results(expected::partitioning, true, false) +
         expected::partition_lines(1, "1 2 3 4 5 6 ");
}

// The GIOP versions of all requests and replies that the client's trace shows.
std::set<std::string> giop_versions_in_trace(const std::string& trace) {
  static const std::regex message(R"(GIOP (\d\.\d) (Request|Reply))");
  std::set<std::string> versions;
  for (std::sregex_iterator it(trace.begin(), trace.end(), message), end; it != end; ++it) {
    versions.insert((*it)[1]);
  }
  return versions;
}

class ClientAgainstCombat : public ::testing::TestWithParam<RunCase> {
 protected:
  void SetUp() override {
    const std::string missing = tclserver::missing_prerequisite();
    if (!missing.empty()) GTEST_SKIP() << missing;
  }
};

TEST_P(ClientAgainstCombat, CompletesTheRunWithTheComponentsResult) {
  const RunCase& c = GetParam();
  tclserver::TclComponent server;
  std::vector<std::string> argv = {std::string(CLIENT_BIN_DIR) + "/" + c.client};
  if (!c.giop.empty()) argv.insert(argv.end(), {"-ORBgiopVersion", c.giop, "-ORBtraceLevel", "2"});

  const testsupport::ProgramResult r = testsupport::run_program(argv, server.dir().path(), 60s);
  ASSERT_FALSE(r.timed_out) << c.client << " did not end within 60 s; stdout:\n" << r.out;
  EXPECT_EQ(r.exit_status, 0) << "stderr: " << r.err << "\ncomponent said:\n" << server.log();
  EXPECT_EQ(r.out, expected_output(c.client));
  if (c.giop.empty()) {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_EQ(giop_versions_in_trace(r.err), std::set<std::string>{c.giop}) << "trace:\n" << r.err;
  }
  EXPECT_TRUE(server.process().running()) << "the component ended during the run:\n" << server.log();
}

INSTANTIATE_TEST_SUITE_P(EveryGiopVersion, ClientAgainstCombat, ::testing::ValuesIn(run_cases()),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; });

// The client's default version must be one Combat offers in its IOR, else the
// default run above would test a downgrade rather than the normal case.
TEST(CombatReference, OffersIiop12OnTheLoopback) {
  const std::string missing = tclserver::missing_prerequisite();
  if (!missing.empty()) GTEST_SKIP() << missing;
  tclserver::TclComponent server;
  const tclserver::IorSummary ior = tclserver::summarize_ior(server.ior());
  EXPECT_EQ(ior.type_id, "IDL:ICapeNumericGATComponent:1.0");
  ASSERT_EQ(ior.iiop.size(), 1u);
  EXPECT_EQ(ior.iiop[0].major, 1);
  EXPECT_EQ(ior.iiop[0].minor, 2);
  EXPECT_EQ(ior.iiop[0].host, "127.0.0.1");
  // Combat puts its code sets into a profile of their own (tag 1, multiple components).
  EXPECT_EQ(ior.profile_tags, (std::vector<std::uint32_t>{0, 1}));
}

}  // namespace
