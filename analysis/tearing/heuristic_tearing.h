// Heuristic tearing of one subproblem: the first tear set of the exact search,
// its repairs of each hitting set, and the answer when no proof comes in time.
//
// 1. Greedy ordering (after Eades, Lin and Smyth, with weights): sinks go to the
//    back, sources to the front, otherwise the node whose outgoing weight most
//    exceeds its incoming weight goes to the front. A node with a fixed arc still
//    coming in from the remaining nodes is never put in front, so fixed arcs always
//    point forward. The arcs pointing backward are the tear set.
// 2. Local improvement: every node in turn moves to the place among its neighbours
//    that makes its backward weight least, within the bounds its fixed arcs set;
//    then every window of a few consecutive nodes is rearranged optimally. Passes
//    repeat while they gain.
// 3. When the work is affordable, each torn arc, heaviest first, is put back if it
//    closes no cycle, so no arc is torn without need.
// Small subproblems repeat this from several perturbed greedy orders and keep the
// best. Time O(m log n) per pass on large subproblems; the windows and step 3 are
// bounded by the work limits below, and all of it by `stop`: work cut short
// keeps the best tear set it has, so a spent budget costs quality, never validity.
#pragma once

#include <cstddef>
#include <cstdint>

#include "analysis/tearing/arc_flags.h"
#include "analysis/tearing/work_budget.h"
#include "analysis/tearing/tear_problem.h"

namespace analysis {

struct HeuristicOptions {
  int improvement_passes = 8;
  int window = 10;                              // most nodes rearranged exactly at a time
  std::uint64_t window_work = 20'000'000;       // per pass; windows narrow to stay within it
  int starts = 16;                              // greedy orders tried on small subproblems
  std::size_t restart_arc_limit = 2'000;        // "small"
  std::uint64_t redundancy_work = 10'000'000;   // steps of step 3: this many,
  std::uint64_t redundancy_work_per_arc = 200;  // or this many per node and arc if more
  Budget stop = Budget::unlimited();

  bool stopped() const { return stop.spent(); }  // no clock read without a stop
  // Counts `steps` (arcs or nodes looked at) as work done against `stop`.
  void charge(std::uint64_t steps) const { stop.charge(steps * stop.rates().per_heuristic_step); }
};

// Step 1 and a linear share of step 3 only, in O(m log n): the tear set every
// subproblem has before any time is spent on it.
TearSet quick_tear_set(const TearProblem& problem);

// Lighter (up to rounding), or as heavy with fewer arcs: how the heuristics rank
// tear sets, also partial ones given by their weight and number of arcs.
bool better(double weight, std::size_t arcs, double than_weight, std::size_t than_arcs);
inline bool better(const TearSet& a, const TearSet& b) {
  return better(a.weight, a.arcs.size(), b.weight, b.arcs.size());
}

TearSet solve_heuristic(const TearProblem& problem, const HeuristicOptions& options = {});

// Steps 2 and 3 from the tear set `torn` (one flag per arc; the arcs not flagged
// must leave no cycle): the nodes start in a topological order of the arcs kept.
// Returns the better of `torn` and what the local search makes of it.
TearSet improve_tear_set(const TearProblem& problem, const ArcFlags& torn, const HeuristicOptions& options = {});

// Iterated local search from the tear set `start` until `budget` is spent: shuffle a
// short stretch of the order its kept arcs give, polish (steps 2 and 3), keep the
// result unless it is worse. Returns the best tear set seen.
TearSet shuffle_until(const TearProblem& problem, const TearSet& start, const Budget& budget,
                      const HeuristicOptions& options = {});

}  // namespace analysis
