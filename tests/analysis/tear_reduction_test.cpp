// The reductions keep the least tear weight: by brute force on small
// subproblems, the reduced problem's least tear weight plus the forced tears'
// equals the original's, and a least tear set of the reduced problem, mapped
// back through its representatives with the forced tears, tears the original.
// What the reduction reports about each arc holds in the original: paths are
// paths, a representative lies on its path and weighs what its reduced arc
// weighs, and each forced tear lies on its forcing cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "analysis/tearing/tear_problem.h"
#include "analysis/tearing/tear_reduction.h"
#include "tear_problems.h"

namespace {

using analysis::TearArc;
using analysis::TearProblem;
using analysis::TearReduction;
using tear_problems::acyclic_without;
using tear_problems::least_tear;
using tear_problems::Least;
using tear_problems::problem_of;

struct ReductionCase {
  std::string name;
  TearProblem problem;
};

void PrintTo(const ReductionCase& c, std::ostream* out) { *out << c.name; }

// Small random multigraphs without self-loops, one arc in five fixed; those
// whose fixed arcs close a cycle are left out (no tear set exists).
std::vector<ReductionCase> random_cases() {
  std::vector<ReductionCase> out;
  for (auto& draw : tear_problems::tearable_problems(24)) {
    out.push_back({"Random" + std::to_string(draw.seed), std::move(draw.problem)});
  }
  return out;
}

std::vector<ReductionCase> all_cases() {
  std::vector<ReductionCase> out{
      // Units of one input and one output: the ring becomes one arc that
      // tears as its lightest stream.
      {"RingBecomesOneArc", problem_of(4, {{0, 1, 3, false}, {1, 2, 1, false}, {2, 3, 2, false}, {3, 0, 5, false}})},
      {"TwoRingsThroughOneUnit",
       problem_of(3, {{0, 1, 2, false}, {1, 0, 3, false}, {0, 2, 1, false}, {2, 0, 4, false}})},
      // Unit 1's one input weighs less than its outputs, which are dominated.
      {"DominatedOutputs",
       problem_of(3, {{0, 1, 1, false}, {1, 0, 5, false}, {1, 2, 3, false}, {2, 0, 2, false}, {2, 1, 4, false}})},
      // Unit 1's one input is fixed: it merges into unit 0, and 1 -> 0 becomes
      // a self-loop, a forced tear.
      {"FixedInputForcesATear",
       problem_of(3, {{0, 1, 1, true}, {1, 0, 4, false}, {1, 2, 1, false}, {2, 1, 1, false}})},
      // Unit 2 has no input and unit 3 no output: they lie on no cycle.
      {"SourceAndSinkGo",
       problem_of(4, {{0, 1, 1, false}, {1, 0, 2, false}, {2, 0, 1, false}, {1, 3, 1, false}, {2, 3, 1, false}})},
      {"ParallelArcs", problem_of(2, {{0, 1, 1, false}, {0, 1, 2, false}, {1, 0, 4, false}, {1, 0, 1, true}})},
  };
  for (ReductionCase& c : random_cases()) out.push_back(std::move(c));
  return out;
}

class Reductions : public testing::TestWithParam<ReductionCase> {};

TEST_P(Reductions, KeepTheLeastTearWeightAndMapBack) {
  const TearProblem& original = GetParam().problem;
  const TearReduction reduction(original);
  const TearProblem& reduced = reduction.reduced();

  double forced_weight = 0;
  std::vector<char> torn(original.arcs.size(), 0);
  ASSERT_EQ(reduction.forced().size(), reduction.forcing_cycles().size());
  for (std::size_t i = 0; i < reduction.forced().size(); ++i) {
    const std::int32_t arc = reduction.forced()[i];
    const TearArc& forced = original.arcs[static_cast<std::size_t>(arc)];
    EXPECT_FALSE(forced.fixed) << "forced tear " << arc << " is a fixed arc";
    forced_weight += forced.weight;
    torn[static_cast<std::size_t>(arc)] = 1;
    const std::vector<std::int32_t>& cycle = reduction.forcing_cycles()[i];
    ASSERT_FALSE(cycle.empty());
    EXPECT_NE(std::find(cycle.begin(), cycle.end(), arc), cycle.end()) << "forced tear " << arc << " not on its cycle";
    for (std::size_t j = 0; j < cycle.size(); ++j) {
      const TearArc& a = original.arcs[static_cast<std::size_t>(cycle[j])];
      const TearArc& b = original.arcs[static_cast<std::size_t>(cycle[(j + 1) % cycle.size()])];
      EXPECT_EQ(a.head, b.tail) << "forcing cycle of arc " << arc << " breaks at position " << j;
    }
  }

  for (std::size_t r = 0; r < reduced.arcs.size(); ++r) {
    const auto arc = static_cast<std::int32_t>(r);
    const std::vector<std::int32_t> path = reduction.path(arc);
    ASSERT_FALSE(path.empty());
    for (std::size_t j = 0; j + 1 < path.size(); ++j) {
      EXPECT_EQ(original.arcs[static_cast<std::size_t>(path[j])].head,
                original.arcs[static_cast<std::size_t>(path[j + 1])].tail)
          << "path of reduced arc " << r << " breaks at position " << j;
    }
    const std::int32_t representative = reduction.representative(arc);
    EXPECT_NE(std::find(path.begin(), path.end(), representative), path.end()) << "reduced arc " << r;
    EXPECT_EQ(reduced.arcs[r].weight, original.arcs[static_cast<std::size_t>(representative)].weight);
    if (reduction.dominated(arc)) {
      EXPECT_TRUE(reduced.arcs[r].fixed) << "dominated arc " << r << " is free";
    }
  }

  const std::optional<Least> least_original = least_tear(original);
  const std::optional<Least> least_reduced = least_tear(reduced);
  ASSERT_TRUE(least_original && least_reduced);
  EXPECT_EQ(least_reduced->weight + forced_weight, least_original->weight);
  for (std::size_t r = 0; r < reduced.arcs.size(); ++r) {
    if (least_reduced->torn[r]) torn[static_cast<std::size_t>(reduction.representative(static_cast<std::int32_t>(r)))] = 1;
  }
  EXPECT_TRUE(acyclic_without(original, torn)) << "the reduced least tear set, mapped back, leaves a cycle";
}

INSTANTIATE_TEST_SUITE_P(Shapes, Reductions, testing::ValuesIn(all_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
