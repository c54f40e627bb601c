// The files a run writes besides its report: --json (the whole run, every call,
// and the options that replay it), --junit (one test case per check) and
// --pictures (each failing analysis case as a Graphviz graph).
#pragma once

#include <iosfwd>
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

// Writes whatever the options ask for; throws std::runtime_error naming a file it cannot write.
void write_outputs(const CheckOptions& options, const Session& session, const RunSummary& summary,
                   const std::vector<CheckResult>& results);

}  // namespace gatcheck
