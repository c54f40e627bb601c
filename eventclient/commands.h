// The commands of `eventclient`, each on an ORB whose NameService (and optionally
// EventChannelFactory) initial references lead to the event service. The full
// description of each command and option is the help text (help_text below), which
// the manual page is made from.
//
// Every call a command makes to the service carries a request timeout: pull's calls
// the time its --timeout leaves, the other commands' -ORBrequestTimeout or, when that
// is not given, default_call_timeout.
//
// Every failure is an exception whose message says what failed, for one line.
#pragma once

#include <chrono>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "eventclient/command_line.h"

class CORBA_ORB;

namespace eventclient {
// Exit statuses, as the help text lists them.
inline constexpr int exit_done = 0;
inline constexpr int exit_failed = 1;
inline constexpr int exit_usage = 2;
inline constexpr int exit_pull_timed_out = 3;

inline constexpr std::chrono::milliseconds default_call_timeout{10000};

// What `--help` prints.
std::string help_text();

// Runs the command `args` (without the program name and the ORB options), writing
// results to `out`. A wrong command line raises UsageError, a pull whose timeout ended
// before its events arrived PullTimedOut, anything else CommandFailure.
void run_command(CORBA_ORB& orb, const std::vector<std::string>& args, std::ostream& out);

class CommandFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PullTimedOut : public CommandFailure {
 public:
  using CommandFailure::CommandFailure;
};

// Standard output could not be written; the message names the system's reason.
class OutputFailure : public CommandFailure {
 public:
  using CommandFailure::CommandFailure;
};
}  // namespace eventclient
