#include "eventclient/command_line.h"

#include <algorithm>
#include <charconv>

#include "cli/duration.h"
#include "safetext/safe_text.h"

namespace eventclient {
namespace {
constexpr unsigned long long max_count = 0xFFFFFFFFull;

// The whole of `text` as a number no larger than `most`, or false.
bool whole_number(std::string_view text, unsigned long long most, unsigned long long& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value <= most;
}
}  // namespace


Arguments::Arguments(const std::vector<std::string>& args, const std::vector<std::string>& allowed)
    : command_(args.at(0)) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      if (std::find(allowed.begin(), allowed.end(), arg) == allowed.end()) {
        throw UsageError(command_ + ": unknown option " + safetext::quoted(arg));
      }
      if (i + 1 == args.size()) throw UsageError(command_ + ": " + arg + " needs a value");
      options_[arg] = args[++i];
    } else {
      positional_.push_back(arg);
    }
  }
}

std::string Arguments::text(const std::string& option, const std::string& fallback) const {
  const auto found = options_.find(option);
  return found == options_.end() ? fallback : found->second;
}

unsigned long Arguments::number(const std::string& option, unsigned long fallback) const {
  const auto found = options_.find(option);
  if (found == options_.end()) return fallback;
  unsigned long long value = 0;
  if (!whole_number(found->second, max_count, value)) {
    throw UsageError(command_ + ": " + option + ": " + safetext::quoted(found->second) +
                     " is not a whole number from 0 to 4294967295");
  }
  return static_cast<unsigned long>(value);
}

std::chrono::milliseconds Arguments::duration(const std::string& option, std::chrono::milliseconds fallback) const {
  const auto found = options_.find(option);
  if (found == options_.end()) return fallback;
  const auto duration =
      cli::parse_duration(found->second, std::chrono::milliseconds(1), std::chrono::milliseconds(max_count));
  if (!duration) {
    throw UsageError(command_ + ": " + option + ": " + safetext::quoted(found->second) +
                     " is not a duration (a whole number and ms or s, at most 4294967295ms)");
  }
  return *duration;
}
}  // namespace eventclient
