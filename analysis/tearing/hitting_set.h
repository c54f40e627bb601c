// Least-cost hitting sets: given sets of elements (the cycles found so far, as arc
// indices) and a whole-number cost per element, a set of elements that meets
// every one of them at least once, of least total cost. Solved as a 0-1 integer
// program by CBC (COIN-OR branch and cut):
//   minimise sum cost[e] x[e]  subject to  sum over e in S of x[e] >= 1 for every S
// (and <= 1 for the sets known to be met once).
// The costs are whole numbers, so CBC's answer, read back and checked here
// against every set, is exact; only elements marked usable appear.
//
// A CBC solve runs its command driver, whose parameter handling keeps
// process-wide state, so two solves may not overlap: they are taken one at a
// time through a process-wide lock, waited for no later than the budget's
// wall-clock end. The work is CBC's nodes and simplex iterations (WorkRates):
// its node limit is what the budget has left, and what it did is charged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/tearing/work_budget.h"

namespace analysis {

struct HittingSetAnswer {
  std::vector<std::int32_t> chosen;  // ascending; meaningful when `found`
  bool found = false;                // a hitting set cheaper than the cutoff
  std::int64_t cost = 0;             // of `chosen`
  std::int64_t lower_bound = 0;      // no hitting set below the cutoff costs less
  bool optimal = false;              // found and lower_bound == cost, or none below the cutoff
};

// Only hitting sets that cost less than `cutoff` are looked for: when there is
// none, `found` is false, `optimal` true and `lower_bound` is `cutoff`. A solve
// the budget stops proves no more than the bound CBC reached.
// `met_once` lists sets (indices into `sets`) that every hitting set below the
// cutoff meets only once, as sets_met_once.h finds them; the program says so,
// and its answers are only as sound as that list.
HittingSetAnswer least_cost_hitting_set(const std::vector<std::int64_t>& cost, const std::vector<char>& usable,
                                        const std::vector<std::vector<std::int32_t>>& sets, std::int64_t cutoff,
                                        const Budget& budget, const std::vector<std::size_t>& met_once = {});

}  // namespace analysis
