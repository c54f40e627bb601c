// Both clients against a GAT component played in crafted bytes: the answers no server
// ORB gives (booleans other than 0 and 1, control characters in ids and strings, an
// id of 1.5 million characters). Each row asserts the exit status, the exact standard
// output, standard error (exactly, or a pattern where it names a port) and the
// operations the component received.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "process.h"
#include "request_log.h"
#include "scripted_component.h"
#include "expected_output.h"

using namespace std::chrono_literals;
using testsupport::ScriptedComponent;

namespace {

const expected::Identity scripted{"Scripted Component", "2.5", "A GAT component in crafted bytes"};

struct ScriptedCase {
  std::string name;
  std::string client;  // "tearclient" or "partclient"
  std::map<std::string, ScriptedComponent::Answer> answers;
  int status;
  std::string out;          // exact standard output
  std::string err_pattern;  // ECMAScript pattern for the whole of standard error
  std::vector<std::string> operations;
};

std::ostream& operator<<(std::ostream& os, const ScriptedCase& c) { return os << c.name; }

std::string literal(const std::string& text) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(text, special, R"(\$&)");
}

// What the ORB appends to a failure of `operation`: the request and the endpoint.
std::string request_to_peer(const std::string& operation) {
  return literal(" (request '" + operation + "' id ") + "[0-9]+" + literal(" to 127.0.0.1:") + "[0-9]+\\)";
}

std::vector<std::string> complete_run(bool tearing) { return expected::operations_of(expected::complete_run(tearing)); }
std::vector<std::string> run_through(bool tearing, const std::string& operation) {
  return expected::operations_of(expected::requests_through(expected::complete_run(tearing), operation));
}

// A run whose two analysis questions are answered with the octet `answer`.
ScriptedCase boolean_row(const std::string& client, int answer, const std::string& available_word,
                         const std::string& parameters_word) {
  const bool tearing = client == "tearclient";
  const expected::Kind& kind = tearing ? expected::tearing : expected::partitioning;
  const std::string question = tearing ? "TearingImplementation" : "PartitioningImplementation";
  const std::string results = tearing ? expected::torn_streams_line("6 ") : expected::partition_lines(1, "1 2 3 4 5 6 ");
  const auto octet = static_cast<std::uint8_t>(answer);
  return {kind.title + "Boolean" + std::to_string(answer),
          client,
          {{question, ScriptedComponent::boolean(octet)}, {"ParameterAvailable", ScriptedComponent::boolean(octet)}},
          0,
          expected::before_step(scripted) + expected::step_until_results_answering(kind, available_word, parameters_word) +
              results,
          "",
          complete_run(tearing)};
}

const std::string forged_line = "IDL:Forged\nCORBA_TRANSIENT (minor 0, completed NO): forged:1.0";
const std::string forged_line_escaped = "IDL:Forged\\nCORBA_TRANSIENT (minor 0, completed NO): forged:1.0";
const std::string huge_id = "IDL:" + std::string(1500000 - 8, 'x') + ":1.0";

