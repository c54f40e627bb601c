#include "orb/transport/connect_attempts.h"

#include "orb/wire/exceptions.h"

namespace orb {
void ConnectAttempts::take(const std::string& endpoint) {
  if (made_ >= bound_) {
    throw CORBA_TRANSIENT("connect " + endpoint + ": not tried, the request made its " + std::to_string(bound_) +
                              " connection attempts (the bound per request)",
                          CORBA_COMPLETED_NO);
  }
  ++made_;
}
}  // namespace orb
