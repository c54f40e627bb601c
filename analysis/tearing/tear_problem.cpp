#include "analysis/tearing/tear_problem.h"

#include <algorithm>

namespace analysis {
namespace {

void fill_lists(std::int32_t node_count, const std::vector<TearArc>& arcs, bool by_tail,
                std::vector<std::int32_t>& offsets, std::vector<Arc>& lists) {
  offsets.assign(static_cast<std::size_t>(node_count) + 1, 0);
  for (const TearArc& a : arcs) ++offsets[static_cast<std::size_t>(by_tail ? a.tail : a.head) + 1];
  for (std::size_t n = 0; n < static_cast<std::size_t>(node_count); ++n) offsets[n + 1] += offsets[n];
  lists.resize(arcs.size());
  std::vector<std::int32_t> fill(offsets.begin(), offsets.end() - 1);
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    const TearArc& a = arcs[i];
    const auto from = static_cast<std::size_t>(by_tail ? a.tail : a.head);
    lists[static_cast<std::size_t>(fill[from]++)] = Arc{by_tail ? a.head : a.tail, static_cast<std::int32_t>(i)};
  }
}

// Depth-first search for a cycle among the arcs that `usable` accepts; returns the
// arc indices of one cycle in order, or nothing.
template <class Usable>
std::optional<std::vector<std::int32_t>> find_cycle(const LocalDigraph& graph, Usable usable) {
  enum : char { unseen, open, done };
  const auto n = static_cast<std::size_t>(graph.node_count());
  std::vector<char> state(n, unseen);  // per node
  std::vector<std::int32_t> via(n, -1);  // arc that entered the node on the search path
  struct Frame {
    std::int32_t node;
    const Arc* next;
  };
  std::vector<Frame> path;
  for (std::int32_t root = 0; root < graph.node_count(); ++root) {
    if (state[static_cast<std::size_t>(root)] != unseen) continue;
    state[static_cast<std::size_t>(root)] = open;
    path.push_back(Frame{root, graph.out_arcs(root).begin()});
    while (!path.empty()) {
      Frame& frame = path.back();
      if (frame.next == graph.out_arcs(frame.node).end()) {
        state[static_cast<std::size_t>(frame.node)] = done;
        path.pop_back();
        continue;
      }
      const Arc arc = *frame.next++;
      if (!usable(arc.stream)) continue;
      const auto w = static_cast<std::size_t>(arc.head);
      if (state[w] == open) {
        std::vector<std::int32_t> cycle{arc.stream};
        for (std::int32_t v = frame.node; v != arc.head;) {
          const std::int32_t entering = via[static_cast<std::size_t>(v)];
          cycle.push_back(entering);
          v = path[path.size() - cycle.size()].node;
        }
        std::reverse(cycle.begin(), cycle.end());
        return cycle;
      }
      if (state[w] == unseen) {
        state[w] = open;
        via[w] = arc.stream;
        path.push_back(Frame{arc.head, graph.out_arcs(arc.head).begin()});
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::size_t TearProblem::free_arc_count() const {
  return static_cast<std::size_t>(std::count_if(arcs.begin(), arcs.end(), [](const TearArc& a) { return !a.fixed; }));
}

LocalDigraph::LocalDigraph(const TearProblem& problem) {
  fill_lists(problem.node_count, problem.arcs, true, out_offsets_, out_);
  fill_lists(problem.node_count, problem.arcs, false, in_offsets_, in_);
}

bool leaves_no_cycle(const TearProblem& problem, const ArcFlags& torn) {
  const LocalDigraph graph(problem);
  return !find_cycle(graph, [&](std::int32_t arc) { return !torn[static_cast<std::size_t>(arc)]; });
}

std::optional<std::vector<std::int32_t>> fixed_cycle(const TearProblem& problem) {
  const LocalDigraph graph(problem);
  return find_cycle(graph, [&](std::int32_t arc) { return problem.arcs[static_cast<std::size_t>(arc)].fixed; });
}

TearSet tear_set_of(const TearProblem& problem, const ArcFlags& torn) {
  TearSet set;
  for (std::size_t i = 0; i < problem.arcs.size(); ++i) {
    if (!torn[i]) continue;
    set.arcs.push_back(static_cast<std::int32_t>(i));
    set.weight += problem.arcs[i].weight;
  }
  return set;
}

ArcFlags flags_of_tear_set(const TearProblem& problem, const TearSet& set) {
  ArcFlags torn(problem.arcs.size(), 0);
  for (std::int32_t arc : set.arcs) torn[static_cast<std::size_t>(arc)] = 1;
  return torn;
}

}  // namespace analysis
