// Sequencing: a calculation order that follows the partitions and, inside
// each, the streams left after tearing.
#include <gtest/gtest.h>

#include <vector>

#include "analysed_flowsheet.h"
#include "analysis/graph/sequencing.h"
#include "flowsheets.h"

namespace {

using analysis::StreamId;
using analysis::UnitId;
using flowsheets::Analysed;
using flowsheets::stream;

TEST(Sequencing, TestFlowsheetStartsAfterTheTornStream) {
  const Analysed a(flowsheets::test_flowsheet(true));
  EXPECT_EQ(analysis::sequence_units(a.graph, a.partitioning, a.tearing), (std::vector<UnitId>{1, 2, 3, 4, 5, 6}));
}

TEST(Sequencing, FollowsPartitionsAndTheStreamsInsideThem) {
  // {5,6} feeds {1,2,3}; inside it 3 -> 1 is torn (weight 0), so 1 2 3.
  const Analysed a({stream(1, 5, 6), stream(2, 6, 5, 0.0), stream(3, 6, 2), stream(4, 1, 2), stream(5, 2, 3),
                    stream(6, 3, 1, 0.0), stream(7, 0, 5)});
  EXPECT_EQ(a.tearing.torn, (std::vector<StreamId>{2, 6}));
  EXPECT_EQ(analysis::sequence_units(a.graph, a.partitioning, a.tearing), (std::vector<UnitId>{5, 6, 1, 2, 3}));
}

}  // namespace
