// One CLP solve within a Budget: its iterations are the work, limited to what
// the budget has left and charged to it; the budget's wall-clock end is CLP's
// time limit, the outer bound.
#pragma once

#include <Clp_C_Interface.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "analysis/tearing/work_budget.h"

namespace analysis {

// True when CLP reached an optimum: the primal simplex, or the dual one.
// Each iteration costs `units_per_iteration` (one of WorkRates).
inline bool solve_within(Clp_Simplex* simplex, const Budget& budget, std::uint64_t units_per_iteration, bool dual) {
  if (budget.spent()) return false;
  const std::uint64_t iterations = budget.work_left() / std::max<std::uint64_t>(1, units_per_iteration);
  if (iterations == 0) return false;
  Clp_setMaximumIterations(simplex, static_cast<int>(std::min<std::uint64_t>(iterations, INT_MAX)));
  Clp_setMaximumSeconds(simplex, std::max(1e-3, budget.seconds_left()));
  if (dual) {
    Clp_dual(simplex, 0);
  } else {
    Clp_primal(simplex, 0);
  }
  // A solve that needed no iteration still cost a look at every row.
  budget.charge(static_cast<std::uint64_t>(std::max(1, Clp_numberIterations(simplex))) * units_per_iteration);
  return Clp_isProvenOptimal(simplex) != 0;
}

}  // namespace analysis
