#include "gatcheck/check_options.h"

#include <charconv>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>

#include "cli/duration.h"

namespace gatcheck {
namespace {

template <class Integer>
Integer integer_value(const std::string& option, const std::string& text, Integer least, Integer greatest) {
  Integer value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < least || value > greatest) {
    throw UsageError(option + " needs a whole number from " + std::to_string(least) + " to " +
                     std::to_string(greatest) + ", got '" + text + "'");
  }
  return value;
}

using Setter = std::function<void(CheckOptions&, const std::string& option, const std::string& value)>;

template <class Field>
Setter integer_into(Field CheckOptions::*field, Field least, Field greatest) {
  return [=](CheckOptions& o, const std::string& n, const std::string& v) {
    o.*field = integer_value<Field>(n, v, least, greatest);
  };
}

Setter text_into(std::optional<std::string> CheckOptions::*field) {
  return [=](CheckOptions& o, const std::string& n, const std::string& v) {
    if (v.empty()) throw UsageError(n + " needs a value");
    o.*field = v;
  };
}

const std::map<std::string, Setter>& valued_options() {
  static const std::map<std::string, Setter> options = {
      {"--reference", text_into(&CheckOptions::reference)},
      {"--seed",
       [](CheckOptions& o, const std::string& n, const std::string& v) {
         o.seed = integer_value<std::uint64_t>(n, v, 0, UINT64_MAX);
         o.seed_given = true;
       }},
      {"--cases", integer_into(&CheckOptions::cases, 1, 100'000)},
      {"--max-streams", integer_into(&CheckOptions::max_streams, 10, 1'000'000)},
      {"--large-units", integer_into(&CheckOptions::large_units, 0, 100'000)},
      {"--clients", integer_into(&CheckOptions::clients, 1, 256)},
      {"--rounds", integer_into(&CheckOptions::rounds, 1, 10'000)},
      {"--sequences", integer_into(&CheckOptions::sequences, 0, 10'000)},
      {"--steps", integer_into(&CheckOptions::steps, 1, 10'000)},
      {"--call-timeout",
       [](CheckOptions& o, const std::string& n, const std::string& v) {
         o.call_timeout_ms = parse_duration_ms(n, v, 1);
         if (o.call_timeout_ms < 1 || o.call_timeout_ms > 3'600'000) {
           throw UsageError(n + ": '" + v + "' is not between 1ms and 3600s");
         }
       }},
      {"--budget",
       [](CheckOptions& o, const std::string& n, const std::string& v) {
         o.budget_ms = parse_duration_ms(n, v, 1000);
         if (o.budget_ms < 1 || o.budget_ms > 86'400'000) throw UsageError(n + ": '" + v + "' is not between 1ms and 86400s");
       }},
      {"--only",
       [](CheckOptions& o, const std::string& n, const std::string& v) {
         if (v.empty()) throw UsageError(n + " needs a check id or a glob");
         o.only = v;
       }},
      {"--json", text_into(&CheckOptions::json_file)},
      {"--junit", text_into(&CheckOptions::junit_file)},
      {"--html", text_into(&CheckOptions::html_file)},
      {"--pictures", text_into(&CheckOptions::pictures_dir)},
      {"--component-pid",
       [](CheckOptions& o, const std::string& n, const std::string& v) {
         o.component_pid = integer_value<long>(n, v, 1, 4'194'304);
       }},
  };
  return options;
}

const std::map<std::string, bool CheckOptions::*>& flags() {
  static const std::map<std::string, bool CheckOptions::*> all = {
      {"--strict", &CheckOptions::strict}, {"--list", &CheckOptions::list},     {"--help", &CheckOptions::help},
      {"-h", &CheckOptions::help},         {"--version", &CheckOptions::version},
  };
  return all;
}

bool glob_one(const char* p, const char* t) {
  // Iterative matching with one back-track point for the last '*'.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*t != '\0') {
    if (*p == '?' || *p == *t) {
      ++p;
      ++t;
    } else if (*p == '*') {
      star = p++;
      resume = t;
    } else if (star != nullptr) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == '\0';
}

}  // namespace

long parse_duration_ms(const std::string& option, const std::string& text, long bare_unit_ms) {
  const auto duration = cli::parse_duration(text, std::chrono::milliseconds(bare_unit_ms), std::chrono::hours(24));
  if (!duration) throw UsageError(option + ": '" + text + "' is not a duration");
  return static_cast<long>(duration->count());
}

std::string duration_text(long ms) { return ms % 1000 == 0 ? std::to_string(ms / 1000) + "s" : std::to_string(ms) + "ms"; }

CheckOptions parse_check_options(int argc, char** argv) {
  CheckOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (const auto flag = flags().find(arg); flag != flags().end()) {
      options.*(flag->second) = true;
      continue;
    }
    std::string value;
    bool inline_value = false;
    if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.erase(eq);
      inline_value = true;
    }
    const auto found = valued_options().find(arg);
    if (found == valued_options().end()) throw UsageError("unknown option '" + arg + "' (see --help)");
    if (!inline_value) {
      if (i + 1 >= argc) throw UsageError(arg + " needs a value");
      value = argv[++i];
    }
    found->second(options, arg, value);
  }
  if (!options.seed_given) {
    options.seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) % 1'000'000'000;
  }
  return options;
}

std::vector<std::vector<std::string>> rerun_options(const CheckOptions& o) {
  const CheckOptions defaults;
  std::vector<std::vector<std::string>> words;
  auto number = [&](const char* name, long value, long standard) {
    if (value != standard) words.push_back({name, std::to_string(value)});
  };
  number("--cases", o.cases, defaults.cases);
  number("--max-streams", o.max_streams, defaults.max_streams);
  number("--large-units", o.large_units, defaults.large_units);
  number("--clients", o.clients, defaults.clients);
  number("--rounds", o.rounds, defaults.rounds);
  number("--sequences", o.sequences, defaults.sequences);
  number("--steps", o.steps, defaults.steps);
  if (o.call_timeout_ms != defaults.call_timeout_ms) words.push_back({"--call-timeout", duration_text(o.call_timeout_ms)});
  if (o.budget_ms != defaults.budget_ms) words.push_back({"--budget", duration_text(o.budget_ms)});
  if (o.reference) words.push_back({"--reference", *o.reference});
  if (o.component_pid) words.push_back({"--component-pid", std::to_string(*o.component_pid)});
  if (o.strict) words.push_back({"--strict"});
  words.insert(words.end(), o.orb_options.begin(), o.orb_options.end());
  return words;
}

std::string usage_text() {
  return R"(Usage: gatcheck [ORB options] [options]

Checks a GAT component against the contract and the mathematics of its analyses,
and reports one line per check: PASS, FAIL, WARN or SKIP.

Options:
  --reference REF       the component's reference (IOR:..., corbaloc:..., corbaname:...);
                        default: the first token of ./Trader.txt, as the clients read it
  --seed N              seed of the generated flowsheets and operation sequences
                        (default: from the clock; the report prints it)
  --cases K             generated flowsheets per analysis check (default 20)
  --large-units U       units of the largest analysis cases, beside the small ones
                        (default 400; 0 for none)
  --max-streams M       largest flowsheet of the scale checks, grown tenfold from 10
                        (default 10000)
  --sequences N         seeded operation sequences of the model check (default 6)
  --steps S             operations in each sequence (default 30)
  --clients C           clients at once in the concurrency check (default 4)
  --rounds R            rounds of every analysis kind each client runs (default 6)
  --call-timeout TIME   bound on one call (default 5s; a bare number is milliseconds);
                        Perform gets four times that plus 2 ms per stream
  --budget TIME         bound on the whole run, reaching the component included
                        (default 300s; a bare number is seconds); checks not run in
                        time FAIL, saying so
  --only GLOB           run only the checks whose id matches ('*', '?', ',' between
                        alternatives; default *); matching none is a bad command line
  --list                print every check id with what it judges, and exit
  --strict              a WARN fails the run too (exit 1), in the report and in
                        JUnit, and a tear set above the proven optimum is a FAIL
  --component-pid PID   watch the component's resident memory (from /proc/PID)
                        over repeated create-use-destroy rounds (default: not watched)
  --json FILE           every call with its check, arguments, result or exception
                        and time, and the options that replay the run (default: none)
  --junit FILE          JUnit XML, one test case per check; a WARN is <skipped>,
                        or a <failure> with --strict (default: none)
  --html FILE           one self-contained page: summary, each check not passed with
                        its message, case, picture and rerun line, latencies
                        (default: none)
  --pictures DIR        each failing or warned analysis case as a Graphviz graph
                        (.dot, and .svg when dot is installed) (default: none)
  --help                this text, and exit
  --version             the version and the commit it was built from, and exit

ORB options (-ORBrequestTimeout, -ORBtraceLevel, ...) go to our ORB, as for the clients;
gatcheck starts it with -ORBtransientRetries 1 unless told otherwise.

Exit status: 0 nothing failed, 1 a check failed (or warned, with --strict) or the
report could not be written, 2 bad command line, 3 the component cannot be reached.
)";
}

bool glob_matches(const std::string& pattern, const std::string& text) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = pattern.find(',', start);
    const std::string one = pattern.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (glob_one(one.c_str(), text.c_str())) return true;
    if (comma == std::string::npos) return false;
    start = comma + 1;
  }
}

}  // namespace gatcheck
