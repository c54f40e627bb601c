// A subproblem's own queries against checks written here: whether a partial
// tear set leaves a cycle (every subset of arcs of small random multigraphs),
// the cycle of fixed arcs that makes a subproblem untearable, and tear sets to
// flags and back.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/tearing/tear_problem.h"
#include "tear_problems.h"

namespace {

using analysis::TearProblem;
using tear_problems::acyclic_without;

constexpr std::uint32_t seeds = 40;

TEST(TearProblem, LeavesNoCycleAgreesOnEverySubsetOfArcs) {
  for (std::uint32_t seed = 1; seed <= seeds; ++seed) {
    const TearProblem problem = tear_problems::random_problem(seed);
    const std::size_t m = problem.arcs.size();
    for (std::uint32_t mask = 0; mask < (1u << m); ++mask) {
      std::vector<char> torn(m, 0);
      for (std::size_t i = 0; i < m; ++i) torn[i] = (mask >> i) & 1u;
      ASSERT_EQ(analysis::leaves_no_cycle(problem, torn), acyclic_without(problem, torn))
          << "seed " << seed << ", arcs torn " << mask;
    }
  }
}

TEST(TearProblem, FixedCycleIsACycleOfFixedArcsWhenOneExists) {
  std::uint32_t with_cycle = 0;
  for (std::uint32_t seed = 1; seed <= seeds; ++seed) {
    TearProblem problem = tear_problems::random_problem(seed);
    for (std::size_t i = 0; i < problem.arcs.size(); i += 2) problem.arcs[i].fixed = true;  // make some likely
    std::vector<char> free(problem.arcs.size(), 0);
    for (std::size_t i = 0; i < problem.arcs.size(); ++i) free[i] = !problem.arcs[i].fixed;
    const std::optional<std::vector<std::int32_t>> cycle = analysis::fixed_cycle(problem);
    ASSERT_EQ(cycle.has_value(), !acyclic_without(problem, free)) << "seed " << seed;
    if (!cycle) continue;
    ++with_cycle;
    ASSERT_FALSE(cycle->empty());
    for (std::size_t j = 0; j < cycle->size(); ++j) {
      const auto& a = problem.arcs[static_cast<std::size_t>((*cycle)[j])];
      const auto& b = problem.arcs[static_cast<std::size_t>((*cycle)[(j + 1) % cycle->size()])];
      EXPECT_TRUE(a.fixed) << "seed " << seed << ": arc " << (*cycle)[j] << " of the cycle is free";
      EXPECT_EQ(a.head, b.tail) << "seed " << seed << ": the cycle breaks at position " << j;
    }
  }
  EXPECT_GT(with_cycle, 0u) << "no draw had a fixed cycle: the test shows nothing";
  EXPECT_LT(with_cycle, seeds) << "every draw had a fixed cycle: the test shows nothing";
}

TEST(TearProblem, TearSetsAndFlagsConvertBothWays) {
  const TearProblem problem = tear_problems::problem_of(3, {{0, 1, 1.5, false}, {1, 2, 2, false}, {2, 0, 0.25, true},
                                                            {1, 0, 4, false}});
  EXPECT_EQ(problem.free_arc_count(), 3u);
  const std::vector<char> flags{0, 1, 0, 1};
  const analysis::TearSet set = analysis::tear_set_of(problem, flags);
  EXPECT_EQ(set.arcs, (std::vector<std::int32_t>{1, 3}));
  EXPECT_EQ(set.weight, 6.0);
  EXPECT_EQ(analysis::flags_of_tear_set(problem, set), flags);
}

TEST(TearProblem, LocalDigraphListsEveryArcOutOfItsTailAndIntoItsHead) {
  const TearProblem problem = tear_problems::random_problem(7);
  const analysis::LocalDigraph graph(problem);
  ASSERT_EQ(graph.node_count(), problem.node_count);
  std::vector<int> seen_out(problem.arcs.size(), 0), seen_in(problem.arcs.size(), 0);
  for (std::int32_t v = 0; v < graph.node_count(); ++v) {
    for (const analysis::Arc& arc : graph.out_arcs(v)) {
      const auto& a = problem.arcs[static_cast<std::size_t>(arc.stream)];
      EXPECT_EQ(a.tail, v);
      EXPECT_EQ(a.head, arc.head);
      ++seen_out[static_cast<std::size_t>(arc.stream)];
    }
    for (const analysis::Arc& arc : graph.in_arcs(v)) {
      const auto& a = problem.arcs[static_cast<std::size_t>(arc.stream)];
      EXPECT_EQ(a.head, v);
      EXPECT_EQ(a.tail, arc.head);  // an in-list's `head` is the tail node
      ++seen_in[static_cast<std::size_t>(arc.stream)];
    }
  }
  EXPECT_EQ(seen_out, std::vector<int>(problem.arcs.size(), 1));
  EXPECT_EQ(seen_in, std::vector<int>(problem.arcs.size(), 1));
}

}  // namespace
