// A stream of a process graph: a directed edge from one unit to another, named by
// its id, with the weight and properties that tearing reads. Unit 0 stands for the
// outside of the flowsheet: a stream from it is a feed, a stream to it a product.
#pragma once

#include <cstdint>

namespace analysis {

using UnitId = std::int32_t;
using StreamId = std::int32_t;

inline constexpr UnitId outside_unit = 0;

// Stream types as the component reads them: feeds come from the outside, products
// go to it, everything else is internal. A stream whose type was never set takes
// the type its connection implies.
enum class StreamType : std::int8_t { feed = 0, product = 1, internal = 2 };

struct Stream {
  StreamId id = 0;
  UnitId from = 0;
  UnitId to = 0;
  double weight = 1.0;
  bool torn = false;      // always torn
  bool not_torn = false;  // never torn
  bool type_set = false;
  StreamType type = StreamType::internal;  // meaningful when type_set

  StreamType effective_type() const {
    if (type_set) return type;
    if (from == outside_unit) return StreamType::feed;
    if (to == outside_unit) return StreamType::product;
    return StreamType::internal;
  }
  bool touches_outside() const { return from == outside_unit || to == outside_unit; }
};

}  // namespace analysis
