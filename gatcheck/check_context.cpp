#include "gatcheck/check_context.h"

#include <algorithm>

namespace gatcheck {

void CheckContext::add(Finding finding) {
  if (finding.verdict > result_.verdict) result_.verdict = finding.verdict;
  if (finding.verdict == Verdict::pass) return;
  if (result_.findings.size() < kept_findings) {
    result_.findings.push_back(std::move(finding));
    return;
  }
  // Keep room for the worst: a FAIL replaces the last lesser finding.
  ++result_.more_findings;
  if (finding.verdict == Verdict::fail && result_.findings.back().verdict != Verdict::fail) {
    result_.findings.back() = std::move(finding);
  }
}

void CheckContext::note(const std::string& text) {
  if (std::find(result_.notes.begin(), result_.notes.end(), text) == result_.notes.end()) result_.notes.push_back(text);
}

}  // namespace gatcheck
