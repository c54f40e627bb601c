// Partitioning: the strongly connected components of the unit graph, numbered in
// precedence order (a partition comes after every partition that feeds it), with
// the nodes of each partition ascending. Linear time and no recursion (see
// strong_components.h), so a chain or cycle of a million units is no risk.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/graph/unit_graph.h"

namespace analysis {

class Partitioning {
 public:
  explicit Partitioning(const UnitGraph& graph);

  std::size_t count() const { return offsets_.size() - 1; }
  // Partition index (0-based, precedence order) of a node.
  std::int32_t partition_of(NodeIndex node) const { return partition_of_[static_cast<std::size_t>(node)]; }
  Range<NodeIndex> nodes(std::size_t partition) const {
    return {members_.data() + offsets_[partition], members_.data() + offsets_[partition + 1]};
  }
  std::vector<UnitId> units(const UnitGraph& graph, std::size_t partition) const;
  // Partitions with a cycle: more than one unit, or a stream from a unit to itself.
  std::size_t cyclic_count(const UnitGraph& graph) const;

 private:
  std::vector<std::int32_t> partition_of_;
  std::vector<std::int32_t> offsets_;
  std::vector<NodeIndex> members_;
};

}  // namespace analysis
