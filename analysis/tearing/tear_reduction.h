// Reductions of a tearing subproblem that keep its least tear weight, applied
// before the search until none applies (each node is looked at again whenever a
// neighbour changes, so the work stays near linear):
// - a unit with no input or no output lies on no cycle: it goes, with its arcs;
// - a unit with one input a (free): an output b with weight(b) >= weight(a) is
//   made fixed, since every cycle through b passes a, and tearing a instead costs
//   no more (and the same the other way round for a unit with one output);
// - a unit whose one input is fixed merges into the unit that input comes from,
//   its outputs now leaving there (and the same for a unit whose one output is
//   fixed); chains of units with one input and one output so become one arc,
//   which tears as the cheapest stream on it;
// - an arc that merging turns into a self-loop must be torn: a forced tear.
// Each reduced arc stands for a path of original arcs and tears as one of them
// (its representative); a cycle of reduced arcs expands to an original cycle.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/tearing/arc_flags.h"
#include "analysis/tearing/tear_problem.h"

namespace analysis {

class TearReduction {
 public:
  explicit TearReduction(const TearProblem& original);

  // The reduced problem; an arc's `stream` is the index of its reduced arc
  // (see representative() and path()), so that parts split off keep it.
  const TearProblem& reduced() const { return reduced_; }
  // The original arc a tear of reduced arc `arc` stands for.
  std::int32_t representative(std::int32_t arc) const { return representative_[static_cast<std::size_t>(arc)]; }
  // The original arcs of reduced arc `arc`, in path order.
  std::vector<std::int32_t> path(std::int32_t arc) const;
  // For a reduced arc made fixed because it is dominated: the free reduced arc
  // that every cycle through it also passes, at no more weight (-1 when that arc
  // went, lying on no cycle or forced). -1 for every other arc.
  std::int32_t dominator(std::int32_t arc) const { return dominator_[static_cast<std::size_t>(arc)]; }
  bool dominated(std::int32_t arc) const { return dominated_[static_cast<std::size_t>(arc)] != 0; }
  // Original arcs that must be torn, each with the original cycle that forces it.
  const std::vector<std::int32_t>& forced() const { return forced_; }
  const std::vector<std::vector<std::int32_t>>& forcing_cycles() const { return forcing_cycles_; }

 private:
  struct Piece {  // a leaf (an original arc) or the concatenation of two pieces
    std::int32_t leaf;
    std::int32_t first;
    std::int32_t second;
  };
  void expand(std::int32_t piece, std::vector<std::int32_t>& out) const;

  friend class Reducer;
  TearProblem reduced_;
  std::vector<std::int32_t> representative_;
  std::vector<std::int32_t> piece_of_;  // per reduced arc
  std::vector<std::int32_t> dominator_;
  ArcFlags dominated_;
  std::vector<Piece> pieces_;
  std::vector<std::int32_t> forced_;
  std::vector<std::vector<std::int32_t>> forcing_cycles_;
};

}  // namespace analysis
