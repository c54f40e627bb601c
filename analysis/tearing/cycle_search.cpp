#include "analysis/tearing/cycle_search.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>

namespace analysis {

CycleSearch::CycleSearch(const TearProblem& problem, const LocalDigraph& graph)
    : problem_(problem), graph_(graph), seen_(static_cast<std::size_t>(problem.node_count), 0),
      via_(static_cast<std::size_t>(problem.node_count), -1) {}

std::vector<std::int32_t> CycleSearch::shortest_through(std::int32_t arc, const ArcFlags& removed) {
  const TearArc& closing = problem_.arcs[static_cast<std::size_t>(arc)];
  next_stamp();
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

void CycleSearch::next_stamp() {
  if (++stamp_ == 0) {  // wrapped: old stamps could match again
    std::fill(seen_.begin(), seen_.end(), 0);
    stamp_ = 1;
  }
}

std::vector<std::vector<std::int32_t>> CycleSearch::light_cycles(const std::vector<double>& length, double below,
                                                                 std::size_t limit,
                                                                 const Budget& until) {
  constexpr std::uint64_t steps_between_clock_reads = 4096;
  std::uint64_t next_clock_read = steps_ + steps_between_clock_reads;
  distance_.resize(static_cast<std::size_t>(problem_.node_count));
  std::vector<std::vector<std::int32_t>> cycles;
  using Entry = std::pair<double, std::int32_t>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap;
  for (std::int32_t source = 0; source < problem_.node_count && cycles.size() < limit; ++source) {
    next_stamp();
    const auto s = static_cast<std::size_t>(source);
    seen_[s] = stamp_;
    distance_[s] = 0;
    via_[s] = -1;
    heap.push({0.0, source});
    while (!heap.empty()) {
      const auto [d, v] = heap.top();
      heap.pop();
      if (d > distance_[static_cast<std::size_t>(v)]) continue;  // stale
      if (steps_ >= next_clock_read) {
        charge(until);
        if (until.spent()) return cycles;
        next_clock_read = steps_ + steps_between_clock_reads;
      }
      for (const Arc& out : graph_.out_arcs(v)) {
        ++steps_;
        const double reach = d + std::max(0.0, length[static_cast<std::size_t>(out.stream)]);
        const auto w = static_cast<std::size_t>(out.head);
        if (reach >= below || out.head == source) continue;
        if (seen_[w] == stamp_ && distance_[w] <= reach) continue;
        seen_[w] = stamp_;
        distance_[w] = reach;
        via_[w] = out.stream;
        heap.push({reach, out.head});
      }
    }
    for (const Arc& in : graph_.in_arcs(source)) {  // in.head is the arc's tail
      const auto u = static_cast<std::size_t>(in.head);
      if (seen_[u] != stamp_ || distance_[u] + std::max(0.0, length[static_cast<std::size_t>(in.stream)]) >= below) continue;
      std::vector<std::int32_t> cycle{in.stream};
      for (std::int32_t v = in.head; v != source;) {
        const std::int32_t a = via_[static_cast<std::size_t>(v)];
        cycle.push_back(a);
        v = problem_.arcs[static_cast<std::size_t>(a)].tail;
      }
      std::reverse(cycle.begin(), cycle.end());
      cycles.push_back(std::move(cycle));
      if (cycles.size() >= limit) break;
    }
  }
  return cycles;
}

std::vector<std::int32_t> CycleSearch::back_arcs(const ArcFlags& removed) {
  enum : char { unseen, open, done };
  const auto n = static_cast<std::size_t>(problem_.node_count);
  std::vector<char> state(n, unseen);  // per node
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

}  // namespace analysis
