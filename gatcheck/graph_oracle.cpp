#include "gatcheck/graph_oracle.h"

#include <algorithm>
#include <map>

#include "analysis/graph/partitioning.h"
#include "analysis/tearing/tearing.h"
#include "analysis/graph/unit_graph.h"

namespace gatcheck {
namespace {

bool between_units(const analysis::Stream& s) { return !s.touches_outside(); }

std::string id_list(const std::vector<std::int32_t>& ids) {
  std::string out;
  for (std::int32_t id : ids) out += (out.empty() ? "" : ", ") + std::to_string(id);
  return out;
}

}  // namespace

std::string units_text(const std::vector<std::int32_t>& units) { return "{" + id_list(units) + "}"; }

PartitionProblems partition_problems(const std::vector<analysis::Stream>& streams, const Partitions& reported) {
  PartitionProblems problems;
  const analysis::UnitGraph graph(streams);
  const analysis::Partitioning expected(graph);

  std::map<std::int32_t, std::size_t> reported_partition;  // unit -> 0-based reported partition
  for (std::size_t p = 0; p < reported.size(); ++p) {
    for (std::int32_t unit : reported[p]) {
      const std::string where = "partition " + std::to_string(p + 1);
      if (graph.node_of(unit) < 0) {
        problems.components.push_back(where + " holds unit " + std::to_string(unit) +
                                      (unit == analysis::outside_unit ? ", the outside" : ", which no stream names"));
        continue;
      }
      if (!reported_partition.emplace(unit, p).second) {
        problems.components.push_back("unit " + std::to_string(unit) + " is in partition " +
                                      std::to_string(reported_partition[unit] + 1) + " and in " + where);
        problems.units.insert(unit);
      }
    }
  }
  for (analysis::NodeIndex node = 0; node < graph.node_count(); ++node) {
    const std::int32_t unit = graph.unit(node);
    const auto found = reported_partition.find(unit);
    if (found == reported_partition.end()) {
      problems.components.push_back("unit " + std::to_string(unit) + " is in no partition");
      problems.units.insert(unit);
      continue;
    }
    // The reported partition of a unit must hold exactly the unit's component.
    std::vector<std::int32_t> component = expected.units(graph, static_cast<std::size_t>(expected.partition_of(node)));
    std::vector<std::int32_t> got = reported[found->second];
    std::sort(got.begin(), got.end());
    if (got != component && component.front() == unit) {
      problems.components.push_back("partition " + std::to_string(found->second + 1) + " is " + units_text(got) +
                                    ", but the strongly connected component of unit " + std::to_string(unit) + " is " +
                                    units_text(component));
      problems.units.insert(component.begin(), component.end());
    }
  }
  for (const analysis::Stream& s : streams) {
    if (!between_units(s)) continue;
    const auto from = reported_partition.find(s.from);
    const auto to = reported_partition.find(s.to);
    if (from == reported_partition.end() || to == reported_partition.end()) continue;
    if (from->second > to->second) {
      problems.order.push_back("stream " + std::to_string(s.id) + " runs from unit " + std::to_string(s.from) +
                               " in partition " + std::to_string(from->second + 1) + " back to unit " +
                               std::to_string(s.to) + " in partition " + std::to_string(to->second + 1));
      problems.streams.insert(s.id);
    }
  }
  return problems;
}

std::optional<std::vector<std::int32_t>> cycle_left(const std::vector<analysis::Stream>& streams,
                                                    const std::set<std::int32_t>& torn) {
  std::map<std::int32_t, std::vector<const analysis::Stream*>> out;
  for (const analysis::Stream& s : streams) {
    if (between_units(s) && torn.count(s.id) == 0) out[s.from].push_back(&s);
  }
  // Depth first, iterative; a stream to a unit on the current path closes a cycle.
  enum class Mark { unseen, on_path, done };
  std::map<std::int32_t, Mark> mark;
  for (const auto& [root, ignored] : out) {
    if (mark[root] != Mark::unseen) continue;
    std::vector<std::pair<std::int32_t, std::size_t>> path{{root, 0}};
    std::vector<const analysis::Stream*> via;  // via[i] enters path[i + 1]
    mark[root] = Mark::on_path;
    while (!path.empty()) {
      auto& [unit, next] = path.back();
      const auto& arcs = out[unit];
      if (next == arcs.size()) {
        mark[unit] = Mark::done;
        path.pop_back();
        if (!via.empty()) via.pop_back();
        continue;
      }
      const analysis::Stream* s = arcs[next++];
      const Mark m = mark[s->to];
      if (m == Mark::on_path) {
        std::vector<std::int32_t> cycle;
        std::size_t start = 0;
        while (path[start].first != s->to) ++start;
        for (std::size_t i = start; i < via.size(); ++i) cycle.push_back(via[i]->id);
        cycle.push_back(s->id);
        return cycle;
      }
      if (m == Mark::unseen) {
        mark[s->to] = Mark::on_path;
        via.push_back(s);
        path.push_back({s->to, 0});
      }
    }
  }
  return std::nullopt;
}

std::string cycle_text(const std::vector<analysis::Stream>& streams, const std::vector<std::int32_t>& cycle) {
  std::map<std::int32_t, const analysis::Stream*> by_id;
  for (const analysis::Stream& s : streams) by_id[s.id] = &s;
  std::string units;
  for (std::int32_t id : cycle) units += std::to_string(by_id.at(id)->from) + " -> ";
  units += std::to_string(by_id.at(cycle.front())->from);
  return units + " (streams " + id_list(cycle) + ")";
}

TearProblems tear_problems(const std::vector<analysis::Stream>& streams, const std::vector<std::int32_t>& torn) {
  TearProblems problems;
  std::map<std::int32_t, const analysis::Stream*> by_id;
  for (const analysis::Stream& s : streams) by_id[s.id] = &s;
  std::set<std::int32_t> seen;
  for (std::int32_t id : torn) {
    if (by_id.count(id) == 0) problems.ids.push_back("stream " + std::to_string(id) + " is not in the flowsheet");
    if (!seen.insert(id).second) problems.ids.push_back("stream " + std::to_string(id) + " is listed twice");
  }
  for (const analysis::Stream& s : streams) {
    if (s.torn && seen.count(s.id) == 0) {
      problems.properties.push_back("stream " + std::to_string(s.id) + " has the torn property but is not torn");
      problems.streams.insert(s.id);
    }
    if (s.not_torn && seen.count(s.id) != 0) {
      problems.properties.push_back("stream " + std::to_string(s.id) + " has the not-torn property but is torn");
      problems.streams.insert(s.id);
    }
  }
  return problems;
}

double torn_weight(const std::vector<analysis::Stream>& streams, const std::set<std::int32_t>& torn) {
  double total = 0;
  for (const analysis::Stream& s : streams) {
    if (torn.count(s.id) != 0) total += s.weight;
  }
  return total;
}

Optimum optimum_tear_weight(const std::vector<analysis::Stream>& streams, std::chrono::milliseconds budget) {
  analysis::TearingOptions options;
  options.time_budget = budget;
  const analysis::TearingResult result = analysis::tear(streams, options);
  return Optimum{result.total_weight, result.proven_minimal};
}

std::vector<std::string> sequence_problems(const std::vector<analysis::Stream>& streams,
                                           const std::vector<std::int32_t>& order) {
  std::vector<std::string> problems;
  const analysis::UnitGraph graph(streams);
  const analysis::Partitioning partitioning(graph);
  std::map<std::int32_t, std::size_t> position;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (graph.node_of(order[i]) < 0) {
      problems.push_back("unit " + std::to_string(order[i]) + " at place " + std::to_string(i + 1) +
                         " is not a unit of the flowsheet");
    } else if (!position.emplace(order[i], i).second) {
      problems.push_back("unit " + std::to_string(order[i]) + " comes twice");
    }
  }
  for (analysis::NodeIndex node = 0; node < graph.node_count(); ++node) {
    if (position.count(graph.unit(node)) == 0) problems.push_back("unit " + std::to_string(graph.unit(node)) + " is missing");
  }
  for (const analysis::Stream& s : streams) {
    if (!between_units(s) || s.from == s.to) continue;
    const auto from = position.find(s.from);
    const auto to = position.find(s.to);
    if (from == position.end() || to == position.end() || from->second < to->second) continue;
    const bool across = partitioning.partition_of(graph.node_of(s.from)) != partitioning.partition_of(graph.node_of(s.to));
    if (across || s.not_torn) {
      problems.push_back("stream " + std::to_string(s.id) + " from unit " + std::to_string(s.from) + " to unit " +
                         std::to_string(s.to) + (across ? " joins two partitions" : " is not-torn") +
                         " but unit " + std::to_string(s.to) + " comes first");
    }
  }
  return problems;
}

}  // namespace gatcheck
