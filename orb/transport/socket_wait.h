// Waiting for a socket with a deadline: the one place the transport blocks.
#pragma once

#include <poll.h>

#include "orb/transport/deadline.h"

namespace orb {
// Waits for `events` (POLLIN, POLLOUT) on `fd` until the deadline; false when it passed
// first. An error on the socket counts as ready: the next call on it reports it.
bool wait_for(int fd, short events, const Deadline& deadline);
}  // namespace orb
