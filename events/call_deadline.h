// A bound on the whole of a command's calls to the event service, however many calls
// it takes (a channel found under either of its names, the admin, the proxy, every
// try_pull, the disconnect at the end).
//
//   const events::CallDeadline deadline(std::chrono::seconds(2), std::chrono::seconds(1));
//
// While it lives, every call the proxies of this library make from this thread carries
// the time left as its request timeout (or `per_call`, when that is shorter), in place
// of -ORBrequestTimeout, where the time runs until the deadline and `grace` after it: a call made as the deadline comes can
// still be answered (a deadline of 0 can still connect), and once the grace is over
// no call is sent at all (CORBA_TIMEOUT). So the calls end within deadline + grace,
// however many there are and however slowly each is answered.
//
// A deadline belongs to the thread that opened it; deadlines nest, the innermost
// applies, and closing one restores the one before.
#pragma once

#include <chrono>
#include <optional>

#include "orb/objects/request_timeout.h"

namespace events {
class CallDeadline {
 public:
  using Clock = std::chrono::steady_clock;

  // `per_call` 0: no bound of its own on each call.
  CallDeadline(std::chrono::milliseconds total, std::chrono::milliseconds grace,
               std::chrono::milliseconds per_call = std::chrono::milliseconds(0));
  ~CallDeadline();
  CallDeadline(const CallDeadline&) = delete;
  CallDeadline& operator=(const CallDeadline&) = delete;

  // Whether the deadline (the grace aside) has come, and the time until it.
  bool passed() const { return Clock::now() >= end_; }
  Clock::duration left() const;
  // The request timeout of a call made now; CORBA_TIMEOUT once the grace is over.
  long long call_timeout_ms() const;

 private:
  std::chrono::milliseconds total_;
  std::chrono::milliseconds grace_;
  std::chrono::milliseconds per_call_;
  Clock::time_point end_;
  const CallDeadline* previous_;
};

// Opened around each call the proxies make: the innermost deadline's bound, if any.
class CallBound {
 public:
  CallBound();

 private:
  std::optional<orb::ScopedRequestTimeout> scope_;
};
}  // namespace events
