// The checker's own mathematics: what it calls a wrong partitioning, a tear set
// that leaves a cycle, a broken property or a bad calculation order. Each row
// is one answer a component might give on a small flowsheet.
#include <gtest/gtest.h>

#include "gatcheck/flowsheet_case.h"
#include "gatcheck/graph_oracle.h"

namespace gatcheck {
namespace {

analysis::Stream stream(int id, int from, int to, bool torn = false, bool not_torn = false) {
  analysis::Stream s;
  s.id = id;
  s.from = from;
  s.to = to;
  s.torn = torn;
  s.not_torn = not_torn;
  return s;
}

// 0 -> 1 -> 2 -> 3 -> 1 (the cycle 1 2 3, closed by stream 4), 3 -> 4 -> 0.
const std::vector<analysis::Stream> ring_and_tail = {stream(1, 0, 1), stream(2, 1, 2), stream(3, 2, 3),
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
  const std::vector<analysis::Stream> loop = {stream(1, 1, 1), stream(2, 0, 1)};
  EXPECT_TRUE(cycle_left(loop, {}).has_value());
  EXPECT_FALSE(cycle_left(loop, {1}).has_value());
}

TEST(TearJudgement, PropertiesAndIds) {
  const std::vector<analysis::Stream> s = {stream(1, 1, 2, true), stream(2, 2, 1, false, true), stream(3, 2, 1)};
  EXPECT_TRUE(tear_problems(s, {1, 3}).properties.empty());
  EXPECT_EQ(tear_problems(s, {3}).properties.size(), 1u);     // torn-property stream left out
  EXPECT_EQ(tear_problems(s, {1, 2}).properties.size(), 1u);  // not-torn stream torn
  EXPECT_EQ(tear_problems(s, {1, 3, 3, 77}).ids.size(), 2u);  // a repeat and an unknown id
}

TEST(TearJudgement, OptimumIsTheLeastWeight) {
  std::vector<analysis::Stream> s = ring_and_tail;
  for (analysis::Stream& x : s) x.weight = 5;
  s[2].weight = 1;  // stream 3 is the cheapest tear of the cycle
  const Optimum best = optimum_tear_weight(s, std::chrono::seconds(10));
  EXPECT_TRUE(best.proven);
  EXPECT_EQ(best.weight, 1);
}

TEST(SequenceJudgement, PartitionsForwardAndEveryUnitOnce) {
  EXPECT_TRUE(sequence_problems(ring_and_tail, {1, 2, 3, 4}).empty());
  EXPECT_TRUE(sequence_problems(ring_and_tail, {2, 3, 1, 4}).empty());  // inside the cycle any order
  EXPECT_FALSE(sequence_problems(ring_and_tail, {4, 1, 2, 3}).empty());  // 3 -> 4 runs backward
  EXPECT_FALSE(sequence_problems(ring_and_tail, {1, 2, 3}).empty());     // unit 4 missing
  std::vector<analysis::Stream> kept = ring_and_tail;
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
    for (const analysis::Stream& s : a.streams) {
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
