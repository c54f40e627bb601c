// The set view's local search returns a tear set no heavier than the one it
// started from, tearing no fixed arc, on small random multigraphs where brute
// force gives the least weight to compare with; from the worst start (every
// free arc torn) it gets there on most of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/tearing/cycle_cover_tearing.h"
#include "analysis/tearing/tear_problem.h"
#include "tear_problems.h"

namespace {

using analysis::TearProblem;
using analysis::TearSet;

TEST(CoverCycles, TearsEverythingNoHeavierThanItsStart) {
  int cases = 0, least_found = 0;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    const TearProblem problem = tear_problems::random_problem(seed);
    const std::optional<tear_problems::Least> least = tear_problems::least_tear(problem);
    if (!least) continue;  // the fixed arcs close a cycle
    ++cases;
    std::vector<char> every_free(problem.arcs.size(), 0);
    for (std::size_t i = 0; i < problem.arcs.size(); ++i) every_free[i] = !problem.arcs[i].fixed;
    const TearSet start = analysis::tear_set_of(problem, every_free);
    const TearSet found = analysis::cover_cycles(problem, start, 20);
    std::vector<char> torn(problem.arcs.size(), 0);
    double weight = 0;
    for (std::int32_t arc : found.arcs) {
      const auto i = static_cast<std::size_t>(arc);
      EXPECT_FALSE(problem.arcs[i].fixed) << "seed " << seed << ": fixed arc " << arc << " torn";
      torn[i] = 1;
      weight += problem.arcs[i].weight;
    }
    EXPECT_TRUE(tear_problems::acyclic_without(problem, torn)) << "seed " << seed << ": a cycle is left";
    EXPECT_EQ(found.weight, weight) << "seed " << seed;
    EXPECT_LE(found.weight, start.weight) << "seed " << seed;
    EXPECT_GE(found.weight, least->weight) << "seed " << seed;
    least_found += found.weight == least->weight;
  }
  ASSERT_GT(cases, 20);
  EXPECT_GE(least_found * 10, cases * 9) << "the least weight in only " << least_found << " of " << cases;
}

}  // namespace
