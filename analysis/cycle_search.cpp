#include "analysis/cycle_search.h"

#include <algorithm>

namespace gat {

CycleSearch::CycleSearch(const TearProblem& problem, const LocalDigraph& graph)
    : problem_(problem), graph_(graph), seen_(static_cast<std::size_t>(problem.node_count), 0),
      via_(static_cast<std::size_t>(problem.node_count), -1) {}

std::vector<std::int32_t> CycleSearch::shortest_through(std::int32_t arc, const std::vector<char>& removed) {
  const TearArc& closing = problem_.arcs[static_cast<std::size_t>(arc)];
  if (++stamp_ == 0) {  // wrapped: old stamps could match again
    std::fill(seen_.begin(), seen_.end(), 0);
    stamp_ = 1;
  }
  queue_.assign(1, closing.head);
  seen_[static_cast<std::size_t>(closing.head)] = stamp_;
  bool reached = closing.head == closing.tail;
  for (std::size_t next = 0; next < queue_.size() && !reached; ++next) {
    for (const Arc& out : graph_.out_arcs(queue_[next])) {
      ++steps_;
      const auto w = static_cast<std::size_t>(out.head);
      if (removed[static_cast<std::size_t>(out.stream)] || seen_[w] == stamp_) continue;
      seen_[w] = stamp_;
      via_[w] = out.stream;
      if (out.head == closing.tail) {
        reached = true;
        break;
      }
      queue_.push_back(out.head);
    }
  }
  if (!reached) return {};
  std::vector<std::int32_t> cycle;
  for (std::int32_t v = closing.tail; v != closing.head;) {
    const std::int32_t a = via_[static_cast<std::size_t>(v)];
    cycle.push_back(a);
    v = problem_.arcs[static_cast<std::size_t>(a)].tail;
  }
  cycle.push_back(arc);
  std::reverse(cycle.begin(), cycle.end());  // arc first, then the path back to its tail
  return cycle;
}

std::vector<std::int32_t> CycleSearch::back_arcs(const std::vector<char>& removed) {
  enum : char { unseen, open, done };
  const auto n = static_cast<std::size_t>(problem_.node_count);
  std::vector<char> state(n, unseen);
  struct Frame {
    std::int32_t node;
    const Arc* next;
  };
  std::vector<Frame> path;
  std::vector<std::int32_t> back;
  for (std::int32_t root = 0; root < problem_.node_count; ++root) {
    if (state[static_cast<std::size_t>(root)] != unseen) continue;
    state[static_cast<std::size_t>(root)] = open;
    path.push_back(Frame{root, graph_.out_arcs(root).begin()});
    while (!path.empty()) {
      Frame& frame = path.back();
      if (frame.next == graph_.out_arcs(frame.node).end()) {
        state[static_cast<std::size_t>(frame.node)] = done;
        path.pop_back();
        continue;
      }
      const Arc out = *frame.next++;
      ++steps_;
      if (removed[static_cast<std::size_t>(out.stream)]) continue;
      char& head = state[static_cast<std::size_t>(out.head)];
      if (head == open) {
        back.push_back(out.stream);
      } else if (head == unseen) {
        head = open;
        path.push_back(Frame{out.head, graph_.out_arcs(out.head).begin()});
      }
    }
  }
  return back;
}

}  // namespace gat
