#include "analysis/tearing/packing_bound.h"

#include <algorithm>

namespace analysis {

double proven_packing_value(const double* y, const std::vector<std::vector<std::int32_t>>& sets,
                            const std::vector<std::int64_t>& cost) {
  std::vector<double> load(cost.size(), 0.0);
  double value = 0;
  for (std::size_t s = 0; s < sets.size(); ++s) {
    const double share = std::max(0.0, y[s]);
    value += share;
    for (std::int32_t e : sets[s]) load[static_cast<std::size_t>(e)] += share;
  }
  for (std::size_t e = 0; e < load.size(); ++e) value -= std::max(0.0, load[e] - static_cast<double>(cost[e]));
  return value;
}

}  // namespace analysis
