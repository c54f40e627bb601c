#include "orb/transport/socket_wait.h"

#include <cerrno>

namespace orb {
bool wait_for(int fd, short events, const Deadline& deadline) {
  for (;;) {
    // Also when the events are there already: a peer that keeps the socket busy cannot
    // outlast the deadline.
    if (deadline.passed()) {
      return false;
    }
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, deadline.poll_timeout_ms());
    if (r > 0) {
      return true;
    }
    if (r == 0) {
      return false;
    }
    if (errno != EINTR) {
      return true;  // let the following call report the error
    }
  }
}
}  // namespace orb
