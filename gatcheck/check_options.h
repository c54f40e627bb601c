// gatcheck's own command line. The -ORB... options have been taken out by the
// ORB before these are parsed; everything else must be one of the options below.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace gatcheck {

struct CheckOptions {
  std::optional<std::string> reference;  // --reference; none: the first token of ./Trader.txt
  std::uint64_t seed = 0;                // --seed; set from the clock when not given
  bool seed_given = false;
  int cases = 20;                        // --cases: generated flowsheets per analysis check
  int max_streams = 10'000;              // --max-streams: largest flowsheet of the scale checks
  int clients = 4;                       // --clients: concurrent clients of the concurrency check
  long call_timeout_ms = 5'000;          // --call-timeout: bound on one call (Perform gets more)
  long budget_seconds = 300;             // --budget: bound on the whole run
  std::string only = "*";                // --only: glob over check ids
  std::optional<std::string> json_file;   // --json
  std::optional<std::string> junit_file;  // --junit
  std::optional<std::string> pictures_dir;  // --pictures
  bool help = false;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws UsageError naming the option and what is wrong with it.
CheckOptions parse_check_options(int argc, char** argv);

// The --help text: every option and its default.
std::string usage_text();

// Glob over check ids: '*' any run of characters, '?' one; ',' separates alternatives.
bool glob_matches(const std::string& pattern, const std::string& text);

}  // namespace gatcheck
