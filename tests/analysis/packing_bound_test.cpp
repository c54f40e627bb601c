// What a packing proves whatever the solver's tolerances: for hand-made
// packings the value is the sum of y less what overloads the elements, and for
// any y at all (negative, overloading, rounded) it never exceeds the least cost
// of a set meeting every set, found by brute force.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "analysis/tearing/packing_bound.h"

namespace {

using Sets = std::vector<std::vector<std::int32_t>>;

// The least cost of a set of elements meeting every set, trying every subset.
std::int64_t least_hitting_cost(const Sets& sets, const std::vector<std::int64_t>& cost) {
  std::int64_t best = std::numeric_limits<std::int64_t>::max();
  for (std::uint32_t mask = 0; mask < (1u << cost.size()); ++mask) {
    const bool hits = std::all_of(sets.begin(), sets.end(), [&](const std::vector<std::int32_t>& set) {
      return std::any_of(set.begin(), set.end(), [&](std::int32_t e) { return (mask >> e) & 1u; });
    });
    if (!hits) continue;
    std::int64_t total = 0;
    for (std::size_t e = 0; e < cost.size(); ++e) total += (mask >> e) & 1u ? cost[e] : 0;
    best = std::min(best, total);
  }
  return best;
}

struct PackingCase {
  std::string name;
  Sets sets;
  std::vector<std::int64_t> cost;
  std::vector<double> y;
  double value;
};

void PrintTo(const PackingCase& c, std::ostream* out) { *out << c.name; }

class Packings : public testing::TestWithParam<PackingCase> {};

TEST_P(Packings, ProveTheSumLessTheOverload) {
  const PackingCase& c = GetParam();
  const double value = analysis::proven_packing_value(c.y.data(), c.sets, c.cost);
  EXPECT_NEAR(value, c.value, 1e-12);
  EXPECT_LE(value, static_cast<double>(least_hitting_cost(c.sets, c.cost)) + 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Hand, Packings,
    testing::ValuesIn(std::vector<PackingCase>{
        // Each element carries two halves: a feasible packing, 1.5 below the least 2.
        {"TriangleOfHalves", {{0, 1}, {1, 2}, {0, 2}}, {1, 1, 1}, {0.5, 0.5, 0.5}, 1.5},
        {"FeasiblePackingIsItsSum", {{0}, {1, 2}}, {3, 2, 5}, {3, 2}, 5},
        // Element 0 costs 1 and carries 2: the excess 1 comes off.
        {"OverloadComesOff", {{0}, {0, 1}}, {1, 4}, {1, 1}, 1},
        {"NegativeYCountsAsZero", {{0}, {1}}, {2, 2}, {-5, 2}, 2},
        // A solver's answer a hair above the costs proves a hair less, not more.
        {"ToleranceAboveTheCost", {{0, 1}, {1}}, {1, 1}, {0.5 + 1e-9, 0.5 + 1e-9}, 1},
        {"NoSets", {}, {1, 2}, {}, 0},
    }),
    [](const auto& info) { return info.param.name; });

TEST(Packings, AnyYBoundsTheLeastHittingCost) {
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    std::mt19937 random(seed);
    const std::size_t elements = 2 + random() % 7;
    std::vector<std::int64_t> cost(elements);
    for (auto& c : cost) c = static_cast<std::int64_t>(random() % 5);
    Sets sets(1 + random() % 6);
    for (auto& set : sets) {
      for (std::size_t e = 0; e < elements; ++e) {
        if (random() % 3 == 0) set.push_back(static_cast<std::int32_t>(e));
      }
      if (set.empty()) set.push_back(static_cast<std::int32_t>(random() % elements));
    }
    std::vector<double> y(sets.size());
    std::uniform_real_distribution<double> draw(-1.0, 4.0);
    for (double& v : y) v = draw(random);
    const double value = analysis::proven_packing_value(y.data(), sets, cost);
    EXPECT_LE(value, static_cast<double>(least_hitting_cost(sets, cost)) + 1e-9) << "seed " << seed;
  }
}

}  // namespace
