// The files a run writes besides its report: --json (the whole run, every call,
// and the options that replay it), --junit (one test case per check),
// --pictures (each failing or warned analysis case as a Graphviz graph) and
// --html (one self-contained page, html_page.h).
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "gatcheck/report.h"

namespace gatcheck {

void write_json(std::ostream& out, const Session& session, const RunSummary& summary,
                const std::vector<CheckResult>& results);
void write_junit(std::ostream& out, const CheckOptions& options, const RunSummary& summary,
                 const std::vector<CheckResult>& results);
// The Graphviz text of one picture.
std::string picture_dot(const CasePicture& picture, const std::string& title);
// Writes DIR/<check id>-<n>.dot for every picture, and .svg beside it when `dot`
// is installed; returns the files written.
std::vector<std::string> write_pictures(const std::string& dir, const std::vector<CheckResult>& results);

// The SVG that Graphviz's dot makes of `dot_text`, or nothing when dot is missing or fails.
std::optional<std::string> svg_of(const std::string& dot_text);

// Writes whatever the options ask for; throws std::runtime_error naming a file it cannot write.
void write_outputs(const CheckOptions& options, const Session& session, const RunSummary& summary,
                   const std::vector<CheckResult>& results);

}  // namespace gatcheck
