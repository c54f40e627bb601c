#include "orb/transport/deadline.h"

namespace orb {
Deadline Deadline::after_ms(long milliseconds) {
  Deadline d;
  if (milliseconds > 0) {
    d.at_ = Clock::now() + std::chrono::milliseconds(milliseconds);
    d.limit_ms_ = milliseconds;
  }
  return d;
}

int Deadline::poll_timeout_ms() const {
  if (!at_) {
    return -1;
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*at_ - Clock::now()).count();
  // Round up so that a wait does not end a fraction of a millisecond early and spin.
  return left <= 0 ? 0 : static_cast<int>(left) + 1;
}

}  // namespace orb
