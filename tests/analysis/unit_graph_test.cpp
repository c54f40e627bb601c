// The unit graph numbers the units by ascending id, leaves the outside (unit 0)
// out, gives every stream between two units one arc out of its tail in stream
// order, and none to a feed or product.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/graph/unit_graph.h"
#include "flowsheets.h"

namespace {

using analysis::Stream;
using analysis::UnitId;
using flowsheets::stream;

struct UnitGraphCase {
  std::string name;
  std::vector<Stream> streams;
  std::vector<UnitId> units;  // by node
  // Per node, its arcs as (head unit, index of the stream in the list).
  std::vector<std::vector<std::pair<UnitId, std::int32_t>>> arcs;
};

void PrintTo(const UnitGraphCase& c, std::ostream* out) { *out << c.name; }

class UnitGraphs : public testing::TestWithParam<UnitGraphCase> {};

TEST_P(UnitGraphs, NumberUnitsAndListArcs) {
  const UnitGraphCase& c = GetParam();
  const analysis::UnitGraph graph(c.streams);
  ASSERT_EQ(graph.node_count(), static_cast<analysis::NodeIndex>(c.units.size()));
  std::size_t arcs = 0;
  for (analysis::NodeIndex node = 0; node < graph.node_count(); ++node) {
    EXPECT_EQ(graph.unit(node), c.units[static_cast<std::size_t>(node)]);
    EXPECT_EQ(graph.node_of(graph.unit(node)), node);
    std::vector<std::pair<UnitId, std::int32_t>> listed;
    for (const analysis::Arc& arc : graph.out_arcs(node)) listed.emplace_back(graph.unit(arc.head), arc.stream);
    EXPECT_EQ(listed, c.arcs[static_cast<std::size_t>(node)]) << "arcs out of unit " << graph.unit(node);
    arcs += listed.size();
  }
  EXPECT_EQ(graph.arc_count(), arcs);
  EXPECT_EQ(graph.node_of(analysis::outside_unit), -1);
  EXPECT_EQ(graph.node_of(1000), -1) << "a unit the flowsheet does not name";
}

INSTANTIATE_TEST_SUITE_P(
    Flowsheets, UnitGraphs,
    testing::ValuesIn(std::vector<UnitGraphCase>{
        {"Empty", {}, {}, {}},
        {"OnlyFeedsAndProducts", {stream(1, 0, 4), stream(2, 4, 0)}, {4}, {{}}},
        {"UnitsByAscendingId",
         {stream(1, 12, 3), stream(2, 3, 7), stream(3, 7, 12)},
         {3, 7, 12},
         {{{7, 1}}, {{12, 2}}, {{3, 0}}}},
        {"ParallelStreamsInStreamOrder",
         {stream(1, 2, 1), stream(2, 1, 2), stream(3, 2, 1), stream(4, 0, 1), stream(5, 1, 2)},
         {1, 2},
         {{{2, 1}, {2, 4}}, {{1, 0}, {1, 2}}}},
        {"SelfLoopIsAnArc", {stream(1, 5, 5), stream(2, 0, 5)}, {5}, {{{5, 0}}}},
    }),
    [](const auto& info) { return info.param.name; });

}  // namespace
