#include "orb/transport/connect_attempts.h"

namespace orb {
bool ConnectAttempts::take(const std::string& address) {
  if (tried_.count(address) != 0) {
    if (repeats_used_up()) {
      return false;
    }
    ++repeats_;
  } else {
    tried_.insert(address);
  }
  ++made_;
  return true;
}
}  // namespace orb
