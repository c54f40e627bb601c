// Exact tearing of one subproblem: an implicit hitting-set loop, whose stages
// (packing, relaxation, dives, integer programs with met-once rows and probes,
// SAT questions, local search) and invariants are described in README.md of
// this folder. Each stage is a function of the SearchState (search_state.h)
// and the part of one Budget it may spend, shared out by a SearchSchedule;
// solve_exact() calls them in the overview's order. They decide by work done,
// so the outcome depends only on the problem, the incumbent, the schedule and
// the budget's work, unless the budget's wall-clock end stops it first
// (ExactOutcome::time_bound_met).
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

namespace analysis {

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

}  // namespace analysis
