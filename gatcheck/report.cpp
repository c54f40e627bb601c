#include "gatcheck/report.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>

#include "gatcheck/check_table.h"

namespace gatcheck {
namespace {

std::string padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

std::string microseconds_text(double us) {
  char buffer[32];
  if (us >= 10'000) std::snprintf(buffer, sizeof buffer, "%.1f ms", us / 1000);
  else std::snprintf(buffer, sizeof buffer, "%.0f us", us);
  return buffer;
}

void write_check(std::ostream& out, const Session& session, const CheckResult& r) {
  out << padded(verdict_name(r.verdict), 5) << r.id << "\n";
  for (const Finding& f : r.findings) {
    out << "       " << verdict_name(f.verdict) << " " << f.operation;
    if (!f.inputs.empty()) out << " on " << f.inputs;
    out << ": " << f.what << "\n";
  }
  if (r.more_findings > 0) out << "       and " << r.more_findings << " more findings like these\n";
  for (const std::string& note : r.notes) out << "       note: " << note << "\n";
  if (r.verdict == Verdict::fail || r.verdict == Verdict::warn) {
    // A generated case reruns alone: its own seed is case 0 of a run with that seed.
    const auto with_case = std::find_if(r.findings.begin(), r.findings.end(), [](const Finding& f) { return f.case_seed != 0; });
    out << "       rerun: gatcheck --only " << r.id << " --seed "
        << (with_case != r.findings.end() ? with_case->case_seed : session.options().seed) << " --cases "
        << (with_case != r.findings.end() ? 1 : session.options().cases) << "\n";
  }
}

}  // namespace

void write_report(std::ostream& out, const Session& session, const RunSummary& summary,
                  const std::vector<CheckResult>& results) {
  const CheckOptions& o = session.options();
  out << "gatcheck: " << summary.component << " at " << session.reference_text().substr(0, 60)
      << (session.reference_text().size() > 60 ? "..." : "") << "\n";
  out << "seed " << o.seed << ", " << o.cases << " cases, max streams " << o.max_streams << ", " << o.clients
      << " clients, call timeout " << duration_text(o.call_timeout_ms) << ", budget " << duration_text(o.budget_ms) << "\n";

  for (const std::string& area : check_areas()) {
    bool heading = false;
    for (const CheckResult& r : results) {
      if (r.area != area) continue;
      if (!heading) out << "\n== " << area << " ==\n";
      heading = true;
      write_check(out, session, r);
    }
  }

  out << "\n== summary ==\n" << padded("area", 16) << "  PASS  WARN  FAIL  SKIP\n";
  std::map<Verdict, int> total;
  for (const std::string& area : check_areas()) {
    std::map<Verdict, int> counts;
    for (const CheckResult& r : results) {
      if (r.area == area) ++counts[r.verdict];
    }
    if (counts.empty()) continue;
    char line[96];
    std::snprintf(line, sizeof line, "%5d %5d %5d %5d", counts[Verdict::pass], counts[Verdict::warn],
                  counts[Verdict::fail], counts[Verdict::skip]);
    out << padded(area, 16) << " " << line << "\n";
    for (const auto& [verdict, n] : counts) total[verdict] += n;
  }
  char line[96];
  std::snprintf(line, sizeof line, "%5d %5d %5d %5d", total[Verdict::pass], total[Verdict::warn], total[Verdict::fail],
                total[Verdict::skip]);
  out << padded("all", 16) << " " << line << "\n";

  out << "\n== latency ==\n" << padded("operation", 36) << "  calls    median       p99\n";
  for (const auto& [operation, latency] : session.journal().latencies()) {
    std::snprintf(line, sizeof line, "%7zu %9s %9s", latency.calls, microseconds_text(latency.median_us).c_str(),
                  microseconds_text(latency.p99_us).c_str());
    out << padded(operation, 36) << line << "\n";
  }
  std::snprintf(line, sizeof line, "%.1f", summary.seconds);
  out << "\n" << (exit_status_of(results) == 0 ? "no check failed" : "some checks failed") << "; " << results.size()
      << " checks, " << session.journal().size() << " calls in " << line << " s\n";
}

int exit_status_of(const std::vector<CheckResult>& results) {
  return std::any_of(results.begin(), results.end(), [](const CheckResult& r) { return r.verdict == Verdict::fail; }) ? 1 : 0;
}

}  // namespace gatcheck
