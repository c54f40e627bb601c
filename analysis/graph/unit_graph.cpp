#include "analysis/graph/unit_graph.h"

#include <algorithm>

namespace analysis {

UnitGraph::UnitGraph(const std::vector<Stream>& streams) {
  units_.reserve(streams.size() * 2);
  for (const Stream& s : streams) {
    if (s.from != outside_unit) units_.push_back(s.from);
    if (s.to != outside_unit) units_.push_back(s.to);
  }
  std::sort(units_.begin(), units_.end());
  units_.erase(std::unique(units_.begin(), units_.end()), units_.end());
  units_.shrink_to_fit();

  // Counting sort of the arcs by their tail node keeps each list in stream order.
  std::vector<NodeIndex> tails(streams.size(), -1);
  offsets_.assign(units_.size() + 1, 0);
  for (std::size_t i = 0; i < streams.size(); ++i) {
    const Stream& s = streams[i];
    if (s.touches_outside()) continue;
    tails[i] = node_of(s.from);
    ++offsets_[static_cast<std::size_t>(tails[i]) + 1];
  }
  for (std::size_t n = 0; n < units_.size(); ++n) offsets_[n + 1] += offsets_[n];
  arcs_.resize(static_cast<std::size_t>(offsets_.back()));
  std::vector<std::int32_t> fill(offsets_.begin(), offsets_.end() - 1);
  for (std::size_t i = 0; i < streams.size(); ++i) {
    if (tails[i] < 0) continue;
    arcs_[static_cast<std::size_t>(fill[static_cast<std::size_t>(tails[i])]++)] =
        Arc{node_of(streams[i].to), static_cast<std::int32_t>(i)};
  }
}

NodeIndex UnitGraph::node_of(UnitId unit) const {
  auto it = std::lower_bound(units_.begin(), units_.end(), unit);
  if (unit == outside_unit || it == units_.end() || *it != unit) return -1;
  return static_cast<NodeIndex>(it - units_.begin());
}

}  // namespace analysis
