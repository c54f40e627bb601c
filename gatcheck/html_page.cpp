#include "gatcheck/html_page.h"

#include <cstdio>
#include <map>
#include <ostream>

#include "gatcheck/check_table.h"
#include "gatcheck/outputs.h"
#include "gatcheck/report.h"
#include "safetext/safe_text.h"

namespace gatcheck {
namespace {

// XML text is HTML text too: entities for & < > " ', forbidden characters replaced.
std::string html(const std::string& text) { return safetext::xml_text(text, 64 * 1024); }

const char* verdict_class(Verdict v) {
  switch (v) {
    case Verdict::pass: return "pass";
    case Verdict::skip: return "skip";
    case Verdict::warn: return "warn";
    case Verdict::fail: return "fail";
  }
  return "";
}

std::string us_text(double us) {
  char buffer[32];
  if (us >= 10'000) std::snprintf(buffer, sizeof buffer, "%.1f ms", us / 1000);
  else std::snprintf(buffer, sizeof buffer, "%.0f us", us);
  return buffer;
}

std::string seconds_text(double seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f s", seconds);
  return buffer;
}

// The streams of a shrunk case, one row each.
void write_case(std::ostream& out, const FlowsheetCase& flowsheet) {
  out << "<details><summary>the case: " << html(flowsheet.label()) << "</summary>\n<table class=\"case\"><tr><th>stream</th>"
      << "<th>from</th><th>to</th><th>weight</th><th>properties</th></tr>\n";
  for (const Stream& s : flowsheet.streams) {
    out << "<tr><td>" << s.id << "</td><td>" << s.from << "</td><td>" << s.to << "</td><td>" << s.weight << "</td><td>"
        << (s.torn ? "torn" : "") << (s.not_torn ? "not torn" : "") << "</td></tr>\n";
  }
  out << "</table></details>\n";
}

void write_check(std::ostream& out, const Session& session, const CheckResult& r) {
  out << "<section class=\"check " << verdict_class(r.verdict) << "\" id=\"" << html(r.id) << "\">\n<h2><span class=\"verdict\">"
      << verdict_name(r.verdict) << "</span> " << html(r.id) << "</h2>\n";
  for (const Finding& f : r.findings) {
    out << "<p class=\"finding\"><b>" << verdict_name(f.verdict) << "</b> <code>" << html(f.operation) << "</code>"
        << (f.inputs.empty() ? "" : " on " + html(f.inputs)) << ": " << html(f.what) << "</p>\n";
    if (!f.steps.empty()) {
      out << "<ol class=\"steps\">\n";
      for (const std::string& step : f.steps) {
        const std::size_t dot = step.find(". ");
        out << "<li><code>" << html(dot == std::string::npos ? step : step.substr(dot + 2)) << "</code></li>\n";
      }
      out << "</ol>\n";
    }
    if (!f.more_cases.empty()) {
      out << "<details><summary>" << f.more_cases.size() << " more failing cases</summary><ul>\n";
      for (const std::string& more : f.more_cases) out << "<li>" << html(more) << "</li>\n";
      out << "</ul></details>\n";
    }
  }
  for (const std::string& note : r.notes) out << "<p class=\"note\">note: " << html(note) << "</p>\n";
  if (!r.oracle.empty()) out << "<p class=\"note\">judged by " << html(r.oracle) << "</p>\n";
  for (std::size_t i = 0; i < r.pictures.size(); ++i) {
    const CasePicture& picture = r.pictures[i];
    write_case(out, picture.flowsheet);
    const std::string dot = picture_dot(picture, r.id + ": " + picture.flowsheet.label());
    if (const std::optional<std::string> svg = svg_of(dot)) {
      // The SVG without its XML prolog and doctype, which HTML does not take inline.
      const std::size_t start = svg->find("<svg");
      out << "<div class=\"picture\">" << (start == std::string::npos ? "" : svg->substr(start)) << "</div>\n";
    } else {
      out << "<pre class=\"picture\">" << html(dot) << "</pre>\n";
    }
  }
  if (r.verdict == Verdict::fail || r.verdict == Verdict::warn) {
    std::string line = "gatcheck";
    for (const std::string& word : rerun_line(session.options(), r)) line += " " + word;
    out << "<p class=\"rerun\">rerun: <code>" << html(line) << "</code></p>\n";
  }
  out << "</section>\n";
}

}  // namespace

void write_html(std::ostream& out, const Session& session, const RunSummary& summary,
                const std::vector<CheckResult>& results) {
  const CheckOptions& o = session.options();
  out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>gatcheck: " << html(summary.component)
      << "</title>\n<style>\n"
         "body{font-family:sans-serif;margin:2em;max-width:70em;color:#222}\n"
         "table{border-collapse:collapse;margin:1em 0}td,th{border:1px solid #ccc;padding:.2em .6em;text-align:right}\n"
         "th:first-child,td:first-child{text-align:left}\n"
         ".check{border-left:.4em solid #ccc;padding:.2em 1em;margin:1em 0}\n"
         ".fail{border-color:#c00}.warn{border-color:#d90}.skip{border-color:#888}\n"
         ".fail .verdict{color:#c00}.warn .verdict{color:#b70}\n"
         ".note{color:#555;margin:.2em 0}.rerun code,.steps code{background:#f4f4f4;padding:0 .2em}\n"
         ".picture svg{max-width:100%;height:auto}\n"
         "</style></head><body>\n";
  out << "<h1>gatcheck: " << html(summary.component) << "</h1>\n<p>at <code>" << html(safetext::line(session.reference_text(), 120))
      << "</code><br>seed " << o.seed << ", " << o.cases << " cases, " << o.clients << " clients, call timeout "
      << duration_text(o.call_timeout_ms) << ", budget " << duration_text(o.budget_ms) << "; " << results.size()
      << " checks in " << seconds_text(summary.seconds) << "</p>\n";

  out << "<table class=\"summary\"><tr><th>area</th><th>PASS</th><th>WARN</th><th>FAIL</th><th>SKIP</th></tr>\n";
  const std::vector<AreaCounts> rows = counts_by_area(results);
  for (const AreaCounts& row : rows) {
    const char* cell = &row == &rows.back() ? "th" : "td";  // the "all" row
    out << "<tr>";
    for (const std::string& value : {html(row.area), std::to_string(row.of(Verdict::pass)), std::to_string(row.of(Verdict::warn)),
                                     std::to_string(row.of(Verdict::fail)), std::to_string(row.of(Verdict::skip))}) {
      out << "<" << cell << ">" << value << "</" << cell << ">";
    }
    out << "</tr>\n";
  }
  out << "</table>\n";

  bool any = false;
  for (const CheckResult& r : results) {
    if (r.verdict == Verdict::pass) continue;
    any = true;
    write_check(out, session, r);
  }
  if (!any) out << "<p>Every check passed.</p>\n";

  out << "<h2>Latency</h2>\n<table class=\"latency\"><tr><th>operation</th><th>calls</th><th>median</th><th>p99</th></tr>\n";
  for (const auto& [operation, latency] : session.journal().latencies()) {
    out << "<tr><td>" << html(operation) << "</td><td>" << latency.calls << "</td><td>" << us_text(latency.median_us)
        << "</td><td>" << us_text(latency.p99_us) << "</td></tr>\n";
  }
  out << "</table>\n</body></html>\n";
}

}  // namespace gatcheck
