// eventclient [ORB options] COMMAND: creates, destroys and lists event channels, and
// pushes and pulls events through them (see commands.h and typed_value.h; the exit
// statuses are listed there and in --help).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "buildinfo/build_info.h"
#include "eventclient/commands.h"
#include "orb/corba.h"

namespace {
// Flushes and closes standard output: "" when all that was written there arrived,
// otherwise why not.
std::string close_standard_output() {
  errno = 0;
  std::cout.flush();
  int error = std::cout ? 0 : (errno != 0 ? errno : EIO);
  if (std::fflush(stdout) != 0 && error == 0) error = errno;
  if (std::fclose(stdout) != 0 && error == 0) error = errno;
  return error == 0 ? "" : std::string("cannot write to standard output: ") + std::strerror(error);
}

int fail(const std::string& message, int status) {
  std::cerr << "eventclient: " << message << std::endl;
  return status;
}
}  // namespace

int main(int argc, char** argv) {
  using namespace eventclient;
  const std::vector<std::string> words(argv + 1, argv + argc);
  for (const std::string& word : words) {
    if (word == "--help" || word == "--version") {
      std::cout << (word == "--help" ? help_text() : buildinfo::version_line("eventclient") + "\n");
      const std::string lost = close_standard_output();
      return lost.empty() ? exit_done : fail(lost, exit_failed);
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
  const std::string lost = close_standard_output();
  return lost.empty() ? status : fail(lost, exit_failed);
}
