#include "analysis/graph/derived_graphs.h"

namespace analysis {
namespace {
// Partition number (1-based) of a unit; unit 0 stays 0.
UnitId partition_unit(UnitId unit, const UnitGraph& graph, const Partitioning& partitioning) {
  if (unit == outside_unit) return outside_unit;
  return partitioning.partition_of(graph.node_of(unit)) + 1;
}
}  // namespace

std::vector<Stream> condensed_graph(const std::vector<Stream>& streams, const UnitGraph& graph,
                                    const Partitioning& partitioning) {
  std::vector<Stream> out;
  for (const Stream& s : streams) {
    Stream condensed = s;
    condensed.from = partition_unit(s.from, graph, partitioning);
    condensed.to = partition_unit(s.to, graph, partitioning);
    if (condensed.from == condensed.to) continue;  // inside one partition
    out.push_back(condensed);
  }
  return out;
}

std::vector<Stream> partition_graph(const std::vector<Stream>& streams, const UnitGraph& graph,
                                    const Partitioning& partitioning, std::size_t partition) {
  const auto in_partition = [&](UnitId unit) {
    return unit != outside_unit &&
           partitioning.partition_of(graph.node_of(unit)) == static_cast<std::int32_t>(partition);
  };
  std::vector<Stream> out;
  for (const Stream& s : streams) {
    const bool from_inside = in_partition(s.from), to_inside = in_partition(s.to);
    if (!from_inside && !to_inside) continue;
    Stream local = s;
    if (!from_inside) local.from = outside_unit;
    if (!to_inside) local.to = outside_unit;
    out.push_back(local);
  }
  return out;
}

std::vector<Stream> open_graph(const std::vector<Stream>& streams, const TearingResult& tearing) {
  std::vector<Stream> out;
  for (std::size_t i = 0; i < streams.size(); ++i) {
    if (!tearing.torn_flags[i]) out.push_back(streams[i]);
  }
  return out;
}

}  // namespace analysis
