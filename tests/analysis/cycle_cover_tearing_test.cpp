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
  const std::vector<tear_problems::Tearable> draws = tear_problems::tearable_problems(40);
  std::size_t least_found = 0;
  for (const auto& [seed, problem, least] : draws) {
    const TearSet start = analysis::tear_set_of(problem, tear_problems::every_free_arc(problem));
    const TearSet found = analysis::cover_cycles(problem, start, 20);
    EXPECT_EQ(tear_problems::tear_set_faults(problem, found), "") << "seed " << seed;
    EXPECT_LE(found.weight, start.weight) << "seed " << seed;
    EXPECT_GE(found.weight, least.weight) << "seed " << seed;
    least_found += found.weight == least.weight;
  }
  EXPECT_GE(least_found * 10, draws.size() * 9) << "the least weight in only " << least_found << " of " << draws.size();
}

}  // namespace
