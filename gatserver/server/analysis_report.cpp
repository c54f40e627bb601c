#include "server/analysis_report.h"

namespace gatserver {

void AnalysisReport::replace(std::vector<ReportEntry> lines) {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_ = std::move(lines);
}

std::vector<ReportEntry> AnalysisReport::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

}  // namespace gatserver
