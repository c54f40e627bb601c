#include "clients/test_flowsheet.h"

namespace {
struct TestStream {
  CORBA_Long stream;
  CORBA_Long from_unit;
  CORBA_Long to_unit;
  CORBA_Double weight;
};

// In the order the streams are sent; stream 6 closes the cycle and is the only one
// with weight 0.0, so a minimum-weight tearing cuts there.
constexpr TestStream test_streams[] = {
    {1, 1, 2, 10.0}, {4, 4, 5, 10.0}, {2, 2, 3, 10.0}, {8, 3, 0, 10.0}, {3, 3, 4, 10.0},
    {6, 6, 1, 0.0},  {7, 0, 1, 10.0}, {9, 5, 0, 10.0}, {5, 5, 6, 10.0},
};

struct TestStreamType {
  CORBA_Long stream;
  CORBA_ULong type;  // 0: leaves the outside, 1: enters it
};
constexpr TestStreamType test_stream_types[] = {{7, 0}, {8, 1}, {9, 1}};
}  // namespace

void load_test_flowsheet(ICapeNumericProcessGraph& graph, bool with_weights) {
  for (const TestStream& s : test_streams) graph.AddStream(s.stream, s.from_unit, s.to_unit);
  if (with_weights) {
    for (const TestStream& s : test_streams) graph.AddStreamWeight(s.stream, s.weight);
  }
  for (const TestStreamType& t : test_stream_types) graph.AddStreamType(t.stream, static_cast<CapeTriState>(t.type));
}
