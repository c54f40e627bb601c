// Cycles of a tearing subproblem that survive a partial tear set: the searches
// the exact tearing loop runs after every hitting set. Arcs flagged in `removed`
// (one flag per arc) are left out. A cycle is the arc indices in path order.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/tearing/arc_flags.h"
#include "analysis/tearing/work_budget.h"
#include "analysis/tearing/tear_problem.h"

namespace analysis {

class CycleSearch {
 public:
  // `graph` must be the digraph of `problem` and outlive the search.
  CycleSearch(const TearProblem& problem, const LocalDigraph& graph);

  // A cycle through `arc` with the fewest arcs (breadth-first from its head back
  // to its tail), or an empty vector when there is none.
  std::vector<std::int32_t> shortest_through(std::int32_t arc, const ArcFlags& removed);

  // The arcs a depth-first search finds closing a cycle with its path: every
  // cycle left holds at least one of them, so they and `removed` tear everything.
  std::vector<std::int32_t> back_arcs(const ArcFlags& removed);

  // Cycles whose arcs' `length` (one per arc, not negative) sums to less than
  // `below`: for every node, the shortest paths from it (Dijkstra, cut off at
  // `below`) closed by each arc into it. At most `limit` cycles, and those found
  // before `until` is spent: on a large subproblem whose lengths are mostly 0 each search
  // spans the whole graph, so all of them would take far longer than any budget.
  std::vector<std::vector<std::int32_t>> light_cycles(const std::vector<double>& length, double below,
                                                      std::size_t limit, const Budget& until);

  // Arcs looked at by all searches so far, for work limits.
  std::uint64_t steps() const { return steps_; }
  // Charges `budget` with the steps not charged yet.
  void charge(const Budget& budget) {
    budget.charge((steps_ - charged_) * budget.rates().per_cycle_search_step);
    charged_ = steps_;
  }

 private:
  void next_stamp();

  const TearProblem& problem_;
  const LocalDigraph& graph_;
  std::vector<std::uint32_t> seen_;  // stamp of the search that reached a node
  std::vector<std::int32_t> via_;    // arc that reached the node
  std::vector<std::int32_t> queue_;
  std::vector<double> distance_;
  std::uint32_t stamp_ = 0;
  std::uint64_t steps_ = 0;
  std::uint64_t charged_ = 0;  // steps charged to a budget
};

}  // namespace analysis
