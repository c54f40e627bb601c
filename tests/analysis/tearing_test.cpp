// Tearing: least-weight tear sets per partition, the torn and not-torn
// properties, the exact search and its certificate against brute force, and the
// time budget.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "analysis/tearing/exact_tearing.h"
#include "analysis/graph/model_error.h"
#include "analysis/graph/partitioning.h"
#include "analysis/tearing/tearing.h"
#include "analysis/graph/unit_graph.h"
#include "flowsheets.h"
#include "generated_flowsheet.h"
#include "tear_checks.h"

namespace {

using flowsheets::not_torn;
using flowsheets::stream;
using flowsheets::torn;
using analysis::Stream;
using analysis::StreamId;

using analysis::tear;

// No time for the integer programs: the heuristic's tear set, with whatever the
// cheap first bound proves.
analysis::TearingOptions no_time() {
  analysis::TearingOptions options;
  options.time_budget = std::chrono::milliseconds(0);
  return options;
}

struct TearCase {
  std::string name;
  std::vector<Stream> streams;
  std::vector<StreamId> expected;
  double weight;
};

std::ostream& operator<<(std::ostream& os, const TearCase& c) { return os << c.name; }

std::vector<TearCase> tear_cases() {
  return {
      {"TestFlowsheetWithTearingWeights", flowsheets::test_flowsheet(true), {6}, 0.0},
      {"NoCycle", {stream(1, 0, 1), stream(2, 1, 2), stream(3, 2, 0)}, {}, 0.0},
      {"SelfLoop", {stream(1, 1, 1, 3.0), stream(2, 1, 2)}, {1}, 3.0},
      // Two cycles that share 2->3: tearing the shared stream opens both.
      {"OverlappingCyclesShareOneTear",
       {stream(1, 1, 2), stream(2, 2, 3), stream(3, 3, 1), stream(4, 3, 4), stream(5, 4, 2)},
       {2},
       1.0},
      // ...unless the shared stream is heavier than one stream of each cycle.
      {"HeavySharedStreamIsAvoided",
       {stream(1, 1, 2), stream(2, 2, 3, 5.0), stream(3, 3, 1, 2.0), stream(4, 3, 4), stream(5, 4, 2, 2.0)},
       {1, 4},
       2.0},
      {"NestedCycles",
       {stream(1, 1, 2, 4.0), stream(2, 2, 3, 4.0), stream(3, 3, 4, 4.0), stream(4, 4, 1, 1.0), stream(5, 3, 2, 2.0)},
       {4, 5},
       3.0},
      {"NotTornStreamIsNeverTorn",
       {stream(1, 1, 2, 10.0), stream(2, 2, 3, 11.0), not_torn(stream(3, 3, 1, 0.0))},
       {1},
       10.0},
      {"TornStreamIsAlwaysTornAndCounts",
       {stream(1, 1, 2, 10.0), torn(stream(2, 2, 3, 7.0)), stream(3, 3, 1, 0.0)},
       {2},
       7.0},
      {"TornStreamOutsideAnyCycleIsTornToo", {torn(stream(1, 0, 1, 2.0)), stream(2, 1, 2), stream(3, 2, 1, 0.5)},
       {1, 3},
       2.5},
      {"TwoPartitionsTornApart",
       {stream(1, 1, 2, 2.0), stream(2, 2, 1, 3.0), stream(3, 2, 3), stream(4, 3, 4, 5.0), stream(5, 4, 3, 1.0)},
       {1, 5},
       3.0},
  };
}

class TearTable : public ::testing::TestWithParam<TearCase> {};

TEST_P(TearTable, ExactSearchFindsTheLeastWeight) {
  const TearCase& c = GetParam();
  const std::vector<Stream> streams = flowsheets::sorted(c.streams);
  const analysis::TearingResult result = tear(streams);
  EXPECT_EQ(result.torn, c.expected);
  EXPECT_DOUBLE_EQ(result.total_weight, c.weight);
  EXPECT_TRUE(result.proven_minimal);
  EXPECT_TRUE(flowsheets::leaves_no_cycle(streams, result.torn));
}

TEST_P(TearTable, HeuristicHonoursTheSameRules) {
  const std::vector<Stream> streams = flowsheets::sorted(GetParam().streams);
  const analysis::TearingResult result = tear(streams, no_time());
  EXPECT_TRUE(flowsheets::leaves_no_cycle(streams, result.torn));
  for (const Stream& s : streams) {
    const bool is_torn = std::find(result.torn.begin(), result.torn.end(), s.id) != result.torn.end();
    if (s.not_torn) {
      EXPECT_FALSE(is_torn) << "not-torn stream " << s.id << " was torn";
    }
    if (s.torn) {
      EXPECT_TRUE(is_torn) << "torn stream " << s.id << " was kept";
    }
  }
  EXPECT_GE(result.total_weight, GetParam().weight);
}

INSTANTIATE_TEST_SUITE_P(KnownGraphs, TearTable, ::testing::ValuesIn(tear_cases()),
                         [](const auto& info) { return info.param.name; });

// Stream 6 weighs 0, so the bound 0 proves it without any time for the search.
TEST(Tearing, TestFlowsheetIsProvenEvenWithoutTime) {
  const analysis::TearingResult result = tear(flowsheets::test_flowsheet(true), no_time());
  EXPECT_EQ(result.torn, std::vector<StreamId>{6});
  EXPECT_TRUE(result.proven_minimal);
  EXPECT_EQ(result.lower_bound, 0.0);
  EXPECT_EQ(result.integer_programs, 0);
}

// Weight alone would allow tearing every free stream; the fewest must win.
TEST(Tearing, ZeroWeightsStillTearAsFewStreamsAsPossible) {
  const std::vector<Stream> streams = {stream(1, 1, 2, 0.0), stream(2, 2, 3, 0.0), stream(3, 3, 1, 0.0),
                                       stream(4, 3, 2, 0.0)};
  const analysis::TearingResult result = tear(streams);
  EXPECT_EQ(result.torn, std::vector<StreamId>{2});  // the one stream on both cycles
  EXPECT_EQ(result.total_weight, 0.0);
}

TEST(Tearing, TornStreamsAreReportedPerPartition) {
  const std::vector<Stream> streams = flowsheets::sorted(
      {stream(1, 1, 2, 2.0), stream(2, 2, 1, 3.0), stream(3, 2, 3), stream(4, 3, 4, 5.0), stream(5, 4, 3, 1.0),
       torn(stream(6, 2, 3))});
  const analysis::TearingResult result = tear(streams);
  ASSERT_EQ(result.torn_in_partition.size(), 2u);  // {1,2} {3,4}
  EXPECT_EQ(result.torn_in_partition[0], std::vector<StreamId>{1});
  // A forced tear between partitions is reported where it enters.
  EXPECT_EQ(result.torn_in_partition[1], (std::vector<StreamId>{5, 6}));
  EXPECT_EQ(result.cyclic_partitions, 2);
}

struct Untearable {
  std::string name;
  std::vector<Stream> streams;
  std::string message_part;
};

std::ostream& operator<<(std::ostream& os, const Untearable& c) { return os << c.name; }

class UntearableTable : public ::testing::TestWithParam<Untearable> {};

TEST_P(UntearableTable, IsRefusedNamingTheStreams) {
  try {
    tear(flowsheets::sorted(GetParam().streams));
    FAIL() << "no error";
  } catch (const analysis::ModelError& e) {
    EXPECT_EQ(e.kind(), analysis::ErrorKind::bad_parameter);
    EXPECT_NE(std::string(e.what()).find(GetParam().message_part), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Refused, UntearableTable,
    ::testing::ValuesIn(std::vector<Untearable>{
        {"CycleOfNotTornStreams",
         {not_torn(stream(1, 1, 2)), not_torn(stream(2, 2, 1)), stream(3, 2, 3), stream(4, 3, 2)},
         "not-torn streams (1, 2)"},
        {"NotTornSelfLoop", {not_torn(stream(4, 3, 3))}, "not-torn streams (4)"},
        {"TornAndNotTorn", {torn(not_torn(stream(5, 1, 2)))}, "stream 5 has both"},
        // Forced tears open the partition; what is left is a not-torn cycle.
        {"NotTornCycleLeftAfterForcedTears",
         {torn(stream(1, 1, 2)), stream(2, 2, 1), not_torn(stream(3, 2, 3)), not_torn(stream(4, 3, 2))},
         "not-torn streams"},
    }),
    [](const auto& info) { return info.param.name; });

// Random small flowsheets: the exact search must match the least weight found by
// trying every subset of streams.
struct RandomCase {
  unsigned seed;
  int units;
  int streams;
};

std::ostream& operator<<(std::ostream& os, const RandomCase& c) { return os << "seed" << c.seed; }

std::vector<Stream> random_flowsheet(const RandomCase& c) {
  std::mt19937 random(c.seed);
  std::uniform_int_distribution<int> unit(1, c.units);
  std::uniform_int_distribution<int> weight(0, 4);  // small range: many ties and zero weights
  const double tenths = c.seed % 2 ? 1.0 : 10.0;    // even seeds: tenths, compared as decimals
  std::bernoulli_distribution fixed(0.15);
  std::vector<Stream> streams;
  for (int i = 1; i <= c.streams; ++i) {
    Stream s = stream(i, unit(random), unit(random), weight(random) / tenths);
    s.not_torn = fixed(random);
    streams.push_back(s);
  }
  return streams;
}

class RandomAgainstBruteForce : public ::testing::TestWithParam<RandomCase> {};

TEST_P(RandomAgainstBruteForce, ExactMatchesAndHeuristicIsValid) {
  const std::vector<Stream> streams = random_flowsheet(GetParam());
  const double least = tear_checks::least_tear_weight(streams);
  if (least < 0) {
    EXPECT_THROW(tear(streams), analysis::ModelError);
    return;
  }
  const analysis::TearingResult exact = tear(streams);
  EXPECT_TRUE(exact.proven_minimal);
  EXPECT_NEAR(exact.total_weight, least, 1e-9);  // decimal weights: sums in another order
  EXPECT_EQ(exact.lower_bound, exact.total_weight);
  EXPECT_TRUE(flowsheets::leaves_no_cycle(streams, exact.torn));
  EXPECT_EQ(tear_checks::cycle_faults(streams, exact), "");
  EXPECT_NEAR(tear_checks::certified_least_weight(streams, exact), exact.total_weight, 1e-9);

  const analysis::TearingResult heuristic = tear(streams, no_time());
  EXPECT_TRUE(flowsheets::leaves_no_cycle(streams, heuristic.torn));
  EXPECT_GE(heuristic.total_weight, least - 1e-9);
  for (const Stream& s : streams) {
    if (s.not_torn) {
      EXPECT_EQ(std::count(heuristic.torn.begin(), heuristic.torn.end(), s.id), 0) << "not-torn stream " << s.id;
    }
  }
}

std::vector<RandomCase> random_cases() {
  std::vector<RandomCase> cases;
  for (unsigned seed = 1; seed <= 24; ++seed) cases.push_back({seed, 3 + static_cast<int>(seed % 5), 8 + static_cast<int>(seed % 7)});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomAgainstBruteForce, ::testing::ValuesIn(random_cases()),
                         [](const auto& info) { return "seed" + std::to_string(info.param.seed); });

// A budget bounds the whole call: spent, it leaves a valid tear set at once,
// with a lower bound below it and the gap between them. A random tournament (one
// stream between every two units, either way) is among the hardest shapes; the
// generated million-stream flowsheet has 66 subproblems of up to 46k units.
struct BudgetCase {
  std::string name;
  std::vector<Stream> (*make)();
  int budget_ms;
};

std::ostream& operator<<(std::ostream& os, const BudgetCase& c) { return os << c.name; }

std::vector<Stream> tournament_on_34_units() { return flowsheets::tournament(34, 7); }

std::vector<Stream> million_stream_flowsheet() { return flowsheets::generated_flowsheet(1'000'000); }

class SpentBudget : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(SpentBudget, ReturnsAValidTearSetWithBoundAndGap) {
  const std::vector<Stream> streams = GetParam().make();
  analysis::TearingOptions options;
  options.time_budget = std::chrono::milliseconds(GetParam().budget_ms);
  const auto start = std::chrono::steady_clock::now();
  const analysis::TearingResult result = tear(streams, options);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 60.0);  // a hang, not a timing
  EXPECT_TRUE(flowsheets::leaves_no_cycle(streams, result.torn));
  EXPECT_DOUBLE_EQ(result.total_weight, flowsheets::weight_of(streams, result.torn));
  ASSERT_FALSE(result.proven_minimal) << "tore " << result.total_weight << " within the budget";
  EXPECT_TRUE(result.time_budget_reached);
  EXPECT_GT(result.lower_bound, 0.0);
  EXPECT_LT(result.lower_bound, result.total_weight);
  EXPECT_DOUBLE_EQ(result.gap_percent(), (result.total_weight - result.lower_bound) / result.total_weight * 100);
}

INSTANTIATE_TEST_SUITE_P(Budgets, SpentBudget,
                         ::testing::ValuesIn(std::vector<BudgetCase>{
                             {"Tournament34Units300ms", tournament_on_34_units, 300},
                             {"MillionStreamsNoTime", million_stream_flowsheet, 0},
                             {"MillionStreams200ms", million_stream_flowsheet, 200},
                         }),
                         [](const auto& info) { return info.param.name; });

// The answers without a proof (quick tear sets, greedy cycle covers, destroy and
// repair, the ordering heuristic) on a flowsheet too large to prove in the time:
// every one must leave no cycle and honour the properties, self-loops and
// parallel streams included.
class AnswerWithoutProof : public ::testing::TestWithParam<int> {};

std::vector<Stream> flowsheet_with_properties() {
  std::mt19937 random(31);
  std::uniform_int_distribution<analysis::UnitId> unit(1, 150);
  std::uniform_int_distribution<int> weight(1, 9);
  std::uniform_int_distribution<int> property(0, 99);
  std::vector<Stream> streams;
  for (StreamId id = 1; id <= 600; ++id) {
    const analysis::UnitId from = unit(random);
    // Some streams run beside the one before (parallel), a few loop back at once.
    const analysis::UnitId to = id % 9 == 0 ? streams.back().to : id % 97 == 0 ? from : unit(random);
    Stream s = stream(id, id % 9 == 0 ? streams.back().from : from, to, weight(random));
    const int p = property(random);
    if (p < 20) s.not_torn = s.from != s.to;
    if (p >= 95) s.torn = true;
    streams.push_back(s);
  }
  return streams;
}

TEST_P(AnswerWithoutProof, LeavesNoCycleAndHonoursTheProperties) {
  std::vector<Stream> streams = flowsheet_with_properties();
  analysis::TearingOptions options;
  options.time_budget = std::chrono::milliseconds(GetParam());
  analysis::TearingResult result;
  try {
    result = tear(streams, options);
  } catch (const analysis::ModelError& e) {
    FAIL() << "the flowsheet is meant to be tearable: " << e.what();
  }
  EXPECT_TRUE(flowsheets::leaves_no_cycle(streams, result.torn));
  const std::set<StreamId> torn_ids(result.torn.begin(), result.torn.end());
  for (const Stream& s : streams) {
    if (s.not_torn) {
      EXPECT_EQ(torn_ids.count(s.id), 0u) << "not-torn stream " << s.id << " was torn";
    }
    if (s.torn || s.from == s.to) {
      EXPECT_EQ(torn_ids.count(s.id), 1u) << "stream " << s.id << " must be torn";
    }
  }
  EXPECT_LE(result.lower_bound, result.total_weight);
}

INSTANTIATE_TEST_SUITE_P(Budgets, AnswerWithoutProof, ::testing::Values(0, 5, 20, 200),
                         [](const auto& info) { return std::to_string(info.param) + "ms"; });

// Back arcs of a depth-first search, which complete partial tear sets, may be
// fixed arcs; polishing such flags must still give a tear set without them.
TEST(ExactTearing, LargeRingOfRingsIsProven) {
  // 2000 small cycles chained into one big cycle: 6000 streams in one partition.
  std::vector<Stream> streams;
  StreamId id = 1;
  const analysis::UnitId rings = 2000;
  for (analysis::UnitId r = 0; r < rings; ++r) {
    const analysis::UnitId a = 2 * r + 1, b = 2 * r + 2, next = (2 * (r + 1)) % (2 * rings) + 1;
    streams.push_back(stream(id++, a, b, 2.0));
    streams.push_back(stream(id++, b, a, 1.0));
    streams.push_back(stream(id++, b, next, 3.0));
  }
  const analysis::TearingResult result = tear(streams);
  EXPECT_TRUE(flowsheets::leaves_no_cycle(streams, result.torn));
  // The least is rings + 1: every back stream (1 each) but one, whose ring is
  // opened by its forward stream (2) instead, which also opens the big cycle.
  EXPECT_TRUE(result.proven_minimal);
  EXPECT_EQ(result.total_weight, rings + 1.0);
}

}  // namespace
