// gatserver's own command line, as a process: --help and --version, a bad word named
// on one line with exit 2, and standard output that cannot be written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process.h"

using namespace std::chrono_literals;

namespace {

struct CommandLineCase {
  std::string name;
  std::vector<std::string> args;
  bool to_full_device;  // standard output is /dev/full
  int status;
  std::string out_starts_with;  // standard output begins so (and is empty when this is)
  std::string err;              // exact standard error
};

std::ostream& operator<<(std::ostream& os, const CommandLineCase& c) { return os << c.name; }

const std::string full = "gatserver: cannot write to standard output: No space left on device\n";

std::vector<CommandLineCase> command_line_cases() {
  return {
      {"Help", {"--help"}, false, 0, "Usage: gatserver [OPTION]... [omniORB options]\n", ""},
      {"Version", {"--version"}, false, 0, "gatserver 1.0.0 (commit ", ""},
      {"UnknownOption", {"--frob"}, false, 2, "", "gatserver: unknown option '--frob'\n"},
      {"StrayWord", {"stray"}, false, 2, "", "gatserver: unexpected argument 'stray'\n"},
      {"BadPort", {"--port", "12x"}, false, 2, "", "gatserver: --port: '12x' is not a port number 0..65535\n"},
      // omniORB's own refusal, as one line of ours.
      {"RefusedOrbOption", {"-ORBfrob", "1"}, false, 2, "", "gatserver: omniORB: unknown option (-ORBfrob) in -ORB arguments\n"},
      // A word from the command line reaches the terminal escaped.
      {"EscapeInWord", {"--\x1b[2J"}, false, 2, "", "gatserver: unknown option '--\\x1b[2J'\n"},
      {"HelpToFullDevice", {"--help"}, true, 1, "", full},
      {"VersionToFullDevice", {"--version"}, true, 1, "", full},
      // Serving: the "listening on" line cannot be written, so the start failed.
      {"ServingToFullDevice", {"--trader", "Trader.txt"}, true, 1, "", full},
  };
}

class GatserverCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(GatserverCommandLine, AnswersAsTheCommandLineRuleSays) {
  const CommandLineCase& c = GetParam();
  testsupport::TempDir dir;
  std::vector<std::string> argv = {GATSERVER_PATH};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  if (c.to_full_device) argv.insert(argv.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" > /dev/full"});
  const testsupport::ProgramResult r = testsupport::run_program(argv, dir.path(), 30s);
  ASSERT_FALSE(r.timed_out) << "gatserver kept running";
  EXPECT_EQ(r.exit_status, c.status) << r.err;
  EXPECT_EQ(r.out.rfind(c.out_starts_with, 0), 0u) << r.out;
  if (c.out_starts_with.empty()) {
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Cases, GatserverCommandLine, ::testing::ValuesIn(command_line_cases()),
                         [](const ::testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

}  // namespace
