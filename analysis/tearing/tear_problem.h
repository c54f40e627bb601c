// One tearing subproblem: a strongly connected set of units renumbered 0..n-1 and
// the arcs between them. A fixed arc (a not-torn stream) may never be torn; the
// rest are free. Self-loops never reach a subproblem: they are torn beforehand.
// A tear set is a set of free arcs whose removal leaves no cycle; the solvers look
// for one of least total weight, and among those, of fewest arcs.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/tearing/arc_flags.h"
#include "analysis/graph/stream.h"
#include "analysis/graph/unit_graph.h"

namespace analysis {

struct TearArc {
  std::int32_t tail;
  std::int32_t head;
  double weight;
  bool fixed;       // never torn
  std::int32_t stream;  // index of the stream in the flowsheet's stream list
};

struct TearProblem {
  std::int32_t node_count = 0;
  std::vector<TearArc> arcs;

  std::size_t free_arc_count() const;
};

struct TearSet {
  std::vector<std::int32_t> arcs;  // indices into TearProblem::arcs, ascending
  double weight = 0;
};

// Out- and in-lists of a problem's arcs; an Arc's `stream` is the arc index here.
class LocalDigraph {
 public:
  explicit LocalDigraph(const TearProblem& problem);
  std::int32_t node_count() const { return static_cast<std::int32_t>(out_offsets_.size()) - 1; }
  Range<Arc> out_arcs(std::int32_t node) const { return range(out_offsets_, out_, node); }
  Range<Arc> in_arcs(std::int32_t node) const { return range(in_offsets_, in_, node); }  // head = tail node

 private:
  static Range<Arc> range(const std::vector<std::int32_t>& offsets, const std::vector<Arc>& arcs, std::int32_t node) {
    const auto n = static_cast<std::size_t>(node);
    return {arcs.data() + offsets[n], arcs.data() + offsets[n + 1]};
  }
  std::vector<std::int32_t> out_offsets_, in_offsets_;
  std::vector<Arc> out_, in_;
};

// True when the arcs not marked in `torn` (one flag per arc) form no cycle.
bool leaves_no_cycle(const TearProblem& problem, const ArcFlags& torn);

// A cycle made of fixed arcs only (arc indices in cycle order), if there is one.
std::optional<std::vector<std::int32_t>> fixed_cycle(const TearProblem& problem);

// Builds the tear set of the arcs flagged in `torn` (one flag per arc).
TearSet tear_set_of(const TearProblem& problem, const ArcFlags& torn);
// And back: one flag per arc, set for the arcs of `set`.
ArcFlags flags_of_tear_set(const TearProblem& problem, const TearSet& set);

}  // namespace analysis
