// --html FILE: one self-contained page of a run (no network: styles inline,
// pictures inline as SVG): the summary table, each check that did not pass with
// its findings, its shrunk case, its picture and its rerun line, and the latency
// table. Every outside text on it went through the safe text layer and is
// escaped for HTML here.
#pragma once

#include <iosfwd>
#include <vector>

#include "gatcheck/report.h"

namespace gatcheck {

void write_html(std::ostream& out, const Session& session, const RunSummary& summary,
                const std::vector<CheckResult>& results);

}  // namespace gatcheck
