// The flowsheet model: what it stores, reads back and refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "analysis/graph/model_error.h"
#include "analysis/graph/process_graph.h"

namespace {

using analysis::ErrorKind;
using analysis::ProcessGraph;
using analysis::StreamType;

TEST(ProcessGraph, StoresAndReadsBackEveryProperty) {
  ProcessGraph g({100, 100});
  g.add_stream(7, 0, 1);
  g.add_stream(1, 1, 2);
  g.add_stream(8, 2, 0);
  g.set_weight(1, 0.0);
  g.set_type(1, StreamType::product);
  g.set_torn(1, true);
  g.set_not_torn(8, true);

  EXPECT_EQ(g.stream_ids(), (std::vector<analysis::StreamId>{1, 7, 8}));
  EXPECT_EQ(g.units(), (std::vector<analysis::UnitId>{1, 2}));  // unit 0 is the outside
  EXPECT_EQ(g.unit_count(), 2u);
  const analysis::Stream& s = g.stream(1);
  EXPECT_EQ(s.from, 1);
  EXPECT_EQ(s.to, 2);
  EXPECT_EQ(s.weight, 0.0);
  EXPECT_TRUE(s.torn);
  EXPECT_FALSE(s.not_torn);
  EXPECT_EQ(s.effective_type(), StreamType::product);
  EXPECT_EQ(g.stream(7).weight, 1.0);  // unset weights are 1
  // Unset types follow the connection.
  EXPECT_EQ(g.stream(7).effective_type(), StreamType::feed);
  EXPECT_EQ(g.stream(8).effective_type(), StreamType::product);
  EXPECT_TRUE(g.stream(8).not_torn);
}

TEST(ProcessGraph, RemovingTheLastStreamOfAUnitRemovesTheUnit) {
  ProcessGraph g({100, 100});
  g.add_stream(1, 1, 2);
  g.add_stream(2, 2, 3);
  g.remove_stream(2);
  EXPECT_EQ(g.units(), (std::vector<analysis::UnitId>{1, 2}));
  g.add_stream(2, 2, 3);  // the id is free again
  EXPECT_EQ(g.stream_count(), 2u);
}

struct Refusal {
  std::string name;
  std::function<void(ProcessGraph&)> change;
  ErrorKind kind;
  std::string message_part;
};

std::ostream& operator<<(std::ostream& os, const Refusal& r) { return os << r.name; }

class Refusals : public ::testing::TestWithParam<Refusal> {};

// Graph limits: 3 units, 2 streams; stream 1 (1 -> 2) is in the graph.
TEST_P(Refusals, RefusesAndChangesNothing) {
  ProcessGraph g({3, 2});
  g.add_stream(1, 1, 2);
  try {
    GetParam().change(g);
    FAIL() << "accepted";
  } catch (const analysis::ModelError& e) {
    EXPECT_EQ(e.kind(), GetParam().kind);
    EXPECT_NE(std::string(e.what()).find(GetParam().message_part), std::string::npos) << e.what();
  }
  EXPECT_EQ(g.stream_ids(), std::vector<analysis::StreamId>{1});
  EXPECT_EQ(g.stream(1).weight, 1.0);
  EXPECT_EQ(g.units(), (std::vector<analysis::UnitId>{1, 2}));
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, Refusals,
    ::testing::ValuesIn(std::vector<Refusal>{
        {"UnknownStream", [](ProcessGraph& g) { g.set_weight(99, 1.0); }, ErrorKind::bad_parameter,
         "stream 99 is not in the flowsheet"},
        {"RemoveUnknown", [](ProcessGraph& g) { g.remove_stream(5); }, ErrorKind::bad_parameter, "stream 5"},
        {"StreamAddedTwice", [](ProcessGraph& g) { g.add_stream(1, 2, 1); }, ErrorKind::bad_parameter,
         "stream 1 is already in the flowsheet (from unit 1 to unit 2)"},
        {"NegativeUnit", [](ProcessGraph& g) { g.add_stream(2, -4, 1); }, ErrorKind::bad_parameter,
         "unit id -4 is negative"},
        {"OutsideToOutside", [](ProcessGraph& g) { g.add_stream(2, 0, 0); }, ErrorKind::bad_parameter,
         "never enters the flowsheet"},
        {"NegativeWeight", [](ProcessGraph& g) { g.set_weight(1, -2.5); }, ErrorKind::bad_parameter,
         "weight -2.5 of stream 1 is negative"},
        {"NaNWeight", [](ProcessGraph& g) { g.set_weight(1, std::nan("")); }, ErrorKind::bad_parameter,
         "not a finite number"},
        {"InfiniteWeight", [](ProcessGraph& g) { g.set_weight(1, std::numeric_limits<double>::infinity()); },
         ErrorKind::bad_parameter, "not a finite number"},
        {"TooManyUnits", [](ProcessGraph& g) { g.add_stream(2, 3, 4); }, ErrorKind::limit, "at most 3 units"},
        {"TooManyStreams",
         [](ProcessGraph& g) {
           g.set_limits({3, 1});
           g.add_stream(2, 2, 1);
         },
         ErrorKind::limit, "at most 1 streams"},
        {"LimitBelowContent", [](ProcessGraph& g) { g.set_limits({1, 10}); }, ErrorKind::bad_parameter,
         "unit limit 1 is below the 2 units"},
    }),
    [](const auto& info) { return info.param.name; });

TEST(ProcessGraph, NewUnitsCountOnlyOnceAndNotForTheOutside) {
  ProcessGraph g({2, 10});
  g.add_stream(1, 0, 1);
  g.add_stream(2, 2, 2);  // one new unit, not two
  g.add_stream(3, 2, 0);
  EXPECT_EQ(g.unit_count(), 2u);
}

}  // namespace
