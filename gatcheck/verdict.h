// Verdicts of gatcheck's checks, worst last: a check's verdict is the worst of
// its findings, and a check with no finding passes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gatcheck/case_picture.h"

namespace gatcheck {

enum class Verdict {
  pass,  // the component does what the contract and the mathematics require
  skip,  // the component says it does not implement the feature
  warn,  // allowed by the contract, but likely to surprise a client, or below the best possible
  fail,  // the contract or the mathematics is broken
};

const char* verdict_name(Verdict verdict);  // "PASS", "SKIP", "WARN", "FAIL"

// One thing a check found: what it called, with which inputs, and what came back.
struct Finding {
  Finding() = default;
  Finding(Verdict v, std::string op, std::string in, std::string w, std::uint64_t seed = 0)
      : verdict(v), operation(std::move(op)), inputs(std::move(in)), what(std::move(w)), case_seed(seed) {}

  Verdict verdict = Verdict::pass;
  std::string operation;  // e.g. "GetStreamWeight(6)"
  std::string inputs;     // the flowsheet case and seed, or "" for none
  std::string what;       // what came back, against what was expected
  std::uint64_t case_seed = 0;  // the generated case, when there is one: --seed N --cases 1 reruns it
  std::vector<std::string> rerun;       // words that rerun this finding alone, when not --seed case_seed --cases 1
  std::vector<std::string> steps;       // a shrunk operation sequence, printed as a numbered list
  std::vector<std::string> more_cases;  // the other failing cases, for "and N more of M cases"
};

struct CheckResult {
  std::string id;
  std::string area;
  Verdict verdict = Verdict::pass;
  std::vector<Finding> findings;   // the first non-pass findings
  std::size_t more_findings = 0;   // beyond those kept
  std::vector<std::string> notes;  // what a PASS leaves open, e.g. the exception a destroyed object raises
  std::vector<CasePicture> pictures;  // failing and warned analysis cases, for --pictures
  std::string oracle;                 // what judged the answers, when it is gatcheck's own or the library
  double seconds = 0;
};

}  // namespace gatcheck
