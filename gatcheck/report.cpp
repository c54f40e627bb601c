#include "gatcheck/report.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>

#include <cctype>
#include <cstring>

#include "gatcheck/check_table.h"
#include "safetext/safe_text.h"

namespace gatcheck {
namespace {

// The longest line of the report; a finding's whole text is in --json.
constexpr std::size_t line_limit = 4096;

// A word as a POSIX shell reads it back: quoted when it holds anything but
// plain characters.
std::string shell_word(const std::string& word) {
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || std::strchr("-_.,:/=@%+*?", c) != nullptr;
  });
  if (plain && word.find_first_of("*?") == std::string::npos) return word;
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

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
    std::string text = std::string(verdict_name(f.verdict)) + " " + f.operation;
    if (!f.inputs.empty()) text += " on " + f.inputs;
    out << "       " << report_line(text + ": " + f.what) << "\n";
    for (const std::string& step : f.steps) out << "         " << report_line(step) << "\n";
  }
  if (r.more_findings > 0) out << "       and " << r.more_findings << " more findings like these\n";
  for (const std::string& note : r.notes) out << "       note: " << report_line(note) << "\n";
  if (!r.oracle.empty() && r.verdict != Verdict::pass && r.verdict != Verdict::skip) out << "       judged by " << r.oracle << "\n";
  if (r.verdict == Verdict::fail || r.verdict == Verdict::warn) {
    std::string line = "gatcheck";
    for (const std::string& word : rerun_line(session.options(), r)) line += " " + shell_word(word);
    out << "       rerun: " << report_line(line) << "\n";
  }
}

}  // namespace

void write_report(std::ostream& out, const Session& session, const RunSummary& summary,
                  const std::vector<CheckResult>& results) {
  const CheckOptions& o = session.options();
  out << "gatcheck: " << summary.component << " at " << safetext::line(session.reference_text(), 60) << "\n";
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
  char line[96];
  for (const AreaCounts& row : counts_by_area(results)) {
    std::snprintf(line, sizeof line, "%5d %5d %5d %5d", row.of(Verdict::pass), row.of(Verdict::warn),
                  row.of(Verdict::fail), row.of(Verdict::skip));
    out << padded(row.area, 16) << " " << line << "\n";
  }

  out << "\n== latency ==\n" << padded("operation", 36) << "  calls    median       p99\n";
  for (const auto& [operation, latency] : session.journal().latencies()) {
    std::snprintf(line, sizeof line, "%7zu %9s %9s", latency.calls, microseconds_text(latency.median_us).c_str(),
                  microseconds_text(latency.p99_us).c_str());
    out << padded(operation, 36) << line << "\n";
  }
  std::snprintf(line, sizeof line, "%.1f", summary.seconds);
  out << "\n" << (exit_status_of(results, o.strict) == 0 ? "no check failed" : "some checks failed") << "; " << results.size()
      << " checks, " << session.journal().size() << " calls in " << line << " s\n";
}

int AreaCounts::of(Verdict verdict) const {
  const auto found = by_verdict.find(verdict);
  return found != by_verdict.end() ? found->second : 0;
}

std::vector<AreaCounts> counts_by_area(const std::vector<CheckResult>& results) {
  std::vector<AreaCounts> rows;
  AreaCounts all{"all", {}};
  for (const std::string& area : check_areas()) {
    AreaCounts row{area, {}};
    for (const CheckResult& r : results) {
      if (r.area == area) ++row.by_verdict[r.verdict];
    }
    if (row.by_verdict.empty()) continue;
    for (const auto& [verdict, n] : row.by_verdict) all.by_verdict[verdict] += n;
    rows.push_back(std::move(row));
  }
  rows.push_back(std::move(all));
  return rows;
}

int exit_status_of(const std::vector<CheckResult>& results, bool strict) {
  return std::any_of(results.begin(), results.end(),
                     [&](const CheckResult& r) { return r.verdict == Verdict::fail || (strict && r.verdict == Verdict::warn); })
             ? 1
             : 0;
}

std::vector<std::string> rerun_line(const CheckOptions& options, const CheckResult& result) {
  std::vector<std::string> words = {"--only", result.id};
  const auto with_case = std::find_if(result.findings.begin(), result.findings.end(),
                                      [](const Finding& f) { return f.verdict != Verdict::pass && (!f.rerun.empty() || f.case_seed != 0); });
  std::vector<std::string> own;
  if (with_case == result.findings.end()) {
    own = {"--seed", std::to_string(options.seed)};
  } else if (!with_case->rerun.empty()) {
    own = with_case->rerun;
  } else {
    // A generated case reruns alone: its own seed is case 0 of a run with that seed.
    own = {"--seed", std::to_string(with_case->case_seed), "--cases", "1"};
  }
  words.insert(words.end(), own.begin(), own.end());
  // Every other option that changes what is run, unless the finding's own words set it.
  for (const std::vector<std::string>& option : rerun_options(options)) {
    if (std::find(own.begin(), own.end(), option.front()) == own.end()) words.insert(words.end(), option.begin(), option.end());
  }
  return words;
}

std::string report_line(const std::string& text) { return safetext::bounded(text, line_limit); }

}  // namespace gatcheck
