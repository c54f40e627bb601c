#include "analysis/graph/sequencing.h"

#include <functional>
#include <queue>

namespace analysis {

std::vector<UnitId> sequence_units(const UnitGraph& graph, const Partitioning& partitioning,
                                   const TearingResult& tearing) {
  std::vector<UnitId> order;
  order.reserve(static_cast<std::size_t>(graph.node_count()));
  std::vector<std::int32_t> waiting(static_cast<std::size_t>(graph.node_count()), 0);  // untorn arcs still to come in
  std::priority_queue<NodeIndex, std::vector<NodeIndex>, std::greater<>> ready;
  auto inside = [&](NodeIndex from, const Arc& arc) {
    return partitioning.partition_of(arc.head) == partitioning.partition_of(from) && arc.head != from &&
           !tearing.torn_flags[static_cast<std::size_t>(arc.stream)];
  };
  for (std::size_t p = 0; p < partitioning.count(); ++p) {
    const Range<NodeIndex> nodes = partitioning.nodes(p);
    for (NodeIndex node : nodes) {
      for (const Arc& arc : graph.out_arcs(node)) {
        if (inside(node, arc)) ++waiting[static_cast<std::size_t>(arc.head)];
      }
    }
    for (NodeIndex node : nodes) {
      if (waiting[static_cast<std::size_t>(node)] == 0) ready.push(node);
    }
    while (!ready.empty()) {
      const NodeIndex node = ready.top();
      ready.pop();
      order.push_back(graph.unit(node));
      for (const Arc& arc : graph.out_arcs(node)) {
        if (inside(node, arc) && --waiting[static_cast<std::size_t>(arc.head)] == 0) ready.push(arc.head);
      }
    }
  }
  return order;
}

}  // namespace analysis
