#include "gatcheck/outputs.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

extern char** environ;

namespace gatcheck {
namespace {

std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string xml_text(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // XML 1.0 allows no other control characters.
        if (c < 0x20 && c != '\n' && c != '\t') out += ' ';
        else out += static_cast<char>(c);
    }
  }
  return out;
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
      << ", \"call_timeout_ms\": " << o.call_timeout_ms << ", \"budget_seconds\": " << o.budget_seconds
      << ", \"only\": " << json_string(o.only) << "},\n";
  out << "  \"replay\": " << json_list({"--seed", std::to_string(o.seed), "--cases", std::to_string(o.cases),
                                        "--max-streams", std::to_string(o.max_streams), "--clients",
                                        std::to_string(o.clients), "--only", o.only},
                                       json_string)
      << ",\n";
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
          << ", \"what\": " << json_string(f.what) << "}";
    }
    out << "], \"notes\": " << json_list(r.notes, json_string) << "}" << (i + 1 < results.size() ? "," : "") << "\n";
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

void write_junit(std::ostream& out, const RunSummary& summary, const std::vector<CheckResult>& results) {
  std::map<Verdict, int> counts;
  double seconds = 0;
  for (const CheckResult& r : results) {
    ++counts[r.verdict];
    seconds += r.seconds;
  }
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out << "<testsuites name=\"gatcheck\" tests=\"" << results.size() << "\" failures=\"" << counts[Verdict::fail] << "\">\n";
  out << "  <testsuite name=\"gatcheck " << xml_text(summary.component) << "\" tests=\"" << results.size()
      << "\" failures=\"" << counts[Verdict::fail] << "\" skipped=\"" << counts[Verdict::skip] << "\" errors=\"0\" time=\""
      << seconds << "\">\n";
  for (const CheckResult& r : results) {
    out << "    <testcase classname=\"gatcheck." << xml_text(r.area) << "\" name=\"" << xml_text(r.id) << "\" time=\""
        << r.seconds << "\"";
    std::string details;
    for (const Finding& f : r.findings) details += finding_line(f) + "\n";
    for (const std::string& note : r.notes) details += "note: " + note + "\n";
    const std::string first = r.findings.empty() ? "" : finding_line(r.findings.front());
    if (r.verdict == Verdict::pass && details.empty()) {
      out << "/>\n";
      continue;
    }
    out << ">\n";
    if (r.verdict == Verdict::fail) {
      out << "      <failure message=\"" << xml_text(first) << "\">" << xml_text(details) << "</failure>\n";
    } else if (r.verdict == Verdict::skip) {
      out << "      <skipped message=\"" << xml_text(first) << "\"/>\n";
    } else {
      out << "      <system-out>" << xml_text(details) << "</system-out>\n";
    }
    out << "    </testcase>\n";
  }
  out << "  </testsuite>\n</testsuites>\n";
}

std::string picture_dot(const CasePicture& picture, const std::string& title) {
  std::ostringstream dot;
  dot << "digraph gatcheck {\n  label=" << json_string(title) << ";\n  labelloc=t;\n  node [shape=circle];\n";
  std::set<std::int32_t> units;
  for (const analysis::Stream& s : picture.flowsheet.streams) units.insert({s.from, s.to});
  auto node = [](std::int32_t unit) { return unit == analysis::outside_unit ? std::string("outside") : "u" + std::to_string(unit); };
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
    dot << "  " << node(unit) << " [label=" << json_string(unit == analysis::outside_unit ? "outside" : std::to_string(unit));
    if (unit == analysis::outside_unit) dot << ", shape=box";
    if (picture.red_units.count(unit) != 0) dot << ", color=red, fontcolor=red, style=filled, fillcolor=\"#ffdddd\"";
    dot << "];\n";
  }
  for (const analysis::Stream& s : picture.flowsheet.streams) {
    dot << "  " << node(s.from) << " -> " << node(s.to) << " [label=\"" << s.id << " (" << s.weight << ")\"";
    if (picture.torn.count(s.id) != 0) dot << ", style=dashed";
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

void write_outputs(const CheckOptions& options, const Session& session, const RunSummary& summary,
                   const std::vector<CheckResult>& results) {
  if (options.json_file) {
    std::ostringstream text;
    write_json(text, session, summary, results);
    write_file(*options.json_file, text.str());
  }
  if (options.junit_file) {
    std::ostringstream text;
    write_junit(text, summary, results);
    write_file(*options.junit_file, text.str());
  }
  if (options.pictures_dir) write_pictures(*options.pictures_dir, results);
}

}  // namespace gatcheck
