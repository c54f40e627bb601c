#include "gatstubs/invocation.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "orb/objects/binding.h"
#include "orb/objects/request_timeout.h"

namespace gat::detail {
namespace {
constexpr std::chrono::milliseconds first_pause{50};
constexpr std::chrono::milliseconds longest_pause{1000};
}  // namespace

TransientRetries::TransientRetries(const std::shared_ptr<orb::ObjectBinding>& binding)
    : TransientRetries(binding ? binding->options().transient_retries : orb::Options{}.transient_retries,
                       binding ? orb::request_timeout_ms(binding->options()) : 0) {}

bool TransientRetries::pause_before_resend() {
  if (resends_ >= bound_) return false;
  // Doubling stops at the longest pause, so a large bound cannot overflow the shift.
  const int doublings = std::min(resends_, 5);
  const auto pause = std::min(first_pause * (1 << doublings), longest_pause);
  if (request_timeout_ms_ > 0) {
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - first_send_);
    if (spent.count() + pause.count() >= request_timeout_ms_) return false;
  }
  std::this_thread::sleep_for(pause);
  ++resends_;
  return true;
}
}  // namespace gat::detail
