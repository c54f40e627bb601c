#include "analysis/graph/partitioning.h"

#include "analysis/graph/strong_components.h"

namespace analysis {

Partitioning::Partitioning(const UnitGraph& graph) {
  std::int32_t count = 0;
  partition_of_ = strong_components(graph, count);

  // Counting sort by partition; scanning nodes upwards keeps each partition ascending.
  offsets_.assign(static_cast<std::size_t>(count) + 1, 0);
  for (std::int32_t p : partition_of_) ++offsets_[static_cast<std::size_t>(p) + 1];
  for (std::size_t p = 0; p < static_cast<std::size_t>(count); ++p) offsets_[p + 1] += offsets_[p];
  members_.resize(partition_of_.size());
  std::vector<std::int32_t> fill(offsets_.begin(), offsets_.end() - 1);
  for (std::size_t node = 0; node < partition_of_.size(); ++node) {
    const auto p = static_cast<std::size_t>(partition_of_[node]);
    members_[static_cast<std::size_t>(fill[p]++)] = static_cast<NodeIndex>(node);
  }
}

std::vector<UnitId> Partitioning::units(const UnitGraph& graph, std::size_t partition) const {
  std::vector<UnitId> out;
  out.reserve(nodes(partition).size());
  for (NodeIndex node : nodes(partition)) out.push_back(graph.unit(node));
  return out;
}

std::size_t Partitioning::cyclic_count(const UnitGraph& graph) const {
  std::vector<char> cyclic(count(), 0);
  for (NodeIndex node = 0; node < graph.node_count(); ++node) {
    for (const Arc& arc : graph.out_arcs(node)) {
      if (partition_of(arc.head) == partition_of(node)) cyclic[static_cast<std::size_t>(partition_of(node))] = 1;
    }
  }
  std::size_t n = 0;
  for (char c : cyclic) n += static_cast<std::size_t>(c);
  return n;
}

}  // namespace analysis
