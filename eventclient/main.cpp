// eventclient [ORB options] COMMAND: creates, destroys and lists event channels, and
// pushes and pulls events through them (see commands.h and typed_value.h; the exit
// statuses are listed there and in --help).
#include <iostream>
#include <string>
#include <vector>

#include "buildinfo/build_info.h"
#include "cli/standard_output.h"
#include "eventclient/commands.h"
#include "orb/corba.h"

namespace {
int fail(const std::string& message, int status) {
  std::cerr << "eventclient: " << message << std::endl;
  return status;
}

// `status`, unless what was written to standard output did not all arrive.
int finish_output(int status) {
  const std::string lost = cli::close_standard_output("eventclient");
  if (lost.empty()) return status;
  std::cerr << lost << std::endl;
  return eventclient::exit_failed;
}
}  // namespace

int main(int argc, char** argv) {
  using namespace eventclient;
  const std::vector<std::string> words(argv + 1, argv + argc);
  for (const std::string& word : words) {
    if (word == "--help" || word == "--version") {
      std::cout << (word == "--help" ? help_text() : buildinfo::version_line("eventclient") + "\n");
      return finish_output(exit_done);
    }
  }
  CORBA_ORB* orb = nullptr;
  try {
    orb = CORBA::ORB_init(argc, argv, nullptr, std::cout, std::clog, std::cerr);
  } catch (const CORBA_Exception& e) {
    std::cerr << "eventclient: " << e << std::endl;  // a bad ORB option
    return exit_usage;
  }
  int status = exit_done;
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    run_command(*orb, args, std::cout);
  } catch (const UsageError& e) {
    return fail(e.what(), exit_usage);
  } catch (const PullTimedOut& e) {
    status = fail(e.what(), exit_pull_timed_out);
  } catch (const std::exception& e) {
    return fail(e.what(), exit_failed);
  }
  return finish_output(status);
}
