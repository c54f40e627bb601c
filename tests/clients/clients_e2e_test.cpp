// End-to-end runs of tearclient and partclient against a gatserver process started
// in a scratch folder: exit status, exact standard output, standard error and the
// requests the server received, one table row per case.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "process.h"
#include "request_log.h"
#include "reference_runs.h"

using namespace std::chrono_literals;
using testsupport::ProgramResult;

namespace {

enum class Trader {
  FromServer,  // the server's own trader file
  Missing,     // no Trader.txt at all (and no server)
  Empty,       // white space only
  TooLong,     // a 600-character token
  Padded,      // blank lines and spaces before the reference, words after it
  DeadServer,  // the reference of a server that has stopped
  ByteOrderMark,        // a UTF-8 byte-order mark, then the reference
  NulAfterReference,    // the reference, a NUL and more text in the same token
  EscapeInReference,    // an ESC sequence inside the token
  C1ControlToken,       // a token the ORB refuses, holding a UTF-8 encoded C1 control (CSI)
};

// Stands in an expected message for the length of the server's reference text.
const std::string reference_length_here = "{reference length}";

struct ClientCase {
  std::string name;
  std::string client;  // "tearclient" or "partclient"
  std::vector<std::string> faults;
  Trader trader;
  int status;
  std::string out;              // exact standard output
  std::string err_exact;        // exact standard error, when not empty
  std::string err_contains;     // otherwise a text standard error must contain
  std::vector<std::string> log; // exact request log, when not empty
  std::chrono::seconds bound = 30s;
};

std::ostream& operator<<(std::ostream& os, const ClientCase& c) { return os << c.name; }

using expected::complete_run;
using expected::partitioning_until_results;
using expected::requests_through;
using expected::tearing_until_results;

const expected::Identity& identity() { return expected::reference_identity(); }
const std::string tear_complete = expected::tearing_complete();
const std::string part_complete = expected::partitioning_complete();

std::vector<std::string> with_extra(std::vector<std::string> log, std::size_t at, const std::string& line) {
  log.insert(log.begin() + static_cast<std::ptrdiff_t>(at), line);
  return log;
}

const std::string add_stream_refused = "cape:CapeBAD_PARAM:-3:1:ICapeNumericProcessGraph:AddStream:stream 1 refused:none";

std::vector<ClientCase> client_cases() {
  using expected::cape_exception;
  return {
      {"TearClientCompleteRun", "tearclient", {}, Trader::FromServer, 0, tear_complete, "", "",
       expected::complete_run(true)},
      {"PartClientCompleteRun", "partclient", {}, Trader::FromServer, 0, part_complete, "", "",
       expected::complete_run(false)},
      {"NoTraderFile", "tearclient", {}, Trader::Missing, 1, "", "Trader File Error\n", "", {}},
      {"TraderFileWithoutReference", "partclient", {}, Trader::Empty, 1, "",
       "Trader File Error: Trader.txt holds no reference\n", "", {}},
      {"TraderReferenceTooLong", "tearclient", {}, Trader::TooLong, 1, "",
       "Trader File Error: the reference in Trader.txt is longer than 527 characters\n", "", {}},
      {"ReferenceAfterBlankLinesBeforeWords", "tearclient", {}, Trader::Padded, 0, tear_complete, "", "", {}},
      {"ByteOrderMarkBeforeReference", "partclient", {}, Trader::ByteOrderMark, 0, part_complete, "", "",
       complete_run(false)},
      {"NulInsideTheToken", "tearclient", {}, Trader::NulAfterReference, 1, "",
       "Trader File Error: the reference in Trader.txt holds the control byte 0x00 at offset " +
           reference_length_here + "\n",
       "", {}},
      {"EscapeSequenceInsideTheToken", "partclient", {}, Trader::EscapeInReference, 1, "",
       "Trader File Error: the reference in Trader.txt holds the control byte 0x1b at offset 4\n", "", {}},
      {"OrbQuotesARefusedTokenEscaped", "tearclient", {}, Trader::C1ControlToken, 1, "",
       "CORBA_BAD_PARAM (minor 0, completed NO): string_to_object: \"\\xc2\\x9b2Jnot-a-reference\" is not a "
       "reference (IOR:, corbaloc: or corbaname: expected)\n",
       "", {}},
      {"VersionNumberFails", "tearclient",
       {"GetVersionNumber=cape:CapeUNKNOWN:2:0:ICapeUtilityIdentification:GetVersionNumber:no version:help.txt"},
       Trader::FromServer, 1, expected::banner_through_name(identity()),
       cape_exception("CapeUNKNOWN", 2, 0, "ICapeUtilityIdentification", "GetVersionNumber", "no version", "help.txt"),
       "", {}},
      {"AddStreamRaisesCapeException", "partclient", {"AddStream@1=" + add_stream_refused}, Trader::FromServer, 1,
       expected::banner(identity()) + expected::factory_line + expected::creation_lines + expected::completion_lines,
       cape_exception("CapeBAD_PARAM", -3, 1, "ICapeNumericProcessGraph", "AddStream", "stream 1 refused", "none"), "",
       requests_through(complete_run(false), "AddStream")},
      {"NilFlowsheetFactory", "tearclient", {"CreateFlowsheetFactory=nil"}, Trader::FromServer, 1,
       expected::banner(identity()) + expected::factory_line, "CreateFlowsheetFactory() - ObjRef=NIL\n", "", {}},
      {"NilFlowsheet", "tearclient", {"CreateFlowsheet=nil"}, Trader::FromServer, 1,
       expected::banner(identity()) + expected::factory_line + expected::creation_lines,
       "CreateFlowsheet() - ObjRef=NIL\n", "", {}},
      {"FlowsheetNotAProcessGraph", "partclient", {"CreateFlowsheet=wrong-type"}, Trader::FromServer, 1,
       expected::banner(identity()) + expected::factory_line + expected::creation_lines,
       "CreateFlowsheet() - ObjRef=NIL\n", "", {}},
      {"NilAnalysisFactory", "partclient", {"CreateAnalysisFactory=nil"}, Trader::FromServer, 1,
       expected::before_step(identity()), "ReleaseAnalysisFactory() - ObjRef=NIL\n", "", {}},
      {"NilAnalysis", "tearclient", {"CreateNumericAnalysis=nil"}, Trader::FromServer, 1,
       expected::before_step(identity()) + expected::available_question(expected::tearing) +
           "Yes\n\n  -->  Tearing Analysis Creation\n",
       "CreateNumericAnalysis() - ObjRef=NIL\n", "", requests_through(complete_run(true), "CreateNumericAnalysis")},
      {"AnalysisOfTheWrongKind", "tearclient", {"CreateNumericAnalysis=wrong-type"}, Trader::FromServer, 1,
       tearing_until_results(), "ICapeNumericTearing::_narrow() - ObjRef=NIL\n", "", {}},
      {"PartitioningAnalysisOfTheWrongKind", "partclient", {"CreateNumericAnalysis=wrong-type"},
       Trader::FromServer, 1,
       // The analysis handed out instead is a sequencing one, which has parameters.
       expected::before_step(identity()) + expected::step_until_results(expected::partitioning, true, true),
       "ICapeNumericPartitioning::_narrow() - ObjRef=NIL\n", "", {}},
      {"TearingNotImplemented", "tearclient", {"TearingImplementation=return:0"}, Trader::FromServer, 0,
       tearing_until_results(false) + expected::torn_streams_line("6 "), "", "", {}},
      {"PartitioningNotImplemented", "partclient", {"PartitioningImplementation=return:0"}, Trader::FromServer, 0,
       partitioning_until_results(false) + expected::partition_lines(1, "1 2 3 4 5 6 "), "", "", {}},
      {"NoTornStreams", "tearclient", {"GetTornStreams=return:"}, Trader::FromServer, 0,
       tearing_until_results() + expected::torn_streams_line(""), "", "", {}},
      {"TornStreamsInSequenceOrder", "tearclient", {"GetTornStreams=return:9,-1,6,6"}, Trader::FromServer, 0,
       tearing_until_results() + expected::torn_streams_line("9 -1 6 6 "), "", "", {}},
      {"NoPartitions", "partclient", {"GetPartitionCount=return:0"}, Trader::FromServer, 0,
       partitioning_until_results(), "", "", complete_run(false, 0)},
      {"NegativePartitionCount", "partclient", {"GetPartitionCount=return:-2"}, Trader::FromServer, 0,
       partitioning_until_results(), "", "", complete_run(false, 0)},
      {"ThreePartitionsOneEmpty", "partclient",
       {"GetPartitionCount=return:3", "GetUnitsInPartition@1=return:4,2", "GetUnitsInPartition@2=return:",
        "GetUnitsInPartition@3=return:-7"},
       Trader::FromServer, 0,
       partitioning_until_results() + expected::partition_lines(1, "4 2 ") + expected::partition_lines(2, "") +
           expected::partition_lines(3, "-7 "),
       "", "", expected::complete_run(false, 3)},
      {"PerformAnswersTriState3", "tearclient", {"Perform=tristate3"}, Trader::FromServer, 1,
       expected::before_step(identity()) + expected::available_question(expected::tearing) +
           "Yes\n\n  -->  Tearing Analysis Creation\n" + expected::parameters_question(expected::tearing) +
           (gat_test::tearing_has_parameters ? " Yes" : " No") + "\n\n  -->  Tearing Analysis Computation \n",
       "", "CORBA_BAD_PARAM (minor 0, completed YES): CapeTriState 3 is not 0, 1 or 2 (request 'Perform' id ",
       requests_through(complete_run(true), "Perform")},
      {"CapeExceptionCompletedOutOfRange", "partclient",
       {"GetVersionNumber=cape:CapeUNKNOWN:2:3:ICapeUtilityIdentification:GetVersionNumber:no version:help.txt"},
       Trader::FromServer, 1, expected::banner_through_name(identity()), "",
       "CORBA_BAD_PARAM (minor 0, completed YES): user exception IDL:CapeUNKNOWN:1.0: CapeTriState 3 is not 0, 1 or 2 "
       "(request 'GetVersionNumber' id ",
       requests_through(complete_run(false), "GetVersionNumber")},
      {"TransientOnceIsResent", "partclient", {"GetComponentName@1=system:TRANSIENT"}, Trader::FromServer, 0,
       part_complete, "", "",
       with_extra(expected::complete_run(false), 0, expected::component + " GetComponentName()")},
      {"TransientAlwaysFailsWithinBound", "tearclient", {"GetComponentName=system:TRANSIENT"}, Trader::FromServer,
       1, expected::banner_before_name(), "", "TRANSIENT", {},
       20s},
      {"ServerDiesDuringPerform", "tearclient", {"Perform=exit"}, Trader::FromServer, 1,
       expected::before_step(identity()) + expected::available_question(expected::tearing) +
           "Yes\n\n  -->  Tearing Analysis Creation\n" + expected::parameters_question(expected::tearing) +
           (gat_test::tearing_has_parameters ? " Yes" : " No") + "\n\n  -->  Tearing Analysis Computation \n",
       "", "COMM_FAILURE", requests_through(complete_run(true), "Perform"), 20s},
      // The reference names its interface, so narrowing needs no request: the first
      // call to fail is GetComponentName.
      {"ServerDown", "partclient", {}, Trader::DeadServer, 1,
       expected::banner_before_name(), "", "TRANSIENT", {}, 20s},
  };
}

class ClientRun : public ::testing::TestWithParam<ClientCase> {};

std::vector<std::string> server_command(const ClientCase& c) {
  std::vector<std::string> argv = {GATSERVER_PATH, "--trader", "Trader.txt", "--log", "requests.log"};
  for (const std::string& f : c.faults) {
    argv.push_back("--fault");
    argv.push_back(f);
  }
  return argv;
}

TEST_P(ClientRun, MatchesExpectedConsoleAndRequests) {
  const ClientCase& c = GetParam();
  testsupport::TempDir dir;
  const std::string trader = dir.file("Trader.txt");

  std::unique_ptr<testsupport::ServerProcess> server;
  const bool needs_server = c.trader != Trader::Missing && c.trader != Trader::Empty && c.trader != Trader::TooLong &&
                            c.trader != Trader::C1ControlToken;
  if (needs_server) {
    server = std::make_unique<testsupport::ServerProcess>(server_command(c), dir.path(), dir.file("server.out"));
    ASSERT_TRUE(testsupport::wait_for_file(trader)) << "gatserver did not publish its reference; it said:\n"
                                                    << testsupport::read_file(dir.file("server.out"));
  }
  std::string reference = needs_server ? testsupport::read_file(trader) : "";
  while (!reference.empty() && std::isspace(static_cast<unsigned char>(reference.back()))) reference.pop_back();
  switch (c.trader) {
    case Trader::Empty: testsupport::write_file(trader, "  \n\n\t \n"); break;
    case Trader::C1ControlToken: testsupport::write_file(trader, "\xc2\x9b" "2Jnot-a-reference\n"); break;
    case Trader::TooLong: testsupport::write_file(trader, "IOR:" + std::string(596, '0') + "\n"); break;
    case Trader::Padded: testsupport::write_file(trader, "\n\n   \t" + reference + "  further words\nand more\n"); break;
    case Trader::DeadServer: server->stop(); break;
    case Trader::ByteOrderMark: testsupport::write_file(trader, "\xEF\xBB\xBF" + reference); break;
    case Trader::NulAfterReference:
      testsupport::write_file(trader, reference + std::string(1, '\0') + "more text\n");
      break;
    case Trader::EscapeInReference: testsupport::write_file(trader, "IOR:\x1b[2J" + reference.substr(4)); break;
    default: break;
  }

  const ProgramResult r = testsupport::run_program({std::string(CLIENT_BIN_DIR) + "/" + c.client}, dir.path(), c.bound);
  ASSERT_FALSE(r.timed_out) << c.client << " did not end within " << c.bound.count() << " s";
  EXPECT_EQ(r.exit_status, c.status) << "stderr: " << r.err;
  EXPECT_EQ(r.out, c.out);
  if (!c.err_exact.empty() || c.err_contains.empty()) {
    std::string err_exact = c.err_exact;
    const std::size_t at = err_exact.find(reference_length_here);
    if (at != std::string::npos) err_exact.replace(at, reference_length_here.size(), std::to_string(reference.size()));
    EXPECT_EQ(r.err, err_exact);
  } else {
    EXPECT_NE(r.err.find(c.err_contains), std::string::npos) << "stderr: " << r.err;
    // One failure message: one line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "stderr: " << r.err;
  }
  if (c.trader == Trader::Missing) {
    EXPECT_FALSE(testsupport::file_exists(trader)) << "the client created Trader.txt";
  }
  if (!c.log.empty()) {
    EXPECT_EQ(expected::lines_of(testsupport::read_file(dir.file("requests.log"))), c.log);
  }
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, ClientRun, ::testing::ValuesIn(client_cases()),
                         [](const ::testing::TestParamInfo<ClientCase>& info) { return info.param.name; });

}  // namespace
