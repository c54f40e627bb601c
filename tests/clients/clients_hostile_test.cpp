// tearclient against a GAT component that attacks its client: replies that never end,
// references of millions of profiles, forwards to endpoints that refuse or never answer,
// and option values at the edges of their ranges. Each row asserts the exit status, the
// whole of standard error, a generous time bound that catches a hang and a bound on the
// client's peak resident memory (wait4's ru_maxrss).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "crafted_peer.h"
#include "expected_output.h"
#include "process.h"
#include "scripted_component.h"
#include "tls_certificates.h"

using namespace std::chrono_literals;
using testsupport::ScriptedComponent;

namespace {

const expected::Identity scripted{"Scripted Component", "2.5", "A GAT component in crafted bytes"};

// What a row's component does, and what it needs to stay alive for the run.
struct Scene {
  std::map<std::string, ScriptedComponent::Answer> answers;
  std::map<std::string, ScriptedComponent::Conduct> conducts;
  std::shared_ptr<orbtest::UnansweringListener> blackhole;
  // Trader.txt's reference, given the component's port; none: the component's IOR.
  std::function<std::string(std::uint16_t)> trader = {};
};

// In a row's options and error pattern, the run's folder (where Trader.txt is).
const std::string run_folder = "@DIR@";

struct HostileCase {
  std::string name;
  std::vector<std::string> options;
  std::function<Scene()> scene;
  int status;
  std::string err_pattern;  // ECMAScript pattern for the whole of standard error
  std::chrono::milliseconds time_bound;
  long peak_rss_mb;
  // Makes the files the options name, in the run's folder.
  std::function<void(const std::string& folder)> files = {};
};

std::ostream& operator<<(std::ostream& os, const HostileCase& c) { return os << c.name; }

std::string literal(const std::string& text) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(text, special, R"(\$&)");
}

const std::string port = "[0-9]+";

// The request the ORB names in a failure's detail.
std::string request(const std::string& operation) {
  return literal(" (request '" + operation + "' id ") + "[0-9]+" + literal(" to 127.0.0.1:") + port + "\\)";
}

std::string line(const std::string& exception, const std::string& completed, const std::string& detail_pattern) {
  return literal("CORBA_" + exception + " (minor 0, completed " + completed + "): ") + detail_pattern + "\n";
}

// The first request of a run fails: GetComponentName.
Scene first_request(ScriptedComponent::Answer answer) { return Scene{{{"GetComponentName", std::move(answer)}}, {}, {}}; }

Scene first_request_conducted(ScriptedComponent::Conduct conduct) {
  return Scene{{}, {{"GetComponentName", std::move(conduct)}}, {}};
}

Scene forward_to_blackhole(std::size_t profiles) {
  auto blackhole = std::make_shared<orbtest::UnansweringListener>();
  return Scene{{{"GetComponentName", ScriptedComponent::forward_to_ports(
                                         std::vector<std::uint16_t>(profiles, blackhole->port()))}},
               {},
               blackhole};
}

Scene forward_to_closed_ports(std::size_t profiles) {
  return first_request(ScriptedComponent::forward_to_ports(std::vector<std::uint16_t>(profiles, orbtest::closed_port())));
}

// Trader.txt holds a corbaloc of `distinct` refusing addresses, then the one refusing
// address `repeated` times, then the component's own address (in the short form, as
// Trader.txt holds at most 527 characters).
Scene corbaloc_scene(std::size_t distinct, std::size_t repeated) {
  Scene scene;
  // Narrowing a corbaloc reference asks the component first.
  scene.answers.emplace("_is_a", ScriptedComponent::boolean(1));
  scene.trader = [distinct, repeated](std::uint16_t component_port) {
    std::vector<std::uint16_t> ports = orbtest::closed_ports(distinct);
    ports.insert(ports.end(), repeated, orbtest::closed_port());
    ports.push_back(component_port);
    std::string text = "corbaloc:";
    for (std::uint16_t p : ports) text += ":127.0.0.1:" + std::to_string(p) + ",";
    text.back() = '/';
    return text + "ICapeNumericGATComponent";
  };
  return scene;
}

// A component that takes 300 ms over its first answer, and answers everything.
Scene slow_first_answer() {
  return first_request(ScriptedComponent::delayed(ScriptedComponent::string(scripted.name), 300ms));
}

