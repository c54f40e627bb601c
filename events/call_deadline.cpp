#include "events/call_deadline.h"

#include <algorithm>
#include <string>

#include "orb/wire/exceptions.h"

namespace events {
namespace {
thread_local const CallDeadline* innermost = nullptr;
}  // namespace

CallDeadline::CallDeadline(std::chrono::milliseconds total, std::chrono::milliseconds grace,
                           std::chrono::milliseconds per_call)
    : total_(total), grace_(grace), per_call_(per_call), end_(Clock::now() + total), previous_(innermost) {
  innermost = this;
}

CallDeadline::~CallDeadline() { innermost = previous_; }

CallDeadline::Clock::duration CallDeadline::left() const {
  const Clock::time_point now = Clock::now();
  return now >= end_ ? Clock::duration::zero() : end_ - now;
}

long long CallDeadline::call_timeout_ms() const {
  const Clock::time_point now = Clock::now();
  const Clock::time_point last = end_ + grace_;
  if (now >= last) {
    throw CORBA_TIMEOUT("no time left for another call: the command's " + std::to_string(total_.count()) +
                            " ms and " + std::to_string(grace_.count()) + " ms for calls under way are over",
                        CORBA_COMPLETED_NO);
  }
  // Rounded up: a bound of 0 would mean none.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(last - now);
  return (per_call_.count() > 0 ? std::min(left, per_call_) : left).count();
}

CallBound::CallBound() {
  if (innermost != nullptr) scope_.emplace(innermost->call_timeout_ms());
}
}  // namespace events
