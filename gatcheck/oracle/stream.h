// gatcheck's own picture of a stream, independent of any component and of the
// analysis library: what the checker sent, and so what every answer is judged by.
// Unit 0 stands for the outside of the flowsheet, as the clients use it.
#pragma once

#include <cstdint>
#include <vector>

namespace gatcheck {

inline constexpr std::int32_t outside_unit = 0;

// The CapeTriState values the clients give streams: 0 for a feed, 1 for a product.
enum class StreamType : std::uint32_t { feed = 0, product = 1, internal = 2 };

struct Stream {
  std::int32_t id = 0;
  std::int32_t from = 0;
  std::int32_t to = 0;
  double weight = 1.0;
  bool torn = false;      // the torn property: must be torn
  bool not_torn = false;  // the not-torn property: must never be torn
  bool type_set = false;
  StreamType type = StreamType::internal;  // meaningful when type_set

  bool touches_outside() const { return from == outside_unit || to == outside_unit; }
  bool self_loop() const { return from == to; }
};

using Streams = std::vector<Stream>;

}  // namespace gatcheck
