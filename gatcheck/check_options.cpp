#include "gatcheck/check_options.h"

#include <charconv>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>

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

const std::map<std::string, Setter>& valued_options() {
  static const std::map<std::string, Setter> options = {
      {"--reference", [](CheckOptions& o, const std::string&, const std::string& v) { o.reference = v; }},
      {"--seed",
       [](CheckOptions& o, const std::string& n, const std::string& v) {
         o.seed = integer_value<std::uint64_t>(n, v, 0, UINT64_MAX);
         o.seed_given = true;
       }},
      {"--cases", [](CheckOptions& o, const std::string& n, const std::string& v) { o.cases = integer_value(n, v, 1, 100'000); }},
      {"--max-streams",
       [](CheckOptions& o, const std::string& n, const std::string& v) { o.max_streams = integer_value(n, v, 10, 1'000'000); }},
      {"--clients", [](CheckOptions& o, const std::string& n, const std::string& v) { o.clients = integer_value(n, v, 1, 256); }},
      {"--call-timeout",
       [](CheckOptions& o, const std::string& n, const std::string& v) {
         o.call_timeout_ms = integer_value<long>(n, v, 1, 3'600'000);
       }},
      {"--budget",
       [](CheckOptions& o, const std::string& n, const std::string& v) { o.budget_seconds = integer_value<long>(n, v, 1, 86'400); }},
      {"--only",
       [](CheckOptions& o, const std::string& n, const std::string& v) {
         if (v.empty()) throw UsageError(n + " needs a check id or a glob");
         o.only = v;
       }},
      {"--json", [](CheckOptions& o, const std::string&, const std::string& v) { o.json_file = v; }},
      {"--junit", [](CheckOptions& o, const std::string&, const std::string& v) { o.junit_file = v; }},
      {"--pictures", [](CheckOptions& o, const std::string&, const std::string& v) { o.pictures_dir = v; }},
  };
  return options;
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

CheckOptions parse_check_options(int argc, char** argv) {
  CheckOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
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

std::string usage_text() {
  return R"(usage: gatcheck [ORB options] [options]

Checks a GAT component against the contract and the mathematics of its analyses,
and reports one line per check: PASS, FAIL, WARN or SKIP.

  --reference REF     the component's reference (IOR:..., corbaloc:..., corbaname:...);
                      default: the first token of ./Trader.txt, as the clients read it
  --seed N            seed of the generated flowsheets (default: from the clock; the
                      report prints it, so a run can be repeated)
  --cases K           generated flowsheets per analysis check (default 20)
  --max-streams M     largest flowsheet of the scale checks, grown tenfold from 10
                      (default 10000)
  --clients C         clients at once in the concurrency check (default 4)
  --call-timeout MS   bound on one call (default 5000); Perform gets four times that
                      plus 2 ms per stream
  --budget S          bound on the whole run in seconds (default 300); what is left
                      when it is used up is reported as FAIL, not run
  --only GLOB         run only the checks whose id matches ('*', '?', ',' between
                      alternatives; default *); --only ID --seed N reruns a case
  --json FILE         every call with its arguments, result or exception, and time
  --junit FILE        JUnit XML, one test case per check
  --pictures DIR      each failing analysis case as a Graphviz graph (.dot, and .svg
                      when dot is installed)
  --help              this text

ORB options (-ORBrequestTimeout, -ORBtraceLevel, ...) go to our ORB, as for the clients;
gatcheck starts it with -ORBtransientRetries 1 unless told otherwise.

Exit status: 0 nothing failed, 1 a check failed, 2 bad command line,
3 the component cannot be reached at all.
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
