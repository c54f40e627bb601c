// What a check function works with: the session and the findings it reports.
//
// A check reports only what is not a plain PASS; a check that reports nothing
// passes. The first findings are kept in full, the rest counted, so a component
// broken in every case still gives a readable report.
#pragma once

#include <cstddef>
#include <string>

#include "gatcheck/session.h"
#include "gatcheck/verdict.h"

namespace gatcheck {

class AnalysisCache;

class CheckContext {
 public:
  CheckContext(Session& session, AnalysisCache& analyses, CheckResult& result)
      : session_(session), analyses_(analyses), result_(result) {}

  Session& session() const { return session_; }
  // The component's analyses over the run's generated cases, shared by the checks.
  AnalysisCache& analyses() const { return analyses_; }
  const CheckOptions& options() const { return session_.options(); }

  void fail(const std::string& operation, const std::string& inputs, const std::string& what) {
    add({Verdict::fail, operation, inputs, what});
  }
  void warn(const std::string& operation, const std::string& inputs, const std::string& what) {
    add({Verdict::warn, operation, inputs, what});
  }
  void skip(const std::string& operation, const std::string& what) { add({Verdict::skip, operation, "", what}); }
  // Fails unless `holds`; returns `holds`.
  bool expect(bool holds, const std::string& operation, const std::string& inputs, const std::string& what) {
    if (!holds) fail(operation, inputs, what);
    return holds;
  }
  void add(Finding finding);
  // What a passing check leaves open, printed under it; each text once.
  void note(const std::string& text);
  // A failing case to draw with --pictures.
  void picture(CasePicture picture) { result_.pictures.push_back(std::move(picture)); }
  Verdict verdict() const { return result_.verdict; }

  static constexpr std::size_t kept_findings = 12;

 private:
  Session& session_;
  AnalysisCache& analyses_;
  CheckResult& result_;
};

}  // namespace gatcheck
