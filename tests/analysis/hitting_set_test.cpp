// The hitting-set programs against brute force around the cutoff (the solver
// prunes at cutoff - 1, which must neither lose the least set below the cutoff
// nor let one at the cutoff through), with and without the sets met once, which
// are checked against every hitting set below the cutoff; the SAT solver's
// hitting sets of at most k elements against the same brute force, counted
// directly or through packings; and the cycle relaxation's bound from its duals.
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
#include "analysis/tearing/cycle_relaxation.h"
#include "analysis/tearing/hitting_set.h"
#include "analysis/tearing/sets_met_once.h"

namespace {

struct SetSystem {
  std::string name;
  std::int32_t elements;
  std::int32_t sets;
  std::int64_t least_cost;  // costs drawn from [least_cost, least_cost + spread]
  std::int64_t spread;
  std::uint32_t seed;
};

std::ostream& operator<<(std::ostream& os, const SetSystem& s) { return os << s.name; }

struct Instance {
  std::vector<std::int64_t> cost;
  std::vector<char> usable;
  std::vector<std::vector<std::int32_t>> sets;
};

Instance make(const SetSystem& system) {
  std::mt19937 random(system.seed);
  Instance instance;
  std::uniform_int_distribution<std::int64_t> cost(system.least_cost, system.least_cost + system.spread);
  for (std::int32_t e = 0; e < system.elements; ++e) {
    instance.cost.push_back(cost(random));
    instance.usable.push_back(random() % 8 != 0);  // a few elements may not be chosen
  }
  std::uniform_int_distribution<std::int32_t> element(0, system.elements - 1);
  while (static_cast<std::int32_t>(instance.sets.size()) < system.sets) {
    std::vector<std::int32_t> set;
    const std::int32_t size = 2 + static_cast<std::int32_t>(random() % 4);
    for (std::int32_t i = 0; i < size; ++i) set.push_back(element(random));
    bool hittable = false;
    for (std::int32_t e : set) hittable = hittable || instance.usable[static_cast<std::size_t>(e)];
    if (hittable) instance.sets.push_back(set);
  }
  return instance;
}

std::int64_t cost_of(const Instance& instance, std::uint32_t mask) {
  std::int64_t total = 0;
  for (std::size_t e = 0; e < instance.cost.size(); ++e) {
    if ((mask >> e) & 1u) total += instance.cost[e];
  }
  return total;
}

std::int32_t times_met(const std::vector<std::int32_t>& set, std::uint32_t mask) {
  std::vector<std::int32_t> distinct = set;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  return static_cast<std::int32_t>(
      std::count_if(distinct.begin(), distinct.end(), [&](std::int32_t e) { return (mask >> e) & 1u; }));
}

// Every hitting set, as a mask of usable elements.
std::vector<std::uint32_t> hitting_sets(const Instance& instance) {
  std::vector<std::uint32_t> out;
  const auto n = instance.cost.size();
  for (std::uint32_t mask = 0; mask < (1u << n); ++mask) {
    bool allowed = true;
    for (std::size_t e = 0; e < n; ++e) allowed = allowed && (!((mask >> e) & 1u) || instance.usable[e]);
    const bool hits_all = std::all_of(instance.sets.begin(), instance.sets.end(),
                                      [&](const auto& set) { return times_met(set, mask) > 0; });
    if (allowed && hits_all) out.push_back(mask);
  }
  return out;
}

std::int64_t brute_force_least_cost(const Instance& instance) {
  std::int64_t best = -1;
  for (std::uint32_t mask : hitting_sets(instance)) {
    const std::int64_t total = cost_of(instance, mask);
    if (best < 0 || total < best) best = total;
  }
  return best;
}

// `chosen` ascending, as the answers give it.
bool hits_every_set(const Instance& instance, const std::vector<std::int32_t>& chosen) {
  return std::all_of(instance.sets.begin(), instance.sets.end(), [&](const auto& set) {
    return std::any_of(set.begin(), set.end(),
                       [&](std::int32_t e) { return std::binary_search(chosen.begin(), chosen.end(), e); });
  });
}

class HittingSetCutoff : public ::testing::TestWithParam<SetSystem> {};

TEST_P(HittingSetCutoff, FindsTheLeastCostBelowTheCutoffAndProvesNoneBelowIt) {
  const Instance instance = make(GetParam());
  const std::int64_t least = brute_force_least_cost(instance);
  ASSERT_GT(least, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (const bool told_met_once : {false, true}) {
    SCOPED_TRACE(told_met_once ? "told the sets met once" : "covering rows only");
    const auto solve = [&](std::int64_t cutoff) {
      const std::vector<std::size_t> met_once =
          told_met_once ? analysis::sets_met_once(instance.cost, instance.usable, instance.sets, cutoff, deadline)
                        : std::vector<std::size_t>{};
      return analysis::least_cost_hitting_set(instance.cost, instance.usable, instance.sets, cutoff, deadline, met_once);
    };

    for (const std::int64_t cutoff : {least + 1, 2 * least + 1000}) {
      const analysis::HittingSetAnswer answer = solve(cutoff);
      ASSERT_TRUE(answer.found) << "cutoff " << cutoff;
      EXPECT_TRUE(answer.optimal);
      EXPECT_EQ(answer.cost, least);
      EXPECT_EQ(answer.lower_bound, least);
      std::int64_t total = 0;
      for (std::int32_t e : answer.chosen) {
        EXPECT_TRUE(instance.usable[static_cast<std::size_t>(e)]) << "element " << e << " may not be chosen";
        total += instance.cost[static_cast<std::size_t>(e)];
      }
      EXPECT_EQ(total, answer.cost);
      EXPECT_TRUE(hits_every_set(instance, answer.chosen));
    }

    // At the least cost itself nothing is cheaper: the solve proves it.
    const analysis::HittingSetAnswer none = solve(least);
    EXPECT_FALSE(none.found);
    EXPECT_TRUE(none.optimal);
    EXPECT_EQ(none.lower_bound, least);
  }
}

// Just above the least cost, where sets are met once if ever, every set said
// to be met once is met once by every hitting set below the cutoff.
TEST_P(HittingSetCutoff, SetsSaidMetOnceAreMetOnceByEveryHittingSetBelowTheCutoff) {
  const Instance instance = make(GetParam());
  const std::vector<std::uint32_t> all = hitting_sets(instance);
  const std::int64_t least = brute_force_least_cost(instance);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (const std::int64_t cutoff : {least + 1, least + 2, least + GetParam().least_cost + 1}) {
    for (std::size_t s : analysis::sets_met_once(instance.cost, instance.usable, instance.sets, cutoff, deadline)) {
      for (std::uint32_t mask : all) {
        if (cost_of(instance, mask) >= cutoff) continue;
        EXPECT_EQ(times_met(instance.sets[s], mask), 1) << "set " << s << ", cutoff " << cutoff << ", mask " << mask;
      }
    }
  }
}

// Asked again as the sets grow and the cutoff moves, a search that picks up
// where the last one stopped still says only what holds (a higher cutoff undoes
// what a lower one showed), and loses nothing it said before at that cutoff or
// a higher one.
TEST_P(HittingSetCutoff, SetsMetOnceFoundBitByBitStillHold) {
  const Instance instance = make(GetParam());
  const std::vector<std::uint32_t> all = hitting_sets(instance);
  const std::int64_t least = brute_force_least_cost(instance);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  analysis::MetOnceProgress progress;
  std::vector<std::size_t> before;
  std::int64_t before_cutoff = 0;
  const std::size_t half = instance.sets.size() / 2, whole = instance.sets.size();
  const std::vector<std::pair<std::int64_t, std::size_t>> steps{{least + 1, half},
                                                                {least + GetParam().least_cost + 1, half},
                                                                {least + 2, half},
                                                                {least + 2, whole},
                                                                {least + 1, whole}};
  for (const auto& [cutoff, given] : steps) {
    const std::vector<std::vector<std::int32_t>> sets(instance.sets.begin(),
                                                      instance.sets.begin() + static_cast<std::ptrdiff_t>(given));
    const std::vector<std::size_t> once =
        analysis::sets_met_once(instance.cost, instance.usable, sets, cutoff, deadline, progress);
    for (std::size_t s : cutoff <= before_cutoff ? before : std::vector<std::size_t>{}) {
      EXPECT_TRUE(std::binary_search(once.begin(), once.end(), s)) << "set " << s << " lost at cutoff " << cutoff;
    }
    for (std::size_t s : once) {
      for (std::uint32_t mask : all) {
        if (cost_of(instance, mask) >= cutoff) continue;
        EXPECT_EQ(times_met(instance.sets[s], mask), 1) << "set " << s << ", cutoff " << cutoff << ", mask " << mask;
      }
    }
    before = once;
    before_cutoff = cutoff;
  }
}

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
TEST_P(HittingSetCutoff, CardinalitySolverAgreesWithBruteForce) {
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

INSTANTIATE_TEST_SUITE_P(
    Systems, HittingSetCutoff,
    ::testing::Values(SetSystem{"UnitCosts", 16, 40, 1, 0, 1}, SetSystem{"UnitCostsDense", 18, 90, 1, 0, 2},
                      SetSystem{"SmallWholeCosts", 16, 40, 1, 9, 3}, SetSystem{"CostsOneApart", 16, 50, 1000, 1, 4},
                      SetSystem{"LargeCosts", 14, 30, 100'000'000, 1, 5}),
    [](const auto& info) { return info.param.name; });

// A deadline that stops the solver leaves the answer unproven; it never says
// that nothing lies below the cutoff. CBC stopped by its time limit while
// preprocessing reports such programs infeasible, so deadlines are swept
// across one whole solve, where some fall in its preprocessing.
TEST(HittingSetDeadline, StoppingTheSolverNeverProvesTooMuch) {
  const auto after = [](std::chrono::steady_clock::duration wait) { return std::chrono::steady_clock::now() + wait; };
  for (std::uint32_t seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Instance instance = make(SetSystem{"", 440, 127, 1, 0, seed});
    const auto solve = [&](std::int64_t cutoff, analysis::Budget deadline) {
      return analysis::least_cost_hitting_set(instance.cost, instance.usable, instance.sets, cutoff, deadline);
    };
    const std::int64_t everything = std::accumulate(instance.cost.begin(), instance.cost.end(), std::int64_t{0});
    const analysis::HittingSetAnswer least = solve(everything + 1, after(std::chrono::seconds(60)));
    ASSERT_TRUE(least.found && least.optimal);
    // A hitting set of that cost exists, whatever the solver's proofs.
    ASSERT_TRUE(hits_every_set(instance, least.chosen));
    const std::int64_t cutoff = least.cost + 1;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(solve(cutoff, after(std::chrono::seconds(60))).optimal);
    const auto whole = std::chrono::steady_clock::now() - started;
    constexpr int steps = 50;
    for (int step = 1; step <= steps + steps / 5; ++step) {
      const analysis::HittingSetAnswer answer = solve(cutoff, after(whole * step / steps));
      EXPECT_LE(answer.lower_bound, least.cost) << "deadline at " << step << "/" << steps << " of a whole solve";
      EXPECT_TRUE(answer.found || !answer.optimal) << "deadline at " << step << "/" << steps << " of a whole solve";
    }
  }
}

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

// Two disjoint pairs and a set across them: every hitting set of two elements
// takes one of each pair, and {1, 2} may be met twice ({1, 2} itself).
TEST(SetsMetOnce, FindsThePairsAndNotTheSetAcross) {
  const std::vector<std::vector<std::int32_t>> sets{{0, 1}, {2, 3}, {1, 2}};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  EXPECT_EQ(analysis::sets_met_once({1, 1, 1, 1}, {1, 1, 1, 1}, sets, 3, deadline), (std::vector<std::size_t>{0, 1}));
  // With three elements allowed, a hitting set may meet a pair twice.
  EXPECT_TRUE(analysis::sets_met_once({1, 1, 1, 1}, {1, 1, 1, 1}, sets, 4, deadline).empty());
  // So too when the search picks up from one at the lower cutoff.
  analysis::MetOnceProgress progress;
  EXPECT_EQ(analysis::sets_met_once({1, 1, 1, 1}, {1, 1, 1, 1}, sets, 3, deadline, progress).size(), 2u);
  EXPECT_TRUE(analysis::sets_met_once({1, 1, 1, 1}, {1, 1, 1, 1}, sets, 4, deadline, progress).empty());
  // The largest packing (the only one) puts 1 on each pair; a search out of
  // time, over one set more, leaves it as a packing of the first sets.
  const auto is_one_on_each_pair = [](const std::vector<double>& packing) {
    return packing.size() == 3 && std::abs(packing[0] - 1) < 1e-9 && std::abs(packing[1] - 1) < 1e-9 &&
           std::abs(packing[2]) < 1e-9;
  };
  EXPECT_TRUE(is_one_on_each_pair(progress.packing));
  std::vector<std::vector<std::int32_t>> more = sets;
  more.push_back({0, 3});
  analysis::sets_met_once({1, 1, 1, 1}, {1, 1, 1, 1}, more, 3, std::chrono::steady_clock::now(), progress);
  EXPECT_TRUE(is_one_on_each_pair(progress.packing));
}

// Three arcs of cost 2, each pair on a cycle (one of them through a fixed arc):
// the relaxation's optimum is 3, every x at 1/2, and the bound from its duals
// must say so, not more; forcing one arc torn makes the optimum 4.
TEST(CycleRelaxation, DualBoundMeetsTheOptimumAndForcingTears) {
  analysis::CycleRelaxation relaxation({2, 2, 2, 5}, {1, 1, 1, 0});
  relaxation.add({{0, 1}, {1, 2}, {0, 2, 3}});
  ASSERT_TRUE(relaxation.solve(std::chrono::steady_clock::now() + std::chrono::seconds(10), analysis::Simplex::primal));
  EXPECT_NEAR(relaxation.proven_bound(), 3.0, 1e-9);
  EXPECT_LE(relaxation.proven_bound(), relaxation.objective() + 1e-9);
  relaxation.force(1);
  ASSERT_TRUE(relaxation.solve(std::chrono::steady_clock::now() + std::chrono::seconds(10), analysis::Simplex::dual));
  EXPECT_NEAR(relaxation.objective(), 4.0, 1e-9);
  const std::vector<double> x = relaxation.solution();
  EXPECT_NEAR(x[1], 1.0, 1e-9);
  EXPECT_EQ(x[3], 0.0);  // the fixed arc takes no part
}

}  // namespace
