// The checker's own mathematics: its components against reachability, its tear
// optima against brute force, what it calls a wrong partitioning, a tear set that
// leaves a cycle, a broken property or a bad calculation order (each row one
// answer a component might give), the shrinker on a planted failure, the model.
#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <random>

#include "gatcheck/flowsheet_case.h"
#include "gatcheck/library_optimum.h"
#include "gatcheck/oracle/components.h"
#include "gatcheck/oracle/cycles.h"
#include "gatcheck/oracle/flowsheet_model.h"
#include "gatcheck/oracle/judgements.h"
#include "gatcheck/oracle/shrink.h"
#include "gatcheck/oracle/tear_search.h"

namespace gatcheck {
namespace {

Stream stream(int id, int from, int to, bool torn = false, bool not_torn = false) {
  Stream s;
  s.id = id;
  s.from = from;
  s.to = to;
  s.torn = torn;
  s.not_torn = not_torn;
  return s;
}

// 0 -> 1 -> 2 -> 3 -> 1 (the cycle 1 2 3, closed by stream 4), 3 -> 4 -> 0.
const std::vector<Stream> ring_and_tail = {stream(1, 0, 1), stream(2, 1, 2), stream(3, 2, 3),
                                                stream(4, 3, 1), stream(5, 3, 4), stream(6, 4, 0)};

struct PartitionCase {
  std::string name;
  Partitions reported;
  bool components_wrong;
  bool order_wrong;
};

std::ostream& operator<<(std::ostream& os, const PartitionCase& c) { return os << c.name; }

class PartitionJudgement : public ::testing::TestWithParam<PartitionCase> {};

TEST_P(PartitionJudgement, FindsWhatIsWrong) {
  const PartitionProblems p = partition_problems(ring_and_tail, GetParam().reported);
  EXPECT_EQ(!p.components.empty(), GetParam().components_wrong) << ::testing::PrintToString(p.components);
  EXPECT_EQ(!p.order.empty(), GetParam().order_wrong) << ::testing::PrintToString(p.order);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PartitionJudgement,
    ::testing::ValuesIn(std::vector<PartitionCase>{
        {"Right", {{1, 2, 3}, {4}}, false, false},
        {"UnitsInAnyOrderInsideAPartition", {{3, 1, 2}, {4}}, false, false},
        {"Reversed", {{4}, {1, 2, 3}}, false, true},
        {"UnitMovedOut", {{1, 2}, {3, 4}}, true, true},
        {"CycleSplit", {{1}, {2, 3}, {4}}, true, true},
        {"UnitMissing", {{1, 2, 3}}, true, false},
        {"UnitTwice", {{1, 2, 3}, {3, 4}}, true, false},
        {"OutsideListed", {{0}, {1, 2, 3}, {4}}, true, false},
        {"UnknownUnit", {{1, 2, 3}, {4}, {99}}, true, false},
    }),
    [](const auto& info) { return info.param.name; });

TEST(TearJudgement, NamesTheCycleLeft) {
  const auto cycle = cycle_left(ring_and_tail, {2});
  ASSERT_FALSE(cycle.has_value());
  const auto left = cycle_left(ring_and_tail, {5});
  ASSERT_TRUE(left.has_value());
  EXPECT_EQ(cycle_text(ring_and_tail, *left), "1 -> 2 -> 3 -> 1 (streams 2, 3, 4)");
}

TEST(TearJudgement, SelfLoopIsACycle) {
  const std::vector<Stream> loop = {stream(1, 1, 1), stream(2, 0, 1)};
  EXPECT_TRUE(cycle_left(loop, {}).has_value());
  EXPECT_FALSE(cycle_left(loop, {1}).has_value());
}

TEST(TearJudgement, PropertiesAndIds) {
  const std::vector<Stream> s = {stream(1, 1, 2, true), stream(2, 2, 1, false, true), stream(3, 2, 1)};
  EXPECT_TRUE(tear_problems(s, {1, 3}).properties.empty());
  EXPECT_EQ(tear_problems(s, {3}).properties.size(), 1u);     // torn-property stream left out
  EXPECT_EQ(tear_problems(s, {1, 2}).properties.size(), 1u);  // not-torn stream torn
  EXPECT_EQ(tear_problems(s, {1, 3, 3, 77}).ids.size(), 2u);  // a repeat and an unknown id
}

TEST(TearJudgement, OptimumIsTheLeastWeight) {
  std::vector<Stream> s = ring_and_tail;
  for (Stream& x : s) x.weight = 5;
  s[2].weight = 1;  // stream 3 is the cheapest tear of the cycle
  const auto best = exact_tear_optimum(s);
  ASSERT_TRUE(best.has_value());
  EXPECT_EQ(best->weight, 1);
  EXPECT_EQ(best->torn, std::set<std::int32_t>{3});
}

TEST(TearJudgement, NoTearSetWhenNotTornStreamsCloseACycle) {
  const std::vector<Stream> s = {stream(1, 1, 2, false, true), stream(2, 2, 1, false, true)};
  EXPECT_FALSE(exact_tear_optimum(s).has_value());
}

// Random small flowsheets: up to 7 units, up to 14 streams, parallel streams and
// self-loops among them, weights and properties, never a cycle of not-torn streams.
std::vector<Stream> random_flowsheet(std::mt19937_64& random) {
  auto uniform = [&](int least, int greatest) { return std::uniform_int_distribution<int>(least, greatest)(random); };
  const int units = uniform(1, 7);
  const int count = uniform(1, 14);
  std::vector<Stream> streams;
  for (int i = 1; i <= count; ++i) {
    Stream s = stream(i * 3, uniform(0, units), uniform(1, units));
    s.weight = uniform(0, 4) * 0.5;
    const int property = uniform(0, 9);
    if (property == 0) s.torn = true;
    streams.push_back(s);
    if (property == 1 && !s.self_loop()) {
      streams.back().not_torn = true;
      std::vector<Stream> kept;
      for (const Stream& k : streams) {
        if (k.not_torn) kept.push_back(k);
      }
      if (cycle_left(kept, {})) streams.back().not_torn = false;
    }
  }
  return streams;
}

// Reachability by closure: the textbook definition the oracle must agree with.
std::vector<std::set<std::int32_t>> components_by_reachability(const std::vector<Stream>& streams) {
  std::set<std::int32_t> units;
  for (const Stream& s : streams) {
    for (std::int32_t u : {s.from, s.to}) {
      if (u != outside_unit) units.insert(u);
    }
  }
  std::map<std::pair<std::int32_t, std::int32_t>, bool> reach;
  for (std::int32_t u : units) reach[{u, u}] = true;
  for (const Stream& s : streams) {
    if (!s.touches_outside()) reach[{s.from, s.to}] = true;
  }
  for (std::int32_t k : units) {
    for (std::int32_t i : units) {
      for (std::int32_t j : units) {
        if (reach[{i, k}] && reach[{k, j}]) reach[{i, j}] = true;
      }
    }
  }
  std::vector<std::set<std::int32_t>> components;
  std::set<std::int32_t> placed;
  for (std::int32_t u : units) {
    if (placed.count(u) != 0) continue;
    std::set<std::int32_t> component;
    for (std::int32_t v : units) {
      if (reach[{u, v}] && reach[{v, u}]) component.insert(v);
    }
    placed.insert(component.begin(), component.end());
    components.push_back(component);
  }
  return components;
}

TEST(Components, AgreeWithReachabilityAndComeInPrecedenceOrder) {
  std::mt19937_64 random(20270103);
  for (int trial = 0; trial < 300; ++trial) {
    const std::vector<Stream> streams = random_flowsheet(random);
    const Components got = strongly_connected_components(streams);
    std::set<std::set<std::int32_t>> expected;
    for (const auto& c : components_by_reachability(streams)) expected.insert(c);
    std::set<std::set<std::int32_t>> found;
    for (const auto& c : got.members) found.insert({c.begin(), c.end()});
    ASSERT_EQ(found, expected) << "trial " << trial;
    for (const Stream& s : streams) {
      if (s.touches_outside()) continue;
      EXPECT_LE(got.component_of.at(s.from), got.component_of.at(s.to)) << "stream " << s.id << " runs backward";
    }
    // The oracle's own answer passes its own judgement.
    EXPECT_TRUE(partition_problems(streams, got.members).components.empty());
    EXPECT_TRUE(partition_problems(streams, got.members).order.empty());
  }
}

TEST(Components, DeepChainNeedsNoDeepStack) {
  std::vector<Stream> chain;
  for (int i = 1; i < 300'000; ++i) chain.push_back(stream(i, i, i + 1));
  chain.push_back(stream(300'000, 300'000, 1));  // one cycle through all of them
  const Components c = strongly_connected_components(chain);
  ASSERT_EQ(c.members.size(), 1u);
  EXPECT_EQ(c.members[0].size(), 300'000u);
}

// Every subset of the streams that may be torn, the cheapest that leaves no cycle.
std::optional<double> brute_force_optimum(const std::vector<Stream>& streams) {
  std::vector<const Stream*> free;
  std::set<std::int32_t> forced;
  for (const Stream& s : streams) {
    if (s.torn) forced.insert(s.id);
    else if (!s.not_torn && !s.touches_outside()) free.push_back(&s);
  }
  std::optional<double> best;
  for (std::uint32_t mask = 0; mask < (1u << free.size()); ++mask) {
    std::set<std::int32_t> torn = forced;
    for (std::size_t i = 0; i < free.size(); ++i) {
      if ((mask >> i) & 1u) torn.insert(free[i]->id);
    }
    if (cycle_left(streams, torn)) continue;
    const double w = torn_weight(streams, torn);
    if (!best || w < *best) best = w;
  }
  return best;
}

TEST(ExhaustiveSearch, FindsTheBruteForceOptimumAndAValidTearSet) {
  std::mt19937_64 random(7);
  int compared = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const std::vector<Stream> streams = random_flowsheet(random);
    const auto exact = exact_tear_optimum(streams);
    const auto brute = brute_force_optimum(streams);
    ASSERT_EQ(exact.has_value(), brute.has_value()) << "trial " << trial;
    if (!exact) continue;
    ++compared;
    EXPECT_EQ(exact->weight, *brute) << "trial " << trial;
    EXPECT_FALSE(cycle_left(streams, exact->torn).has_value());
    const TearProblems p = tear_problems(streams, {exact->torn.begin(), exact->torn.end()});
    EXPECT_TRUE(p.properties.empty()) << ::testing::PrintToString(p.properties);
  }
  EXPECT_GT(compared, 250);
}

TEST(ExhaustiveSearch, AgreesWithTheAnalysisLibrary) {
  std::mt19937_64 random(99);
  for (int trial = 0; trial < 100; ++trial) {
    const std::vector<Stream> streams = random_flowsheet(random);
    const auto exact = exact_tear_optimum(streams);
    if (!exact) continue;
    const LibraryOptimum library = library_tear_optimum(streams, std::chrono::seconds(10));
    ASSERT_TRUE(library.proven);
    EXPECT_DOUBLE_EQ(library.weight, exact->weight) << "trial " << trial;
  }
}

TEST(ExhaustiveSearch, GivesUpPastItsBranchLimit) {
  // A dense block of 9 units: far more branches than a limit of 10.
  std::vector<Stream> dense;
  int id = 1;
  for (int u = 1; u <= 9; ++u) {
    for (int v = 1; v <= 9; ++v) {
      if (u != v) dense.push_back(stream(id++, u, v));
    }
  }
  EXPECT_FALSE(exact_tear_optimum(dense, 10).has_value());
}

struct SmCase {
  std::string name;
  Partitions partitions;
  Partitions torn_in;
  bool wrong;
};

std::ostream& operator<<(std::ostream& os, const SmCase& c) { return os << c.name; }

class SmTearJudgement : public ::testing::TestWithParam<SmCase> {};

TEST_P(SmTearJudgement, FindsTearsUnderTheWrongPartition) {
  // ring_and_tail: partition {1, 2, 3} with the cycle 2, 3, 4; partition {4}.
  const auto problems = partition_tear_problems(ring_and_tail, GetParam().partitions, GetParam().torn_in);
  EXPECT_EQ(!problems.empty(), GetParam().wrong) << ::testing::PrintToString(problems);
}

INSTANTIATE_TEST_SUITE_P(Answers, SmTearJudgement,
                         ::testing::ValuesIn(std::vector<SmCase>{
                             {"Right", {{1, 2, 3}, {4}}, {{4}, {}}, false},
                             {"UnderTheOtherPartition", {{1, 2, 3}, {4}}, {{}, {4}}, true},
                             {"PartitionCycleLeft", {{1, 2, 3}, {4}}, {{}, {}}, true},
                             {"FeedUnderItsUnit", {{1, 2, 3}, {4}}, {{4, 1}, {}}, false},
                             {"ProductUnderAnotherPartition", {{1, 2, 3}, {4}}, {{4, 6}, {}}, true},
                         }),
                         [](const auto& info) { return info.param.name; });

TEST(CondensedGraphJudgement, CycleAndBackwardStreams) {
  EXPECT_TRUE(condensed_graph_problems({stream(1, 0, 1), stream(2, 1, 2), stream(3, 2, 0)}, 2).empty());
  EXPECT_FALSE(condensed_graph_problems({stream(1, 1, 2), stream(2, 2, 1)}, 2).empty());  // not condensed
  EXPECT_FALSE(condensed_graph_problems({stream(1, 2, 1)}, 2).empty());                   // partition 2 feeds 1
  EXPECT_TRUE(condensed_graph_problems({stream(1, 70'000, 9)}, 2).empty());  // not numbered 1..count: order not judged
}

// The shrinker, on a planted failure: the items fail while 3 and 7 are both in.
class NeedsThreeAndSeven : public FailureRunner<int> {
 public:
  bool still_fails(const std::vector<int>& items) override {
    ++calls;
    return std::count(items.begin(), items.end(), 3) > 0 && std::count(items.begin(), items.end(), 7) > 0;
  }
  std::size_t calls = 0;
};

TEST(Shrinker, CutsAPlantedFailureToWhatItNeeds) {
  std::vector<int> items(40);
  std::iota(items.begin(), items.end(), 0);
  NeedsThreeAndSeven runner;
  const Shrunk<int> shrunk = shrink(items, runner, 200);
  EXPECT_EQ(shrunk.items, (std::vector<int>{3, 7}));
  EXPECT_EQ(shrunk.runs, runner.calls);
  EXPECT_LT(shrunk.runs, 60u);
}

TEST(Shrinker, StopsAtItsRunLimitWithAFailingInput) {
  std::vector<int> items(1000);
  std::iota(items.begin(), items.end(), 0);
  NeedsThreeAndSeven runner;
  const Shrunk<int> shrunk = shrink(items, runner, 5);
  EXPECT_EQ(shrunk.runs, 5u);
  EXPECT_TRUE(runner.still_fails(shrunk.items));
  EXPECT_LT(shrunk.items.size(), items.size());
}

TEST(FlowsheetModel, SequencesAreValidAndAFunctionOfTheirSeed) {
  for (std::uint64_t seed = 1; seed <= 60; ++seed) {
    const std::vector<Operation> ops = random_sequence(seed, 40);
    const std::vector<Operation> again = random_sequence(seed, 40);
    ASSERT_EQ(ops.size(), again.size());
    FlowsheetModel model;
    for (std::size_t i = 0; i < ops.size(); ++i) {
      EXPECT_EQ(operation_text(ops[i]), operation_text(again[i]));
      ASSERT_TRUE(model.applicable(ops[i])) << operation_text(ops[i]);
      model.apply(ops[i]);
      // Never what a component may refuse: both properties, a not-torn cycle, 0 -> 0.
      Streams not_torn;
      for (const auto& [id, s] : model.streams()) {
        EXPECT_FALSE(s.torn && s.not_torn) << id;
        EXPECT_FALSE(s.from == outside_unit && s.to == outside_unit) << id;
        if (s.not_torn) not_torn.push_back(s);
      }
      EXPECT_FALSE(cycle_left(not_torn, {}).has_value()) << "seed " << seed << " step " << i;
    }
  }
}

TEST(FlowsheetModel, RemovedStreamsComeBackWithoutTheirProperties) {
  FlowsheetModel model;
  Operation add{OperationKind::add_stream};
  add.stream = 5;
  add.from = 1;
  add.to = 2;
  model.apply(add);
  Operation torn{OperationKind::set_torn};
  torn.stream = 5;
  torn.flag = true;
  model.apply(torn);
  model.apply(Operation{OperationKind::remove_stream, 5});
  EXPECT_FALSE(model.applicable(torn));  // the stream is gone: a cut sequence skips it
  model.apply(add);
  EXPECT_FALSE(model.streams().at(5).torn);
  EXPECT_EQ(model.units(), (std::vector<std::int32_t>{1, 2}));
}

TEST(SequenceJudgement, PartitionsForwardAndEveryUnitOnce) {
  EXPECT_TRUE(sequence_problems(ring_and_tail, {1, 2, 3, 4}).empty());
  EXPECT_TRUE(sequence_problems(ring_and_tail, {2, 3, 1, 4}).empty());  // inside the cycle any order
  EXPECT_FALSE(sequence_problems(ring_and_tail, {4, 1, 2, 3}).empty());  // 3 -> 4 runs backward
  EXPECT_FALSE(sequence_problems(ring_and_tail, {1, 2, 3}).empty());     // unit 4 missing
  std::vector<Stream> kept = ring_and_tail;
  kept[3].not_torn = true;                                             // 3 -> 1 must run forward
  EXPECT_FALSE(sequence_problems(kept, {1, 2, 3, 4}).empty());
  EXPECT_TRUE(sequence_problems(kept, {2, 3, 1, 4}).empty());
}

TEST(GeneratedCases, AreAFunctionOfTheirSeedAndCoverEveryShape) {
  std::set<std::string> shapes;
  for (int i = 0; i < 40; ++i) {
    const FlowsheetCase a = generated_case(1000, i);
    const FlowsheetCase b = generated_case_of_seed(1000 + static_cast<std::uint64_t>(i));
    ASSERT_EQ(a.streams.size(), b.streams.size());
    for (std::size_t k = 0; k < a.streams.size(); ++k) {
      EXPECT_EQ(a.streams[k].id, b.streams[k].id);
      EXPECT_EQ(a.streams[k].from, b.streams[k].from);
      EXPECT_EQ(a.streams[k].weight, b.streams[k].weight);
    }
    // The checker must never send what it then calls a component's fault to refuse.
    std::set<int> ids;
    for (const Stream& s : a.streams) {
      EXPECT_TRUE(ids.insert(s.id).second) << a.label();
      EXPECT_FALSE(s.torn && s.not_torn) << a.label();
      EXPECT_FALSE(s.from == 0 && s.to == 0) << a.label();
    }
    shapes.insert(a.shape);
  }
  EXPECT_EQ(shapes.size(), case_shapes().size());
}

}  // namespace
}  // namespace gatcheck
