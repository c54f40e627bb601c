#include "gatstubs/invocation.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "orb/objects/binding.h"

namespace gat::detail {
namespace {
constexpr std::chrono::milliseconds first_pause{50};
constexpr std::chrono::milliseconds longest_pause{1000};
}  // namespace

TransientRetries::TransientRetries(const std::shared_ptr<orb::ObjectBinding>& binding)
    : bound_(binding ? binding->options().transient_retries : orb::Options{}.transient_retries) {}

bool TransientRetries::pause_before_resend() {
  if (resends_ >= bound_) return false;
  // Doubling stops at the longest pause, so a large bound cannot overflow the shift.
  const int doublings = std::min(resends_, 5);
  std::this_thread::sleep_for(std::min(first_pause * (1 << doublings), longest_pause));
  ++resends_;
  return true;
}
}  // namespace gat::detail
