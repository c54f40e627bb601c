#include "gatcheck/oracle/judgements.h"

#include <algorithm>
#include <map>

#include "gatcheck/oracle/components.h"
#include "gatcheck/oracle/cycles.h"

namespace gatcheck {
namespace {

std::string unit_text(std::int32_t unit) { return "unit " + std::to_string(unit); }

// Reported partition (0-based) of each unit; repeats and strangers go to `problems`.
std::map<std::int32_t, std::size_t> partition_of_units(const Components& expected, const Partitions& reported,
                                                       PartitionProblems& problems) {
  std::map<std::int32_t, std::size_t> reported_partition;
  for (std::size_t p = 0; p < reported.size(); ++p) {
    for (std::int32_t unit : reported[p]) {
      const std::string where = "partition " + std::to_string(p + 1);
      if (!expected.holds(unit)) {
        problems.components.push_back(where + " holds unit " + std::to_string(unit) +
                                      (unit == outside_unit ? ", the outside" : ", which no stream names"));
        continue;
      }
      if (!reported_partition.emplace(unit, p).second) {
        problems.components.push_back(unit_text(unit) + " is in partition " +
                                      std::to_string(reported_partition[unit] + 1) + " and in " + where);
        problems.units.insert(unit);
      }
    }
  }
  return reported_partition;
}

}  // namespace

std::string units_text(const std::vector<std::int32_t>& units) { return "{" + id_list(units) + "}"; }

PartitionProblems partition_problems(const Streams& streams, const Partitions& reported) {
  PartitionProblems problems;
  const Components expected = strongly_connected_components(streams);
  const auto reported_partition = partition_of_units(expected, reported, problems);
  for (const std::vector<std::int32_t>& component : expected.members) {
    for (std::int32_t unit : component) {
      const auto found = reported_partition.find(unit);
      if (found == reported_partition.end()) {
        problems.components.push_back(unit_text(unit) + " is in no partition");
        problems.units.insert(unit);
        continue;
      }
      // The reported partition of a unit must hold exactly the unit's component;
      // said once per component, at its lowest unit.
      std::vector<std::int32_t> got = reported[found->second];
      std::sort(got.begin(), got.end());
      if (got != component && component.front() == unit) {
        problems.components.push_back("partition " + std::to_string(found->second + 1) + " is " + units_text(got) +
                                      ", but the strongly connected component of unit " + std::to_string(unit) +
                                      " is " + units_text(component));
        problems.units.insert(component.begin(), component.end());
      }
    }
  }
  for (const Stream& s : streams) {
    if (s.touches_outside()) continue;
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

TearProblems tear_problems(const Streams& streams, const std::vector<std::int32_t>& torn) {
  TearProblems problems;
  std::map<std::int32_t, const Stream*> by_id;
  for (const Stream& s : streams) by_id[s.id] = &s;
  std::set<std::int32_t> seen;
  for (std::int32_t id : torn) {
    if (by_id.count(id) == 0) problems.ids.push_back("stream " + std::to_string(id) + " is not in the flowsheet");
    if (!seen.insert(id).second) problems.ids.push_back("stream " + std::to_string(id) + " is listed twice");
  }
  for (const Stream& s : streams) {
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

std::vector<std::string> partition_tear_problems(const Streams& streams, const Partitions& partitions,
                                                 const Partitions& torn_in) {
  std::vector<std::string> problems;
  std::map<std::int32_t, std::size_t> partition_of;
  for (std::size_t p = 0; p < partitions.size(); ++p) {
    for (std::int32_t unit : partitions[p]) partition_of.emplace(unit, p);
  }
  std::map<std::int32_t, const Stream*> by_id;
  for (const Stream& s : streams) by_id[s.id] = &s;
  auto where = [&](std::int32_t unit) {
    const auto found = partition_of.find(unit);
    return found == partition_of.end() ? std::string("no partition") : "partition " + std::to_string(found->second + 1);
  };
  for (std::size_t p = 0; p < torn_in.size(); ++p) {
    Streams inside;
    for (const Stream& s : streams) {
      if (!s.touches_outside() && partition_of.count(s.from) != 0 && partition_of.at(s.from) == p &&
          partition_of.count(s.to) != 0 && partition_of.at(s.to) == p) {
        inside.push_back(s);
      }
    }
    const std::set<std::int32_t> torn(torn_in[p].begin(), torn_in[p].end());
    for (std::int32_t id : torn_in[p]) {
      const auto found = by_id.find(id);
      if (found == by_id.end()) continue;  // tear_problems names unknown ids
      const Stream& s = *found->second;
      auto at = [&](std::int32_t unit) { return unit != outside_unit && partition_of.count(unit) != 0 && partition_of.at(unit) == p; };
      if (!at(s.from) && !at(s.to)) {
        problems.push_back("stream " + std::to_string(id) + " (" + std::to_string(s.from) + " -> " +
                           std::to_string(s.to) + ") is listed as torn in partition " + std::to_string(p + 1) +
                           ", but it runs from " + where(s.from) + " to " + where(s.to));
      }
    }
    if (const auto cycle = cycle_left(inside, torn)) {
      problems.push_back("the streams torn in partition " + std::to_string(p + 1) + " leave its cycle " +
                         cycle_text(inside, *cycle));
    }
  }
  return problems;
}

std::vector<std::string> sequence_problems(const Streams& streams, const std::vector<std::int32_t>& order) {
  std::vector<std::string> problems;
  const Components components = strongly_connected_components(streams);
  std::map<std::int32_t, std::size_t> position;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (!components.holds(order[i])) {
      problems.push_back(unit_text(order[i]) + " at place " + std::to_string(i + 1) + " is not a unit of the flowsheet");
    } else if (!position.emplace(order[i], i).second) {
      problems.push_back(unit_text(order[i]) + " comes twice");
    }
  }
  for (const auto& [unit, component] : components.component_of) {
    if (position.count(unit) == 0) problems.push_back(unit_text(unit) + " is missing");
  }
  for (const Stream& s : streams) {
    if (s.touches_outside() || s.self_loop()) continue;
    const auto from = position.find(s.from);
    const auto to = position.find(s.to);
    if (from == position.end() || to == position.end() || from->second < to->second) continue;
    const bool across = components.component_of.at(s.from) != components.component_of.at(s.to);
    if (across || s.not_torn) {
      problems.push_back("stream " + std::to_string(s.id) + " from unit " + std::to_string(s.from) + " to unit " +
                         std::to_string(s.to) + (across ? " joins two partitions" : " is not-torn") + " but unit " +
                         std::to_string(s.to) + " comes first");
    }
  }
  return problems;
}

std::vector<std::string> condensed_graph_problems(const Streams& condensed, std::size_t partition_count) {
  std::vector<std::string> problems;
  Streams between;
  bool numbered = true;
  for (const Stream& s : condensed) {
    for (std::int32_t unit : {s.from, s.to}) {
      if (unit != outside_unit && (unit < 1 || static_cast<std::size_t>(unit) > partition_count)) numbered = false;
    }
    if (!s.self_loop()) between.push_back(s);
  }
  if (const auto cycle = cycle_left(between, {})) {
    problems.push_back("the condensed graph has the cycle " + cycle_text(between, *cycle));
  }
  if (!numbered) return problems;
  for (const Stream& s : between) {
    if (!s.touches_outside() && s.from > s.to) {
      problems.push_back("stream " + std::to_string(s.id) + " runs from partition " + std::to_string(s.from) +
                         " back to partition " + std::to_string(s.to));
    }
  }
  return problems;
}

}  // namespace gatcheck
