// The readable report on standard output: a heading with the component and the
// seed, one section per area with one line per check (non-PASS lines name the
// operation, the inputs and what came back, and how to rerun the case), then a
// table of counts per area and a table of call latencies per operation.
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "gatcheck/session.h"
#include "gatcheck/verdict.h"

namespace gatcheck {

struct RunSummary {
  std::string component;  // "name version"
  double seconds = 0;
};

void write_report(std::ostream& out, const Session& session, const RunSummary& summary,
                  const std::vector<CheckResult>& results);

// The checks of each verdict in one area, or in "all" of them.
struct AreaCounts {
  std::string area;
  std::map<Verdict, int> by_verdict;
  int of(Verdict verdict) const;
};

// One row per area that ran a check, in the order of check_areas(), then "all".
std::vector<AreaCounts> counts_by_area(const std::vector<CheckResult>& results);

// 0 nothing failed, 1 a check failed (or, when `strict`, warned).
int exit_status_of(const std::vector<CheckResult>& results, bool strict = false);

// The words after "gatcheck" that rerun a check's first finding that names a
// case alone, with every option that changes what is run.
std::vector<std::string> rerun_line(const CheckOptions& options, const CheckResult& result);

// A line of the report, cut to a bound (the JSON file has the whole text).
std::string report_line(const std::string& text);

}  // namespace gatcheck
