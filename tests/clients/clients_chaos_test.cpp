// Faults end to end: a server killed at each step of a run, a peer that answers
// garbage, one that never answers, one that resets the connection. Every case must
// end with exit status 1, one message on standard error naming what happened, and
// within a bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "hostile_peer.h"
#include "process.h"

using namespace std::chrono_literals;

namespace {

struct ChaosCase {
  std::string name;
  std::string client;
  std::optional<testsupport::PeerBehaviour> peer;  // a hostile peer instead of gatserver
  std::vector<std::string> faults;                 // gatserver faults
  std::vector<std::string> client_args;
  std::vector<std::string> any_of;  // standard error names one of these
  std::string out_ends_with;        // how far standard output got
  std::chrono::seconds bound = 20s;
};

std::ostream& operator<<(std::ostream& os, const ChaosCase& c) { return os << c.name; }

const std::string computation = "  -->  Tearing Analysis Computation \n";

std::vector<ChaosCase> chaos_cases() {
  using testsupport::PeerBehaviour;
  return {
      {"KilledBeforeBanner", "tearclient", std::nullopt, {"GetComponentName=exit"}, {}, {"COMM_FAILURE"},
       "  ----------------------------------------------------------------------------------\n"},
      {"KilledWhileLoading", "partclient", std::nullopt, {"AddStream@4=exit"}, {}, {"COMM_FAILURE"},
       "  -->  Flowsheet Completion\n"},
      {"KilledDuringPerform", "tearclient", std::nullopt, {"Perform=exit"}, {}, {"COMM_FAILURE"}, computation},
      {"KilledDuringTeardown", "tearclient", std::nullopt, {"Destroy@3=exit"}, {},
       {"COMM_FAILURE"}, "          * List of Torn Streams 6 \n"},
      {"PeerAnswersGarbage", "tearclient", PeerBehaviour::Garbage, {}, {}, {"MARSHAL", "COMM_FAILURE"}, ""},
      {"PeerNeverAnswers", "partclient", PeerBehaviour::Silent, {}, {"-ORBrequestTimeout", "1000"}, {"TIMEOUT"}, ""},
      {"PeerResetsConnection", "tearclient", PeerBehaviour::Reset, {}, {}, {"COMM_FAILURE", "TRANSIENT"}, ""},
  };
}

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class ClientChaos : public ::testing::TestWithParam<ChaosCase> {};

TEST_P(ClientChaos, EndsWithOneMessageInBoundedTime) {
  const ChaosCase& c = GetParam();
  testsupport::TempDir dir;
  std::optional<testsupport::HostilePeer> peer;
  std::unique_ptr<testsupport::ServerProcess> server;
  if (c.peer) {
    peer.emplace(*c.peer);
    testsupport::write_file(dir.file("Trader.txt"),
                            "corbaloc::127.0.0.1:" + std::to_string(peer->port()) + "/GATComponent\n");
  } else {
    std::vector<std::string> argv = {GATSERVER_PATH, "--trader", "Trader.txt"};
    for (const std::string& f : c.faults) {
      argv.push_back("--fault");
      argv.push_back(f);
    }
    server = std::make_unique<testsupport::ServerProcess>(argv, dir.path(), dir.file("server.out"));
    ASSERT_TRUE(testsupport::wait_for_file(dir.file("Trader.txt")));
  }

  std::vector<std::string> argv = {std::string(CLIENT_BIN_DIR) + "/" + c.client};
  argv.insert(argv.end(), c.client_args.begin(), c.client_args.end());
  const testsupport::ProgramResult r = testsupport::run_program(argv, dir.path(), c.bound);
  ASSERT_FALSE(r.timed_out) << c.client << " hung; stdout so far:\n" << r.out;
  EXPECT_EQ(r.exit_status, 1) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "expected one message, got:\n" << r.err;
  EXPECT_TRUE(std::any_of(c.any_of.begin(), c.any_of.end(),
                          [&](const std::string& name) { return r.err.find(name) != std::string::npos; }))
      << "stderr: " << r.err;
  EXPECT_NE(r.err.find("127.0.0.1:"), std::string::npos) << "the message should name the endpoint: " << r.err;
  EXPECT_TRUE(ends_with(r.out, c.out_ends_with)) << "stdout:\n" << r.out;
}

INSTANTIATE_TEST_SUITE_P(Faults, ClientChaos, ::testing::ValuesIn(chaos_cases()),
                         [](const ::testing::TestParamInfo<ChaosCase>& info) { return info.param.name; });

}  // namespace
