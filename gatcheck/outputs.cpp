#include "gatcheck/outputs.h"

#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

#include "gatcheck/html_page.h"
#include "safetext/safe_text.h"

extern char** environ;

namespace gatcheck {
namespace {

// Our own texts hold outside parts already escaped and bounded (remote_values.h);
// the files escape once more only what JSON and XML need, and bound each text.
constexpr std::size_t text_limit = 64 * 1024;

std::string json_string(const std::string& text) { return safetext::json_string(text, text_limit); }
std::string xml_text(const std::string& text) { return safetext::xml_text(text, text_limit); }

// Seconds as a plain decimal, as JUnit readers expect ("0.004", never "4e-03").
std::string decimal(double seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", seconds);
  return buffer;
}

std::vector<std::string> rerun_with_program(const CheckOptions& options, const CheckResult& r) {
  if (r.verdict != Verdict::fail && r.verdict != Verdict::warn) return {};
  std::vector<std::string> words = rerun_line(options, r);
  words.insert(words.begin(), "gatcheck");
  return words;
}

std::string finding_line(const Finding& f) {
  return std::string(verdict_name(f.verdict)) + " " + f.operation + (f.inputs.empty() ? "" : " on " + f.inputs) + ": " + f.what;
}

template <class Writer>
std::string json_list(const std::vector<std::string>& items, Writer&& writer) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i > 0 ? ", " : "") + writer(items[i]);
  return out + "]";
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw std::runtime_error("cannot write " + path);
  file << content;
  if (!file.flush()) throw std::runtime_error("cannot write " + path);
}

// Runs `dot -Tsvg -o svg dot_file` without a shell; false when dot is missing or fails.
bool render_svg(const std::string& dot_file, const std::string& svg_file) {
  std::vector<std::string> argv_text = {"dot", "-Tsvg", "-o", svg_file, dot_file};
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "dot", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

void write_json(std::ostream& out, const Session& session, const RunSummary& summary,
                const std::vector<CheckResult>& results) {
  const CheckOptions& o = session.options();
  out << "{\n  \"component\": " << json_string(summary.component) << ",\n";
  out << "  \"reference\": " << json_string(session.reference_text()) << ",\n";
  out << "  \"seed\": " << o.seed << ",\n";
  out << "  \"options\": {\"cases\": " << o.cases << ", \"max_streams\": " << o.max_streams << ", \"clients\": " << o.clients
      << ", \"call_timeout_ms\": " << o.call_timeout_ms << ", \"budget_ms\": " << o.budget_ms
      << ", \"only\": " << json_string(o.only) << "},\n";
  std::vector<std::string> replay = {"--seed", std::to_string(o.seed), "--only", o.only};
  for (const std::vector<std::string>& option : rerun_options(o)) replay.insert(replay.end(), option.begin(), option.end());
  out << "  \"replay\": " << json_list(replay, json_string) << ",\n";
  out << "  \"seconds\": " << summary.seconds << ",\n  \"checks\": [\n";
  for (std::size_t i = 0; i < results.size(); ++i) {
    const CheckResult& r = results[i];
    out << "    {\"id\": " << json_string(r.id) << ", \"area\": " << json_string(r.area)
        << ", \"verdict\": " << json_string(verdict_name(r.verdict)) << ", \"seconds\": " << r.seconds
        << ", \"findings\": [";
    for (std::size_t k = 0; k < r.findings.size(); ++k) {
      const Finding& f = r.findings[k];
      out << (k > 0 ? ", " : "") << "{\"verdict\": " << json_string(verdict_name(f.verdict))
          << ", \"operation\": " << json_string(f.operation) << ", \"inputs\": " << json_string(f.inputs)
          << ", \"what\": " << json_string(f.what) << ", \"steps\": " << json_list(f.steps, json_string)
          << ", \"more_cases\": " << json_list(f.more_cases, json_string) << "}";
    }
    out << "], \"notes\": " << json_list(r.notes, json_string) << ", \"oracle\": " << json_string(r.oracle)
        << ", \"rerun\": " << json_list(rerun_with_program(o, r), json_string) << "}" << (i + 1 < results.size() ? "," : "")
        << "\n";
  }
  out << "  ],\n  \"calls\": [\n";
  const std::vector<CallRecord> calls = session.journal().records();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const CallRecord& c = calls[i];
    out << "    {\"check\": " << json_string(c.check) << ", \"operation\": " << json_string(c.operation)
        << ", \"arguments\": " << json_string(c.arguments) << ", \"" << (c.raised ? "exception" : "result")
        << "\": " << json_string(c.outcome) << ", \"microseconds\": " << c.microseconds << "}"
        << (i + 1 < calls.size() ? "," : "") << "\n";
  }
  out << "  ]\n}\n";
}

