#include "analysis/heuristic_tearing.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <queue>
#include <stdexcept>
#include <utility>

namespace gat {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// Step 1: a position for every node, 0..n-1 in the greedy order.
std::vector<double> greedy_order(const TearProblem& problem, const LocalDigraph& graph) {
  const auto n = static_cast<std::size_t>(problem.node_count);
  std::vector<char> removed(n, 0);
  std::vector<std::int32_t> in_degree(n, 0), out_degree(n, 0), fixed_in(n, 0);
  std::vector<double> in_weight(n, 0), out_weight(n, 0);
  for (const TearArc& a : problem.arcs) {
    const auto t = static_cast<std::size_t>(a.tail), h = static_cast<std::size_t>(a.head);
    ++out_degree[t];
    ++in_degree[h];
    out_weight[t] += a.weight;
    in_weight[h] += a.weight;
    if (a.fixed) ++fixed_in[h];
  }

  // Entries go stale when a node's weights change; a stale entry no longer matches.
  using Candidate = std::pair<double, std::int32_t>;  // (out - in weight, -node): largest first
  std::priority_queue<Candidate> candidates;
  auto offer = [&](std::size_t v) {
    if (!removed[v] && fixed_in[v] == 0) candidates.push({out_weight[v] - in_weight[v], -static_cast<std::int32_t>(v)});
  };
  std::vector<std::int32_t> sinks, sources;
  for (std::size_t v = 0; v < n; ++v) {
    if (out_degree[v] == 0) sinks.push_back(static_cast<std::int32_t>(v));
    if (in_degree[v] == 0) sources.push_back(static_cast<std::int32_t>(v));
    offer(v);
  }

  auto remove = [&](std::int32_t node) {
    removed[static_cast<std::size_t>(node)] = 1;
    for (const Arc& arc : graph.out_arcs(node)) {
      const auto y = static_cast<std::size_t>(arc.head);
      if (removed[y]) continue;
      const TearArc& a = problem.arcs[static_cast<std::size_t>(arc.stream)];
      in_weight[y] -= a.weight;
      if (a.fixed) --fixed_in[y];
      if (--in_degree[y] == 0) sources.push_back(arc.head);
      offer(y);
    }
    for (const Arc& arc : graph.in_arcs(node)) {
      const auto y = static_cast<std::size_t>(arc.head);
      if (removed[y]) continue;
      out_weight[y] -= problem.arcs[static_cast<std::size_t>(arc.stream)].weight;
      if (--out_degree[y] == 0) sinks.push_back(arc.head);
      offer(y);
    }
  };
  auto take = [&](std::vector<std::int32_t>& list) {
    while (!list.empty()) {
      const std::int32_t v = list.back();
      list.pop_back();
      if (!removed[static_cast<std::size_t>(v)]) return v;
    }
    return std::int32_t{-1};
  };

  std::vector<std::int32_t> front, back;  // back holds the tail of the order, last node first
  front.reserve(n);
  for (std::size_t placed = 0; placed < n; ++placed) {
    std::int32_t v = take(sinks);
    if (v >= 0) {
      back.push_back(v);
    } else if ((v = take(sources)) >= 0) {
      front.push_back(v);
    } else {
      for (;;) {
        if (candidates.empty()) throw std::logic_error("tearing: fixed arcs close a cycle");
        const auto [delta, negative_node] = candidates.top();
        candidates.pop();
        const auto u = static_cast<std::size_t>(-negative_node);
        if (!removed[u] && fixed_in[u] == 0 && delta == out_weight[u] - in_weight[u]) {
          v = -negative_node;
          break;
        }
      }
      front.push_back(v);
    }
    remove(v);
  }
  std::vector<double> position(n);
  double next = 0;
  for (std::int32_t v : front) position[static_cast<std::size_t>(v)] = next++;
  for (auto it = back.rbegin(); it != back.rend(); ++it) position[static_cast<std::size_t>(*it)] = next++;
  return position;
}

// Step 2: one pass of single-node moves; returns the weight gained.
double improve_once(const TearProblem& problem, const LocalDigraph& graph, std::vector<double>& position) {
  struct Neighbour {
    double position;
    double out_weight;  // weight of arcs node -> neighbour (backward when the node moves past it)
    double in_weight;   // weight of arcs neighbour -> node (forward once the node is past it)
  };
  std::vector<Neighbour> around;
  double gained = 0;
  for (std::int32_t node = 0; node < problem.node_count; ++node) {
    const double here = position[static_cast<std::size_t>(node)];
    around.clear();
    double lowest = -infinity, highest = infinity;  // the node must stay strictly between
    double cost_here = 0, cost = 0;                 // cost = backward weight before every neighbour
    for (const Arc& arc : graph.out_arcs(node)) {
      const TearArc& a = problem.arcs[static_cast<std::size_t>(arc.stream)];
      const double p = position[static_cast<std::size_t>(arc.head)];
      around.push_back({p, a.weight, 0});
      if (a.fixed) highest = std::min(highest, p);
      if (p < here) cost_here += a.weight;
    }
    for (const Arc& arc : graph.in_arcs(node)) {
      const TearArc& a = problem.arcs[static_cast<std::size_t>(arc.stream)];
      const double p = position[static_cast<std::size_t>(arc.head)];
      around.push_back({p, 0, a.weight});
      if (a.fixed) lowest = std::max(lowest, p);
      if (p > here) cost_here += a.weight;
      cost += a.weight;
    }
    if (around.empty()) continue;
    std::sort(around.begin(), around.end(), [](const Neighbour& a, const Neighbour& b) { return a.position < b.position; });

    // Sweep the gaps between neighbour positions from the left.
    double best_cost = cost_here, best_low = 0, best_high = 0;
    bool move = false;
    double gap_low = -infinity;
    std::size_t i = 0;
    for (;;) {
      const double gap_high = i < around.size() ? around[i].position : infinity;
      const bool allowed = gap_low >= lowest && gap_high <= highest && gap_low < gap_high;
      const bool holds_node = gap_low < here && here < gap_high;
      if (allowed && !holds_node && cost < best_cost - 1e-12 * std::max(1.0, best_cost)) {
        best_cost = cost;
        best_low = gap_low;
        best_high = gap_high;
        move = true;
      }
      if (i == around.size()) break;
      const double p = around[i].position;
      for (; i < around.size() && around[i].position == p; ++i) cost += around[i].out_weight - around[i].in_weight;
      gap_low = p;
    }
    if (!move) continue;
    double target;
    if (best_low == -infinity) target = best_high - 1;
    else if (best_high == infinity) target = best_low + 1;
    else target = best_low + (best_high - best_low) / 2;
    if (!(best_low < target && target < best_high)) continue;  // no room left between two positions
    position[static_cast<std::size_t>(node)] = target;
    gained += cost_here - best_cost;
  }
  return gained;
}

// Renumbers positions 0..n-1 in their order, so later moves have room again.
void renumber(std::vector<double>& position) {
  std::vector<std::int32_t> order(position.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
    return position[static_cast<std::size_t>(a)] < position[static_cast<std::size_t>(b)];
  });
  for (std::size_t rank = 0; rank < order.size(); ++rank) position[static_cast<std::size_t>(order[rank])] = static_cast<double>(rank);
}

