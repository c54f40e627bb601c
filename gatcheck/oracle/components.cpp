#include "gatcheck/oracle/components.h"

#include <algorithm>

namespace gatcheck {

Components strongly_connected_components(const Streams& streams) {
  // Units numbered densely in the order they are first named.
  std::map<std::int32_t, std::size_t> index_of;
  std::vector<std::int32_t> unit_at;
  auto node = [&](std::int32_t unit) {
    const auto [it, added] = index_of.emplace(unit, unit_at.size());
    if (added) unit_at.push_back(unit);
    return it->second;
  };
  std::vector<std::vector<std::size_t>> out;
  std::vector<bool> self_loop;
  for (const Stream& s : streams) {
    if (s.touches_outside()) {
      // A unit fed from or feeding the outside is a unit all the same.
      if (s.from != outside_unit) node(s.from);
      if (s.to != outside_unit) node(s.to);
      continue;
    }
    const std::size_t from = node(s.from);
    const std::size_t to = node(s.to);
    out.resize(unit_at.size());
    self_loop.resize(unit_at.size(), false);
    out[from].push_back(to);
    if (from == to) self_loop[from] = true;
  }
  const std::size_t n = unit_at.size();
  out.resize(n);
  self_loop.resize(n, false);

  constexpr std::size_t unvisited = static_cast<std::size_t>(-1);
  std::vector<std::size_t> order(n, unvisited);  // discovery index
  std::vector<std::size_t> low(n, 0);
  std::vector<bool> on_stack(n, false);
  std::vector<std::size_t> stack;
  std::vector<std::vector<std::size_t>> completed;  // in completion order
  std::size_t counter = 0;
  // Explicit depth-first frames: the node and the next arc to follow.
  std::vector<std::pair<std::size_t, std::size_t>> frames;
  for (std::size_t root = 0; root < n; ++root) {
    if (order[root] != unvisited) continue;
    frames.push_back({root, 0});
    order[root] = low[root] = counter++;
    stack.push_back(root);
    on_stack[root] = true;
    while (!frames.empty()) {
      auto& [v, next] = frames.back();
      if (next < out[v].size()) {
        const std::size_t w = out[v][next++];
        if (order[w] == unvisited) {
          order[w] = low[w] = counter++;
          stack.push_back(w);
          on_stack[w] = true;
          frames.push_back({w, 0});
        } else if (on_stack[w]) {
          low[v] = std::min(low[v], order[w]);
        }
        continue;
      }
      const std::size_t done = v;
      frames.pop_back();
      if (!frames.empty()) low[frames.back().first] = std::min(low[frames.back().first], low[done]);
      if (low[done] != order[done]) continue;
      std::vector<std::size_t> component;
      std::size_t w = 0;
      do {
        w = stack.back();
        stack.pop_back();
        on_stack[w] = false;
        component.push_back(w);
      } while (w != done);
      completed.push_back(std::move(component));
    }
  }

  Components result;
  for (auto it = completed.rbegin(); it != completed.rend(); ++it) {
    std::vector<std::int32_t> units;
    bool cyclic = it->size() > 1;
    for (std::size_t v : *it) {
      units.push_back(unit_at[v]);
      cyclic = cyclic || self_loop[v];
    }
    std::sort(units.begin(), units.end());
    for (std::int32_t u : units) result.component_of[u] = result.members.size();
    result.members.push_back(std::move(units));
    result.cyclic.push_back(cyclic);
  }
  return result;
}

}  // namespace gatcheck