// One reference of 2.6 million minimal profiles (24 bytes each): a reply of 62.4 MB,
// under the 64 MiB message size limit.
constexpr std::uint32_t millions_of_profiles = 2600000;

const std::string profile_limit = "IOR of 2600000 profiles, more than the 64 one reference may have";
const std::string fragment_limit =
    literal("GIOP 1.2 Reply goes on past 65536 fragments, the limit for one message") + request("GetComponentName");
const std::string attempts_bound = literal(" (8 repeated or forwarded connection attempts made, the bound per request)");

// A connect to a blackhole that the request timeout ends.
std::string blackhole_request_timeout(int ms) {
  return line("TIMEOUT", "NO",
              literal("connect 127.0.0.1:") + port + literal(": no answer within " + std::to_string(ms) +
                                                             " ms (-ORBrequestTimeout)") +
                  request("GetComponentName"));
}

// A reply flagged "more fragments" whose values all come in its first 64 KiB or so,
// the rest never ending: the client must not take the values for an answer.
Scene values_then_endless_fragments(std::size_t padding, std::size_t fragment_size,
                                    std::chrono::milliseconds pause = 0ms) {
  return first_request_conducted(ScriptedComponent::values_then_endless_fragments(
      ScriptedComponent::string(scripted.name), padding, fragment_size, pause));
}

std::string size_limit_in(const std::string& giop_version) {
  return literal("GIOP " + giop_version + " Reply of ") + "[0-9]+" +
         literal(" bytes exceeds the message size limit of 67108864 bytes (-ORBmaxMessageSize)") +
         request("GetComponentName");
}
const std::string size_limit = size_limit_in("1.2");

// `completed` YES once the reply's header has been taken (the server completed the call).
std::string reply_timeout(int ms, const std::string& completed) {
  return line("TIMEOUT", completed, literal("no reply from 127.0.0.1:") + port + literal(" within " + std::to_string(ms) +
                                                                                   " ms (-ORBrequestTimeout)") +
                                      request("GetComponentName"));
}

// The certificates of the TLS rows, made once with the openssl command line.
const testsupport::TlsCertificates& certificates() {
  static const testsupport::TlsCertificates made;
  return made;
}

void copy_into(const std::string& folder, const std::string& file, const std::string& name) {
  testsupport::write_file(folder + "/" + name, testsupport::read_file(file));
}

std::string tls_refusal(const std::string& option, const std::string& file, const std::string& why) {
  return line("BAD_PARAM", "NO",
              literal("ORB option " + option + ": cannot use '") + run_folder + literal("/" + file + "': " + why));
}

// Peak memory bounds beside the 32 MB of a run that ends at its first request: a whole
// run, and one that starts OpenSSL (about 30 MB under the sanitizers, 7 MB without).
constexpr long complete_run_mb = 48;
constexpr long tls_run_mb = 48;