// Step 3: puts back torn arcs whose head cannot reach their tail.
void put_back_needless(const TearProblem& problem, const LocalDigraph& graph, std::vector<char>& torn) {
  std::vector<std::int32_t> candidates;
  for (std::size_t i = 0; i < torn.size(); ++i) {
    if (torn[i]) candidates.push_back(static_cast<std::int32_t>(i));
  }
  std::stable_sort(candidates.begin(), candidates.end(), [&](std::int32_t a, std::int32_t b) {
    return problem.arcs[static_cast<std::size_t>(a)].weight > problem.arcs[static_cast<std::size_t>(b)].weight;
  });
  std::vector<std::uint32_t> seen(static_cast<std::size_t>(problem.node_count), 0);
  std::uint32_t stamp = 0;
  std::vector<std::int32_t> stack;
  for (std::int32_t candidate : candidates) {
    const TearArc& a = problem.arcs[static_cast<std::size_t>(candidate)];
    ++stamp;
    stack.assign(1, a.head);
    seen[static_cast<std::size_t>(a.head)] = stamp;
    bool closes_cycle = false;
    while (!stack.empty() && !closes_cycle) {
      const std::int32_t v = stack.back();
      stack.pop_back();
      for (const Arc& arc : graph.out_arcs(v)) {
        if (torn[static_cast<std::size_t>(arc.stream)]) continue;
        if (arc.head == a.tail) {
          closes_cycle = true;
          break;
        }
        auto& mark = seen[static_cast<std::size_t>(arc.head)];
        if (mark != stamp) {
          mark = stamp;
          stack.push_back(arc.head);
        }
      }
    }
    if (!closes_cycle) torn[static_cast<std::size_t>(candidate)] = 0;
  }
}

}  // namespace

TearSet solve_heuristic(const TearProblem& problem, const HeuristicOptions& options) {
  const LocalDigraph graph(problem);
  std::vector<double> position = greedy_order(problem, graph);
  for (int pass = 0; pass < options.improvement_passes; ++pass) {
    const double gained = improve_once(problem, graph, position);
    renumber(position);
    if (gained <= 0) break;
  }
  std::vector<char> torn(problem.arcs.size(), 0);
  std::size_t torn_count = 0;
  for (std::size_t i = 0; i < problem.arcs.size(); ++i) {
    const TearArc& a = problem.arcs[i];
    torn[i] = position[static_cast<std::size_t>(a.tail)] > position[static_cast<std::size_t>(a.head)];
    torn_count += static_cast<std::size_t>(torn[i]);
  }
  const std::uint64_t work = static_cast<std::uint64_t>(torn_count) *
                             (static_cast<std::uint64_t>(problem.node_count) + problem.arcs.size());
  if (work <= options.redundancy_work) put_back_needless(problem, graph, torn);
  return tear_set_of(problem, torn);
}

}  // namespace gat