std::vector<ScriptedCase> scripted_cases() {
  const std::string failed_in_name = expected::banner_before_name();
  return {
      // TearingImplementation prints "Yes" for 1 only; ParameterAvailable " Yes" for any non-zero.
      boolean_row("tearclient", 0, "No !", " No"),
      boolean_row("tearclient", 1, "Yes", " Yes"),
      boolean_row("tearclient", 2, "No !", " Yes"),
      boolean_row("tearclient", 255, "No !", " Yes"),
      boolean_row("partclient", 0, "No", " No"),
      boolean_row("partclient", 1, "Yes", " Yes"),
      boolean_row("partclient", 2, "No", " Yes"),
      boolean_row("partclient", 255, "No", " Yes"),
      {"UnknownUserExceptionIdWithNewline", "tearclient",
       {{"GetComponentName", ScriptedComponent::user_exception(forged_line)}}, 1, failed_in_name,
       literal("CORBA_UNKNOWN (minor 0, completed YES): user exception " + forged_line_escaped +
               " is not known to this program") +
           request_to_peer("GetComponentName") + "\n",
       run_through(true, "GetComponentName")},
      {"UnknownSystemExceptionIdWithNewline", "partclient",
       {{"GetComponentName", ScriptedComponent::system_exception(forged_line)}}, 1, failed_in_name,
       literal("CORBA_UNKNOWN (minor 0, completed NO): unknown system exception " + forged_line_escaped +
               ": raised by the server") +
           request_to_peer("GetComponentName") + "\n",
       run_through(false, "GetComponentName")},
      {"ForwardToATypeIdWithNewline", "partclient",
       {{"GetComponentName", ScriptedComponent::forward_without_profile(forged_line)}}, 1, failed_in_name,
       literal("CORBA_INV_OBJREF (minor 0, completed NO): request 'GetComponentName': the reference to " +
               forged_line_escaped + " has no IIOP profile") +
           request_to_peer("GetComponentName") + "\n",
       run_through(false, "GetComponentName")},
      {"UserExceptionIdOfOneAndAHalfMillionCharacters", "tearclient",
       {{"GetComponentName", ScriptedComponent::user_exception(huge_id)}}, 1, failed_in_name,
       literal("CORBA_UNKNOWN (minor 0, completed YES): user exception " + huge_id.substr(0, 512) +
               "... (1500000 bytes) is not known to this program") +
           request_to_peer("GetComponentName") + "\n",
       run_through(true, "GetComponentName")},
      // A refused value names the request and its endpoint, completed YES.
      {"SequenceCountBeyondTheReply", "tearclient", {{"GetTornStreams", ScriptedComponent::unsigned_long(1000000)}},
       1, expected::before_step(scripted) + expected::step_until_results(expected::tearing, true, false),
       literal("CORBA_MARSHAL (minor 0, completed YES): sequence count 1000000 at offset 24 needs at least "
               "4000000 bytes, 0 remain") +
           request_to_peer("GetTornStreams") + "\n",
       run_through(true, "GetTornStreams")},
      {"ControlCharactersInTheBanner", "partclient",
       {{"GetComponentName", ScriptedComponent::string("Evil\x1b[2J\x1b]0;title\x07Name")},
        {"GetVersionNumber", ScriptedComponent::string("1.0\r\n    Version     : forged")},
        {"GetComponentDescription", ScriptedComponent::string("tab\tkept, \xc3\xa9 and \xe4\xb8\xad kept, "
                                                              "C1 \xc2\x9b and lone \x9b escaped, lone \xe9 kept, "
                                                              "text \\x41 not an escape")}},
       0,
       expected::before_step({"Evil\\x1b[2J\\x1b]0;title\\x07Name", "1.0\\r\\n    Version     : forged",
                              "tab\tkept, \xc3\xa9 and \xe4\xb8\xad kept, C1 \\xc2\\x9b and lone \\x9b escaped, "
                              "lone \xe9 kept, text \\\\x41 not an escape"}) +
           expected::step_until_results(expected::partitioning, true, false) +
           expected::partition_lines(1, "1 2 3 4 5 6 "),
       "", complete_run(false)},
      {"ControlCharactersInACapeException", "tearclient",
       {{"AddStream", ScriptedComponent::cape_exception("CapeBAD_PARAM", -3, 1, "ICapeNumericProcessGraph\x1b[8m",
                                                        "AddStream", "line one\nline two\ttabbed",
                                                        "help\r}\nforged")}},
       1, expected::banner(scripted) + expected::factory_line + expected::creation_lines + expected::completion_lines,
       literal(expected::cape_exception("CapeBAD_PARAM", -3, 1, "ICapeNumericProcessGraph\\x1b[8m", "AddStream",
                                        "line one\\nline two\\ttabbed", "help\\r}\\nforged")),
       run_through(true, "AddStream")},
  };
}

class ScriptedComponentRun : public ::testing::TestWithParam<ScriptedCase> {};

TEST_P(ScriptedComponentRun, PrintsOnlySafeTextAndTheContractsForm) {
  const ScriptedCase& c = GetParam();
  ScriptedComponent component(c.answers);
  testsupport::TempDir dir;
  testsupport::write_file(dir.file("Trader.txt"), component.reference() + "\n");

  const auto r = testsupport::run_program({std::string(CLIENT_BIN_DIR) + "/" + c.client}, dir.path(), 30s);
  ASSERT_FALSE(r.timed_out) << c.client << " did not end within 30 s";
  EXPECT_EQ(r.exit_status, c.status) << "stderr: " << r.err;
  EXPECT_EQ(r.out, c.out);
  if (c.err_pattern.empty()) {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_TRUE(std::regex_match(r.err, std::regex(c.err_pattern))) << "stderr: " << r.err.substr(0, 2000);
  }
  EXPECT_EQ(component.operations(), c.operations);
}

INSTANTIATE_TEST_SUITE_P(Scripted, ScriptedComponentRun, ::testing::ValuesIn(scripted_cases()),
                         [](const ::testing::TestParamInfo<ScriptedCase>& info) { return info.param.name; });

}  // namespace