std::vector<HostileCase> hostile_cases() {
  using Files = std::function<void(const std::string&)>;
  const Files a_fifo = [](const std::string& folder) { ASSERT_EQ(::mkfifo((folder + "/ca.fifo").c_str(), 0600), 0); };
  const Files a_folder = [](const std::string& folder) { ASSERT_EQ(::mkdir((folder + "/certs").c_str(), 0700), 0); };
  const Files an_encrypted_key = [](const std::string& folder) {
    copy_into(folder, certificates().ca(), "ca.pem");
    copy_into(folder, certificates().client().certificate, "client.pem");
    copy_into(folder, certificates().encrypted_key(), "client.key");
  };
  return {
      // Regression: the values of a reply whose fragments never end were taken for an
      // answer as soon as they had been decoded (the client printed an empty name and
      // exited 0). The reply counts only once its last fragment is in.
      {"ReplyWhoseFragmentsNeverEndAfterItsValues", {}, [] { return values_then_endless_fragments(0, 4096); }, 1,
       line("IMP_LIMIT", "YES", size_limit), 60s, 32},
      {"ReplyWhoseFragmentsNeverEndAfterItsValuesInGiop11", {"-ORBgiopVersion", "1.1"},
       [] { return values_then_endless_fragments(0, 4096); }, 1, line("IMP_LIMIT", "YES", size_limit_in("1.1")), 60s,
       32},
      {"ReplyWhoseEmptyFragmentsNeverEndAfterItsValues", {},
       [] { return values_then_endless_fragments(100 * 1024, 0); }, 1, line("IMP_LIMIT", "YES", fragment_limit), 60s,
       32},
      {"ReplyWhoseFragmentsTrickleOnAfterItsValuesUnderARequestTimeout", {"-ORBrequestTimeout", "1500"},
       [] { return values_then_endless_fragments(0, 4096, 5ms); }, 1, reply_timeout(1500, "YES"), 10s, 32},
      {"ReplyWhoseRestNeverComesAfterItsValuesUnderARequestTimeout", {"-ORBrequestTimeout", "1500"},
       [] {
         return first_request_conducted(
             ScriptedComponent::values_then_silence(ScriptedComponent::string(scripted.name), 50 << 20));
       },
       1, reply_timeout(1500, "YES"), 10s, 32},
      {"CapeExceptionWhoseFragmentsNeverEnd", {},
       [] {
         return first_request_conducted(ScriptedComponent::values_then_endless_fragments(
             ScriptedComponent::cape_exception("CapeUNKNOWN", -1, 0, "I", "M", "D", "H"), 0, 4096, 0ms));
       },
       1,
       line("IMP_LIMIT", "YES",
            literal("user exception IDL:CapeUNKNOWN:1.0: ") + size_limit),
       60s, 32},
      {"LocationForwardWhoseFragmentsNeverEnd", {},
       [] {
         return first_request_conducted(ScriptedComponent::values_then_endless_fragments(
             ScriptedComponent::forward_to_ports({orbtest::closed_port()}), 0, 4096, 0ms));
       },
       1, line("IMP_LIMIT", "NO", size_limit), 60s, 32},
      {"SystemExceptionWhoseFragmentsNeverEnd", {},
       [] {
         return first_request_conducted(ScriptedComponent::values_then_endless_fragments(
             ScriptedComponent::system_exception("IDL:omg.org/CORBA/NO_RESOURCES:1.0"), 0, 4096, 0ms));
       },
       1, line("IMP_LIMIT", "MAYBE", size_limit), 60s, 32},
      // Every distinct address gets its try. Regression: a corbaloc of 25 addresses of
      // which only the last answers ended after 8 connection attempts.
      {"CorbalocOfTwentyFiveAddressesOnlyTheLastAnswers", {}, [] { return corbaloc_scene(24, 0); }, 0, "", 30s,
       complete_run_mb},
      {"CorbalocOfOneRefusingAddressTwentyTimesThenTheAnsweringOne", {}, [] { return corbaloc_scene(0, 20); }, 0, "",
       30s, complete_run_mb},
      // TLS files that cannot be used: one line at once, never a wait on a terminal or
      // a FIFO.
      {"EncryptedTlsKey",
       {"-ORBtlsCAFile", run_folder + "/ca.pem", "-ORBtlsCertFile", run_folder + "/client.pem", "-ORBtlsKeyFile",
        run_folder + "/client.key"},
       [] { return Scene{}; }, 1,
       tls_refusal("-ORBtlsKeyFile", "client.key",
                   "the key is encrypted (it needs a pass-phrase); give an unencrypted key"),
       30s, tls_run_mb, an_encrypted_key},
      {"FifoAsTlsCaFile", {"-ORBtlsCAFile", run_folder + "/ca.fifo"}, [] { return Scene{}; }, 1,
       tls_refusal("-ORBtlsCAFile", "ca.fifo", "it is a FIFO, not a regular file"), 30s, tls_run_mb, a_fifo},
      {"FolderAsTlsKeyFile", {"-ORBtlsCertFile", run_folder + "/certs", "-ORBtlsKeyFile", run_folder + "/certs"},
       [] { return Scene{}; }, 1, tls_refusal("-ORBtlsKeyFile", "certs", "it is a directory, not a regular file"), 30s,
       tls_run_mb, a_folder},
      {"MissingTlsCaFile", {"-ORBtlsCAFile", run_folder + "/missing.pem"}, [] { return Scene{}; }, 1,
       tls_refusal("-ORBtlsCAFile", "missing.pem", "No such file or directory"), 30s, tls_run_mb},
      // Replies that never complete.
      {"EndlessEmptyFragments", {}, [] { return first_request_conducted(ScriptedComponent::endless_fragments(0ms)); },
       1, line("IMP_LIMIT", "MAYBE", fragment_limit), 60s, 32},
      {"EndlessEmptyFragmentsUnderARequestTimeout", {"-ORBrequestTimeout", "1500"},
       [] { return first_request_conducted(ScriptedComponent::endless_fragments(0ms)); }, 1,
       line("IMP_LIMIT", "MAYBE", fragment_limit), 30s, 32},
      {"TrickleOfEmptyFragmentsUnderARequestTimeout", {"-ORBrequestTimeout", "1500"},
       [] { return first_request_conducted(ScriptedComponent::endless_fragments(5ms)); }, 1,
       reply_timeout(1500, "MAYBE"), 10s, 32},
      // References too large to keep.
      {"ReferenceOfMillionsOfProfiles", {},
       [] { return Scene{{}, {{"CreateFlowsheetFactory", ScriptedComponent::reference_of_profiles(millions_of_profiles)}}, {}}; },
       1, line("IMP_LIMIT", "YES", literal(profile_limit) + request("CreateFlowsheetFactory")), 60s, 128},
      {"ForwardToAReferenceOfMillionsOfProfiles", {},
       [] { return first_request_conducted(ScriptedComponent::forward_to_profiles(millions_of_profiles)); }, 1,
       line("IMP_LIMIT", "NO", literal(profile_limit) + request("GetComponentName")), 60s, 128},
      // Forwards to endpoints that refuse or never answer.
      {"ForwardToFiftyThousandClosedPorts", {}, [] { return forward_to_closed_ports(50000); }, 1,
       line("IMP_LIMIT", "NO",
            literal("IOR of 50000 profiles, more than the 64 one reference may have") + request("GetComponentName")),
       30s, 32},
      {"ForwardToSixtyClosedPorts", {"-ORBtransientRetries", "0"}, [] { return forward_to_closed_ports(60); }, 1,
       line("TRANSIENT", "NO", literal("connect 127.0.0.1:") + port + literal(": Connection refused") +
                                   request("GetComponentName") + attempts_bound),
       30s, 32},
      // Distinct or not, a forward target's addresses count against the bound: a
      // server cannot make its client connect to endpoint after endpoint.
      {"ForwardToSixtyDistinctClosedPorts", {"-ORBtransientRetries", "0"},
       [] {
         return first_request(ScriptedComponent::forward_to_ports(orbtest::closed_ports(60)));
       },
       1,
       line("TRANSIENT", "NO", literal("connect 127.0.0.1:") + port + literal(": Connection refused") +
                                   request("GetComponentName") + attempts_bound),
       30s, 32},
      // Names that do not resolve count as connects would: a resolver may take
      // seconds over each. (An empty name fails at once, without asking anyone.)
      {"ForwardToSixtyHostNamesThatDoNotResolve", {"-ORBtransientRetries", "0"},
       [] { return first_request(ScriptedComponent::forward_to_hosts(std::vector<std::string>(60, ""))); }, 1,
       line("TRANSIENT", "NO", literal("connect :2809: cannot resolve host: ") + "[^()]+" +
                                   literal(" (request 'GetComponentName' id ") + "[0-9]+" + literal(" to :2809)") +
                                   attempts_bound),
       30s, 32},
      {"ForwardToSixtyClosedPortsWithReSends", {}, [] { return forward_to_closed_ports(60); }, 1,
       line("TRANSIENT", "NO", literal("connect 127.0.0.1:") + port + literal(": Connection refused") +
                                   request("GetComponentName") + attempts_bound),
       30s, 32},
      {"ForwardToThirtyBlackholesUnderBothTimeouts",
       {"-ORBconnectTimeout", "300", "-ORBrequestTimeout", "1000", "-ORBtransientRetries", "0"},
       [] { return forward_to_blackhole(30); }, 1,
       blackhole_request_timeout(1000),
       5s, 32},
      {"ForwardToThirtyBlackholesUnderAConnectTimeout", {"-ORBconnectTimeout", "300", "-ORBtransientRetries", "0"},
       [] { return forward_to_blackhole(30); }, 1,
       line("TRANSIENT", "NO", literal("connect 127.0.0.1:") + port + literal(": no answer within 300 ms") +
                                   request("GetComponentName") + attempts_bound),
       10s, 32},
      {"ForwardToItselfForEver", {}, [] { return first_request(ScriptedComponent::forward_to_itself()); }, 1,
       line("IMP_LIMIT", "NO",
            literal("more than 8 LOCATION_FORWARD / NEEDS_ADDRESSING_MODE replies for request 'GetComponentName'")),
       30s, 32},
      // Timeouts beyond 32 bits and beyond the clock: as many milliseconds as they say.
      {"RequestTimeoutJustOver32Bits", {"-ORBrequestTimeout", "4294967396"}, slow_first_answer, 0, "", 30s, 32},
      {"RequestTimeoutOf2To32", {"-ORBrequestTimeout", "4294967296"}, slow_first_answer, 0, "", 30s, 32},
      {"RequestTimeoutBeyondTheClock", {"-ORBrequestTimeout", "9223372036855"}, slow_first_answer, 0, "", 30s, 32},
      {"RequestTimeoutOfTheLargestLongLong", {"-ORBrequestTimeout", "9223372036854775807"}, slow_first_answer, 0, "",
       30s, 32},
      // A connect timeout past the clock waits as long as the clock goes: here until the
      // request timeout ends the connect to a blackhole.
      {"ConnectTimeoutBeyondTheClock",
       {"-ORBconnectTimeout", "9223372036855", "-ORBrequestTimeout", "500", "-ORBtransientRetries", "0"},
       [] { return forward_to_blackhole(1); }, 1, blackhole_request_timeout(500), 10s, 32},
      {"ConnectTimeoutOfTheLargestLongLong",
       {"-ORBconnectTimeout", "9223372036854775807", "-ORBrequestTimeout", "500", "-ORBtransientRetries", "0"},
       [] { return forward_to_blackhole(1); }, 1, blackhole_request_timeout(500), 10s, 32},
      {"RequestTimeoutPastTheLargestLongLong", {"-ORBrequestTimeout", "9223372036854775808"}, slow_first_answer, 1,
       line("BAD_PARAM", "NO",
            literal("ORB option -ORBrequestTimeout: '9223372036854775808' is not a whole number from 0 to "
                    "9223372036854775807")),
       30s, 32},
  };
}