void write_junit(std::ostream& out, const CheckOptions& options, const RunSummary& summary,
                 const std::vector<CheckResult>& results) {
  // A WARN is what CI shows as skipped, or, with --strict, as a failure.
  auto failed = [&](const CheckResult& r) { return r.verdict == Verdict::fail || (options.strict && r.verdict == Verdict::warn); };
  auto skipped = [&](const CheckResult& r) { return r.verdict == Verdict::skip || (!options.strict && r.verdict == Verdict::warn); };
  int failures = 0;
  int skips = 0;
  double seconds = 0;
  for (const CheckResult& r : results) {
    failures += failed(r) ? 1 : 0;
    skips += skipped(r) ? 1 : 0;
    seconds += r.seconds;
  }
  char host[256] = "localhost";
  if (gethostname(host, sizeof host - 1) != 0) std::strcpy(host, "localhost");
  host[sizeof host - 1] = '\0';
  char stamp[32] = "";
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out << "<testsuites name=\"gatcheck\" tests=\"" << results.size() << "\" failures=\"" << failures << "\" skipped=\""
      << skips << "\" errors=\"0\" time=\"" << decimal(seconds) << "\">\n";
  out << "  <testsuite name=\"gatcheck " << xml_text(summary.component) << "\" tests=\"" << results.size()
      << "\" failures=\"" << failures << "\" skipped=\"" << skips << "\" errors=\"0\" time=\"" << decimal(seconds)
      << "\" timestamp=\"" << stamp << "\" hostname=\"" << xml_text(host) << "\">\n";
  for (const CheckResult& r : results) {
    out << "    <testcase classname=\"gatcheck." << xml_text(r.area) << "\" name=\"" << xml_text(r.id) << "\" time=\""
        << decimal(r.seconds) << "\"";
    std::string details;
    for (const Finding& f : r.findings) {
      details += finding_line(f) + "\n";
      for (const std::string& step : f.steps) details += "  " + step + "\n";
    }
    for (const std::string& note : r.notes) details += "note: " + note + "\n";
    if (!r.oracle.empty()) details += "judged by " + r.oracle + "\n";
    const std::string first = r.findings.empty() ? "" : finding_line(r.findings.front());
    if (r.verdict == Verdict::pass && details.empty()) {
      out << "/>\n";
      continue;
    }
    out << ">\n";
    if (failed(r)) {
      out << "      <failure type=\"" << verdict_name(r.verdict) << "\" message=\"" << xml_text(first) << "\">"
          << xml_text(details) << "</failure>\n";
    } else if (skipped(r)) {
      out << "      <skipped message=\"" << xml_text(std::string(verdict_name(r.verdict)) + ": " + first) << "\"/>\n";
      out << "      <system-out>" << xml_text(details) << "</system-out>\n";
    } else {
      out << "      <system-out>" << xml_text(details) << "</system-out>\n";
    }
    out << "    </testcase>\n";
  }
  out << "  </testsuite>\n</testsuites>\n";
}

