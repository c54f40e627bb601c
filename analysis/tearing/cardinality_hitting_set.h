// Hitting sets of at most k elements, by SAT (CaDiCaL, a CDCL solver): one
// clause per set (meet it), a totalizer for "at most k chosen", and for the sets
// known to be met only once (sets_met_once.h), a clause per pair of their
// elements. When all costs are equal, "costs less than the cutoff" is "at most k
// elements", and then this answers the question of the integer program in
// hitting_set.h near the bound far sooner: on the benchmark digraphs it
// refutes cutoffs that the program does not close within the whole budget
// (bench/results/tearing.md). Without the met-once pairs it is no match for
// the program. Sets can be added between solves; the solver keeps what it
// learned.
//
// Given a packing of the sets (y >= 0 per set, as the relaxation's duals), "at
// most k" can be counted through it instead. Scale y to whole numbers on a
// scale M and let r[e] = M - (the y of the sets through e). Every H satisfies
//   M |H| = sum over S of y[S] |H n S| + sum over e in H of r[e],
// so a hitting set has at most k elements exactly when
//   sum y[S] (|H n S| - 1) + sum over r[e] > 0 of r[e] [e in H]
//     + sum over r[e] < 0 of -r[e] [e not in H]  <=  M k - sum y + sum over r[e] < 0 of -r[e],
// whatever y is: the same question, never a weaker one. Near the relaxation's
// bound the right side is small, so meeting a set twice, or choosing an
// element the packing prices high, is ruled out by propagation at once; a set
// whose y alone exceeds it is met once for free. On the benchmark digraphs
// this count proves what the plain one leaves open within the budget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/tearing/arc_flags.h"
#include "analysis/tearing/work_budget.h"

namespace analysis {

class CardinalityHittingSet {
 public:
  enum class Verdict { found, none, unknown };

  // Elements 0..usable.size()-1; only the usable ones may be chosen. `sets`
  // are added as by add(). "At most `most`" is counted through `packing` (y
  // per set of `sets`; it may cover only the first of them, the others taking
  // 0), on the largest scale up to 64 whose count stays under a size that
  // leaves memory for the rest; when none does, or `packing` is empty,
  // directly.
  CardinalityHittingSet(const ArcFlags& usable, std::size_t most,
                        const std::vector<std::vector<std::int32_t>>& sets = {},
                        const std::vector<double>& packing = {});
  ~CardinalityHittingSet();
  CardinalityHittingSet(const CardinalityHittingSet&) = delete;
  CardinalityHittingSet& operator=(const CardinalityHittingSet&) = delete;

  // Every answer must meet `set`.
  void add(const std::vector<std::int32_t>& set);
  // ... and, of this one, at most one element: sound only where every hitting
  // set of at most `most` elements does so.
  void add_met_once(const std::vector<std::int32_t>& set);

  // `found`: chosen() meets every set; `none`: no hitting set of at most `most`
  // elements meets the sets as told; `unknown`: the budget was spent first.
  Verdict solve(const Budget& budget);
  // Ascending; after `found`.
  std::vector<std::int32_t> chosen() const;
  // The scale of the packing the count goes through; 0 when counted directly.
  std::int64_t scale() const { return scale_; }

 private:
  void count_directly(std::size_t most);

  struct Solver;
  std::unique_ptr<Solver> solver_;
  ArcFlags usable_;
  std::int64_t scale_ = 0;
};

}  // namespace analysis
