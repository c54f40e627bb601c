// Exact tearing of one subproblem: an implicit hitting-set loop.
//
// A tear set is exactly a set of free arcs that meets every cycle. The loop keeps
// a family of cycles for its integer programs (those that support the linear
// relaxation's optimum, below, and those its answers leave) and repeats:
// 1. a least-cost hitting set H of the family (an integer program, hitting_set.h);
//    its cost is a lower bound for every tear set, since each must hit these cycles;
// 2. when the arcs outside H close no cycle, H is a least-cost tear set: done;
// 3. otherwise a depth-first search of what H leaves finds back arcs B, one on
//    every remaining cycle; the shortest cycle through each goes into the family,
//    and H + B, improved by the heuristic's local search, is a tear set that may
//    beat the best one known.
// It stops when the lower bound meets the cost of the best tear set, or at the
// deadline. Before the first integer program a packing of cycles gives a cheap
// bound, which already closes easy subproblems, and the linear relaxation over
// all cycles is solved by separation (cycle_relaxation.h): its cycles seed the
// family, the bound its duals prove raises the bound, and its solutions, rounded
// (at one half, and as the fewest largest x that tear everything), and dives from
// its optimum (forcing the largest x torn, step by step; a few, breaking ties
// differently) give tear sets; between the first dive and the others, a short
// local search from the best of them. On the benchmark digraphs the tear
// weight mostly meets the relaxation's bound, so these tear sets often end the
// search before any integer program. When the best tear set is within one arc's
// cost of the bound, a program gets every cycle found instead, told which of
// them every cheaper tear set meets only once (sets_met_once.h): mostly a
// partitioning problem, which closes far sooner than the covering one; when all
// costs are equal, that question goes to a SAT solver instead
// (cardinality_hitting_set.h), which answers it sooner still, and is asked
// between the dives too once the best tear set is within one arc, and with the
// last fifth of the time, which otherwise goes to local search. Further
// from the bound, every other program probes with the same rows below the bound
// plus the cheapest arc, and so finds a better tear set or raises the bound.
// Costs come from TearCosts, so the comparison is exact. When no proof comes in
// the first four fifths of the time, the rest goes to iterated local search from
// the best tear set (search_until in tear_search.h).
//
// The certificate is the family whose hitting-set optimum gave the bound: any
// tear set hits every cycle in it, so none weighs less than `lower_bound`.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/tearing/hitting_set.h"
#include "analysis/tearing/search_schedule.h"
#include "analysis/tearing/tear_problem.h"
#include "analysis/tearing/work_budget.h"

namespace gat {

struct ExactOutcome {
  TearSet best;
  double lower_bound = 0;  // no tear set of the subproblem weighs less
  bool proven_minimal = false;
  bool exact_weights = true;  // false: weights compared rounded down (TearCosts)
  std::vector<std::vector<std::int32_t>> certificate;  // cycles, arc indices in path order
  std::int32_t rounds = 0;                             // integer programs solved
  bool time_bound_met = false;  // the budget's wall-clock end stopped some work: may differ by machine
};

// `incumbent` must be a tear set of `problem` (the heuristic's, say); it is the
// answer when nothing better is found within `budget`, shared out by `schedule`.
// Throws std::logic_error when an invariant of the search breaks.
ExactOutcome solve_exact(const TearProblem& problem, const TearSet& incumbent, const Budget& budget,
                         const SearchSchedule& schedule = {});

}  // namespace gat
