// Strongly connected components of a directed graph in precedence order, by
// Tarjan's algorithm with an explicit stack (no recursion, linear time).
//
// Graph must offer node_count() and out_arcs(node), a range of elements with a
// `head` member. The result gives every node its component number, 0-based, such
// that an arc never leads from a component to one with a smaller number.
#pragma once

#include <cstdint>
#include <vector>

namespace analysis {

template <class Graph>
std::vector<std::int32_t> strong_components(const Graph& graph, std::int32_t& component_count) {
  using ArcIterator = decltype(graph.out_arcs(0).begin());
  struct Frame {
    std::int32_t node;
    ArcIterator next;
    ArcIterator end;
  };
  const auto n = static_cast<std::size_t>(graph.node_count());
  std::vector<std::int32_t> index(n, -1);
  std::vector<std::int32_t> low(n, 0);
  std::vector<std::int32_t> component(n, -1);
  std::vector<std::int32_t> stack;
  std::vector<Frame> calls;
  std::int32_t counter = 0;
  std::int32_t completed = 0;

  auto open = [&](std::int32_t v) {
    const auto u = static_cast<std::size_t>(v);
    index[u] = low[u] = counter++;
    stack.push_back(v);
    auto arcs = graph.out_arcs(v);
    calls.push_back(Frame{v, arcs.begin(), arcs.end()});
  };

  // Roots from the highest node down, so that reversing the completion order
  // lists unrelated components with the lowest nodes first.
  for (std::int32_t root = static_cast<std::int32_t>(n) - 1; root >= 0; --root) {
    if (index[static_cast<std::size_t>(root)] >= 0) continue;
    open(root);
    while (!calls.empty()) {
      Frame& frame = calls.back();
      const auto v = static_cast<std::size_t>(frame.node);
      if (frame.next != frame.end) {
        const auto w = static_cast<std::size_t>((*frame.next).head);
        ++frame.next;
        if (index[w] < 0) {
          open(static_cast<std::int32_t>(w));  // `frame` is not used after this
        } else if (component[w] < 0 && index[w] < low[v]) {
          low[v] = index[w];  // w is still on the stack: same component
        }
        continue;
      }
      if (low[v] == index[v]) {
        std::int32_t w;
        do {
          w = stack.back();
          stack.pop_back();
          component[static_cast<std::size_t>(w)] = completed;
        } while (w != frame.node);
        ++completed;
      }
      calls.pop_back();
      if (!calls.empty()) {
        const auto parent = static_cast<std::size_t>(calls.back().node);
        if (low[v] < low[parent]) low[parent] = low[v];
      }
    }
  }
  // A component completes after every component it reaches: reverse the numbers.
  for (std::int32_t& c : component) c = completed - 1 - c;
  component_count = completed;
  return component;
}

}  // namespace analysis
