// Deadlines of waits on the network: none, or a point in time after a bound in
// milliseconds.
#pragma once

#include <chrono>
#include <optional>

namespace orb {

using Clock = std::chrono::steady_clock;

// When a wait must end; none means as long as it takes.
class Deadline {
 public:
  static Deadline none() { return Deadline(); }
  // `milliseconds` <= 0 means none.
  static Deadline after_ms(long milliseconds);
  bool is_set() const { return at_.has_value(); }
  // For poll(2): -1 without a deadline, else what is left (0 once passed).
  int poll_timeout_ms() const;
  long limit_ms() const { return limit_ms_; }

 private:
  std::optional<Clock::time_point> at_;
  long limit_ms_ = 0;
};

}  // namespace orb
