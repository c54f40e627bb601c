// The SAT solver's hitting sets of at most k elements against brute force,
// with the sets met once, "at most k" counted directly or through packings;
// long met-once sets; a deadline that stops it with no verdict.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "analysis/tearing/cardinality_hitting_set.h"
#include "analysis/tearing/sets_met_once.h"

#include "set_systems.h"

namespace {

using set_systems::hits_every_set;
using set_systems::hitting_sets;
using set_systems::Instance;
using set_systems::make;
using set_systems::SetSystem;

class CardinalityCutoff : public ::testing::TestWithParam<SetSystem> {};

// How the solver counts "at most k": directly, or through a packing of the
// first sets (the optimal one, a quarter on every set, which overloads the
// elements where many sets meet, or an uneven one): the same question whatever
// the packing.
enum class Count { directly, optimal_packing, overloading_packing, uneven_packing };

std::string name_of(Count count) {
  switch (count) {
    case Count::directly: return "counted directly";
    case Count::optimal_packing: return "through the optimal packing";
    case Count::overloading_packing: return "through an overloading packing";
    case Count::uneven_packing: return "through an uneven packing";
  }
  return "";
}

// The packing to count through, over `sets`; empty when counted directly.
std::vector<double> packing_for(Count count, const std::vector<char>& usable,
                                const std::vector<std::vector<std::int32_t>>& sets) {
  std::vector<double> packing(sets.size());
  switch (count) {
    case Count::directly: return {};
    case Count::optimal_packing: {
      // Above every hitting set's cost, the search stops at its first packing.
      const auto above_all = static_cast<std::int64_t>(usable.size()) + 1;
      analysis::MetOnceProgress progress;
      analysis::sets_met_once(std::vector<std::int64_t>(usable.size(), 1), usable, sets, above_all,
                         std::chrono::steady_clock::now() + std::chrono::seconds(60), progress);
      EXPECT_EQ(progress.packing.size(), sets.size());
      return progress.packing;
    }
    case Count::overloading_packing: return std::vector<double>(sets.size(), 0.25);
    case Count::uneven_packing:
      for (std::size_t s = 0; s < sets.size(); ++s) packing[s] = static_cast<double>(s % 4) / 3.0;
      return packing;
  }
  return {};
}

// At most k elements, costs aside: none exactly when k is below the fewest that
// hit everything, and told the sets met once below k + 1 elements, the same
// answer, however "at most k" is counted. Half the sets are given first, the
// rest after a solve.
TEST_P(CardinalityCutoff, CardinalitySolverAgreesWithBruteForce) {
  const Instance instance = make(GetParam());
  std::int32_t fewest = std::numeric_limits<std::int32_t>::max();
  for (std::uint32_t mask : hitting_sets(instance)) fewest = std::min(fewest, __builtin_popcount(mask));
  ASSERT_LT(fewest, std::numeric_limits<std::int32_t>::max());
  const std::vector<std::int64_t> unit_cost(instance.cost.size(), 1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const auto half = instance.sets.begin() + static_cast<std::ptrdiff_t>(instance.sets.size() / 2);
  const std::vector<std::vector<std::int32_t>> first_half(instance.sets.begin(), half);
  for (const Count count :
       {Count::directly, Count::optimal_packing, Count::overloading_packing, Count::uneven_packing}) {
    const std::vector<double> packing = packing_for(count, instance.usable, first_half);
    for (const std::int32_t most : {fewest - 1, fewest, fewest + 2}) {
      for (const bool told_met_once : {false, true}) {
        SCOPED_TRACE("at most " + std::to_string(most) + ", " + name_of(count) +
                     (told_met_once ? ", told the sets met once" : ""));
        analysis::CardinalityHittingSet solver(instance.usable, static_cast<std::size_t>(most), first_half, packing);
        EXPECT_EQ(solver.scale() > 0, count != Count::directly) << "small enough to count through the packing";
        ASSERT_NE(solver.solve(deadline), analysis::CardinalityHittingSet::Verdict::unknown);
        std::for_each(half, instance.sets.end(), [&](const auto& set) { solver.add(set); });
        if (told_met_once) {
          for (std::size_t s : analysis::sets_met_once(unit_cost, instance.usable, instance.sets, most + 1, deadline)) {
            solver.add_met_once(instance.sets[s]);
          }
        }
        const analysis::CardinalityHittingSet::Verdict verdict = solver.solve(deadline);
        if (most < fewest) {
          EXPECT_EQ(verdict, analysis::CardinalityHittingSet::Verdict::none);
          continue;
        }
        ASSERT_EQ(verdict, analysis::CardinalityHittingSet::Verdict::found);
        const std::vector<std::int32_t> chosen = solver.chosen();
        EXPECT_LE(static_cast<std::int32_t>(chosen.size()), most);
        EXPECT_TRUE(hits_every_set(instance, chosen));
        for (std::int32_t e : chosen) EXPECT_TRUE(instance.usable[static_cast<std::size_t>(e)]) << "element " << e;
      }
    }
  }
}

// Three sets pairwise sharing an element: two elements are needed, one of them
// meeting a set twice. Whatever the packing, the count through it must let
// exactly that through at two elements (the budget met to the last unit) and
// nothing at one.
TEST(CardinalityHittingSet, CountThroughAPackingIsExactAtItsBudget) {
  const Instance triangle{{1, 1, 1}, {1, 1, 1}, {{0, 1}, {1, 2}, {0, 2}}};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  const std::vector<std::vector<double>> packings{{0, 0, 0}, {1, 1, 1}, {0.5, 0.5, 0.5}, {2.0 / 3, 0, 1.0 / 3}};
  for (const auto& packing : packings) {
    SCOPED_TRACE("packing " + std::to_string(packing[0]) + " " + std::to_string(packing[1]) + " " +
                 std::to_string(packing[2]));
    analysis::CardinalityHittingSet one(triangle.usable, 1, triangle.sets, packing);
    EXPECT_EQ(one.solve(deadline), analysis::CardinalityHittingSet::Verdict::none);
    analysis::CardinalityHittingSet two(triangle.usable, 2, triangle.sets, packing);
    ASSERT_EQ(two.solve(deadline), analysis::CardinalityHittingSet::Verdict::found);
    const std::vector<std::int32_t> chosen = two.chosen();
    EXPECT_EQ(chosen.size(), 2u);
    EXPECT_TRUE(hits_every_set(triangle, chosen));
  }
}

INSTANTIATE_TEST_SUITE_P(Systems, CardinalityCutoff, ::testing::ValuesIn(set_systems::systems()),
                         [](const auto& info) { return info.param.name; });

// Pigeons into holes: element p * holes + h puts pigeon p in hole h; each
// pigeon's row must be hit, each hole's column met at most once (columns longer
// than a few elements take the ladder encoding).
struct Pigeonholes {
  std::int32_t pigeons, holes;
  std::int32_t element(std::int32_t p, std::int32_t h) const { return p * holes + h; }
  void give(analysis::CardinalityHittingSet& solver) const {
    for (std::int32_t p = 0; p < pigeons; ++p) {
      std::vector<std::int32_t> row;
      for (std::int32_t h = 0; h < holes; ++h) row.push_back(element(p, h));
      solver.add(row);
    }
    for (std::int32_t h = 0; h < holes; ++h) {
      std::vector<std::int32_t> column;
      for (std::int32_t p = 0; p < pigeons; ++p) column.push_back(element(p, h));
      solver.add_met_once(column);
    }
  }
  std::vector<char> usable() const { return std::vector<char>(static_cast<std::size_t>(pigeons * holes), 1); }
};

TEST(CardinalityHittingSet, MetOnceHoldsForLongSets) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (const Pigeonholes fit : {Pigeonholes{10, 10}, Pigeonholes{3, 12}}) {
    analysis::CardinalityHittingSet solver(fit.usable(), static_cast<std::size_t>(fit.pigeons));
    fit.give(solver);
    ASSERT_EQ(solver.solve(deadline), analysis::CardinalityHittingSet::Verdict::found);
    std::vector<std::int32_t> per_pigeon(static_cast<std::size_t>(fit.pigeons), 0);
    std::vector<std::int32_t> per_hole(static_cast<std::size_t>(fit.holes), 0);
    for (std::int32_t e : solver.chosen()) {
      ++per_pigeon[static_cast<std::size_t>(e / fit.holes)];
      ++per_hole[static_cast<std::size_t>(e % fit.holes)];
    }
    for (std::int32_t count : per_pigeon) EXPECT_EQ(count, 1);  // at most `pigeons` chosen, each row hit
    for (std::int32_t count : per_hole) EXPECT_LE(count, 1);
  }
  analysis::CardinalityHittingSet crowded(Pigeonholes{6, 5}.usable(), 6);
  Pigeonholes{6, 5}.give(crowded);
  EXPECT_EQ(crowded.solve(deadline), analysis::CardinalityHittingSet::Verdict::none);
}

// Twelve pigeons in eleven holes is far beyond a CDCL solver in a test's time:
// the solve stops at its deadline with no verdict, soon after it.
TEST(CardinalityHittingSet, StopsAtTheDeadlineWithoutAVerdict) {
  const Pigeonholes crowded{12, 11};
  analysis::CardinalityHittingSet solver(crowded.usable(), 12);
  crowded.give(solver);
  EXPECT_EQ(solver.solve(std::chrono::steady_clock::now()), analysis::CardinalityHittingSet::Verdict::unknown);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(solver.solve(started + std::chrono::milliseconds(100)), analysis::CardinalityHittingSet::Verdict::unknown);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

}  // namespace
