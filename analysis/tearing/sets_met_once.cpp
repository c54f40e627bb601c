#include "analysis/tearing/sets_met_once.h"

#include <Clp_C_Interface.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "analysis/tearing/packing_bound.h"
#include "analysis/tearing/simplex_budget.h"

namespace analysis {
namespace {

// The packing program: one column y[S] per set, one row per usable element,
// maximising sum y (or sum y + y[S] while S is being settled).
class Packing {
 public:
  Packing(const std::vector<std::int64_t>& cost, const std::vector<char>& usable,
          const std::vector<std::vector<std::int32_t>>& sets)
      : cost_(cost), members_(sets.size()), row_of_(cost.size(), -1) {
    std::vector<double> row_upper;
    std::vector<CoinBigIndex> start{0};
    std::vector<int> index;
    std::vector<double> column_upper;
    for (std::size_t s = 0; s < sets.size(); ++s) {
      for (std::int32_t e : sets[s]) {
        const auto element = static_cast<std::size_t>(e);
        if (!usable[element]) continue;
        if (row_of_[element] < 0) {
          row_of_[element] = static_cast<int>(row_upper.size());
          row_upper.push_back(static_cast<double>(cost[element]));
        }
        members_[s].push_back(e);
      }
      std::sort(members_[s].begin(), members_[s].end());
      members_[s].erase(std::unique(members_[s].begin(), members_[s].end()), members_[s].end());
      for (std::int32_t e : members_[s]) index.push_back(row_of_[static_cast<std::size_t>(e)]);
      start.push_back(static_cast<CoinBigIndex>(index.size()));
      // A set no hitting set can meet bounds nothing; it stays out.
      column_upper.push_back(members_[s].empty() ? 0.0 : std::numeric_limits<double>::max());
    }
    const std::vector<double> value(index.size(), 1.0), column_lower(sets.size(), 0.0), objective(sets.size(), 1.0),
        row_lower(row_upper.size(), -std::numeric_limits<double>::max());
    Clp_Simplex* simplex = simplex_.get();
    Clp_setLogLevel(simplex, 0);
    Clp_loadProblem(simplex, static_cast<int>(sets.size()), static_cast<int>(row_upper.size()), start.data(),
                    index.data(), value.data(), column_lower.data(), column_upper.data(), objective.data(),
                    row_lower.data(), row_upper.data());
    Clp_setOptimizationDirection(simplex, -1);
  }

  // Maximises sum y + y[`doubled`] (or sum y alone, without one); false when CLP
  // reached no optimum in time.
  bool solve(std::ptrdiff_t doubled, const Budget& budget) {
    if (budget.spent()) return false;
    Clp_Simplex* simplex = simplex_.get();
    std::vector<double> objective(members_.size(), 1.0);
    if (doubled >= 0) objective[static_cast<std::size_t>(doubled)] = 2.0;
    Clp_chgObjCoefficients(simplex, objective.data());
    return solve_within(simplex, budget, budget.rates().per_packing_iteration, false);
  }

  // What the last packing proves whatever CLP's tolerances: y made non-negative,
  // less what it puts on any element beyond its cost; a hitting set meeting S
  // twice costs at least this plus y[S].
  double proven_sum() const { return proven_packing_value(Clp_getColSolution(simplex_.get()), members_, cost_); }

  double y(std::size_t set) const { return std::max(0.0, Clp_getColSolution(simplex_.get())[set]); }

  // The packing's dual, a covering x >= 0 of the sets (x(S) >= 1, and >= 2 for
  // the set doubled) of the same cost: its x on one set, and its cost. CLP signs
  // the duals of a maximisation its own way; their size is what counts.
  double covered(std::size_t set) const {
    const double* price = Clp_getRowPrice(simplex_.get());
    double sum = 0;
    for (std::int32_t e : members_[set]) sum += std::abs(price[row_of_[static_cast<std::size_t>(e)]]);
    return sum;
  }
  double covering_cost() const {
    const double* price = Clp_getRowPrice(simplex_.get());
    double sum = 0;
    for (std::size_t e = 0; e < row_of_.size(); ++e) {
      if (row_of_[e] >= 0) sum += std::abs(price[row_of_[e]]) * static_cast<double>(cost_[e]);
    }
    return sum;
  }

