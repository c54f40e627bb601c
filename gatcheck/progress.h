// A one-line progress bar on a terminal: the current area and check, how far the
// run is, and an estimate of the time left. Silent when the output is not a
// terminal, so redirected reports hold nothing but the report.
#pragma once

#include <chrono>
#include <iosfwd>

#include "gatcheck/check_table.h"

namespace gatcheck {

class ProgressBar {
 public:
  ProgressBar(bool enabled, std::ostream& out);
  // `check` is null once the last check is done: the line is cleared.
  void update(std::size_t index, std::size_t total, const CheckDescription* check, double budget_seconds_left);

 private:
  bool enabled_;
  std::ostream& out_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace gatcheck
