// The console report of a benchmark run that also keeps the median of every
// benchmark run with repetitions, so that the program can set figures of one run side
// by side once all have run (ratios taken within one run stay meaningful on a loaded
// machine where figures of separate runs do not).
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>

namespace orbbench {

struct Median {
  double real_ns = 0;
  double cpu_ns = 0;
  std::map<std::string, double> counters;
};

class MedianReport : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  // The median of the benchmark named `name` ("function" or "function/argument"), if it ran.
  std::optional<Median> median(const std::string& name) const;

 private:
  std::map<std::string, Median> medians_;
};

}  // namespace orbbench