class HostileComponentRun : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileComponentRun, EndsInBoundedTimeAndMemoryWithOneLine) {
  const HostileCase& c = GetParam();
  Scene scene = c.scene();
  ScriptedComponent component(std::move(scene.answers), std::move(scene.conducts));
  testsupport::TempDir dir;
  const std::string trader = scene.trader ? scene.trader(component.port()) : component.reference();
  testsupport::write_file(dir.file("Trader.txt"), trader + "\n");
  if (c.files) {
    c.files(dir.path());
    if (HasFatalFailure()) return;
  }

  std::vector<std::string> argv = {std::string(CLIENT_BIN_DIR) + "/tearclient"};
  for (const std::string& option : c.options) argv.push_back(std::regex_replace(option, std::regex(run_folder), dir.path()));
  const std::string err_pattern = std::regex_replace(c.err_pattern, std::regex(run_folder), literal(dir.path()));
  const auto r = testsupport::run_program(argv, dir.path(), c.time_bound);
  ASSERT_FALSE(r.timed_out) << "tearclient did not end within " << c.time_bound.count() << " ms";
  RecordProperty("elapsed_ms", static_cast<int>(r.elapsed.count()));
  RecordProperty("peak_rss_kb", static_cast<int>(r.peak_rss_kb));
  EXPECT_EQ(r.exit_status, c.status) << "stderr: " << r.err.substr(0, 2000);
  if (err_pattern.empty()) {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_TRUE(std::regex_match(r.err, std::regex(err_pattern))) << "stderr: " << r.err.substr(0, 2000);
  }
  if (c.status == 0) {
    EXPECT_EQ(r.out, expected::before_step(scripted) + expected::step_until_results(expected::tearing, true, false) +
                         expected::torn_streams_line("6 "))
        << "stdout: " << r.out.substr(0, 2000);
  }
  EXPECT_LE(r.peak_rss_kb, c.peak_rss_mb * 1024) << "peak resident memory " << r.peak_rss_kb / 1024 << " MB";
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostileComponentRun, ::testing::ValuesIn(hostile_cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
