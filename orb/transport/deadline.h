// Deadlines of waits on the network: none, or a point in time a bound in milliseconds
// after it was set. Any bound a long long can hold is taken as it is: one beyond what
// the clock can name saturates to the latest point it can name, never wraps.
#pragma once

#include <chrono>
#include <optional>

namespace orb {

using Clock = std::chrono::steady_clock;

// The option whose deadline, when it ends a connect, ends the whole request.
constexpr const char* request_timeout_option = "-ORBrequestTimeout";
constexpr const char* connect_timeout_option = "-ORBconnectTimeout";

// When a wait must end; none means as long as it takes.
class Deadline {
 public:
  static Deadline none() { return Deadline(); }
  // `milliseconds` <= 0 means none. `option` names where the bound comes from, for
  // error details ("-ORBrequestTimeout").
  static Deadline after_ms(long long milliseconds, const char* option);
  // The one of the two that ends first (none ends after any other).
  static Deadline earlier(const Deadline& a, const Deadline& b);

  bool is_set() const { return at_.has_value(); }
  bool passed() const { return at_ && Clock::now() >= *at_; }
  // For poll(2): -1 without a deadline, else what is left (0 once passed), at most
  // INT_MAX; a wait that long ends early and is simply waited again.
  int poll_timeout_ms() const;
  long long limit_ms() const { return limit_ms_; }
  const char* option() const { return option_; }

 private:
  std::optional<Clock::time_point> at_;
  long long limit_ms_ = 0;
  const char* option_ = "";
};

}  // namespace orb
