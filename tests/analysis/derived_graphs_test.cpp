// The graphs the analyses hand back: condensed, single partition, open.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "analysed_flowsheet.h"
#include "analysis/graph/derived_graphs.h"
#include "flowsheets.h"

namespace {

using analysis::Stream;
using analysis::StreamId;
using analysis::UnitId;
using flowsheets::Analysed;
using flowsheets::stream;

struct Connection {
  StreamId id;
  UnitId from, to;
  bool operator==(const Connection& o) const { return id == o.id && from == o.from && to == o.to; }
};

std::ostream& operator<<(std::ostream& os, const Connection& c) {
  return os << c.id << ":" << c.from << "->" << c.to;
}

std::vector<Connection> connections(const std::vector<Stream>& streams) {
  std::vector<Connection> out;
  for (const Stream& s : streams) out.push_back({s.id, s.from, s.to});
  return out;
}

TEST(DerivedGraphs, CondensedGraphJoinsPartitionsAndKeepsTheOutside) {
  // Partitions: 1 = {1,2}, 2 = {3}.
  std::vector<Stream> streams = {stream(1, 1, 2), stream(2, 2, 1), stream(3, 2, 3, 4.5), stream(4, 0, 1),
                                 stream(5, 3, 0)};
  streams[2].not_torn = true;
  const Analysed a(streams);
  const std::vector<Stream> condensed = analysis::condensed_graph(a.streams, a.graph, a.partitioning);
  EXPECT_EQ(connections(condensed), (std::vector<Connection>{{3, 1, 2}, {4, 0, 1}, {5, 2, 0}}));
  EXPECT_EQ(condensed[0].weight, 4.5);  // properties travel with the stream
  EXPECT_TRUE(condensed[0].not_torn);
}

TEST(DerivedGraphs, OnePartitionWithItsBoundaryStreams) {
  const Analysed a({stream(1, 1, 2), stream(2, 2, 1), stream(3, 2, 3), stream(4, 3, 4), stream(5, 4, 3)});
  const std::vector<Stream> second = analysis::partition_graph(a.streams, a.graph, a.partitioning, 1);
  EXPECT_EQ(connections(second), (std::vector<Connection>{{3, 0, 3}, {4, 3, 4}, {5, 4, 3}}));
}

TEST(DerivedGraphs, OpenGraphLeavesOutTheTornStreams) {
  const Analysed a(flowsheets::test_flowsheet(true));
  const std::vector<Stream> open = analysis::open_graph(a.streams, a.tearing);
  ASSERT_EQ(open.size(), 8u);
  for (const Stream& s : open) EXPECT_NE(s.id, 6);
  EXPECT_TRUE(flowsheets::leaves_no_cycle(open, {}));
}

}  // namespace
