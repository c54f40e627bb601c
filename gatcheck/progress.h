// A one-line progress bar on a terminal: the current area and check, how far the
// run is, the calls made, and an estimate of the time left. Silent when the output
// is not a terminal, so redirected reports hold nothing but the report.
#pragma once

#include <chrono>
#include <cstddef>
#include <iosfwd>

#include "gatcheck/check_table.h"

namespace gatcheck {

class ProgressBar {
 public:
  ProgressBar(bool enabled, std::ostream& out);
  // Check `index` of `total` starts; `check` is null once the last is done, and the
  // line is cleared.
  void update(std::size_t index, std::size_t total, const CheckDescription* check, double budget_seconds_left);
  // Redraws the line (with `calls` made so far) at most a few times a second; for
  // long checks, from the thread that runs them.
  void refresh(std::size_t calls, double budget_seconds_left);

 private:
  void draw(std::size_t calls, double budget_seconds_left);

  bool enabled_;
  std::ostream& out_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point drawn_;
  std::size_t index_ = 0;
  std::size_t total_ = 0;
  const CheckDescription* check_ = nullptr;
};

}  // namespace gatcheck
