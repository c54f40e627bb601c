// What the component's report (ICapeUtilityReport) tells beyond the live
// objects: the lines of the latest Perform or CheckFlowsheetConsistency of any
// analysis. A line's state is 0 for information, 1 for a result that holds with a
// reservation (a tear set not proven minimal), 2 for a refusal. Thread-safe.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace gatserver {

struct ReportEntry {
  std::uint32_t state;
  std::string text;
};

class AnalysisReport {
 public:
  void replace(std::vector<ReportEntry> lines);
  std::vector<ReportEntry> lines() const;

 private:
  mutable std::mutex mutex_;
  std::vector<ReportEntry> lines_;
};

}  // namespace gatserver
