// Sets that every hitting set below a cutoff meets exactly once (the sets,
// costs and cutoff of hitting_set.h).
//
// Take a packing y >= 0 of the sets: on every usable element, the y of the sets
// through it sum to at most its cost. A hitting set H then costs at least
//   sum over S of y[S] |H n S|  >=  sum y + y[S] (|H n S| - 1)   for each S,
// since H meets every set. So when some packing has sum y + y[S] above the
// largest cost allowed (cutoff - 1, costs being whole), no hitting set below the
// cutoff meets S twice. Near the relaxation's bound, as in a proof that the best
// tear set is minimal, many sets are: as rows of the integer program
// (at most once) they turn much of a covering problem into a partitioning one,
// which branch and bound closes far sooner.
//
// The largest sum y + y[S] is a linear program per set (CLP, warm from the last
// one). Each packing found also settles every other set it shows, and its dual,
// a covering, rules out the sets it shows cannot be; sets that the optimal
// covering covers more than once are left out. Leaving a set out costs a row of
// the program, never its soundness.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/tearing/work_budget.h"

namespace analysis {

// Indices into `sets`, ascending. Stops once `budget` is spent with those found so far:
// each one returned holds on its own.
std::vector<std::size_t> sets_met_once(const std::vector<std::int64_t>& cost, const std::vector<char>& usable,
                                       const std::vector<std::vector<std::int32_t>>& sets, std::int64_t cutoff,
                                       const Budget& budget);

// How far the searches have come, for a caller that asks again as its sets grow
// (only ever appended): a set met once stays so with more sets beside it and at
// any lower cutoff, so a search picks up where the last one stopped instead of
// settling the first sets again and never reaching the later ones. A set
// settled without being shown met once is looked at again only once a pass has
// settled every set (more sets beside it may show it then).
struct MetOnceProgress {
  std::int64_t cutoff = 0;
  std::vector<char> met;      // per set
  std::vector<char> settled;  // per set: met, or no packing of its own worth solving
  // y per set of the latest largest packing (sum y) a search found, for a
  // caller that counts through it (cardinality_hitting_set.h): a search that
  // finds none in time leaves the last one, a packing of the first sets.
  std::vector<double> packing;

  // The sets shown met once below `limit` (those shown at it or a higher
  // cutoff), ascending.
  std::vector<std::size_t> met_below(std::int64_t limit) const;
};
std::vector<std::size_t> sets_met_once(const std::vector<std::int64_t>& cost, const std::vector<char>& usable,
                                       const std::vector<std::vector<std::int32_t>>& sets, std::int64_t cutoff,
                                       const Budget& budget, MetOnceProgress& progress);

}  // namespace analysis
