// A process graph: the streams of a flowsheet by id, and the units they name.
//
// Units exist only as ends of streams; unit 0 is the outside and is not counted as
// a unit of the flowsheet. Every change that would break a rule (unknown or
// duplicate stream id, negative unit id, a stream with no end inside the
// flowsheet, a weight that is negative or not finite, more units or streams than
// the limits) is refused with a ModelError and leaves the graph as it was.
// Not thread-safe: the owner serialises access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "analysis/graph/stream.h"

namespace analysis {

struct GraphLimits {
  std::int32_t max_units;
  std::int32_t max_streams;
};

class ProcessGraph {
 public:
  explicit ProcessGraph(GraphLimits limits);

  void add_stream(StreamId id, UnitId from, UnitId to);
  void remove_stream(StreamId id);
  void set_weight(StreamId id, double weight);
  void set_type(StreamId id, StreamType type);
  void set_torn(StreamId id, bool torn);
  void set_not_torn(StreamId id, bool not_torn);
  // Adds a whole stream record (for graphs made by the analyses).
  void add(const Stream& stream);

  const Stream& stream(StreamId id) const;
  std::vector<UnitId> units() const;         // ascending, unit 0 left out
  std::vector<StreamId> stream_ids() const;  // ascending
  std::vector<Stream> streams() const;       // ascending by id
  std::size_t unit_count() const { return unit_ends_.size(); }
  std::size_t stream_count() const { return streams_.size(); }

  GraphLimits limits() const { return limits_; }
  // Refused when a limit is below what the graph already holds.
  void set_limits(GraphLimits limits);

 private:
  Stream& find(StreamId id);
  void check_new(StreamId id, UnitId from, UnitId to) const;
  void count_end(UnitId unit);
  void uncount_end(UnitId unit);

  GraphLimits limits_;
  std::map<StreamId, Stream> streams_;
  std::map<UnitId, std::int32_t> unit_ends_;  // unit -> number of stream ends naming it
};

}  // namespace analysis
