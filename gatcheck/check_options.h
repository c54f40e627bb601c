// gatcheck's own command line. The -ORB... options have been taken out by the
// ORB before these are parsed; everything else must be one of the options below.
// Durations are a number with "ms" or "s" ("300s", "1500ms"); a bare number is
// taken in the option's old unit (seconds for --budget, milliseconds for
// --call-timeout), so scripts written before keep working.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace gatcheck {

struct CheckOptions {
  std::optional<std::string> reference;  // --reference; none: the first token of ./Trader.txt
  std::uint64_t seed = 0;                // --seed; set from the clock when not given
  bool seed_given = false;
  int cases = 20;                        // --cases: generated flowsheets per analysis check
  int max_streams = 10'000;              // --max-streams: largest flowsheet of the scale checks
  int large_units = 400;                 // --large-units: units of the largest analysis cases
  int clients = 4;                       // --clients: concurrent clients of the concurrency check
  int rounds = 6;                        // --rounds: rounds of each concurrent client
  int sequences = 6;                     // --sequences: operation sequences of the model check
  int steps = 30;                        // --steps: operations in each sequence
  long call_timeout_ms = 5'000;          // --call-timeout: bound on one call (Perform gets more)
  long budget_ms = 300'000;              // --budget: bound on the whole run
  std::string only = "*";                // --only: glob over check ids
  std::optional<std::string> json_file;   // --json
  std::optional<std::string> junit_file;  // --junit
  std::optional<std::string> html_file;   // --html
  std::optional<std::string> pictures_dir;  // --pictures
  std::optional<long> component_pid;      // --component-pid: watch its resident memory
  bool strict = false;                   // --strict: a WARN fails the run
  bool list = false;                     // --list
  bool help = false;
  bool version = false;
  std::vector<std::vector<std::string>> orb_options;  // the -ORB... options given with their values, for rerun lines
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws UsageError naming the word that is wrong and why.
CheckOptions parse_check_options(int argc, char** argv);

// A duration: a number and "ms" or "s", or a bare number in `bare_unit_ms`
// milliseconds. Throws UsageError naming the option and the text.
long parse_duration_ms(const std::string& option, const std::string& text, long bare_unit_ms);

// "5s", "1500ms": the shortest exact form, for reports and rerun lines.
std::string duration_text(long ms);

// The options that change what a run does and differ from their defaults, each as
// its words ({"--clients", "8"}), ORB options included: what a rerun line repeats
// beside --only and the case's own --seed.
std::vector<std::vector<std::string>> rerun_options(const CheckOptions& options);

// The --help text: every option and its default.
std::string usage_text();

// Glob over check ids: '*' any run of characters, '?' one; ',' separates alternatives.
bool glob_matches(const std::string& pattern, const std::string& text);

}  // namespace gatcheck
