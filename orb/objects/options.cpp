// The -ORB command-line options. Each takes its value from the next argument or, as
// "-ORBname=value", from the same one; option names are matched without regard to case.
#include "orb/objects/options.h"
#include "orb/wire/text_match.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

#include "orb/wire/exceptions.h"

namespace orb {
namespace {
constexpr std::string_view prefix = "-ORB";

[[noreturn]] void bad(const std::string& option, const std::string& why) {
  throw CORBA_BAD_PARAM("ORB option " + option + ": " + why);
}

long long integer(const std::string& option, const std::string& value, long long min, long long max) {
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(value.c_str(), &end, 10);
  if (value.empty() || *end != '\0' || errno == ERANGE || v < min || v > max) {
    bad(option, "'" + value + "' is not a whole number from " + std::to_string(min) + " to " + std::to_string(max));
  }
  return v;
}

std::string file(const std::string& option, const std::string& value) {
  if (value.empty()) {
    bad(option, "a file name must follow");
  }
  return value;
}

struct OptionDefinition {
  const char* name;  // after "-ORB"
  std::function<void(Options&, const std::string& option, const std::string& value)> apply;
};

const std::vector<OptionDefinition>& option_definitions() {
  // A timeout takes any count of milliseconds a long long holds; the deadline
  // arithmetic saturates rather than wraps.
  constexpr long long timeout_max = std::numeric_limits<long long>::max();
  constexpr long long int_max = std::numeric_limits<int>::max();
  static const std::vector<OptionDefinition> definitions = {
      {"traceLevel",
       [](Options& o, const std::string& opt, const std::string& v) {
         o.trace_level = static_cast<int>(integer(opt, v, 0, int_max));
       }},
      {"giopVersion",
       [](Options& o, const std::string& opt, const std::string& v) {
         if (v != "1.0" && v != "1.1" && v != "1.2") {
           bad(opt, "'" + v + "' is not a GIOP version (1.0, 1.1 or 1.2)");
         }
         o.max_giop_minor = v[2] - '0';
       }},
      {"connectTimeout",
       [](Options& o, const std::string& opt, const std::string& v) {
         o.connect_timeout_ms = integer(opt, v, 1, timeout_max);
       }},
      {"requestTimeout",
       [](Options& o, const std::string& opt, const std::string& v) {
         o.request_timeout_ms = integer(opt, v, 0, timeout_max);
       }},
      {"maxMessageSize",
       [](Options& o, const std::string& opt, const std::string& v) {
         // Below a GIOP header nothing at all could be received.
         o.limits.max_message_size = static_cast<std::size_t>(integer(opt, v, 12, 0xFFFFFFFFll + 12));
       }},
      {"transientRetries",
       [](Options& o, const std::string& opt, const std::string& v) {
         o.transient_retries = static_cast<int>(integer(opt, v, 0, int_max));
       }},
      {"codeSetsOncePerConnection",
       [](Options& o, const std::string& opt, const std::string& v) {
         o.code_sets_once_per_connection = integer(opt, v, 0, 1) == 1;
       }},
      {"tlsCAFile", [](Options& o, const std::string& opt, const std::string& v) { o.tls.ca_file = file(opt, v); }},
      {"tlsCertFile",
       [](Options& o, const std::string& opt, const std::string& v) { o.tls.certificate_file = file(opt, v); }},
      {"tlsKeyFile", [](Options& o, const std::string& opt, const std::string& v) { o.tls.key_file = file(opt, v); }},
      {"tlsRequired",
       [](Options& o, const std::string& opt, const std::string& v) { o.tls.required = integer(opt, v, 0, 1) == 1; }},
      {"InitRef",
       [](Options& o, const std::string& opt, const std::string& v) {
         const std::size_t equals = v.find('=');
         if (equals == std::string::npos || equals == 0 || equals + 1 == v.size()) {
           bad(opt, "'" + v + "' is not of the form Name=reference");
         }
         o.initial_references[v.substr(0, equals)] = v.substr(equals + 1);
       }},
  };
  return definitions;
}
}  // namespace

Options parse_options(int& argc, char** argv) {
  Options options;
  int kept = argc > 0 ? 1 : 0;  // argv[0], the program, stays
  for (int i = kept; i < argc; ++i) {
    const std::string_view arg = argv[i] == nullptr ? std::string_view() : std::string_view(argv[i]);
    if (arg.substr(0, prefix.size()) != prefix) {
      argv[kept++] = argv[i];
      continue;
    }
    const std::size_t equals = arg.find('=');
    const std::string option(arg.substr(0, equals));
    const std::string_view name = std::string_view(option).substr(prefix.size());
    const OptionDefinition* definition = nullptr;
    for (const OptionDefinition& s : option_definitions()) {
      if (equal_ignoring_case(name, s.name)) {
        definition = &s;
      }
    }
    if (definition == nullptr) {
      bad(option, "unknown option");
    }
    std::string value;
    if (equals != std::string_view::npos) {
      value = std::string(arg.substr(equals + 1));
    } else if (i + 1 < argc && argv[i + 1] != nullptr) {
      value = argv[++i];
    } else {
      bad(option, "a value must follow");
    }
    definition->apply(options, std::string(prefix) + definition->name, value);
  }
  if (options.tls.certificate_file.empty() != options.tls.key_file.empty()) {
    bad(options.tls.key_file.empty() ? "-ORBtlsCertFile" : "-ORBtlsKeyFile",
        "-ORBtlsCertFile and -ORBtlsKeyFile go together");
  }
  for (int i = kept; i < argc; ++i) {
    argv[i] = nullptr;
  }
  argc = kept;
  return options;
}
}  // namespace orb
