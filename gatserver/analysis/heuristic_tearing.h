// Heuristic tearing of one subproblem, for subproblems too large for the exact
// search.
//
// 1. Greedy ordering (after Eades, Lin and Smyth, with weights): sinks go to the
//    back, sources to the front, otherwise the node whose outgoing weight most
//    exceeds its incoming weight goes to the front. A node with a fixed arc still
//    coming in from the remaining nodes is never put in front, so fixed arcs always
//    point forward. The arcs pointing backward are the tear set.
// 2. Local improvement: every node in turn moves to the place among its neighbours
//    that makes its backward weight least, within the bounds its fixed arcs set;
//    passes repeat while they gain.
// 3. When the work is affordable, each torn arc, heaviest first, is put back if it
//    closes no cycle, so no arc is torn without need.
// Time O(m log n) for steps 1 and 2; step 3 is bounded by `redundancy_work`.
#pragma once

#include <cstdint>

#include "analysis/tear_problem.h"

namespace gat {

struct HeuristicOptions {
  int improvement_passes = 8;
  std::uint64_t redundancy_work = 200'000'000;  // torn arcs x (nodes + arcs)
};

TearSet solve_heuristic(const TearProblem& problem, const HeuristicOptions& options = {});

}  // namespace gat
