// The light-cycle search on a large subproblem: with lengths of 0 every search
// from a node spans the whole graph, so the search has to stop at its deadline
// with the cycles it has, not run one search per node.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "analysis/tearing/cycle_search.h"

namespace {

// n units in a ring with streams both ways: every node reaches every other, and
// each closes two-arc cycles with its neighbours.
analysis::TearProblem two_way_ring(std::int32_t n) {
  analysis::TearProblem problem;
  problem.node_count = n;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t next = (i + 1) % n;
    problem.arcs.push_back({i, next, 1.0, false, 2 * i});
    problem.arcs.push_back({next, i, 1.0, false, 2 * i + 1});
  }
  return problem;
}

TEST(LightCycles, StopAtTheirDeadlineWithRealCycles) {
  const std::int32_t n = 100'000;  // one search per node would take minutes
  const analysis::TearProblem problem = two_way_ring(n);
  const analysis::LocalDigraph graph(problem);
  analysis::CycleSearch search(problem, graph);
  const std::vector<double> length(problem.arcs.size(), 0.0);

  const auto started = std::chrono::steady_clock::now();
  // Long enough for a few whole searches also in a sanitizer build, far too short
  // for one per node.
  const auto cycles = search.light_cycles(length, 1.0, 1'000'000'000, started + std::chrono::seconds(2));
  const auto took = std::chrono::steady_clock::now() - started;

  EXPECT_LT(took, std::chrono::seconds(20));
  EXPECT_LT(cycles.size(), 2u * static_cast<std::size_t>(n)) << "every node was searched";
  ASSERT_FALSE(cycles.empty());
  for (const auto& cycle : cycles) {
    ASSERT_FALSE(cycle.empty());
    for (std::size_t k = 0; k < cycle.size(); ++k) {
      const analysis::TearArc& arc = problem.arcs[static_cast<std::size_t>(cycle[k])];
      const analysis::TearArc& next = problem.arcs[static_cast<std::size_t>(cycle[(k + 1) % cycle.size()])];
      EXPECT_EQ(arc.head, next.tail) << "not a cycle";
    }
  }
}

TEST(LightCycles, FindEveryCycleOfASmallGraphBeforeALateDeadline) {
  const analysis::TearProblem problem = two_way_ring(6);
  const analysis::LocalDigraph graph(problem);
  analysis::CycleSearch search(problem, graph);
  const std::vector<double> length(problem.arcs.size(), 0.0);
  const auto cycles =
      search.light_cycles(length, 1.0, 1000, std::chrono::steady_clock::now() + std::chrono::hours(1));
  EXPECT_EQ(cycles.size(), 12u);  // each node closes a cycle through each of its two in-arcs
}

}  // namespace
