// The cycle relaxation's bound from its duals, and forcing tears.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "analysis/tearing/cycle_relaxation.h"

namespace {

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
