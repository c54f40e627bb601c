// The units of a flowsheet as dense node numbers 0..n-1 (ascending with the unit
// ids, unit 0 left out) and the streams between two such units as arcs, stored as
// compressed adjacency lists. Streams to or from unit 0 are feeds and products:
// they carry no arc, since no cycle can pass through the outside.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/graph/stream.h"

namespace analysis {

using NodeIndex = std::int32_t;

struct Arc {
  NodeIndex head;
  std::int32_t stream;  // index into the stream list the graph was built from
};

template <class T>
class Range {
 public:
  Range(const T* first, const T* last) : first_(first), last_(last) {}
  const T* begin() const { return first_; }
  const T* end() const { return last_; }
  std::size_t size() const { return static_cast<std::size_t>(last_ - first_); }

 private:
  const T* first_;
  const T* last_;
};

class UnitGraph {
 public:
  explicit UnitGraph(const std::vector<Stream>& streams);

  NodeIndex node_count() const { return static_cast<NodeIndex>(units_.size()); }
  UnitId unit(NodeIndex node) const { return units_[static_cast<std::size_t>(node)]; }
  // The node of a unit, or -1 for unit 0 and units the flowsheet does not name.
  NodeIndex node_of(UnitId unit) const;
  Range<Arc> out_arcs(NodeIndex node) const {
    const auto n = static_cast<std::size_t>(node);
    return {arcs_.data() + offsets_[n], arcs_.data() + offsets_[n + 1]};
  }
  std::size_t arc_count() const { return arcs_.size(); }

 private:
  std::vector<UnitId> units_;
  std::vector<std::int32_t> offsets_;  // node_count + 1 entries
  std::vector<Arc> arcs_;
};

}  // namespace analysis
