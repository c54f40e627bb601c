// The words of one eventclient command after the ORB took its options: the
// positional arguments in order and the --options with their values, and the readings
// of option values (whole numbers, durations).
//
// A bad command line raises UsageError, whose message names the bad word (escaped:
// it is the user's own text, echoed) and is one line.
#pragma once

#include <chrono>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace eventclient {
class UsageError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class Arguments {
 public:
  // `args[0]` is the command; the rest are its words. Only `allowed` options are taken.
  Arguments(const std::vector<std::string>& args, const std::vector<std::string>& allowed);

  const std::vector<std::string>& positional() const { return positional_; }
  bool has(const std::string& option) const { return options_.count(option) != 0; }
  // The value of `option`, or `fallback` when it is not given.
  std::string text(const std::string& option, const std::string& fallback) const;
  // A whole number from 0 to 4294967295, or `fallback` when it is not given.
  unsigned long number(const std::string& option, unsigned long fallback) const;
  // A duration: a whole number followed by "ms" or "s"; a bare number is milliseconds.
  // At most 4294967295 ms.
  std::chrono::milliseconds duration(const std::string& option, std::chrono::milliseconds fallback) const;

 private:
  std::string command_;
  std::vector<std::string> positional_;
  std::map<std::string, std::string> options_;
};
}  // namespace eventclient
