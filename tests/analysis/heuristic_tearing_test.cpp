// The ordering heuristic, in each of its entry points, on small random
// multigraphs: a tear set with no fixed arc, its weight summed right, never
// below the brute-force least and, from the full greedy search, at it on
// nearly all; local search never worse than where it started. How the
// heuristics rank tear sets: lighter, or as light (up to rounding) with fewer
// arcs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/tearing/heuristic_tearing.h"
#include "analysis/tearing/tear_problem.h"
#include "tear_problems.h"

namespace {

using analysis::TearProblem;
using analysis::TearSet;

struct EntryPoint {
  std::string name;
  std::function<TearSet(const TearProblem&)> run;
  bool reaches_the_least_mostly;  // nine in ten of the draws
};

void PrintTo(const EntryPoint& e, std::ostream* out) { *out << e.name; }

class EntryPoints : public testing::TestWithParam<EntryPoint> {};

TEST_P(EntryPoints, GiveValidTearSetsNoLighterThanTheLeast) {
  const std::vector<tear_problems::Tearable> draws = tear_problems::tearable_problems(40);
  std::size_t at_least = 0;
  for (const auto& [seed, problem, least] : draws) {
    const TearSet set = GetParam().run(problem);
    EXPECT_EQ(tear_problems::tear_set_faults(problem, set), "") << "seed " << seed;
    EXPECT_GE(set.weight, least.weight) << "seed " << seed;
    at_least += set.weight == least.weight;
  }
  if (GetParam().reaches_the_least_mostly) {
    EXPECT_GE(at_least * 10, draws.size() * 9) << "the least weight in only " << at_least << " of " << draws.size();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Heuristic, EntryPoints,
    testing::ValuesIn(std::vector<EntryPoint>{
        {"QuickTearSet", [](const TearProblem& p) { return analysis::quick_tear_set(p); }, false},
        {"SolveHeuristic", [](const TearProblem& p) { return analysis::solve_heuristic(p); }, true},
        {"ImproveEveryFreeArcTorn",
         [](const TearProblem& p) { return analysis::improve_tear_set(p, tear_problems::every_free_arc(p)); }, true},
    }),
    [](const auto& info) { return info.param.name; });

TEST(HeuristicTearing, LocalSearchIsNeverWorseThanItsStart) {
  for (const auto& [seed, problem, least] : tear_problems::tearable_problems(40)) {
    const TearSet quick = analysis::quick_tear_set(problem);
    const TearSet improved = analysis::improve_tear_set(problem, analysis::flags_of_tear_set(problem, quick));
    EXPECT_FALSE(analysis::better(quick, improved)) << "seed " << seed;
  }
}

TEST(HeuristicTearing, ImprovingFlagsThatTearAFixedArcGivesATearSetWithout) {
  analysis::TearProblem problem;
  problem.node_count = 3;
  problem.arcs = {{0, 1, 1.0, true, 0}, {1, 2, 5.0, false, 1}, {2, 0, 1.0, false, 2}, {1, 0, 2.0, false, 3}};
  // Flags 0 (fixed) and 2: no cycle is left, but no tear set either.
  const analysis::TearSet improved = analysis::improve_tear_set(problem, {1, 0, 1, 0});
  EXPECT_EQ(improved.arcs, (std::vector<std::int32_t>{2, 3}));
  EXPECT_TRUE(analysis::leaves_no_cycle(problem, analysis::flags_of_tear_set(problem, improved)));
}

struct Ranking {
  std::string name;
  double weight;
  std::size_t arcs;
  double than_weight;
  std::size_t than_arcs;
  bool better;
};

void PrintTo(const Ranking& r, std::ostream* out) { *out << r.name; }

class Rankings : public testing::TestWithParam<Ranking> {};

TEST_P(Rankings, LighterOrAsLightWithFewerArcs) {
  const Ranking& r = GetParam();
  EXPECT_EQ(analysis::better(r.weight, r.arcs, r.than_weight, r.than_arcs), r.better);
}

INSTANTIATE_TEST_SUITE_P(
    Heuristic, Rankings,
    testing::ValuesIn(std::vector<Ranking>{
        {"Lighter", 2, 5, 3, 1, true},
        {"Heavier", 3, 1, 2, 5, false},
        {"AsLightWithFewerArcs", 4, 2, 4, 3, true},
        {"AsLightWithMoreArcs", 4, 3, 4, 2, false},
        {"TheSame", 4, 2, 4, 2, false},
        // 0.1 + 0.2 against 0.3: as light up to rounding, so the arcs decide.
        {"RoundingIsNotLighter", 0.1 + 0.2, 2, 0.3, 1, false},
        {"RoundingWithFewerArcs", 0.3, 1, 0.1 + 0.2, 2, true},
    }),
    [](const auto& info) { return info.param.name; });

}  // namespace