std::string picture_dot(const CasePicture& picture, const std::string& title) {
  std::ostringstream dot;
  const std::string legend = "dashed: torn by the component, bold: not-torn property, [torn]: torn property; red: what is wrong";
  dot << "digraph gatcheck {\n  label=" << json_string(title + "\n" + legend) << ";\n  labelloc=t;\n  node [shape=circle];\n";
  std::set<std::int32_t> units;
  for (const Stream& s : picture.flowsheet.streams) units.insert({s.from, s.to});
  auto node = [](std::int32_t unit) { return unit == outside_unit ? std::string("outside") : "u" + std::to_string(unit); };
  std::set<std::int32_t> clustered;
  for (std::size_t p = 0; p < picture.partitions.size(); ++p) {
    dot << "  subgraph cluster_" << p + 1 << " {\n    label=\"partition " << p + 1 << "\";\n    style=rounded;\n";
    for (std::int32_t unit : picture.partitions[p]) {
      if (units.count(unit) == 0 || !clustered.insert(unit).second) continue;
      dot << "    " << node(unit) << ";\n";
    }
    dot << "  }\n";
  }
  for (std::int32_t unit : units) {
    dot << "  " << node(unit) << " [label=" << json_string(unit == outside_unit ? "outside" : std::to_string(unit));
    if (unit == outside_unit) dot << ", shape=box";
    if (picture.red_units.count(unit) != 0) dot << ", color=red, fontcolor=red, style=filled, fillcolor=\"#ffdddd\"";
    dot << "];\n";
  }
  for (const Stream& s : picture.flowsheet.streams) {
    dot << "  " << node(s.from) << " -> " << node(s.to) << " [label=\"" << s.id << " (" << s.weight << ")"
        << (s.torn ? " [torn]" : "") << "\"";
    if (picture.torn.count(s.id) != 0) dot << ", style=" << (s.not_torn ? "\"dashed,bold\"" : "dashed");
    else if (s.not_torn) dot << ", style=bold";
    if (picture.red_streams.count(s.id) != 0) dot << ", color=red, fontcolor=red, penwidth=2";
    dot << "];\n";
  }
  dot << "}\n";
  return dot.str();
}

std::vector<std::string> write_pictures(const std::string& dir, const std::vector<CheckResult>& results) {
  std::vector<std::string> written;
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) throw std::runtime_error("cannot make the folder " + dir + ": " + error.message());
  for (const CheckResult& r : results) {
    for (std::size_t i = 0; i < r.pictures.size(); ++i) {
      const std::string base = dir + "/" + r.id + (r.pictures.size() > 1 ? "-" + std::to_string(i + 1) : "");
      const std::string title = r.id + ": " + r.pictures[i].flowsheet.label() +
                                (r.findings.empty() ? "" : "\n" + r.findings.front().what);
      write_file(base + ".dot", picture_dot(r.pictures[i], title));
      written.push_back(base + ".dot");
      if (render_svg(base + ".dot", base + ".svg")) written.push_back(base + ".svg");
    }
  }
  return written;
}

std::optional<std::string> svg_of(const std::string& dot_text) {
  char pattern[] = "/tmp/gatcheck-picture-XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd < 0) return std::nullopt;
  close(fd);
  const std::string dot_file = std::string(pattern);
  const std::string svg_file = dot_file + ".svg";
  std::optional<std::string> svg;
  try {
    write_file(dot_file, dot_text);
    if (render_svg(dot_file, svg_file)) {
      std::ifstream in(svg_file, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      svg = text.str();
    }
  } catch (const std::runtime_error&) {
  }
  std::remove(dot_file.c_str());
  std::remove(svg_file.c_str());
  return svg;
}

void write_outputs(const CheckOptions& options, const Session& session, const RunSummary& summary,
                   const std::vector<CheckResult>& results) {
  if (options.json_file) {
    std::ostringstream text;
    write_json(text, session, summary, results);
    write_file(*options.json_file, text.str());
  }
  if (options.junit_file) {
    std::ostringstream text;
    write_junit(text, options, summary, results);
    write_file(*options.junit_file, text.str());
  }
  if (options.pictures_dir) write_pictures(*options.pictures_dir, results);
  if (options.html_file) {
    std::ostringstream text;
    write_html(text, session, summary, results);
    write_file(*options.html_file, text.str());
  }
}

}  // namespace gatcheck
