// The answer when no proof comes in time: local search from the best tear set
// known, in both views of tearing in turn. Destroy and repair in the set view
// (cycle_cover_tearing.h) takes most of the work, as it finds the larger gains;
// shuffles of the ordering view (heuristic_tearing.h) take the rest.
#pragma once

#include "analysis/tearing/heuristic_tearing.h"
#include "analysis/tearing/tear_problem.h"
#include "analysis/tearing/work_budget.h"

namespace analysis {

// The best tear set found from `start` (a tear set of `problem`) until `budget`
// is spent; `cover_share` of it goes to destroy and repair.
TearSet search_until(const TearProblem& problem, const TearSet& start, const Budget& budget, double cover_share = 0.75,
                     const HeuristicOptions& options = {});

}  // namespace analysis
