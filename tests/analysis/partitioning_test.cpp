// Partitioning: strongly connected components in precedence order, units
// ascending, unit 0 left out; and graphs far too deep for recursion.
#include <gtest/gtest.h>

#include <chrono>

#include "analysis/graph/partitioning.h"
#include "analysis/graph/unit_graph.h"
#include "flowsheets.h"

namespace {

using flowsheets::stream;
using analysis::Stream;
using analysis::UnitId;
using Partitions = std::vector<std::vector<UnitId>>;

Partitions partitions_of(const std::vector<Stream>& streams) {
  const analysis::UnitGraph graph(streams);
  const analysis::Partitioning partitioning(graph);
  Partitions out;
  for (std::size_t p = 0; p < partitioning.count(); ++p) out.push_back(partitioning.units(graph, p));
  return out;
}

struct PartitionCase {
  std::string name;
  std::vector<Stream> streams;
  Partitions expected;
};

std::ostream& operator<<(std::ostream& os, const PartitionCase& c) { return os << c.name; }

class PartitionTable : public ::testing::TestWithParam<PartitionCase> {};

TEST_P(PartitionTable, FindsComponentsInPrecedenceOrder) {
  EXPECT_EQ(partitions_of(flowsheets::sorted(GetParam().streams)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    KnownGraphs, PartitionTable,
    ::testing::ValuesIn(std::vector<PartitionCase>{
        {"TestFlowsheet", flowsheets::test_flowsheet(false), {{1, 2, 3, 4, 5, 6}}},
        {"Empty", {}, {}},
        {"FeedAndProductOnly", {stream(1, 0, 4), stream(2, 4, 0)}, {{4}}},
        {"Chain", {stream(1, 1, 2), stream(2, 2, 3)}, {{1}, {2}, {3}}},
        {"ChainAgainstIds", {stream(1, 3, 2), stream(2, 2, 1)}, {{3}, {2}, {1}}},
        {"SelfLoopIsItsOwnPartition", {stream(1, 1, 2), stream(2, 2, 2), stream(3, 2, 3)}, {{1}, {2}, {3}}},
        {"CycleFeedsCycle",
         {stream(1, 3, 4), stream(2, 4, 3), stream(3, 4, 1), stream(4, 1, 2), stream(5, 2, 1)},
         {{3, 4}, {1, 2}}},
        {"NestedCyclesAreOnePartition",
         {stream(1, 1, 2), stream(2, 2, 3), stream(3, 3, 1), stream(4, 2, 4), stream(5, 4, 2), stream(6, 3, 5)},
         {{1, 2, 3, 4}, {5}}},
        {"UnrelatedPartitionsLowestFirst", {stream(1, 7, 8), stream(2, 8, 7), stream(3, 2, 1), stream(4, 1, 2)},
         {{1, 2}, {7, 8}}},
        {"OutsideDoesNotCloseCycles", {stream(1, 1, 0), stream(2, 0, 2), stream(3, 2, 1)}, {{2}, {1}}},
        {"ParallelStreams", {stream(1, 5, 6), stream(2, 5, 6), stream(3, 6, 5)}, {{5, 6}}},
    }),
    [](const auto& info) { return info.param.name; });

// Every stream between two partitions runs forwards, whatever order is chosen.
TEST(Partitioning, DiamondOfCyclesRespectsPrecedence) {
  const std::vector<Stream> streams = flowsheets::sorted(
      {stream(1, 1, 2), stream(2, 1, 3), stream(3, 2, 4), stream(4, 3, 4), stream(5, 4, 5), stream(6, 5, 4),
       stream(7, 3, 6), stream(8, 6, 3)});
  const analysis::UnitGraph graph(streams);
  const analysis::Partitioning partitioning(graph);
  ASSERT_EQ(partitioning.count(), 4u);  // {1} {2} {3,6} {4,5}
  for (const Stream& s : streams) {
    EXPECT_LE(partitioning.partition_of(graph.node_of(s.from)), partitioning.partition_of(graph.node_of(s.to)))
        << "stream " << s.id;
  }
  EXPECT_EQ(partitioning.cyclic_count(graph), 2u);
}

std::vector<Stream> ring(UnitId units, bool closed) {
  std::vector<Stream> streams;
  streams.reserve(static_cast<std::size_t>(units));
  for (UnitId u = 1; u < units; ++u) streams.push_back(stream(u, u, u + 1));
  if (closed) streams.push_back(stream(units, units, 1));
  return streams;
}

// Recursion a million frames deep would overflow the stack; the bound catches a
// quadratic slip, not a speed target.
TEST(Partitioning, MillionUnitChainAndCycleNeedNoRecursion) {
  const auto start = std::chrono::steady_clock::now();
  {
    const std::vector<Stream> chain = ring(1'000'000, false);
    const analysis::UnitGraph graph(chain);
    const analysis::Partitioning partitioning(graph);
    EXPECT_EQ(partitioning.count(), 1'000'000u);
    EXPECT_EQ(partitioning.units(graph, 0), std::vector<UnitId>{1});
    EXPECT_EQ(partitioning.units(graph, 999'999), std::vector<UnitId>{1'000'000});
  }
  {
    const std::vector<Stream> cycle = ring(1'000'000, true);
    const analysis::UnitGraph graph(cycle);
    const analysis::Partitioning partitioning(graph);
    ASSERT_EQ(partitioning.count(), 1u);
    EXPECT_EQ(partitioning.nodes(0).size(), 1'000'000u);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

}  // namespace
