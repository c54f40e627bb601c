// The commands of `eventclient`, each on an ORB whose NameService (and optionally
// EventChannelFactory) initial references lead to the event service.
//
//   create NAME [--queue-length N]   a new channel, known by NAME
//   destroy NAME                     destroys the channel and forgets its name
//   push NAME VALUE...               pushes each value, in order, as one event
//   pull NAME [--count N] [--timeout MS] [--ready FILE]
//                                    connects as a pull consumer, then prints the
//                                    first N events (default 1) that arrive within MS
//                                    milliseconds in all (default 10000), one a line;
//                                    --timeout 0 takes only what is waiting already.
//                                    FILE is written ("connected") once connected, for
//                                    scripts that push right after
//   list                             the names of all channels, one a line
//
// Every failure is an exception whose message says what failed, for one line.
#pragma once

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

class CORBA_ORB;

namespace eventclient {
// The one-line usage text.
extern const char* const usage;

// Runs the command `args` (without the program name and the ORB options), writing
// results to `out`. A wrong command line raises UsageError.
void run_command(CORBA_ORB& orb, const std::vector<std::string>& args, std::ostream& out);

class UsageError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};
}  // namespace eventclient