  // The most a set's y can be: the least cost among its elements.
  double ceiling(std::size_t set) const {
    double least = std::numeric_limits<double>::max();
    for (std::int32_t e : members_[set]) least = std::min(least, static_cast<double>(cost_[static_cast<std::size_t>(e)]));
    return members_[set].empty() ? 0.0 : least;
  }

 private:
  struct Deleter {
    void operator()(Clp_Simplex* simplex) const { Clp_deleteModel(simplex); }
  };
  std::unique_ptr<Clp_Simplex, Deleter> simplex_{Clp_newModel()};
  const std::vector<std::int64_t>& cost_;
  std::vector<std::vector<std::int32_t>> members_;  // usable elements of each set, ascending
  std::vector<int> row_of_;                         // of each element; -1 when in no set or not usable
};

}  // namespace

std::vector<std::size_t> MetOnceProgress::met_below(std::int64_t limit) const {
  std::vector<std::size_t> once;
  if (cutoff < limit) return once;
  for (std::size_t s = 0; s < met.size(); ++s) {
    if (met[s]) once.push_back(s);
  }
  return once;
}

std::vector<std::size_t> sets_met_once(const std::vector<std::int64_t>& cost, const std::vector<char>& usable,
                                       const std::vector<std::vector<std::int32_t>>& sets, std::int64_t cutoff,
                                       const Budget& budget) {
  MetOnceProgress progress;
  return sets_met_once(cost, usable, sets, cutoff, budget, progress);
}

std::vector<std::size_t> sets_met_once(const std::vector<std::int64_t>& cost, const std::vector<char>& usable,
                                       const std::vector<std::vector<std::int32_t>>& sets, std::int64_t cutoff,
                                       const Budget& budget, MetOnceProgress& progress) {
  if (cutoff != progress.cutoff) {
    if (cutoff > progress.cutoff) progress.met.clear();
    progress.settled = progress.met;
    progress.cutoff = cutoff;
  }
  // A pass that settled every set is over: the next one looks at the sets not
  // met once again, with the sets added since beside them.
  if (std::find(progress.settled.begin(), progress.settled.end(), 0) == progress.settled.end()) {
    progress.settled = progress.met;
  }
  std::vector<char>& met = progress.met;          // shown met once
  std::vector<char>& settled = progress.settled;  // needs no packing of its own
  met.resize(sets.size(), 0);
  settled.resize(sets.size(), 0);
  if (sets.empty()) return {};
  Packing packing(cost, usable, sets);
  if (!packing.solve(-1, budget)) return progress.met_below(cutoff);
  progress.packing.resize(sets.size());
  for (std::size_t s = 0; s < sets.size(); ++s) progress.packing[s] = packing.y(s);
  const double allowed = static_cast<double>(cutoff - 1);
  const double margin = 1e-9 * std::max(1.0, std::abs(allowed));
  const auto take_what_it_shows = [&] {
    const double proven = packing.proven_sum();
    for (std::size_t s = 0; s < sets.size(); ++s) {
      if (met[s] || proven + packing.y(s) <= allowed + margin) continue;
      met[s] = 1;
      settled[s] = 1;
    }
    // A covering with x(Q) short of 2 by d, raised by d on Q's cheapest
    // element, bounds every packing's sum y + y[Q]: at or below the cost
    // allowed, no packing shows Q met once.
    const double covering = packing.covering_cost();
    for (std::size_t s = 0; s < sets.size(); ++s) {
      settled[s] = settled[s] || covering + std::max(0.0, 2 - packing.covered(s)) * packing.ceiling(s) <= allowed - margin;
    }
  };
  take_what_it_shows();
  // A set the optimal covering covers more than once has no y in any optimal
  // packing (complementary slackness): only a lesser packing could show it met
  // once, rarely worth a packing of its own. Leaving a set out costs a row of
  // the program at worst, never a wrong one.
  for (std::size_t s = 0; s < sets.size(); ++s) settled[s] = settled[s] || packing.covered(s) > 1 + 1e-6;
  for (std::size_t s = 0; s < sets.size(); ++s) {
    if (settled[s]) continue;
    if (!packing.solve(static_cast<std::ptrdiff_t>(s), budget)) break;
    take_what_it_shows();
    settled[s] = 1;
  }
  return progress.met_below(cutoff);
}

}  // namespace analysis
