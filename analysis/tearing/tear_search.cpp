#include "analysis/tearing/tear_search.h"

#include <limits>

#include "analysis/tearing/cycle_cover_tearing.h"

namespace analysis {

TearSet search_until(const TearProblem& problem, const TearSet& start, const Budget& budget, double cover_share,
                     const HeuristicOptions& options) {
  if (budget.spent()) return start;
  HeuristicOptions covering = options;
  covering.stop = budget.part(cover_share);
  const TearSet covered = cover_cycles(problem, start, std::numeric_limits<int>::max(), covering);
  return shuffle_until(problem, covered, budget, options);
}

}  // namespace analysis
