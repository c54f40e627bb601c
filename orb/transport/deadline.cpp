#include "orb/transport/deadline.h"

#include <climits>

namespace orb {
Deadline Deadline::after_ms(long long milliseconds, const char* option) {
  Deadline d;
  if (milliseconds > 0) {
    const Clock::time_point now = Clock::now();
    const auto room = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now).count();
    d.at_ = milliseconds >= room ? Clock::time_point::max()
                                 : now + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::milliseconds(milliseconds));
    d.limit_ms_ = milliseconds;
    d.option_ = option;
  }
  return d;
}

Deadline Deadline::earlier(const Deadline& a, const Deadline& b) {
  if (!a.at_) {
    return b;
  }
  if (!b.at_) {
    return a;
  }
  return *b.at_ < *a.at_ ? b : a;
}

int Deadline::poll_timeout_ms() const {
  if (!at_) {
    return -1;
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*at_ - Clock::now()).count();
  if (left <= 0) {
    return 0;
  }
  // Rounded up so that a wait does not end a fraction of a millisecond early and spin.
  return left >= INT_MAX - 1 ? INT_MAX : static_cast<int>(left) + 1;
}

}  // namespace orb
