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
      : streams_(streams), graph_(graph), partitioning_(partitioning),
        deadline_(std::chrono::steady_clock::now() + options.time_budget),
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
      if (!s.torn) continue;
      mark_torn(i);
      result_.certificate.forced.push_back(s.id);
      bound_ += s.weight;
    }
    for (std::size_t p = 0; p < partitioning_.count(); ++p) collect_subproblems(p);
    solve_subproblems();
    for (std::size_t i = 0; i < streams_.size(); ++i) {
      if (!result_.torn_flags[i]) continue;
      const Stream& s = streams_[i];
      result_.torn.push_back(s.id);
      result_.total_weight += s.weight;
      result_.torn_in_partition[static_cast<std::size_t>(reporting_partition(s, graph_, partitioning_))].push_back(s.id);
    }
    std::sort(result_.torn.begin(), result_.torn.end());
    for (auto& ids : result_.torn_in_partition) std::sort(ids.begin(), ids.end());
    result_.lower_bound = result_.proven_minimal ? result_.total_weight : std::min(bound_, result_.total_weight);
    return std::move(result_);
  }

 private:
  void mark_torn(std::size_t stream) { result_.torn_flags[stream] = 1; }

  StreamId id_of(const TearProblem& problem, std::int32_t arc) const {
    return streams_[static_cast<std::size_t>(problem.arcs[static_cast<std::size_t>(arc)].stream)].id;
  }

  // Tears the partition's self-loops and keeps its strongly connected remainder.
  void collect_subproblems(std::size_t p) {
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
          result_.certificate.cycles.push_back({s.id});
          bound_ += s.weight;
          continue;
        }
        whole.arcs.push_back(TearArc{local_[static_cast<std::size_t>(node)], local_[static_cast<std::size_t>(arc.head)],
                                     s.weight, s.not_torn, static_cast<std::int32_t>(i)});
      }
    }
    if (cyclic) ++result_.cyclic_partitions;
    if (whole.arcs.empty()) return;
    for (TearProblem& sub : strongly_connected_parts(whole)) {
      refuse_if_fixed_cycle(sub);
      subproblems_.push_back(std::move(sub));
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

  void refuse_if_fixed_cycle(const TearProblem& problem) const {
    auto cycle = fixed_cycle(problem);
    if (!cycle) return;
    std::vector<StreamId> ids;
    std::vector<UnitId> units;
    for (std::int32_t arc : *cycle) {
      const Stream& s = streams_[static_cast<std::size_t>(problem.arcs[static_cast<std::size_t>(arc)].stream)];
      ids.push_back(s.id);
      units.push_back(s.from);
    }
    refuse_fixed_cycle(ids, units);
  }

  // A heuristic tear set for every subproblem first, so that a spent budget still
  // leaves a good answer everywhere; then the exact search, smallest first, so
  // that the easy ones are proven before a hard one takes the rest of the time.
  void solve_subproblems() {
    std::vector<TearSet> incumbents;
    incumbents.reserve(subproblems_.size());
    for (const TearProblem& problem : subproblems_) incumbents.push_back(solve_heuristic(problem));
    std::vector<std::size_t> order(subproblems_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return subproblems_[a].arcs.size() < subproblems_[b].arcs.size();
    });
    result_.subproblems = static_cast<std::int32_t>(subproblems_.size());
    for (std::size_t i : order) {
      const TearProblem& problem = subproblems_[i];
      ExactOutcome exact = solve_exact(problem, incumbents[i], deadline_);
      result_.integer_programs += exact.rounds;
      bound_ += exact.lower_bound;
      if (exact.proven_minimal) {
        ++result_.proven_subproblems;
      } else {
        result_.proven_minimal = false;
        if (exact.exact_weights) result_.time_budget_reached = true;
      }
      if (!exact.exact_weights) result_.exact_weights = false;
      for (const auto& cycle : exact.certificate) {
        std::vector<StreamId> ids;
        for (std::int32_t arc : cycle) ids.push_back(id_of(problem, arc));
        result_.certificate.cycles.push_back(std::move(ids));
      }
      for (std::int32_t arc : exact.best.arcs) {
        mark_torn(static_cast<std::size_t>(problem.arcs[static_cast<std::size_t>(arc)].stream));
      }
    }
  }

  const std::vector<Stream>& streams_;
  const UnitGraph& graph_;
  const Partitioning& partitioning_;
  const Deadline deadline_;
  std::vector<std::int32_t> local_;  // node -> index within its partition
  std::vector<TearProblem> subproblems_;
  double bound_ = 0;                 // forced weight, self-loops and the subproblems' bounds
  TearingResult result_;
};

}  // namespace

double TearingResult::gap_percent() const {
  if (proven_minimal || total_weight <= 0) return 0;
  return (total_weight - lower_bound) / total_weight * 100;
}

TearingResult tear(const std::vector<Stream>& streams, const UnitGraph& graph, const Partitioning& partitioning,
                   const TearingOptions& options) {
  return FlowsheetTearing(streams, graph, partitioning, options).run();
}

}  // namespace gat
