#include "gatcheck/progress.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>

namespace gatcheck {

ProgressBar::ProgressBar(bool enabled, std::ostream& out)
    : enabled_(enabled), out_(out), start_(std::chrono::steady_clock::now()) {}

void ProgressBar::update(std::size_t index, std::size_t total, const CheckDescription* check, double budget_seconds_left) {
  if (!enabled_) return;
  if (check == nullptr) {
    out_ << "\r\033[K" << std::flush;
    return;
  }
  constexpr std::size_t width = 30;
  const std::size_t filled = total == 0 ? width : width * index / total;
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  // The checks so far, on average, for each one left; never past the budget.
  double left = index == 0 ? budget_seconds_left : elapsed / static_cast<double>(index) * static_cast<double>(total - index);
  left = std::min(left, std::max(0.0, budget_seconds_left));
  char eta[32];
  std::snprintf(eta, sizeof eta, "%.0f s left", left);
  out_ << "\r\033[K[" << std::string(filled, '#') << std::string(width - filled, '.') << "] " << index + 1 << "/" << total
       << " " << check->area << ": " << check->id << ", about " << eta << std::flush;
}

}  // namespace gatcheck
