#include "analysis/tearing.h"

#include <algorithm>
#include <string>

#include "analysis/exact_tearing.h"
#include "analysis/heuristic_tearing.h"
#include "analysis/model_error.h"
#include "analysis/strong_components.h"
#include "analysis/tear_problem.h"

namespace gat {
namespace {

std::string stream_list(const std::vector<StreamId>& ids) {
  std::string out;
  for (StreamId id : ids) out += (out.empty() ? "" : ", ") + std::to_string(id);
  return out;
}

[[noreturn]] void refuse_fixed_cycle(const std::vector<StreamId>& streams, const std::vector<UnitId>& units) {
  std::string path;
  for (UnitId unit : units) path += std::to_string(unit) + " -> ";
  path += std::to_string(units.front());
  throw ModelError(ErrorKind::bad_parameter, "units " + path + " form a cycle of not-torn streams (" +
                                                 stream_list(streams) + "), which no tear set can open");
}

// The partition a torn stream is reported in: its own, or for a stream between
// partitions the one it enters (the one it leaves when it goes to the outside).
std::int32_t reporting_partition(const Stream& s, const UnitGraph& graph, const Partitioning& partitioning) {
  const NodeIndex node = graph.node_of(s.to != outside_unit ? s.to : s.from);
  return partitioning.partition_of(node);
}

class FlowsheetTearing {
 public:
  FlowsheetTearing(const std::vector<Stream>& streams, const UnitGraph& graph, const Partitioning& partitioning,
                   const TearingOptions& options)
      : streams_(streams), graph_(graph), partitioning_(partitioning), options_(options),
        local_(static_cast<std::size_t>(graph.node_count()), -1) {
    result_.torn_flags.assign(streams.size(), 0);
    result_.torn_in_partition.resize(partitioning.count());
  }

  TearingResult run() {
    for (std::size_t i = 0; i < streams_.size(); ++i) {
      const Stream& s = streams_[i];
      if (s.torn && s.not_torn) {
        throw ModelError(ErrorKind::bad_parameter,
                         "stream " + std::to_string(s.id) + " has both the torn and the not-torn property");
      }
      if (s.torn) mark_torn(i);
    }
    for (std::size_t p = 0; p < partitioning_.count(); ++p) tear_partition(p);
    for (std::size_t i = 0; i < streams_.size(); ++i) {
      if (!result_.torn_flags[i]) continue;
      const Stream& s = streams_[i];
      result_.torn.push_back(s.id);
      result_.total_weight += s.weight;
      result_.torn_in_partition[static_cast<std::size_t>(reporting_partition(s, graph_, partitioning_))].push_back(s.id);
    }
    std::sort(result_.torn.begin(), result_.torn.end());
    for (auto& ids : result_.torn_in_partition) std::sort(ids.begin(), ids.end());
    return std::move(result_);
  }

 private:
  void mark_torn(std::size_t stream) { result_.torn_flags[stream] = 1; }

  void tear_partition(std::size_t p) {
    const Range<NodeIndex> nodes = partitioning_.nodes(p);
    TearProblem whole;
    whole.node_count = static_cast<std::int32_t>(nodes.size());
    for (const NodeIndex* node = nodes.begin(); node != nodes.end(); ++node) {
      local_[static_cast<std::size_t>(*node)] = static_cast<std::int32_t>(node - nodes.begin());
    }
    bool cyclic = false;
    for (NodeIndex node : nodes) {
      for (const Arc& arc : graph_.out_arcs(node)) {
        if (partitioning_.partition_of(arc.head) != static_cast<std::int32_t>(p)) continue;
        cyclic = true;  // an arc inside a partition lies on a cycle
        const auto i = static_cast<std::size_t>(arc.stream);
        const Stream& s = streams_[i];
        if (s.torn) continue;
        if (arc.head == node) {
          if (s.not_torn) refuse_fixed_cycle({s.id}, {s.from});
          mark_torn(i);
          continue;
        }
        whole.arcs.push_back(TearArc{local_[static_cast<std::size_t>(node)], local_[static_cast<std::size_t>(arc.head)],
                                     s.weight, s.not_torn, static_cast<std::int32_t>(i)});
      }
    }
    if (cyclic) ++result_.cyclic_partitions;
    if (!whole.arcs.empty()) {
      for (TearProblem& sub : strongly_connected_parts(whole)) solve(sub);
    }
  }

