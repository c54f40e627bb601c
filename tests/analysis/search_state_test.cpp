// The exact search's state refuses what would make its report wrong: a bound
// above the best tear set, a bound no cycle certifies, a "tear set" that leaves
// a cycle. Each is an internal error, thrown where the state changes.
#include <gtest/gtest.h>

#include <stdexcept>

#include "analysis/tearing/search_state.h"
#include "analysis/tearing/tear_costs.h"
#include "analysis/tearing/tear_problem.h"

namespace {

using analysis::SearchState;
using analysis::TearProblem;
using analysis::TearSet;

// Two units joined both ways: the one cycle 0 -> 1 -> 0, weights 1 and 2.
TearProblem two_way() {
  TearProblem problem;
  problem.node_count = 2;
  problem.arcs = {{0, 1, 1.0, false, 0}, {1, 0, 2.0, false, 1}};
  return problem;
}

TEST(SearchState, KeepsABoundTheCyclesCertifyAndABetterTearSet) {
  const TearProblem problem = two_way();
  const analysis::TearCosts costs(problem);
  SearchState state(problem, costs, TearSet{{1}, 2.0});
  state.found().add({0, 1});
  state.raise_bound(costs.of_arcs()[0]);
  state.consider(TearSet{{0}, 1.0});
  EXPECT_EQ(state.best().arcs, std::vector<std::int32_t>{0});
  EXPECT_TRUE(state.weight_proven());
  EXPECT_EQ(state.certificate().size(), 1u);
}

TEST(SearchState, ABrokenInvariantIsAnInternalError) {
  const TearProblem problem = two_way();
  const analysis::TearCosts costs(problem);
  {
    SearchState state(problem, costs, TearSet{{0}, 1.0});
    state.found().add({0, 1});
    EXPECT_THROW(state.raise_bound(state.best_cost() + 1), std::logic_error);  // above the best tear set
  }
  {
    SearchState state(problem, costs, TearSet{{0}, 1.0});
    EXPECT_THROW(state.raise_bound(1), std::logic_error);  // no cycle to certify it
  }
  {
    SearchState state(problem, costs, TearSet{{1}, 2.0});
    EXPECT_THROW(state.consider(TearSet{{}, 0.0}), std::logic_error);  // leaves the cycle
  }
  EXPECT_THROW(SearchState(problem, costs, TearSet{{}, 0.0}), std::logic_error);
}

}  // namespace
