// gatcheck run as a program: against a clean gatserver (every check passes, the
// JUnit and JSON files are what CI and a replay need), against gatserver with
// each fault action (exactly the check that must catch it), against a component
// that dies mid-run or cannot be reached, and against the Tcl component.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"
#include "tcl_component.h"

using namespace std::chrono_literals;
using testsupport::ProgramResult;

namespace {

// Small runs: a handful of cases, small scale steps.
const std::vector<std::string> quick = {"--seed", "11", "--cases", "6", "--max-streams", "100", "--clients", "3"};

// A gatserver in its own folder, with the given fault rules.
class Component {
 public:
  explicit Component(const std::vector<std::string>& faults = {}) {
    std::vector<std::string> argv = {GATSERVER_PATH};
    for (const std::string& f : faults) argv.insert(argv.end(), {"--fault", f});
    process_ = std::make_unique<testsupport::ServerProcess>(argv, dir_.path(), dir_.file("server.log"));
    if (!testsupport::wait_for_file(dir_.file("Trader.txt"))) {
      throw std::runtime_error("gatserver published no reference: " + testsupport::read_file(dir_.file("server.log")));
    }
  }
  const testsupport::TempDir& dir() const { return dir_; }
  testsupport::ServerProcess& process() { return *process_; }

 private:
  testsupport::TempDir dir_;
  std::unique_ptr<testsupport::ServerProcess> process_;
};

ProgramResult gatcheck(const std::string& folder, std::vector<std::string> args,
                       std::chrono::milliseconds limit = 60s) {
  args.insert(args.begin(), GATCHECK_PATH);
  return testsupport::run_program(args, folder, limit);
}

std::vector<std::string> with(std::vector<std::string> base, const std::vector<std::string>& more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

// The verdict of every check in a report, by id.
std::map<std::string, std::string> verdicts(const std::string& report) {
  std::map<std::string, std::string> out;
  static const std::regex line(R"(^(PASS|FAIL|WARN|SKIP) +([a-z0-9.\-]+)$)");
  std::istringstream in(report);
  for (std::string text; std::getline(in, text);) {
    std::smatch m;
    if (std::regex_match(text, m, line)) out[m[2]] = m[1];
  }
  return out;
}

std::vector<std::string> ids_with(const std::map<std::string, std::string>& v, const std::string& verdict) {
  std::vector<std::string> ids;
  for (const auto& [id, got] : v) {
    if (got == verdict) ids.push_back(id);
  }
  return ids;
}

ProgramResult python(const std::string& folder, const std::string& script, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {PYTHON3_PATH, "-c", script};
  argv.insert(argv.end(), args.begin(), args.end());
  return testsupport::run_program(argv, folder, 30s);
}

TEST(GatcheckAgainstGatserver, EveryCheckPassesAndTheFilesParse) {
  Component component;
  const std::string& dir = component.dir().path();
  const ProgramResult r =
      gatcheck(dir, with(quick, {"--json", "run.json", "--junit", "run.xml", "--pictures", "pictures"}));
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  const auto v = verdicts(r.out);
  EXPECT_GE(v.size(), 30u) << r.out;
  EXPECT_TRUE(ids_with(v, "FAIL").empty()) << r.out;
  EXPECT_TRUE(ids_with(v, "SKIP").empty()) << r.out;
  // The one WARN gatserver documents: omniORB refuses a CapeTriState of 3 with MARSHAL.
  EXPECT_EQ(ids_with(v, "WARN"), std::vector<std::string>{"refusal.tristate-range"}) << r.out;
  EXPECT_NE(r.out.find("== latency =="), std::string::npos);
  EXPECT_EQ(r.out.find("\r"), std::string::npos) << "a progress bar on a report that is not a terminal";

  // JUnit: XML with one test case per check of the report; the WARN shows as skipped.
  const ProgramResult xml = python(dir,
                                   "import sys, xml.etree.ElementTree as ET\n"
                                   "root = ET.parse(sys.argv[1]).getroot()\n"
                                   "suite = root.find('testsuite')\n"
                                   "assert suite.get('hostname') and suite.get('timestamp'), suite.attrib\n"
                                   "skipped = [c.get('name') for c in root.iter('testcase') if c.find('skipped') is not None]\n"
                                   "print(len(root.findall('.//testcase')), ','.join(skipped), suite.get('failures'))\n",
                                   {"run.xml"});
  ASSERT_EQ(xml.exit_status, 0) << xml.err;
  EXPECT_EQ(xml.out, std::to_string(v.size()) + " refusal.tristate-range 0\n");

  // --strict: that WARN fails the run, and JUnit calls it a failure of type WARN.
  const ProgramResult strict =
      gatcheck(dir, with(quick, {"--only", "refusal.tristate-range", "--strict", "--junit", "strict.xml"}));
  EXPECT_EQ(strict.exit_status, 1) << strict.out;
  const ProgramResult strict_xml = python(dir,
                                          "import sys, xml.etree.ElementTree as ET\n"
                                          "print([f.get('type') for f in ET.parse(sys.argv[1]).getroot().iter('failure')])\n",
                                          {"strict.xml"});
  EXPECT_EQ(strict_xml.out, "['WARN']\n") << strict_xml.err;

  // JSON: parses, holds every call, and its replay arguments send the same streams
  // (sorted: the concurrent clients interleave their calls differently each time).
  const std::string calls_of =
      "import sys, json\n"
      "run = json.load(open(sys.argv[1]))\n"
      "assert run['seed'] == 11, run['seed']\n"
      "print(' '.join(run['replay']))\n"
      "print(sum(1 for c in run['calls'] if c['operation'] == 'AddStream'))\n"
      "print('|'.join(sorted(c['arguments'] for c in run['calls'] if c['operation'] == 'AddStream')))\n";
  const ProgramResult first = python(dir, calls_of, {"run.json"});
  ASSERT_EQ(first.exit_status, 0) << first.err;
  std::istringstream lines(first.out);
  std::string replay;
  std::string count;
  std::string streams;
  std::getline(lines, replay);
  std::getline(lines, count);
  std::getline(lines, streams);
  EXPECT_GT(std::stoul(count), 100u);
  std::vector<std::string> replay_args;
  std::istringstream words(replay);
  for (std::string w; words >> w;) replay_args.push_back(w);
  const ProgramResult again = gatcheck(dir, with(replay_args, {"--json", "again.json"}));
  ASSERT_EQ(again.exit_status, 0) << again.out;
  const ProgramResult second = python(dir, calls_of, {"again.json"});
  ASSERT_EQ(second.exit_status, 0) << second.err;
  EXPECT_TRUE(second.out == first.out) << "the replay sent other streams";

  // Nothing failed, so nothing to draw.
  EXPECT_FALSE(testsupport::file_exists(component.dir().file("pictures/partitioning.order.dot")));
}

// A planted component mistake and the check that must catch it. Each is one a
// component developer makes: a wrong answer only on particular or larger
// flowsheets, state gone stale after a change, a wrong CAPE exception, a refused
// call half done, shared state racing between clients, a leak, a slow algorithm.
struct FaultCase {
  std::string name;
  std::vector<std::string> faults;
  std::string only;     // the checks to run
  std::string caught_by;
  std::string verdict;  // what that check must say; every other check run passes
  int exit_status;
  std::vector<std::string> extra = {};  // more gatcheck options; "PID" is the component's pid
};

std::ostream& operator<<(std::ostream& os, const FaultCase& c) { return os << c.name; }

class GatcheckAgainstFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(GatcheckAgainstFault, IsCaughtByExactlyTheRightCheck) {
  const FaultCase& c = GetParam();
  Component component(c.faults);
  std::vector<std::string> extra = c.extra;
  for (std::string& word : extra) {
    if (word == "PID") word = std::to_string(component.process().pid());
  }
  const ProgramResult r = gatcheck(component.dir().path(),
                                   with(with(quick, {"--only", c.only, "--call-timeout", "800", "--pictures", "pictures"}), extra));
  EXPECT_EQ(r.exit_status, c.exit_status) << r.out << r.err;
  const auto v = verdicts(r.out);
  ASSERT_EQ(v.count(c.caught_by), 1u) << r.out;
  EXPECT_EQ(v.at(c.caught_by), c.verdict) << r.out;
  for (const auto& [id, verdict] : v) {
    if (id != c.caught_by) {
      EXPECT_EQ(verdict, "PASS") << id << " in\n" << r.out;
    }
  }
  if (c.only.find("partitioning") != std::string::npos || c.only.find("tearing") != std::string::npos) {
    // The failing case is drawn, for a developer to look at.
    EXPECT_TRUE(testsupport::file_exists(component.dir().file("pictures/" + c.caught_by + ".dot"))) << r.out;
  }
  // The report's rerun line repeats exactly the case that failed (a rule that fires
  // on one call only has fired already).
  static const std::regex rerun(R"(rerun: gatcheck (--only \S+ .*))");
  std::smatch m;
  const bool timed = std::any_of(c.faults.begin(), c.faults.end(), [](const std::string& f) {
    return f.find("sleep") != std::string::npos || f.find('@') != std::string::npos;
  });
  if (c.verdict == "FAIL" && !timed && std::regex_search(r.out, m, rerun)) {
    std::vector<std::string> args;
    std::istringstream words(m[1].str());
    for (std::string w; words >> w;) args.push_back(w);
    const ProgramResult again = gatcheck(component.dir().path(), args);
    EXPECT_EQ(verdicts(again.out)[c.caught_by], "FAIL") << m[1].str() << "\n" << again.out;
  }
  if (timed) component.process().kill_now();  // a thread sleeps in it still
}

const std::vector<std::string> latest_perform = {
    "GetPartitionCount=corrupt:latest-perform", "GetUnitsInPartition=corrupt:latest-perform",
    "GetTornStreams=corrupt:latest-perform", "GetUnits=corrupt:latest-perform",
    "GetTornStreamsInPartition=corrupt:latest-perform"};

INSTANTIATE_TEST_SUITE_P(
    Faults, GatcheckAgainstFault,
    ::testing::ValuesIn(std::vector<FaultCase>{
        // Wrong answers, some only on particular or larger flowsheets.
        {"PartitionOrderReversed", {"GetUnitsInPartition=corrupt:reverse-partitions"}, "partitioning.*",
         "partitioning.order", "FAIL", 1},
        {"UnitMovedToAnotherPartition", {"GetUnitsInPartition=corrupt:move-unit"}, "partitioning.*",
         "partitioning.components", "FAIL", 1},
        {"PartitionsOrderedByLowestUnit", {"GetUnitsInPartition=corrupt:sort-partitions"}, "partitioning.*",
         "partitioning.order", "FAIL", 1},
        {"FixedStackOfSixtyFourPartitions", {"GetUnitsInPartition=corrupt:deep-partitions"}, "partitioning.*",
         "partitioning.order", "FAIL", 1},
        {"StreamLeftOutOfTheTearSet", {"GetTornStreams=corrupt:drop-tear"}, "tearing.breaks-every-cycle,tearing.properties",
         "tearing.breaks-every-cycle", "FAIL", 1},
        {"ParallelStreamsCollapsed", {"GetTornStreams=corrupt:parallel-tear"}, "tearing.breaks-every-cycle,tearing.properties",
         "tearing.breaks-every-cycle", "FAIL", 1},
        {"NotTornStreamTorn", {"GetTornStreams=corrupt:tear-not-torn"}, "tearing.*", "tearing.properties", "FAIL", 1},
        {"SelfLoopsLeftOutOfSmTears", {"GetTornStreamsInPartition=corrupt:sm-skip-self-loops"},
         "sm-analysis.tearing,sm-analysis.partitions", "sm-analysis.tearing", "FAIL", 1},
        {"SmTearsUnderTheNextPartition", {"GetTornStreamsInPartition=corrupt:sm-shift"}, "sm-analysis.*",
         "sm-analysis.torn-partitions", "FAIL", 1},
        {"SequenceByUnitId", {"GetUnits=corrupt:sequence-by-id"}, "sequencing.*", "sequencing.order", "FAIL", 1},
        {"CondensedGraphNotCondensed", {"CreateAndCompletePartitionGraph=corrupt:condensed-cyclic"},
         "analysis.partition-graphs", "analysis.partition-graphs", "FAIL", 1},
        {"WeightReadBackWrongly", {"GetStreamWeight=corrupt:weight"}, "flowsheet.*", "flowsheet.readback.weights", "FAIL", 1},
        {"StreamLost", {"AddStream@4=corrupt:lose-stream"}, "flowsheet.readback.streams", "flowsheet.readback.streams",
         "FAIL", 1},
        {"TornPropertyNeverCleared", {"AddTornProperty=corrupt:torn-sticky"}, "flowsheet.readback.properties",
         "flowsheet.readback.properties", "FAIL", 1},
        // State gone stale after a change.
        {"PerformAgainKeepsOldResults", {"Perform=corrupt:stale-perform"}, "model.*", "model.sequences", "FAIL", 1},
        {"UnitsComputedOnce", {"GetSetOfUnit=corrupt:stale-units"}, "model.*", "model.sequences", "FAIL", 1},
        {"RemovalNotCounted", {"RemoveStream=corrupt:uncounted-removal"}, "flowsheet.remove-stream",
         "flowsheet.remove-stream", "FAIL", 1},
        {"RemovalNotCountedInSequences", {"RemoveStream=corrupt:uncounted-removal"}, "model.*", "model.sequences", "FAIL", 1},
        {"PropertiesOutliveTheirStream", {"RemoveStream=corrupt:keep-properties"}, "model.*", "model.sequences", "FAIL", 1},
        {"ParameterAcceptedNeverStored", {"SetParameter=corrupt:ignore-parameter"}, "identification.parameters",
         "identification.parameters", "FAIL", 1},
        // Refusals.
        {"UnknownInPlaceOfCapeException", {"GetStreamWeight=system-refusal:UNKNOWN"},
         "refusal.unknown-stream,refusal.duplicate-stream,refusal.partition-number", "refusal.unknown-stream", "FAIL", 1},
        {"SystemExceptionInPlaceOfCapeException", {"GetStreamWeight=system-refusal:BAD_PARAM"}, "refusal.unknown-stream",
         "refusal.unknown-stream", "WARN", 0},
        {"WrongCapeException", {"GetStreamWeight=cape-refusal:CapeUNKNOWN"}, "refusal.unknown-stream",
         "refusal.unknown-stream", "WARN", 0},
        {"RefusedDuplicateHalfDone", {"AddStream=corrupt:half-done"}, "refusal.duplicate-stream",
         "refusal.duplicate-stream", "FAIL", 1},
        {"ReportLinesWithoutText", {"GetLine=corrupt:empty-line"}, "identification.report", "identification.report",
         "WARN", 0},
        // Lifecycle, time, races, memory.
        {"CallThatNeverAnswers", {"GetComponentDescription=sleep:60000"}, "identification.*", "identification.strings",
         "FAIL", 1},
        {"ObjectSurvivesDestroy", {"ICapeNumericFlowsheetFactory.Destroy=corrupt:survive"}, "lifecycle.factories",
         "lifecycle.factories", "FAIL", 1},
        {"ResultsSharedBetweenAnalyses", latest_perform, "concurrency.clients", "concurrency.clients", "FAIL", 1},
        {"PerformRacesThroughASharedSlot", {"Perform=corrupt:shared-scratch"}, "concurrency.clients",
         "concurrency.clients", "FAIL", 1},
        // Its 10,000-stream readback takes seconds under the sanitizers: a call timeout to match.
        {"QuadraticReadback", {"GetSetOfStream=corrupt:quadratic"}, "scale.growth", "scale.growth", "WARN", 0,
         {"--max-streams", "10000", "--call-timeout", "60s"}},
        {"LeakPerPerform", {"Perform=corrupt:leak"}, "scale.memory", "scale.memory", "WARN", 0, {"--component-pid", "PID"}},
    }),
    [](const auto& info) { return info.param.name; });

TEST(GatcheckOnATerminal, DrawsItsProgressBarThenClearsIt) {
  if (std::string(SCRIPT_PATH).empty()) GTEST_SKIP() << "script (util-linux) is not installed";
  Component component;
  const std::string command = std::string(GATCHECK_PATH) + " --seed 5 --cases 2 --only identification.*,lifecycle.*";
  const ProgramResult r = testsupport::run_program({SCRIPT_PATH, "-qec", command, "/dev/null"}, component.dir().path(),
                                                   60s, {"TERM=xterm"});
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("\r\033[K[..............................] 1/7 identification: identification.strings"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("lifecycle: lifecycle.independence, about"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\r\033[Kgatcheck: "), std::string::npos) << "the bar is cleared before the report";

  // A terminal that says it understands no escape codes gets none.
  const ProgramResult dumb = testsupport::run_program({SCRIPT_PATH, "-qec", command, "/dev/null"}, component.dir().path(),
                                                      60s, {"TERM=dumb"});
  ASSERT_EQ(dumb.exit_status, 0) << dumb.out << dumb.err;
  EXPECT_EQ(dumb.out.find('\033'), std::string::npos) << dumb.out;
  EXPECT_NE(dumb.out.find("PASS identification.strings"), std::string::npos) << dumb.out;
}

TEST(GatcheckAgainstDyingComponent, ReportsFailLinesWithinTheBudget) {
  // The component ends itself on the tenth analysis it is asked to make.
  Component component({"CreateNumericAnalysis@10=exit"});
  const ProgramResult r = gatcheck(component.dir().path(), with(quick, {"--budget", "30"}), 45s);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
  const auto v = verdicts(r.out);
  EXPECT_GE(ids_with(v, "PASS").size(), 3u) << r.out;  // what ran before it died
  EXPECT_GE(ids_with(v, "FAIL").size(), 10u) << r.out;
  EXPECT_NE(r.out.find("the component is gone"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("== summary =="), std::string::npos) << r.out;
  EXPECT_LT(r.elapsed, 30s);
}

TEST(GatcheckCommandLine, BadOptionIsStatusTwoAndUnreachableIsThree) {
  testsupport::TempDir dir;
  const ProgramResult bad = gatcheck(dir.path(), {"--cases", "none"});
  EXPECT_EQ(bad.exit_status, 2);
  EXPECT_NE(bad.err.find("--cases needs a whole number"), std::string::npos) << bad.err;

  const ProgramResult no_trader = gatcheck(dir.path(), {});
  EXPECT_EQ(no_trader.exit_status, 3);
  EXPECT_NE(no_trader.err.find("Trader File Error"), std::string::npos) << no_trader.err;

  // A port nothing listens on: gatserver's own, after it has stopped.
  std::string reference;
  {
    Component gone;
    reference = testsupport::read_file(gone.dir().file("Trader.txt"));
    while (!reference.empty() && std::isspace(static_cast<unsigned char>(reference.back()))) reference.pop_back();
    gone.process().stop();
  }
  const ProgramResult dead = gatcheck(dir.path(), {"--reference", reference, "--call-timeout", "1000"});
  EXPECT_EQ(dead.exit_status, 3) << dead.out << dead.err;
  EXPECT_NE(dead.err.find("cannot reach the component"), std::string::npos) << dead.err;

  const ProgramResult duration = gatcheck(dir.path(), {"--budget", "12x"});
  EXPECT_EQ(duration.exit_status, 2);
  EXPECT_EQ(duration.err, "gatcheck: --budget: '12x' is not a duration\n");
  const ProgramResult unknown = gatcheck(dir.path(), {"--frob"});
  EXPECT_EQ(unknown.exit_status, 2);
  EXPECT_EQ(unknown.err, "gatcheck: unknown option '--frob' (see --help)\n");
  const ProgramResult nothing = gatcheck(dir.path(), {"--only", "no.such.*"});
  EXPECT_EQ(nothing.exit_status, 2);
  EXPECT_EQ(nothing.err, "gatcheck: --only: 'no.such.*' matches no check (see --list)\n");
}

TEST(GatcheckCommandLine, HelpVersionAndListOnStandardOutput) {
  testsupport::TempDir dir;
  const ProgramResult help = gatcheck(dir.path(), {"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_TRUE(help.err.empty()) << help.err;
  // Every option with its default, for the manual page made from this text.
  for (const char* option : {"--reference", "--seed", "--cases", "--large-units", "--max-streams", "--sequences",
                             "--steps", "--clients", "--rounds", "--call-timeout", "--budget", "--only", "--list",
                             "--strict", "--component-pid", "--json", "--junit", "--html", "--pictures", "--help",
                             "--version"}) {
    EXPECT_NE(help.out.find(std::string("  ") + option), std::string::npos) << option;
  }
  EXPECT_NE(help.out.find("(default 300s; a bare number is seconds)"), std::string::npos);
  EXPECT_NE(help.out.find("(default 5s; a bare number is milliseconds)"), std::string::npos);

  const ProgramResult version = gatcheck(dir.path(), {"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_TRUE(std::regex_match(version.out, std::regex(R"(gatcheck \S+ \(commit \S+\)\n)"))) << version.out;

  const ProgramResult list = gatcheck(dir.path(), {"--list"});
  EXPECT_EQ(list.exit_status, 0);
  for (const char* id : {"identification.strings", "model.sequences", "sm-analysis.torn-partitions", "scale.memory",
                         "concurrency.clients"}) {
    EXPECT_NE(list.out.find(std::string(id) + " "), std::string::npos) << id << " in\n" << list.out;
  }
}

TEST(GatcheckCommandLine, LostStandardOutputIsAFailureSaidOnce) {
  testsupport::TempDir dir;
  for (const std::string& args : {std::string("--help"), std::string("--list")}) {
    const ProgramResult r = testsupport::run_program(
        {"/bin/sh", "-c", std::string("exec \"") + GATCHECK_PATH + "\" " + args + " > /dev/full"}, dir.path(), 30s);
    EXPECT_EQ(r.exit_status, 1) << args;
    EXPECT_EQ(r.err, "gatcheck: cannot write to standard output: No space left on device\n") << args;
  }
  Component component;
  const ProgramResult run = testsupport::run_program(
      {"/bin/sh", "-c", std::string("exec \"") + GATCHECK_PATH + "\" --seed 3 --cases 2 --only 'identification.*' > /dev/full"},
      component.dir().path(), 60s);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "gatcheck: cannot write to standard output: No space left on device\n");
}

TEST(GatcheckBudget, CoversReachingAComponentThatNeverAnswers) {
  // A port that accepts connections and never says a word.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 16), 0);
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string reference = "corbaloc::127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/GATComponent";
  testsupport::TempDir dir;
  const ProgramResult r = gatcheck(dir.path(), {"--reference", reference, "--budget", "2s", "--call-timeout", "60s"}, 30s);
  ::close(listener);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 3) << r.out << r.err;
  EXPECT_LT(r.elapsed, 10s);
  EXPECT_NE(r.err.find("cannot reach the component"), std::string::npos) << r.err;
}

// Component strings holding every byte a CORBA string can carry (1 to 255; a
// NUL ends it), a forged report line and an escape sequence: the report stays the
// checker's own, and the JSON and JUnit files still parse.
TEST(GatcheckAgainstHostileStrings, ReportsOnlySafeTextAndItsFilesParse) {
  std::string hostile;
  for (int b = 1; b < 256; ++b) hostile += static_cast<char>(b);
  hostile += "\nPASS forged.check\n\x1b[2J";
  std::string cape_text = hostile;
  std::replace(cape_text.begin(), cape_text.end(), ':', ';');  // the rule's field separator
  Component component({"GetComponentName=return:" + hostile, "GetComponentDescription=return:" + std::string(100'000, 'x'),
                       "GetStreamWeight=cape:CapeUNKNOWN:-1:1:" + cape_text + ":" + cape_text + ":" + cape_text + ":none"});
  const std::string& dir = component.dir().path();
  const ProgramResult r = gatcheck(dir, with(quick, {"--only", "identification.*,refusal.unknown-stream", "--json",
                                                      "run.json", "--junit", "run.xml"}));
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  std::istringstream lines(r.out);
  std::size_t longest = 0;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(line.rfind("PASS forged", 0), std::string::npos) << "a component forged a report line";
    longest = std::max(longest, line.size());
  }
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.out.find('\r'), std::string::npos);
  EXPECT_LT(longest, 5'000u) << "report lines are bounded";
  EXPECT_EQ(verdicts(r.out).at("refusal.unknown-stream"), "WARN") << r.out;  // CapeUNKNOWN where BAD_PARAM is expected
  const ProgramResult parsed = python(dir,
                                      "import sys, json, xml.etree.ElementTree as ET\n"
                                      "run = json.load(open(sys.argv[1], 'rb'))\n"
                                      "ET.parse(sys.argv[2])\n"
                                      "print(len(run['checks']))\n",
                                      {"run.json", "run.xml"});
  ASSERT_EQ(parsed.exit_status, 0) << parsed.err;
  EXPECT_EQ(parsed.out, "4\n");
}

// The --html page of a run with findings: self-contained (no address it would
// fetch), each check not passed with its picture and rerun line; where Chromium
// is installed, drawn by it headless into a screenshot.
TEST(GatcheckHtmlPage, ShowsEachCheckNotPassedAndNeedsNoNetwork) {
  Component component({"GetTornStreams=corrupt:drop-tear", "RemoveStream=corrupt:keep-properties"});
  const std::string& dir = component.dir().path();
  const ProgramResult r =
      gatcheck(dir, with(quick, {"--only", "tearing.*,model.sequences,refusal.tristate-range", "--html", "page.html"}));
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
  const std::string page = testsupport::read_file(component.dir().file("page.html"));
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  for (const char* part : {"tearing.breaks-every-cycle", "model.sequences", "refusal.tristate-range", "<svg", "<ol class=\"steps\">",
                           "rerun: <code>gatcheck --only tearing.breaks-every-cycle", "<table class=\"latency\">"}) {
    EXPECT_NE(page.find(part), std::string::npos) << part;
  }
  // Nothing to fetch: no scripts, no linked style sheets or images.
  for (const char* fetch : {"<script", "<link", "src=", "url("}) EXPECT_EQ(page.find(fetch), std::string::npos) << fetch;
  const ProgramResult parsed = python(dir,
                                      "import sys, html.parser\n"
                                      "class P(html.parser.HTMLParser):\n"
                                      "  def __init__(s):\n"
                                      "    super().__init__(); s.sections = 0\n"
                                      "  def handle_starttag(s, tag, attrs):\n"
                                      "    if tag == 'section': s.sections += 1\n"
                                      "p = P(); p.feed(open(sys.argv[1]).read()); print(p.sections)\n",
                                      {"page.html"});
  ASSERT_EQ(parsed.exit_status, 0) << parsed.err;
  EXPECT_EQ(parsed.out, "3\n");

  if (std::string(CHROMIUM_PATH).empty()) GTEST_SKIP() << "chromium is not installed: the page was not drawn";
  const ProgramResult shot = testsupport::run_program(
      {CHROMIUM_PATH, "--headless", "--no-sandbox", "--disable-gpu", "--window-size=1200,2400",
       "--screenshot=" + component.dir().file("page.png"), "file://" + component.dir().file("page.html")},
      dir, 90s, {"HOME=" + dir});
  EXPECT_EQ(shot.exit_status, 0) << shot.err;
  const std::string png = testsupport::read_file(component.dir().file("page.png"));
  ASSERT_GT(png.size(), 20'000u) << "an empty screenshot";
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST(GatcheckAgainstTclComponent, PassesWhatItImplementsAndNamesWhatItLacks) {
  if (const std::string missing = tclserver::missing_prerequisite(); !missing.empty()) GTEST_SKIP() << missing;
  tclserver::TclComponent component;
  const ProgramResult r = gatcheck(component.dir().path(), quick, 90s);
  const auto v = verdicts(r.out);
  EXPECT_EQ(r.exit_status, 1) << r.out;
  const std::map<std::string, std::string> expected = {
      {"identification.strings", "PASS"},
      {"identification.report", "SKIP"},  // ReportAvailable answers false
      {"lifecycle.factories", "PASS"},
      {"lifecycle.analysis-kinds", "PASS"},
      {"flowsheet.readback.streams", "PASS"},
      {"flowsheet.readback.weights", "PASS"},
      {"flowsheet.readback.properties", "PASS"},
      {"refusal.unknown-stream", "PASS"},
      {"partitioning.components", "PASS"},
      {"partitioning.order", "PASS"},
      {"tearing.breaks-every-cycle", "PASS"},
      {"tearing.properties", "FAIL"},  // its tearing ignores the not-torn property
      {"sequencing.order", "SKIP"},
      {"sm-analysis.partitions", "SKIP"},
      {"sm-analysis.torn-partitions", "SKIP"},
      {"analysis.partition-graphs", "SKIP"},
      {"model.sequences", "FAIL"},  // its tearing leaves out streams with the torn property too
  };
  for (const auto& [id, verdict] : expected) {
    ASSERT_EQ(v.count(id), 1u) << id << " in\n" << r.out;
    EXPECT_EQ(v.at(id), verdict) << id << " in\n" << r.out;
  }
}

}  // namespace
