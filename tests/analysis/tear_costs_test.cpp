// Whole-number costs of a subproblem's arcs, checked over every subset of its
// free arcs: cost order is weight order with fewer arcs breaking ties (weight
// order alone when the tie-break would make the costs too large), and what a
// cost is said to prove or bound holds for every set. With arbitrary reals the
// costs only bound the weights from below, and prove no set whose weights were
// rounded off.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/tearing/tear_costs.h"
#include "analysis/tearing/tear_problem.h"

namespace {

using analysis::TearCosts;
using analysis::TearProblem;
using analysis::TearSet;

struct CostCase {
  std::string name;
  std::vector<double> weights;  // one arc each, on a ring
  std::vector<bool> fixed;      // empty: none
  double scale;                 // makes every free weight whole; 0: arbitrary reals
  bool exact;
  bool fewer_arcs_break_ties;
};

void PrintTo(const CostCase& c, std::ostream* out) { *out << c.name; }

// The arcs form a ring (the costs do not depend on the graph).
TearProblem ring_of(const CostCase& c) {
  TearProblem problem;
  problem.node_count = static_cast<std::int32_t>(c.weights.size());
  for (std::size_t i = 0; i < c.weights.size(); ++i) {
    const auto tail = static_cast<std::int32_t>(i);
    const bool fixed = !c.fixed.empty() && c.fixed[i];
    problem.arcs.push_back({tail, (tail + 1) % problem.node_count, c.weights[i], fixed, tail});
  }
  return problem;
}

// Every subset of the free arcs, with its weight (whole units when the case
// has a scale) and its size.
struct Subset {
  TearSet set;
  double weight = 0;  // exact sum of units when scaled, else the sum of doubles
  std::size_t arcs = 0;
};

std::vector<Subset> subsets_of(const TearProblem& problem, double scale) {
  std::vector<std::int32_t> free;
  for (std::size_t i = 0; i < problem.arcs.size(); ++i) {
    if (!problem.arcs[i].fixed) free.push_back(static_cast<std::int32_t>(i));
  }
  std::vector<Subset> all;
  for (std::uint32_t mask = 0; mask < (1u << free.size()); ++mask) {
    Subset s;
    for (std::size_t j = 0; j < free.size(); ++j) {
      if (!(mask & (1u << j))) continue;
      const double w = problem.arcs[static_cast<std::size_t>(free[j])].weight;
      s.set.arcs.push_back(free[j]);
      s.set.weight += w;
      s.weight += scale > 0 ? std::round(w * scale) : w;
      ++s.arcs;
    }
    all.push_back(s);
  }
  return all;
}

class CostCases : public testing::TestWithParam<CostCase> {};

TEST_P(CostCases, OrderAndBoundsHoldForEverySubset) {
  const CostCase& c = GetParam();
  const TearProblem problem = ring_of(c);
  const TearCosts costs(problem);
  EXPECT_EQ(costs.exact(), c.exact);
  for (std::size_t i = 0; i < problem.arcs.size(); ++i) {
    if (problem.arcs[i].fixed) {
      EXPECT_EQ(costs.of_arcs()[i], 0) << "fixed arc " << i;
    }
  }
  const std::vector<Subset> all = subsets_of(problem, c.scale);
  const double unit = c.scale > 0 ? 1 / c.scale : 1;
  for (const Subset& s : all) {
    const std::int64_t cost = costs.of(s.set);
    for (const Subset& t : all) {
      const std::int64_t other = costs.of(t.set);
      if (!c.exact) continue;  // rounded down: only the bounds below hold
      const bool lighter = c.fewer_arcs_break_ties ? (s.weight < t.weight || (s.weight == t.weight && s.arcs < t.arcs))
                                                   : s.weight < t.weight;
      EXPECT_EQ(cost < other, lighter) << "sets of weight " << s.weight << " (" << s.arcs << " arcs) and "
                                       << t.weight << " (" << t.arcs << " arcs)";
    }
    // The bound for a cost never exceeds the weight of a set that costs that much
    // (or more), and a set's own cost bounds it exactly when the costs are exact.
    double lightest_at_least = s.set.weight;
    for (const Subset& t : all) {
      if (costs.of(t.set) >= cost) lightest_at_least = std::min(lightest_at_least, t.set.weight);
    }
    EXPECT_LE(costs.weight_bound(cost), lightest_at_least * (1 + 1e-12));
    if (c.exact) {
      EXPECT_NEAR(costs.weight_bound(cost), s.weight * unit, 1e-9 * std::max(1.0, s.weight * unit));
    }
    // What a cost proves about a set: nothing costing at least that weighs less.
    for (std::int64_t at : {cost - 1, cost, cost + 1}) {
      if (!costs.proves(at, s.set)) continue;
      for (const Subset& t : all) {
        if (costs.of(t.set) >= at) {
          EXPECT_GE(t.weight, s.weight) << "cost " << at << " said to prove " << s.weight;
        }
      }
    }
    if (c.exact) {
      EXPECT_TRUE(costs.proves(cost, s.set)) << "a set's own cost proves it when costs are exact";
    }
    if (!c.exact && !s.set.arcs.empty()) {
      EXPECT_FALSE(costs.proves(cost, s.set)) << "its weights were rounded off";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Weights, CostCases,
    testing::ValuesIn(std::vector<CostCase>{
        {"WholeNumbers", {3, 1, 4, 1, 5}, {}, 1, true, true},
        {"BinaryFractions", {0.5, 0.375, 10, 1.25, 0.125}, {}, 8, true, true},
        // 0.1 + 0.2 is not 0.3 in doubles; as decimals the two weigh the same.
        {"ShortDecimals", {0.1, 0.2, 0.3, 2.35, 1.05}, {}, 100, true, true},
        {"EqualWeights", {2, 2, 2, 2, 2}, {}, 1, true, true},
        {"ZeroWeights", {0, 0, 1, 2, 0}, {}, 1, true, true},
        {"FixedArcsCostNothing", {1, 7, 2, 7, 3}, {false, true, false, true, false}, 1, true, true},
        // Odd whole weights near 2^31 in all: with the tie-break the costs
        // would pass the integer program's limit, so weight alone orders them.
        {"TieBreakTooLarge", {400000001, 300000001, 500000001, 700000001}, {}, 1, true, false},
        {"ArbitraryReals", {1.0 / 3, 1.4142135623730951, 3.141592653589793, 2.718281828459045}, {}, 0, false, true},
    }),
    [](const auto& info) { return info.param.name; });

}  // namespace
