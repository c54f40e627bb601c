// Random set systems small enough for brute force, for the tests of the
// hitting-set solvers: every hitting set, the least cost, how often a set is met.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace set_systems {

struct SetSystem {
  std::string name;
  std::int32_t elements;
  std::int32_t sets;
  std::int64_t least_cost;  // costs drawn from [least_cost, least_cost + spread]
  std::int64_t spread;
  std::uint32_t seed;
};

inline std::ostream& operator<<(std::ostream& os, const SetSystem& s) { return os << s.name; }

struct Instance {
  std::vector<std::int64_t> cost;
  std::vector<char> usable;
  std::vector<std::vector<std::int32_t>> sets;
};

inline Instance make(const SetSystem& system) {
  std::mt19937 random(system.seed);
  Instance instance;
  std::uniform_int_distribution<std::int64_t> cost(system.least_cost, system.least_cost + system.spread);
  for (std::int32_t e = 0; e < system.elements; ++e) {
    instance.cost.push_back(cost(random));
    instance.usable.push_back(random() % 8 != 0);  // a few elements may not be chosen
  }
  std::uniform_int_distribution<std::int32_t> element(0, system.elements - 1);
  while (static_cast<std::int32_t>(instance.sets.size()) < system.sets) {
    std::vector<std::int32_t> set;
    const std::int32_t size = 2 + static_cast<std::int32_t>(random() % 4);
    for (std::int32_t i = 0; i < size; ++i) set.push_back(element(random));
    bool hittable = false;
    for (std::int32_t e : set) hittable = hittable || instance.usable[static_cast<std::size_t>(e)];
    if (hittable) instance.sets.push_back(set);
  }
  return instance;
}

inline std::int64_t cost_of(const Instance& instance, std::uint32_t mask) {
  std::int64_t total = 0;
  for (std::size_t e = 0; e < instance.cost.size(); ++e) {
    if ((mask >> e) & 1u) total += instance.cost[e];
  }
  return total;
}

inline std::int32_t times_met(const std::vector<std::int32_t>& set, std::uint32_t mask) {
  std::vector<std::int32_t> distinct = set;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  return static_cast<std::int32_t>(
      std::count_if(distinct.begin(), distinct.end(), [&](std::int32_t e) { return (mask >> e) & 1u; }));
}

// Every hitting set, as a mask of usable elements.
inline std::vector<std::uint32_t> hitting_sets(const Instance& instance) {
  std::vector<std::uint32_t> out;
  const auto n = instance.cost.size();
  for (std::uint32_t mask = 0; mask < (1u << n); ++mask) {
    bool allowed = true;
    for (std::size_t e = 0; e < n; ++e) allowed = allowed && (!((mask >> e) & 1u) || instance.usable[e]);
    const bool hits_all = std::all_of(instance.sets.begin(), instance.sets.end(),
                                      [&](const auto& set) { return times_met(set, mask) > 0; });
    if (allowed && hits_all) out.push_back(mask);
  }
  return out;
}

inline std::int64_t brute_force_least_cost(const Instance& instance) {
  std::int64_t best = -1;
  for (std::uint32_t mask : hitting_sets(instance)) {
    const std::int64_t total = cost_of(instance, mask);
    if (best < 0 || total < best) best = total;
  }
  return best;
}

// `chosen` ascending, as the answers give it.
inline bool hits_every_set(const Instance& instance, const std::vector<std::int32_t>& chosen) {
  return std::all_of(instance.sets.begin(), instance.sets.end(), [&](const auto& set) {
    return std::any_of(set.begin(), set.end(),
                       [&](std::int32_t e) { return std::binary_search(chosen.begin(), chosen.end(), e); });
  });
}

// The systems every solver is checked on: unit costs, sparse and dense; small
// whole costs; costs one apart; costs too large for floating-point slack.
inline std::vector<SetSystem> systems() {
  return {SetSystem{"UnitCosts", 16, 40, 1, 0, 1}, SetSystem{"UnitCostsDense", 18, 90, 1, 0, 2},
          SetSystem{"SmallWholeCosts", 16, 40, 1, 9, 3}, SetSystem{"CostsOneApart", 16, 50, 1000, 1, 4},
          SetSystem{"LargeCosts", 14, 30, 100'000'000, 1, 5}};
}

}  // namespace set_systems
