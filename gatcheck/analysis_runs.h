// The component's analyses run over the generated flowsheet cases, once per kind
// of analysis and shared by every check of that kind.
//
// Which analysisKind value makes which kind is the component's choice: 1 and 2
// are what the clients send for partitioning and tearing; sequencing and SM
// analysis are looked for under 0, also with each small-ranged parameter of the
// analysis factory set to each of its values (a component may select the kind
// of 0 by a factory parameter).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gatcheck/check_context.h"
#include "gatcheck/flowsheet_case.h"
#include "gatcheck/oracle/judgements.h"

namespace gatcheck {

enum class AnalysisKind { partitioning, tearing, sequencing, sm_analysis };

const char* analysis_kind_name(AnalysisKind kind);  // "partitioning", ...

struct CaseRun {
  FlowsheetCase flowsheet;
  std::string refused;      // what Perform or the loading raised; "" when it ran
  bool beyond_limit = false;  // refused with CapeIMP_LIMIT or CapeNO_IMPLEMENT
  std::string failed;       // a system exception on the way: the call and what it raised
  Partitions partitions;        // partitioning, SM analysis
  std::vector<std::int32_t> torn;  // tearing; SM analysis: every partition's
  Partitions torn_in;              // SM analysis: the streams torn in each partition
  std::vector<std::int32_t> sequence;
};

struct AnalysisRuns {
  // When the kind cannot be run at all: the verdict (SKIP: not implemented) and why.
  bool available = true;
  Finding unavailable;
  std::string made_by;  // "CreateNumericAnalysis(2, ...)", with the factory parameter if one was needed
  std::vector<CaseRun> cases;
};

class AnalysisCache {
 public:
  // Runs the kind over the run's cases the first time it is asked for.
  const AnalysisRuns& runs(Session& session, AnalysisKind kind);

 private:
  std::mutex mutex_;
  std::map<AnalysisKind, std::unique_ptr<AnalysisRuns>> runs_;
};

// A fresh analysis of `kind` from `factory`, or nil with the reason in `why`.
// Sets a factory parameter when that is what makes the kind.
Ref<ICapeNumericAnalysis> create_analysis_of_kind(Session& session, ICapeNumericAnalysisFactory* factory,
                                                  AnalysisKind kind, std::string& made_by, std::string& why);

// One case: a fresh flowsheet from `flowsheets` loaded with it, Perform, the
// results; CAPE refusals and system exceptions are kept in the run.
CaseRun run_case(Session& session, ICapeNumericFlowsheetFactory* flowsheets, ICapeNumericAnalysis* analysis,
                 AnalysisKind kind, const FlowsheetCase& flowsheet);

// Perform, then the kind's results, into `run`.
void perform_and_read(Session& session, ICapeNumericAnalysis* analysis, AnalysisKind kind, ICapeNumericFlowsheet* flowsheet,
                      CaseRun& run);

// What is wrong with a run's results for its kind, judged by gatcheck's oracle
// (components, cycles, properties, order); "" when they are right.
std::string run_problem(AnalysisKind kind, const CaseRun& run);

// The kind's results after a Perform, into `run`.
void read_results(Session& session, ICapeNumericAnalysis* analysis, AnalysisKind kind, CaseRun& run);

// Reports a kind that could not be run; true when it could.
bool require_runs(CheckContext& c, const AnalysisRuns& runs);

}  // namespace gatcheck
