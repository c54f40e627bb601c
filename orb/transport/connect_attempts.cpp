#include "orb/transport/connect_attempts.h"

namespace orb {
bool ConnectAttempts::take(const std::string& address) {
  const bool first_to_it = tried_.count(address) == 0;
  if (forwarded_ || !first_to_it) {
    if (used_up()) {
      return false;
    }
    ++counted_;
  }
  tried_.insert(address);
  ++made_;
  return true;
}
}  // namespace orb
