#include "median_report.h"

namespace orbbench {
namespace {
double nanoseconds_per(benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kNanosecond: return 1;
    case benchmark::kMicrosecond: return 1e3;
    case benchmark::kMillisecond: return 1e6;
    case benchmark::kSecond: return 1e9;
  }
  return 1;
}
}  // namespace

void MedianReport::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" || run.error_occurred) continue;
    std::string name = run.run_name.function_name;
    if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
    Median m;
    m.real_ns = run.GetAdjustedRealTime() * nanoseconds_per(run.time_unit);
    m.cpu_ns = run.GetAdjustedCPUTime() * nanoseconds_per(run.time_unit);
    for (const auto& [counter, value] : run.counters) m.counters[counter] = value.value;
    medians_[name] = m;
  }
}

std::optional<Median> MedianReport::median(const std::string& name) const {
  auto it = medians_.find(name);
  if (it == medians_.end()) return std::nullopt;
  return it->second;
}

}  // namespace orbbench
