// Exact tearing on a table of small shapes, weighted and unweighted, with the
// torn and not-torn properties, self-loops and parallel streams: the least weight
// against brute force, and the certificate checked on its own (real cycles, a
// bound that no subset of streams undercuts, equal to the weight).
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/tearing/exact_tearing.h"
#include "analysis/graph/partitioning.h"
#include "analysis/tearing/tearing.h"
#include "analysis/graph/unit_graph.h"
#include "flowsheets.h"
#include "tear_checks.h"

namespace {

using flowsheets::not_torn;
using flowsheets::stream;
using flowsheets::torn;
using analysis::Stream;
using analysis::StreamId;

using analysis::tear;

struct Shape {
  std::string name;
  std::vector<Stream> streams;
  std::vector<StreamId> expected;  // empty: only the weight is checked
  bool needs_integer_programs = false;  // the relaxation alone cannot prove it
};

std::ostream& operator<<(std::ostream& os, const Shape& s) { return os << s.name; }

std::vector<Stream> complete_digraph(analysis::UnitId units, bool weighted) {
  std::vector<Stream> streams;
  StreamId id = 1;
  for (analysis::UnitId a = 1; a <= units; ++a) {
    for (analysis::UnitId b = 1; b <= units; ++b) {
      if (a != b) streams.push_back(stream(id++, a, b, weighted ? 1.0 + (a * 3 + b) % 5 : 1.0));
    }
  }
  return streams;
}

std::vector<Shape> shapes() {
  return {
      {"TwoCycle", {stream(1, 1, 2), stream(2, 2, 1, 2.0)}, {1}},
      {"CompleteDigraphOn4", complete_digraph(4, false), {}},
      {"CompleteDigraphOn4Weighted", complete_digraph(4, true), {}},
      // Two parallel streams 1->2 (1 each) against the one stream back (3).
      {"ParallelStreamsAreTornTogether", {stream(1, 1, 2), stream(2, 1, 2), stream(3, 2, 1, 3.0)}, {1, 2}},
      {"ParallelStreamsOutweighTheWayBack", {stream(1, 1, 2, 2.0), stream(2, 1, 2, 2.0), stream(3, 2, 1, 3.0)}, {3}},
      {"SelfLoopInsideACycle", {stream(1, 1, 2), stream(2, 2, 2, 0.5), stream(3, 2, 3, 2.0), stream(4, 3, 1, 3.0)}, {1, 2}},
      // The not-torn stream 2 makes the cheap way out impossible.
      {"NotTornStreamForcesTheDearerTear",
       {stream(1, 1, 2, 5.0), not_torn(stream(2, 2, 3, 0.0)), stream(3, 3, 1, 4.0), stream(4, 3, 2, 1.0)},
       {3, 4}},
      {"TornStreamOpensOneOfTwoCycles",
       {torn(stream(1, 1, 2, 2.0)), stream(2, 2, 1, 1.0), stream(3, 2, 3, 1.0), stream(4, 3, 2, 0.5)},
       {1, 4}},
      // 0.1 + 0.7 is 0.7999999999999999 in doubles, 0.8 in the decimals the user
      // gave: a tie, which the single stream wins.
      {"DecimalTieGoesToFewerStreams",
       {stream(1, 1, 2, 0.1), stream(2, 2, 3, 0.8), stream(3, 3, 1, 5.0), stream(4, 3, 4, 0.7), stream(5, 4, 2, 5.0)},
       {2}},
      {"ZeroWeightsAmongPositive",
       {stream(1, 1, 2, 0.0), stream(2, 2, 3, 1.0), stream(3, 3, 1, 1.0), stream(4, 3, 2, 0.0), stream(5, 2, 1, 2.0)},
       {}},
      {"BinaryFractions",
       {stream(1, 1, 2, 0.375), stream(2, 2, 3, 0.5), stream(3, 3, 1, 0.125), stream(4, 3, 2, 0.25), stream(5, 1, 3, 1.0)},
       {}},
      // Two cycles joined only through a chain of units with one input each.
      {"ChainsBetweenCycles",
       {stream(1, 1, 2, 3.0), stream(2, 2, 3, 2.0), stream(3, 3, 4, 4.0), stream(4, 4, 1, 2.5), stream(5, 3, 5, 1.0),
        stream(6, 5, 6, 1.5), stream(7, 6, 2, 2.0), not_torn(stream(8, 4, 6, 1.0))},
       {}},
      // Five units with parallel streams whose cycle relaxation falls short of
      // the least weight (7), so integer programs give the proof and their own
      // cycles are the certificate.
      {"IntegerProgramsProve",
       {stream(1, 1, 3, 2.0), stream(2, 3, 5, 2.0), stream(3, 1, 5, 2.0), stream(4, 5, 2, 1.0), stream(5, 1, 3, 1.0),
        stream(6, 5, 2, 2.0), stream(7, 4, 3, 3.0), stream(8, 3, 2, 2.0), stream(9, 4, 2, 2.0), stream(10, 5, 3, 1.0),
        stream(11, 3, 2, 3.0), stream(12, 2, 1, 2.0), stream(13, 1, 3, 2.0), stream(14, 2, 3, 2.0), stream(15, 4, 3, 3.0),
        stream(16, 2, 3, 2.0), stream(17, 1, 3, 3.0), stream(18, 4, 2, 1.0)},
       {},
       true},
  };
}

class ExactShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(ExactShapes, MatchBruteForceWithACertificateThatHolds) {
  const std::vector<Stream> streams = flowsheets::sorted(GetParam().streams);
  const analysis::TearingResult result = tear(streams);
  const double least = tear_checks::least_tear_weight(streams);
  ASSERT_GE(least, 0.0);
  EXPECT_TRUE(result.proven_minimal);
  EXPECT_TRUE(result.exact_weights);
  EXPECT_NEAR(result.total_weight, least, 1e-12);
  EXPECT_EQ(result.lower_bound, result.total_weight);
  EXPECT_EQ(result.gap_percent(), 0.0);
  if (!GetParam().expected.empty()) {
    EXPECT_EQ(result.torn, GetParam().expected);
  }
  EXPECT_TRUE(flowsheets::leaves_no_cycle(streams, result.torn));
  for (const Stream& s : streams) {
    const bool is_torn = std::count(result.torn.begin(), result.torn.end(), s.id) > 0;
    EXPECT_TRUE(is_torn || !s.torn) << "torn stream " << s.id << " was kept";
    EXPECT_TRUE(!is_torn || !s.not_torn) << "not-torn stream " << s.id << " was torn";
  }
  EXPECT_EQ(tear_checks::cycle_faults(streams, result), "");
  EXPECT_NEAR(tear_checks::certified_least_weight(streams, result), result.lower_bound, 1e-12);
  if (GetParam().needs_integer_programs) {
    EXPECT_GT(result.integer_programs, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ExactShapes, ::testing::ValuesIn(shapes()),
                         [](const auto& info) { return info.param.name; });

// Dense digraphs, every pair of units joined one way or the other (weighted:
// 1 to 3), whose cycle relaxation falls short of the least weight as they grow:
// on the largest, by two streams when the integer programs begin, so that the
// search also probes (raises its bound by programs below the best). Far too
// many streams to try every subset: the least weight comes from the best
// ordering of the units instead.
struct Tournament {
  std::string name;
  analysis::UnitId units;
  std::uint32_t seed;
  bool weighted;
};

std::ostream& operator<<(std::ostream& os, const Tournament& t) { return os << t.name; }

class Tournaments : public ::testing::TestWithParam<Tournament> {};

TEST_P(Tournaments, MatchTheBestOrderingOfUnits) {
  const Tournament& t = GetParam();
  const std::vector<Stream> streams = flowsheets::tournament(t.units, t.seed, t.weighted);
  const analysis::TearingResult result = tear(streams);
  EXPECT_TRUE(result.proven_minimal);
  EXPECT_EQ(result.total_weight, tear_checks::least_backward_weight(streams, t.units));
  EXPECT_EQ(result.lower_bound, result.total_weight);
  EXPECT_TRUE(flowsheets::leaves_no_cycle(streams, result.torn));
  EXPECT_EQ(tear_checks::cycle_faults(streams, result), "");
}

std::vector<Tournament> tournaments() {
  std::vector<Tournament> out;
  const auto add = [&](analysis::UnitId units, std::uint32_t seed, bool weighted) {
    out.push_back({"Units" + std::to_string(units) + "Seed" + std::to_string(seed) + (weighted ? "Weighted" : ""), units,
                   seed, weighted});
  };
  for (analysis::UnitId units : {12, 16, 20}) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
      add(units, seed, false);
      add(units, seed, true);
    }
  }
  add(24, 1, false);  // two streams above the bound when the integer programs begin, so they probe
  return out;
}

// The orderings' answer is the subsets' answer, parallel streams included: two
// streams 1->2 of 1 each outweigh neither the way back (3) nor each other.
TEST(TearChecks, BestOrderingCountsEveryParallelStream) {
  const std::vector<Stream> streams = {stream(1, 1, 2), stream(2, 1, 2), stream(3, 2, 1, 3.0), stream(4, 2, 3),
                                       stream(5, 3, 1, 2.0), stream(6, 3, 3)};
  EXPECT_EQ(tear_checks::least_backward_weight(streams, 3), tear_checks::least_tear_weight(streams));
  EXPECT_EQ(tear_checks::least_backward_weight(streams, 3), 3.0);  // 1, 2 and the self-loop 6
}

INSTANTIATE_TEST_SUITE_P(Dense, Tournaments, ::testing::ValuesIn(tournaments()),
                         [](const auto& info) { return info.param.name; });

// Weights with no short exact form are compared rounded down: the tear set is
// still the least, but the bound may fall a hair short and says so.
TEST(ExactTearing, ArbitraryRealWeightsGiveATightBoundNotAProof) {
  const std::vector<Stream> streams = {stream(1, 1, 2, 1.0 / 3), stream(2, 2, 3, std::acos(-1.0)),
                                       stream(3, 3, 1, std::sqrt(2.0)), stream(4, 3, 2, 1.0 / 7),
                                       stream(5, 2, 1, std::exp(1.0))};
  const analysis::TearingResult result = tear(streams);
  EXPECT_FALSE(result.exact_weights);
  EXPECT_FALSE(result.time_budget_reached);
  EXPECT_NEAR(result.total_weight, tear_checks::least_tear_weight(streams), 1e-12);
  EXPECT_LE(result.lower_bound, result.total_weight);
  EXPECT_GT(result.lower_bound, result.total_weight - 1e-6);
  EXPECT_EQ(tear_checks::cycle_faults(streams, result), "");
  EXPECT_GE(tear_checks::certified_least_weight(streams, result), result.lower_bound);
}

// Heavy weights force a coarse unit, under which pi, 1/3 and 1e-300 all round
// down to nothing. Given a tear set that opens the light cycles with pi, the
// rounded costs cannot beat it, and in doubles the heavy part swallows the
// difference; yet 1/3 + 1e-300 weigh less. A proof must hold for the weights as
// given, so none may come, and the bound must stay below the lightest tear set.
TEST(ExactTearing, RoundedWeightsNeverProveATearSetTheyCannotTellApart) {
  const double heavy = std::ldexp(1.0, 1000);  // whole units of the coarse scale
  analysis::TearProblem problem;
  problem.node_count = 5;
  auto arc = [&](std::int32_t tail, std::int32_t head, double weight) {
    problem.arcs.push_back({tail, head, weight, false, static_cast<std::int32_t>(problem.arcs.size())});
    return static_cast<std::int32_t>(problem.arcs.size() - 1);
  };
  // Units 0, 1 and 2 pairwise both ways, least tear 0->1, 2->0, 2->1 (3 heavy).
  const std::int32_t a01 = arc(0, 1, heavy), a20 = arc(2, 0, heavy), a21 = arc(2, 1, heavy);
  arc(1, 0, 2 * heavy);
  arc(1, 2, 3 * heavy);
  arc(0, 2, 2 * heavy);
  // Two light cycles through unit 2: 2 -> 3 -> 2 and 2 -> 3 -> 4 -> 2.
  const std::int32_t pi = arc(2, 3, std::acos(-1.0));
  arc(3, 2, 1.0 / 3);
  arc(3, 4, 1e-300);
  arc(4, 2, 1e300);
  analysis::TearSet by_pi;
  by_pi.arcs = {a01, a20, a21, pi};
  std::sort(by_pi.arcs.begin(), by_pi.arcs.end());
  for (std::int32_t a : by_pi.arcs) by_pi.weight += problem.arcs[static_cast<std::size_t>(a)].weight;
  ASSERT_TRUE(analysis::leaves_no_cycle(problem, analysis::flags_of_tear_set(problem, by_pi)));

  const analysis::ExactOutcome outcome =
      analysis::solve_exact(problem, by_pi, std::chrono::steady_clock::now() + std::chrono::seconds(10));
  EXPECT_FALSE(outcome.exact_weights);
  const bool tears_pi = std::count(outcome.best.arcs.begin(), outcome.best.arcs.end(), pi) > 0;
  EXPECT_FALSE(outcome.proven_minimal && tears_pi) << "pi proven minimal against 1/3 + 1e-300";
  EXPECT_LE(outcome.lower_bound, 3 * heavy);  // the least tear weight, as doubles hold it
  EXPECT_GE(outcome.lower_bound, 3 * heavy * (1 - 1e-9));  // rounding down costs next to nothing
}

}  // namespace
