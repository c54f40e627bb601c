// Area "analyses": the component's partitioning, tearing, sequencing and SM
// analysis over the seeded generated cases, held against the mathematics. A FAIL
// names the smallest failing case (fewest streams), shrunk further by taking out
// streams while the component still fails, and a picture shows it.
#include "gatcheck/checks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "gatcheck/refusal.h"
#include "gatcheck/remote_flowsheet.h"

namespace gatcheck {
namespace {

struct CaseFailure {
  CaseRun run;
  std::string operation;
  std::string what;
  CasePicture picture;
};

using Judge = std::function<std::optional<CaseFailure>(const CaseRun&)>;

// Loads of the component a shrinking may take, beyond the run's cases.
constexpr int shrink_attempts = 60;

std::string streams_text(const FlowsheetCase& flowsheet) {
  std::string out;
  for (const analysis::Stream& s : flowsheet.streams) {
    out += (out.empty() ? "" : ", ") + std::to_string(s.id) + ": " + std::to_string(s.from) + " -> " + std::to_string(s.to);
  }
  return out;
}

// Takes streams out of a failing case one at a time, keeping each removal after
// which the component still fails, so the FAIL names as small a flowsheet as the
// attempts allow. The run's budget or a lost component ends it early with what it has.
CaseFailure shrink(CheckContext& c, AnalysisKind kind, CaseFailure failure, const Judge& judge) {
  Session& s = c.session();
  int attempts = 0;
  try {
    Workbench bench(s);
    std::string made_by;
    std::string why;
    Ref<ICapeNumericAnalysis> analysis = create_analysis_of_kind(s, bench.analyses(), kind, made_by, why);
    if (!analysis) return failure;
    std::size_t i = 0;
    while (i < failure.run.flowsheet.streams.size() && attempts < shrink_attempts) {
      FlowsheetCase smaller = failure.run.flowsheet;
      smaller.streams.erase(smaller.streams.begin() + static_cast<std::ptrdiff_t>(i));
      ++attempts;
      CaseRun run = run_case(s, bench.flowsheets(), analysis.get(), kind, smaller);
      std::optional<CaseFailure> still = run.refused.empty() && run.failed.empty() ? judge(run) : std::nullopt;
      if (still) {
        still->run = std::move(run);
        failure = std::move(*still);  // try the same place again: it holds the next stream now
      } else {
        ++i;
      }
    }
    destroy_quietly(s, analysis.get());
  } catch (const BudgetExhausted&) {
  } catch (const ComponentLost&) {
  }
  return failure;
}

// Walks the cases that ran, keeps the smallest failure `judge` finds, shrinks it
// and reports it with the count of the others; cases the component refused are
// noted, and a refusal that is not a declared limit fails.
void judge_cases(CheckContext& c, AnalysisKind kind, const AnalysisRuns& runs, const Judge& judge) {
  std::optional<CaseFailure> smallest;
  int failing = 0;
  int beyond_limit = 0;
  int analysed = 0;
  for (const CaseRun& run : runs.cases) {
    if (!run.failed.empty()) {
      c.add({Verdict::fail, run.failed, run.flowsheet.label(), "no result", run.flowsheet.seed});
      continue;
    }
    if (!run.refused.empty()) {
      if (run.beyond_limit) ++beyond_limit;
      else c.add({Verdict::fail, "Perform(...)", run.flowsheet.label(), "refused a valid flowsheet: " + run.refused,
                  run.flowsheet.seed});
      continue;
    }
    ++analysed;
    std::optional<CaseFailure> failure = judge(run);
    if (!failure) continue;
    ++failing;
    if (!smallest || run.flowsheet.streams.size() < smallest->run.flowsheet.streams.size()) {
      failure->run = run;
      smallest = std::move(failure);
    }
  }
  if (smallest) {
    const std::uint64_t seed = smallest->run.flowsheet.seed;
    const std::string original = smallest->run.flowsheet.label();
    const std::size_t before = smallest->run.flowsheet.streams.size();
    CaseFailure shrunk = shrink(c, kind, std::move(*smallest), judge);
    std::string what = shrunk.what;
    if (shrunk.run.flowsheet.streams.size() < before) {
      what += "; shrunk from " + std::to_string(before) + " to the streams " + streams_text(shrunk.run.flowsheet);
    }
    if (failing > 1) what += " (and " + std::to_string(failing - 1) + " more of " + std::to_string(analysed) + " cases)";
    c.add({Verdict::fail, shrunk.operation, original, what, seed});
    shrunk.picture.flowsheet = shrunk.run.flowsheet;
    c.picture(std::move(shrunk.picture));
  }
  if (beyond_limit > 0) {
    c.note(std::to_string(beyond_limit) + " of " + std::to_string(runs.cases.size()) +
           " cases refused as beyond the component's limits");
  }
  if (analysed == 0 && beyond_limit > 0) c.skip("Perform(...)", "every case was beyond the component's limits");
}

// The runs of `kind`, judged case by case; a kind the clients do not send a fixed
// analysisKind for says how it was made.
void judge_kind(CheckContext& c, AnalysisKind kind, const Judge& judge) {
  const AnalysisRuns& runs = c.analyses().runs(c.session(), kind);
  if (!require_runs(c, runs)) return;
  if (kind == AnalysisKind::sequencing || kind == AnalysisKind::sm_analysis) {
    c.note(std::string(analysis_kind_name(kind)) + " analysis made by " + runs.made_by);
  }
  judge_cases(c, kind, runs, judge);
}

std::set<std::int32_t> as_set(const std::vector<std::int32_t>& ids) { return {ids.begin(), ids.end()}; }

std::optional<CaseFailure> partition_components(const CaseRun& run, const char* operation) {
  const PartitionProblems p = partition_problems(run.flowsheet.streams, run.partitions);
  if (p.components.empty()) return std::nullopt;
  CaseFailure f;
  f.operation = operation;
  f.what = p.components.front();
  f.picture.red_units = p.units;
  f.picture.partitions = run.partitions;
  return f;
}

std::optional<CaseFailure> partition_order(const CaseRun& run, const char* operation) {
  const PartitionProblems p = partition_problems(run.flowsheet.streams, run.partitions);
  if (!p.components.empty() || p.order.empty()) return std::nullopt;  // order is judged on true components only
  CaseFailure f;
  f.operation = operation;
  f.what = p.order.front();
  f.picture.red_streams = p.streams;
  f.picture.partitions = run.partitions;
  return f;
}

std::optional<CaseFailure> tear_leaves_cycle(const CaseRun& run, const char* operation) {
  const std::set<std::int32_t> torn = as_set(run.torn);
  const auto cycle = cycle_left(run.flowsheet.streams, torn);
  if (!cycle) return std::nullopt;
  CaseFailure f;
  f.operation = operation;
  f.what = "torn " + value_text(run.torn) + " leaves the cycle " + cycle_text(run.flowsheet.streams, *cycle);
  f.picture.torn = torn;
  f.picture.red_streams = as_set(*cycle);
  return f;
}

std::optional<CaseFailure> tear_breaks_properties(const CaseRun& run, const char* operation) {
  const TearProblems p = tear_problems(run.flowsheet.streams, run.torn);
  if (p.ids.empty() && p.properties.empty()) return std::nullopt;
  CaseFailure f;
  f.operation = operation;
  f.what = (p.ids.empty() ? p.properties : p.ids).front() + "; torn " + value_text(run.torn);
  f.picture.torn = as_set(run.torn);
  f.picture.red_streams = p.streams;
  return f;
}

// Time for proving one optimum: ten seconds at most, and never more than a quarter
// of what is left of the run.
std::chrono::milliseconds optimum_budget(const Session& session) {
  const auto quarter = static_cast<long>(session.seconds_left() * 250.0);
  return std::chrono::milliseconds(std::clamp(quarter, 1L, 10'000L));
}

}  // namespace

void check_partitioning_components(CheckContext& c) {
  judge_kind(c, AnalysisKind::partitioning,
             [](const CaseRun& run) { return partition_components(run, "GetUnitsInPartition(1..count)"); });
}

void check_partitioning_order(CheckContext& c) {
  judge_kind(c, AnalysisKind::partitioning,
             [](const CaseRun& run) { return partition_order(run, "GetUnitsInPartition(1..count)"); });
}

void check_tearing_cycles(CheckContext& c) {
  judge_kind(c, AnalysisKind::tearing, [](const CaseRun& run) { return tear_leaves_cycle(run, "GetTornStreams()"); });
}

void check_tearing_properties(CheckContext& c) {
  judge_kind(c, AnalysisKind::tearing, [](const CaseRun& run) { return tear_breaks_properties(run, "GetTornStreams()"); });
}

void check_tearing_optimum(CheckContext& c) {
  const AnalysisRuns& runs = c.analyses().runs(c.session(), AnalysisKind::tearing);
  if (!require_runs(c, runs)) return;
  int proven = 0;
  int compared = 0;
  double worst_gap = 0;
  double worst_optimum = 0;
  const CaseRun* worst = nullptr;
  for (const CaseRun& run : runs.cases) {
    if (!run.refused.empty() || !run.failed.empty()) continue;
    const std::set<std::int32_t> torn = as_set(run.torn);
    // Only a valid tear set is worth weighing; the other tearing checks report the rest.
    if (cycle_left(run.flowsheet.streams, torn)) continue;
    const TearProblems problems = tear_problems(run.flowsheet.streams, run.torn);
    if (!problems.ids.empty() || !problems.properties.empty()) continue;
    ++compared;
    const Optimum optimum = optimum_tear_weight(run.flowsheet.streams, optimum_budget(c.session()));
    if (!optimum.proven) continue;
    ++proven;
    const double weight = torn_weight(run.flowsheet.streams, torn);
    const double excess = weight - optimum.weight;
    if (excess <= 1e-9 * std::max(1.0, optimum.weight)) continue;
    const double gap = optimum.weight > 0 ? 100.0 * excess / optimum.weight : 100.0;
    if (!worst || gap > worst_gap) {
      worst_gap = gap;
      worst_optimum = optimum.weight;
      worst = &run;
    }
  }
  if (worst != nullptr) {
    const std::set<std::int32_t> torn = as_set(worst->torn);
    const double weight = torn_weight(worst->flowsheet.streams, torn);
    char gap[32];
    std::snprintf(gap, sizeof gap, "%.1f%%", worst_gap);
    c.warn("GetTornStreams()", worst->flowsheet.label(),
           "torn weight " + value_text(weight) + " is " + gap + " above the proven optimum " + value_text(worst_optimum));
  }
  c.note("compared with the proven optimum in " + std::to_string(proven) + " of " + std::to_string(compared) +
         " valid tear sets");
}

void check_sequencing_order(CheckContext& c) {
  judge_kind(c, AnalysisKind::sequencing, [](const CaseRun& run) -> std::optional<CaseFailure> {
    const std::vector<std::string> problems = sequence_problems(run.flowsheet.streams, run.sequence);
    if (problems.empty()) return std::nullopt;
    CaseFailure f;
    f.operation = "GetUnits()";
    f.what = problems.front() + "; order " + value_text(run.sequence);
    return f;
  });
}

void check_sm_partitions(CheckContext& c) {
  judge_kind(c, AnalysisKind::sm_analysis, [](const CaseRun& run) {
    auto failure = partition_components(run, "ICapeNumericSMAnalysis::GetUnitsInPartition(1..count)");
    return failure ? failure : partition_order(run, "ICapeNumericSMAnalysis::GetUnitsInPartition(1..count)");
  });
}

void check_sm_tearing(CheckContext& c) {
  judge_kind(c, AnalysisKind::sm_analysis, [](const CaseRun& run) {
    auto failure = tear_leaves_cycle(run, "GetTornStreamsInPartition(1..count)");
    return failure ? failure : tear_breaks_properties(run, "GetTornStreamsInPartition(1..count)");
  });
}

void check_partition_graphs(CheckContext& c) {
  Session& s = c.session();
  Workbench bench(s);
  RemoteFlowsheet f(s, bench.flowsheets(), test_flowsheet());
  const std::string inputs = "the test flowsheet";
  int offered = 0;
  for (AnalysisKind kind : {AnalysisKind::partitioning, AnalysisKind::tearing}) {
    std::string made_by;
    std::string why;
    Ref<ICapeNumericAnalysis> analysis = create_analysis_of_kind(s, bench.analyses(), kind, made_by, why);
    if (!analysis) continue;  // lifecycle.analysis-kinds reports it
    s.call("Perform", inputs, [&] { return analysis->Perform(f.flowsheet()); },
           s.analysis_timeout_ms(test_flowsheet().streams.size()));
    CORBA_Object* object = analysis.get();
    const std::string operation = kind == AnalysisKind::partitioning
                                      ? "CreateAndCompletePartitionGraph(0, \"gatcheck graph\", factory)"
                                      : "CreateAndCompleteOpenPartitionGraph(\"gatcheck graph\", factory)";
    Ref<ICapeNumericPartitionGraph> graph;
    try {
      if (kind == AnalysisKind::partitioning) {
        Ref<ICapeNumericPartitioning> view(ICapeNumericPartitioning::_narrow(object));
        graph = s.call("CreateAndCompletePartitionGraph", "0, \"gatcheck graph\", factory",
                       [&] { return view->CreateAndCompletePartitionGraph(0, "gatcheck graph", bench.flowsheets()); });
      } else {
        Ref<ICapeNumericTearing> view(ICapeNumericTearing::_narrow(object));
        Ref<ICapeNumericOpenPartitionGraph> open = s.call("CreateAndCompleteOpenPartitionGraph", "\"gatcheck graph\", factory",
            [&] { return view->CreateAndCompleteOpenPartitionGraph("gatcheck graph", bench.flowsheets()); });
        graph.reset(open.release());
      }
    } catch (const CapeNO_IMPLEMENT& e) {
      c.note(operation + " not implemented");
      destroy_quietly(s, analysis.get());
      continue;
    } catch (const CORBA_Exception& e) {
      c.fail(operation, inputs, "raised " + exception_text(e));
      destroy_quietly(s, analysis.get());
      continue;
    }
    ++offered;
    if (c.expect(graph != nullptr, operation, inputs, "returned nil")) {
      // The initial process graph can be set and read back; what the analysis put there is its own.
      s.call("GetInitialProcessGraph", "", [&] { return graph->GetInitialProcessGraph(); });
      s.call("SetInitialProcessGraph", "the test flowsheet", [&] { graph->SetInitialProcessGraph(f.graph()); });
      Ref<ICapeNumericProcessGraph> initial =
          s.call("GetInitialProcessGraph", "", [&] { return graph->GetInitialProcessGraph(); });
      if (!initial) {
        c.warn("GetInitialProcessGraph()", inputs, "answers nil after SetInitialProcessGraph(the test flowsheet)");
      }
      const std::vector<std::int32_t> streams = s.call("GetSetOfStream", "", [&] { return graph->GetSetOfStream(); });
      if (kind == AnalysisKind::tearing) {
        // The open graph is the flowsheet with its tears taken out: it must have no cycle.
        std::vector<analysis::Stream> kept;
        for (std::int32_t id : streams) {
          CORBA_Long from = 0;
          CORBA_Long to = 0;
          s.call("GetStreamConnection", arguments_text(id), [&] { graph->GetStreamConnection(id, from, to); });
          analysis::Stream stream;
          stream.id = id;
          stream.from = from;
          stream.to = to;
          kept.push_back(stream);
        }
        if (const auto cycle = cycle_left(kept, {})) {
          c.warn(operation, inputs, "the open partition graph still has the cycle " + cycle_text(kept, *cycle));
        }
      }
      destroy_quietly(s, graph.get());
    }
    destroy_quietly(s, analysis.get());
  }
  if (offered == 0) c.skip("CreateAndCompletePartitionGraph, CreateAndCompleteOpenPartitionGraph", "not implemented");
}

}  // namespace gatcheck
