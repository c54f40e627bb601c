// Tearing of a whole flowsheet: a least-weight set of streams whose removal leaves
// no cycle, found partition by partition, with a lower bound that proves it.
//
// Rules: a stream with the torn property is always torn (wherever it is); a stream
// with the not-torn property never is; a stream with both, or a cycle made of
// not-torn streams only, makes the flowsheet untearable (ModelError, bad_parameter,
// naming the streams). A self-loop is torn as it stands. What remains of each
// partition splits into strongly connected subproblems. Each gets a quick tear set
// and a cheap bound first, in near-linear time, so that a spent budget still
// returns at once; then, smallest first, each gets its share of the work left for
// the heuristic and the exact search (exact_tearing.h). A subproblem left unproven
// keeps the best tear set found and its lower bound. Among tear sets of least
// weight, fewer streams are preferred. How it all works: README.md here.
//
//   analysis::TearingResult r = analysis::tear(streams, graph, partitioning, {std::chrono::seconds(10)});
//   if (r.proven_minimal) ...  // r.lower_bound == r.total_weight, r.certificate proves it
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "analysis/graph/partitioning.h"
#include "analysis/tearing/search_schedule.h"
#include "analysis/graph/stream.h"
#include "analysis/graph/unit_graph.h"

namespace analysis {

struct TearingOptions {
  // For the whole call beyond its near-linear work (0: the quick answer only).
  // The search spends the work this many milliseconds buy at
  // schedule.rates.units_per_millisecond and decides by work alone; the time
  // itself only stops a search that a slow or busy machine has not finished
  // by then (TearingResult::time_bound_met).
  std::chrono::milliseconds time_budget{60'000};
  SearchSchedule schedule;
};

// Why the lower bound is a lower bound, in stream ids. Every tear set tears the
// `forced` streams (the torn property) and at least one free stream (neither
// torn nor not-torn) of every cycle in `cycles`; so none weighs less than the
// forced streams plus a least-weight set of free streams meeting every cycle, and
// that is at least `TearingResult::lower_bound`. Each cycle lists its streams in
// path order (a self-loop is a cycle of one stream); no cycle holds a forced stream.
struct TearCertificate {
  std::vector<StreamId> forced;
  std::vector<std::vector<StreamId>> cycles;
};

struct TearingResult {
  std::vector<StreamId> torn;                              // ascending
  std::vector<std::vector<StreamId>> torn_in_partition;    // per partition, ascending
  std::vector<char> torn_flags;                            // per stream of the input list
  double total_weight = 0;
  double lower_bound = 0;         // no tear set weighs less; equals total_weight when proven
  bool proven_minimal = true;     // no tear set weighs less than total_weight
  bool time_budget_reached = false;  // some subproblem's share of the budget ran out before its proof
  bool time_bound_met = false;       // the wall clock stopped some work: the answer may differ by machine
  std::uint64_t work_done = 0;       // work units the search spent (SearchSchedule::rates)
  bool exact_weights = true;      // false: some weights were compared rounded down
  TearCertificate certificate;
  std::int32_t cyclic_partitions = 0;   // partitions with at least one cycle
  std::int32_t subproblems = 0;         // strongly connected parts left after forced tears
  std::int32_t proven_subproblems = 0;
  std::int32_t integer_programs = 0;    // hitting-set programs solved, all subproblems

  // (total_weight - lower_bound) as a percentage of total_weight; 0 when proven.
  double gap_percent() const;
};

// `streams` is the list `graph` and `partitioning` were built from.
TearingResult tear(const std::vector<Stream>& streams, const UnitGraph& graph, const Partitioning& partitioning,
                   const TearingOptions& options = {});

// The same for a flowsheet given only by its streams: builds the unit graph and its
// partitioning first. For callers that do not keep those for anything else.
TearingResult tear(const std::vector<Stream>& streams, const TearingOptions& options = {});

}  // namespace analysis
