#include "analysis/tearing/heuristic_tearing.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <numeric>
#include <optional>
#include <random>
#include <queue>
#include <stdexcept>
#include <utility>

namespace analysis {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// Steps of step 3 per node and arc in the quick tear set: a linear share.
constexpr std::uint64_t quick_redundancy_work_per_arc = 8;
// Passes of single-node moves (step 2 without the windows) in the quick tear set.
constexpr int quick_passes = 1;

// Step 1: a position for every node, 0..n-1 in the greedy order. `bias` scales
// each node's priority (all 1 for the plain greedy order; restarts perturb it).
std::vector<double> greedy_order(const TearProblem& problem, const LocalDigraph& graph,
                                 const std::vector<double>& bias) {
  const auto n = static_cast<std::size_t>(problem.node_count);
  std::vector<char> removed(n, 0);  // per node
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
  using Candidate = std::pair<double, std::int32_t>;  // (priority, -node): largest first
  std::priority_queue<Candidate> candidates;
  auto priority = [&](std::size_t v) {
    const double delta = out_weight[v] - in_weight[v];
    return delta >= 0 ? delta * bias[v] : delta / bias[v];
  };
  auto offer = [&](std::size_t v) {
    if (!removed[v] && fixed_in[v] == 0) candidates.push({priority(v), -static_cast<std::int32_t>(v)});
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
        if (!removed[u] && fixed_in[u] == 0 && delta == priority(u)) {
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

std::vector<double> plain_greedy_order(const TearProblem& problem, const LocalDigraph& graph) {
  return greedy_order(problem, graph, std::vector<double>(static_cast<std::size_t>(problem.node_count), 1.0));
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

// Step 3: puts back torn arcs, heaviest first, whose head cannot reach their
// tail through the arcs kept. The kept arcs all point forward in the order, so
// the search from the head stays between the two ends; when an arc goes back,
// the nodes found move behind its tail and the kept arcs point forward again.
// Gives up (keeping the rest torn) once `budget` steps are spent or at `stop`.
void put_back_needless(const TearProblem& problem, const LocalDigraph& graph, const std::vector<double>& position,
                       ArcFlags& torn, std::uint64_t budget, const HeuristicOptions& options) {
  const auto n = static_cast<std::size_t>(problem.node_count);
  std::vector<std::int32_t> order(n), rank(n);
  for (std::size_t v = 0; v < n; ++v) order[static_cast<std::size_t>(position[v])] = static_cast<std::int32_t>(v);
  for (std::size_t r = 0; r < n; ++r) rank[static_cast<std::size_t>(order[r])] = static_cast<std::int32_t>(r);

  std::vector<std::int32_t> candidates;
  for (std::size_t i = 0; i < torn.size(); ++i) {
    if (torn[i]) candidates.push_back(static_cast<std::int32_t>(i));
  }
  std::stable_sort(candidates.begin(), candidates.end(), [&](std::int32_t a, std::int32_t b) {
    return problem.arcs[static_cast<std::size_t>(a)].weight > problem.arcs[static_cast<std::size_t>(b)].weight;
  });
  std::vector<std::uint32_t> seen(n, 0);
  std::uint32_t stamp = 0;
  std::vector<std::int32_t> stack, found, rest;
  std::uint64_t spent = 0;
  std::uint64_t charged = 0;
  const auto charge_spent = [&] {
    options.charge(spent - charged);
    charged = spent;
  };
  for (std::size_t c = 0; c < candidates.size(); ++c) {
    if (c % 64 == 63) {
      charge_spent();
      if (options.stopped()) return;
    }
    const std::int32_t candidate = candidates[c];
    const TearArc& a = problem.arcs[static_cast<std::size_t>(candidate)];
    const std::int32_t low = rank[static_cast<std::size_t>(a.head)], high = rank[static_cast<std::size_t>(a.tail)];
    if (low > high) {  // already forward after earlier moves
      torn[static_cast<std::size_t>(candidate)] = 0;
      continue;
    }
    ++stamp;
    stack.assign(1, a.head);
    found.assign(1, a.head);
    seen[static_cast<std::size_t>(a.head)] = stamp;
    bool closes_cycle = false;
    while (!stack.empty() && !closes_cycle) {
      const std::int32_t v = stack.back();
      stack.pop_back();
      for (const Arc& arc : graph.out_arcs(v)) {
        ++spent;
        if (torn[static_cast<std::size_t>(arc.stream)] || rank[static_cast<std::size_t>(arc.head)] > high) continue;
        if (arc.head == a.tail) {
          closes_cycle = true;
          break;
        }
        auto& mark = seen[static_cast<std::size_t>(arc.head)];
        if (mark != stamp) {
          mark = stamp;
          stack.push_back(arc.head);
          found.push_back(arc.head);
        }
      }
    }
    if (!closes_cycle) {
      torn[static_cast<std::size_t>(candidate)] = 0;
      // Window low..high: the nodes not found keep their order, then the found ones.
      rest.clear();
      found.clear();
      for (std::int32_t r = low; r <= high; ++r) {
        const std::int32_t v = order[static_cast<std::size_t>(r)];
        (seen[static_cast<std::size_t>(v)] == stamp ? found : rest).push_back(v);
      }
      std::int32_t r = low;
      for (const std::vector<std::int32_t>* part : {&rest, &found}) {
        for (std::int32_t v : *part) {
          order[static_cast<std::size_t>(r)] = v;
          rank[static_cast<std::size_t>(v)] = r++;
        }
      }
      spent += static_cast<std::uint64_t>(high - low + 1);
    }
    if (spent > budget) break;
  }
  charge_spent();
}

// Step 2b: each window of `window` consecutive nodes in the order is rearranged
// optimally (dynamic programming over its subsets; arcs leaving the window do not
// depend on the order inside it). Windows overlap by half. Positions must be
// ranks; returns the weight gained.
double improve_windows(const TearProblem& problem, const LocalDigraph& graph, std::vector<double>& position,
                       const HeuristicOptions& options) {
  const auto n = static_cast<std::size_t>(problem.node_count);
  // The widest window the work limit allows; narrower than 4 gains too little.
  auto work = [&](std::size_t width) { return (std::uint64_t{1} << width) * width * 4 * (2 * n / width + 1); };
  // Beyond the small subproblems a pass may spend a few dozen steps per arc.
  const std::uint64_t budget = problem.arcs.size() <= options.restart_arc_limit
                                   ? options.window_work
                                   : std::min<std::uint64_t>(options.window_work, 32 * problem.arcs.size());
  std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(std::max(options.window, 0)), n);
  while (k >= 4 && work(k) > budget) --k;
  if (k < 4) return 0;
  const std::size_t step = k / 2;

  std::vector<std::int32_t> order(n);
  for (std::size_t v = 0; v < n; ++v) order[static_cast<std::size_t>(position[v])] = static_cast<std::int32_t>(v);
  std::vector<std::int32_t> local(n, -1);
  struct Inner {
    std::uint32_t to;  // local index
    double weight;
  };
  std::vector<std::vector<Inner>> inner(k);
  std::vector<std::uint32_t> must_precede(k);  // locals this one has a fixed arc to
  std::vector<double> best(std::size_t{1} << k);
  std::vector<std::uint8_t> last(std::size_t{1} << k);
  double gained = 0;

  for (std::size_t first = 0; first + 1 < n && !options.stopped(); first += step) {
    const std::size_t size = std::min(k, n - first);
    for (std::size_t i = 0; i < size; ++i) local[static_cast<std::size_t>(order[first + i])] = static_cast<std::int32_t>(i);
    double current = 0;
    for (std::size_t i = 0; i < size; ++i) {
      inner[i].clear();
      must_precede[i] = 0;
      for (const Arc& arc : graph.out_arcs(order[first + i])) {
        const std::int32_t j = local[static_cast<std::size_t>(arc.head)];
        if (j < 0) continue;
        const TearArc& a = problem.arcs[static_cast<std::size_t>(arc.stream)];
        inner[i].push_back({static_cast<std::uint32_t>(j), a.weight});
        if (a.fixed) must_precede[i] |= 1u << j;
        if (static_cast<std::size_t>(j) < i) current += a.weight;
      }
    }
    // best[S]: least backward weight with the locals in S placed first, in some order.
    const std::uint32_t full = (1u << size) - 1;
    std::fill(best.begin(), best.begin() + full + 1, infinity);
    best[0] = 0;
    for (std::uint32_t placed = 0; placed < full; ++placed) {
      if (best[placed] == infinity) continue;
      for (std::size_t v = 0; v < size; ++v) {
        const std::uint32_t bit = 1u << v;
        if ((placed & bit) || (must_precede[v] & placed)) continue;
        double cost = best[placed];
        for (const Inner& e : inner[v]) {
          if (placed & (1u << e.to)) cost += e.weight;  // points back to a node placed earlier
        }
        if (cost < best[placed | bit]) {
          best[placed | bit] = cost;
          last[placed | bit] = static_cast<std::uint8_t>(v);
        }
      }
    }
    if (best[full] < current - 1e-12 * std::max(1.0, current)) {
      gained += current - best[full];
      std::vector<std::int32_t> arranged(size);
      for (std::uint32_t placed = full, slot = static_cast<std::uint32_t>(size); placed != 0;) {
        const std::uint8_t v = last[placed];
        arranged[--slot] = order[first + v];
        placed &= ~(1u << v);
      }
      for (std::size_t i = 0; i < size; ++i) {
        order[first + i] = arranged[i];
        position[static_cast<std::size_t>(arranged[i])] = static_cast<double>(first + i);
      }
    }
    for (std::size_t i = 0; i < size; ++i) local[static_cast<std::size_t>(order[first + i])] = -1;
    options.charge((std::uint64_t{1} << size) * size);
    if (first + size >= n) break;
  }
  return gained;
}

// One flag per arc: does it point backward in the order?
ArcFlags pointing_backward(const TearProblem& problem, const std::vector<double>& position) {
  ArcFlags torn(problem.arcs.size(), 0);
  for (std::size_t i = 0; i < problem.arcs.size(); ++i) {
    const TearArc& a = problem.arcs[i];
    torn[i] = position[static_cast<std::size_t>(a.tail)] > position[static_cast<std::size_t>(a.head)];
  }
  return torn;
}

// The arcs pointing backward in the order, less those step 3 can put back.
TearSet backward_arcs(const TearProblem& problem, const LocalDigraph& graph, const std::vector<double>& position,
                      const HeuristicOptions& options) {
  ArcFlags torn = pointing_backward(problem, position);
  const std::uint64_t size = static_cast<std::uint64_t>(problem.node_count) + problem.arcs.size();
  put_back_needless(problem, graph, position, torn, std::max(options.redundancy_work, options.redundancy_work_per_arc * size),
                    options);
  return tear_set_of(problem, torn);
}

// Steps 2 and 3 from the order `position` (any numbering of the nodes).
TearSet polish(const TearProblem& problem, const LocalDigraph& graph, std::vector<double>& position,
               const HeuristicOptions& options) {
  renumber(position);
  for (int pass = 0; pass < options.improvement_passes && !options.stopped(); ++pass) {
    double gained = improve_once(problem, graph, position);
    options.charge(4 * (static_cast<std::uint64_t>(problem.node_count) + problem.arcs.size()));
    renumber(position);
    if (options.window > 1) gained += improve_windows(problem, graph, position, options);
    if (gained <= 0) break;
  }
  return backward_arcs(problem, graph, position, options);
}

}  // namespace

bool better(double weight, std::size_t arcs, double than_weight, std::size_t than_arcs) {
  const double tolerance = 1e-12 * std::max(1.0, than_weight);
  return weight < than_weight - tolerance || (weight <= than_weight + tolerance && arcs < than_arcs);
}

TearSet solve_heuristic(const TearProblem& problem, const HeuristicOptions& options) {
  const LocalDigraph graph(problem);
  const auto n = static_cast<std::size_t>(problem.node_count);
  // Restarts pay off where a pass is cheap: all of them on small subproblems, a
  // quarter up to ten times that size, one beyond.
  const std::size_t arcs = problem.arcs.size();
  int starts = 1;
  if (arcs <= options.restart_arc_limit) starts = std::max(1, options.starts);
  else if (arcs <= 10 * options.restart_arc_limit) starts = std::max(1, options.starts / 4);
  std::mt19937 random(12345);  // fixed: the same problem always gets the same answer
  std::uniform_real_distribution<double> spread(0.7, 1.0 / 0.7);
  std::vector<double> bias(n, 1.0);
  std::optional<TearSet> best;
  for (int start = 0; start < starts && (start == 0 || !options.stopped()); ++start) {
    if (start > 0) {
      for (double& b : bias) b = spread(random);
    }
    std::vector<double> position = greedy_order(problem, graph, bias);
    options.charge(8 * (static_cast<std::uint64_t>(problem.node_count) + problem.arcs.size()));
    TearSet set = polish(problem, graph, position, options);
    if (!best || better(set, *best)) best = std::move(set);
  }
  return std::move(*best);
}

namespace {

// Positions of a topological order of the arcs not torn, or nothing if they
// close a cycle.
std::optional<std::vector<double>> order_keeping(const TearProblem& problem, const LocalDigraph& graph,
                                                 const ArcFlags& torn) {
  const auto n = static_cast<std::size_t>(problem.node_count);
  std::vector<std::int32_t> waiting(n, 0), ready;
  for (std::size_t i = 0; i < problem.arcs.size(); ++i) {
    if (!torn[i]) ++waiting[static_cast<std::size_t>(problem.arcs[i].head)];
  }
  for (std::size_t v = 0; v < n; ++v) {
    if (waiting[v] == 0) ready.push_back(static_cast<std::int32_t>(v));
  }
  std::vector<double> position(n, -1);
  double next = 0;
  while (!ready.empty()) {
    const std::int32_t v = ready.back();
    ready.pop_back();
    position[static_cast<std::size_t>(v)] = next++;
    for (const Arc& arc : graph.out_arcs(v)) {
      if (!torn[static_cast<std::size_t>(arc.stream)] && --waiting[static_cast<std::size_t>(arc.head)] == 0) {
        ready.push_back(arc.head);
      }
    }
  }
  if (next != static_cast<double>(n)) return std::nullopt;
  return position;
}

}  // namespace

TearSet improve_tear_set(const TearProblem& problem, const ArcFlags& torn, const HeuristicOptions& options) {
  const LocalDigraph graph(problem);
  std::optional<std::vector<double>> position = order_keeping(problem, graph, torn);
  if (!position) throw std::logic_error("tearing: the arcs to improve on leave a cycle");
  // Fixed arcs flagged (a completion by back arcs may flag them) are no tear
  // set: start from an order that keeps them too, or else the greedy order.
  ArcFlags free_torn = torn;
  bool flags_fixed = false;
  for (std::size_t i = 0; i < problem.arcs.size(); ++i) {
    if (!problem.arcs[i].fixed || !torn[i]) continue;
    free_torn[i] = 0;
    flags_fixed = true;
  }
  if (flags_fixed) {
    position = order_keeping(problem, graph, free_torn);
    if (!position) position = plain_greedy_order(problem, graph);
  }
  TearSet improved = polish(problem, graph, *position, options);
  if (flags_fixed) return improved;
  TearSet start = tear_set_of(problem, torn);
  return better(improved, start) ? improved : start;
}

TearSet quick_tear_set(const TearProblem& problem) {
  const LocalDigraph graph(problem);
  std::vector<double> position = plain_greedy_order(problem, graph);
  for (int pass = 0; pass < quick_passes && improve_once(problem, graph, position) > 0; ++pass) renumber(position);
  renumber(position);
  ArcFlags torn = pointing_backward(problem, position);
  const std::uint64_t size = static_cast<std::uint64_t>(problem.node_count) + problem.arcs.size();
  put_back_needless(problem, graph, position, torn, quick_redundancy_work_per_arc * size, HeuristicOptions{});
  return tear_set_of(problem, torn);
}

TearSet shuffle_until(const TearProblem& problem, const TearSet& start, const Budget& budget,
                      const HeuristicOptions& given) {
  HeuristicOptions options = given;
  options.stop = budget;
  const LocalDigraph graph(problem);
  const auto n = static_cast<std::size_t>(problem.node_count);
  std::mt19937 random(4321);  // fixed seed: runs differ only in how far they get
  TearSet best = start, current = start;
  while (n > 2 && !options.stopped()) {
    std::optional<std::vector<double>> position = order_keeping(problem, graph, flags_of_tear_set(problem, current));
    options.charge(2 * (static_cast<std::uint64_t>(problem.node_count) + problem.arcs.size()));
    if (!position) throw std::logic_error("tearing: a tear set to improve on leaves a cycle");
    // Shuffle a short stretch of the order and polish.
    std::vector<std::int32_t> order(n);
    for (std::size_t v = 0; v < n; ++v) order[static_cast<std::size_t>((*position)[v])] = static_cast<std::int32_t>(v);
    const std::size_t width = std::min<std::size_t>(n, 4 + random() % 12);
    const std::size_t first = random() % (n - width + 1);
    std::shuffle(order.begin() + static_cast<std::ptrdiff_t>(first),
                 order.begin() + static_cast<std::ptrdiff_t>(first + width), random);
    for (std::size_t r = 0; r < n; ++r) (*position)[static_cast<std::size_t>(order[r])] = static_cast<double>(r);
    TearSet candidate = polish(problem, graph, *position, options);
    if (std::any_of(candidate.arcs.begin(), candidate.arcs.end(),
                    [&](std::int32_t arc) { return problem.arcs[static_cast<std::size_t>(arc)].fixed; })) {
      continue;  // the shuffle put a fixed arc backward: try another
    }
    if (!better(current, candidate)) current = candidate;  // equal moves let the search drift
    if (better(current, best)) best = current;
  }
  return best;
}

}  // namespace analysis