  // Forced tears and self-loops may have opened the partition: solve each
  // strongly connected remainder on its own.
  static std::vector<TearProblem> strongly_connected_parts(const TearProblem& whole) {
    const LocalDigraph graph(whole);
    std::int32_t count = 0;
    const std::vector<std::int32_t> component = strong_components(graph, count);
    std::vector<std::int32_t> size(static_cast<std::size_t>(count), 0), renumbered(component.size());
    for (std::size_t v = 0; v < component.size(); ++v) renumbered[v] = size[static_cast<std::size_t>(component[v])]++;
    std::vector<TearProblem> parts(static_cast<std::size_t>(count));
    for (std::size_t c = 0; c < parts.size(); ++c) parts[c].node_count = size[c];
    for (const TearArc& a : whole.arcs) {
      const auto ct = component[static_cast<std::size_t>(a.tail)];
      if (ct != component[static_cast<std::size_t>(a.head)]) continue;  // no longer on a cycle
      TearArc local = a;
      local.tail = renumbered[static_cast<std::size_t>(a.tail)];
      local.head = renumbered[static_cast<std::size_t>(a.head)];
      parts[static_cast<std::size_t>(ct)].arcs.push_back(local);
    }
    parts.erase(std::remove_if(parts.begin(), parts.end(), [](const TearProblem& t) { return t.arcs.empty(); }),
                parts.end());
    return parts;
  }

  void solve(const TearProblem& problem) {
    if (auto cycle = fixed_cycle(problem)) {
      std::vector<StreamId> ids;
      std::vector<UnitId> units;
      for (std::int32_t arc : *cycle) {
        const Stream& s = streams_[static_cast<std::size_t>(problem.arcs[static_cast<std::size_t>(arc)].stream)];
        ids.push_back(s.id);
        units.push_back(s.from);
      }
      refuse_fixed_cycle(ids, units);
    }
    const bool exact = problem.free_arc_count() <= static_cast<std::size_t>(std::max(options_.exact_stream_limit, 0));
    // The exact search only needs a fair first bound: one greedy start will do.
    HeuristicOptions heuristic;
    if (exact) {
      heuristic.starts = 1;
      heuristic.window = 8;
    }
    TearSet set = solve_heuristic(problem, heuristic);
    if (exact) {
      ++result_.exact_subproblems;
      ExactOutcome exact = solve_exact(problem, set, options_.exact_node_limit);
      result_.search_nodes += exact.nodes;
      if (!exact.proven_minimal) {
        ++result_.unproven_subproblems;
        result_.proven_minimal = false;
      }
      set = std::move(exact.best);
    } else {
      ++result_.heuristic_subproblems;
      result_.proven_minimal = false;
    }
    for (std::int32_t arc : set.arcs) mark_torn(static_cast<std::size_t>(problem.arcs[static_cast<std::size_t>(arc)].stream));
  }

  const std::vector<Stream>& streams_;
  const UnitGraph& graph_;
  const Partitioning& partitioning_;
  const TearingOptions options_;
  std::vector<std::int32_t> local_;  // node -> index within its partition
  TearingResult result_;
};

}  // namespace

TearingResult tear(const std::vector<Stream>& streams, const UnitGraph& graph, const Partitioning& partitioning,
                   const TearingOptions& options) {
  return FlowsheetTearing(streams, graph, partitioning, options).run();
}

}  // namespace gat
