#include "gatcheck/progress.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>

namespace gatcheck {
namespace {
constexpr std::chrono::milliseconds redraw_interval{250};
}  // namespace

ProgressBar::ProgressBar(bool enabled, std::ostream& out)
    : enabled_(enabled), out_(out), start_(std::chrono::steady_clock::now()), drawn_(start_) {}

void ProgressBar::update(std::size_t index, std::size_t total, const CheckDescription* check, double budget_seconds_left) {
  if (!enabled_) return;
  index_ = index;
  total_ = total;
  check_ = check;
  if (check == nullptr) {
    out_ << "\r\033[K" << std::flush;
    return;
  }
  draw(0, budget_seconds_left);
}

void ProgressBar::refresh(std::size_t calls, double budget_seconds_left) {
  if (!enabled_ || check_ == nullptr || std::chrono::steady_clock::now() - drawn_ < redraw_interval) return;
  draw(calls, budget_seconds_left);
}

void ProgressBar::draw(std::size_t calls, double budget_seconds_left) {
  drawn_ = std::chrono::steady_clock::now();
  constexpr std::size_t width = 30;
  const std::size_t filled = total_ == 0 ? width : width * index_ / total_;
  const double elapsed = std::chrono::duration<double>(drawn_ - start_).count();
  // The checks so far, on average, for each one left; never past the budget.
  std::string eta = "time left not known yet";
  if (index_ > 0) {
    double left = elapsed / static_cast<double>(index_) * static_cast<double>(total_ - index_);
    left = std::min(left, std::max(0.0, budget_seconds_left));
    char text[48];
    std::snprintf(text, sizeof text, "about %.0f s left", left);
    eta = text;
  }
  out_ << "\r\033[K[" << std::string(filled, '#') << std::string(width - filled, '.') << "] " << index_ + 1 << "/"
       << total_ << " " << check_->area << ": " << check_->id;
  if (calls > 0) out_ << ", " << calls << " calls";
  out_ << ", " << eta << std::flush;
}

}  // namespace gatcheck
