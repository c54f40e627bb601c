// Hitting sets of at most k elements, by SAT (CaDiCaL, a CDCL solver): one
// clause per set (meet it), a totalizer for "at most k chosen", and for the sets
// known to be met only once (sets_met_once.h), a clause per pair of their
// elements. When all costs are equal, "costs less than the cutoff" is "at most k
// elements", and then this answers the question of the integer program in
// hitting_set.h near the bound far sooner: on a benchmark digraph where the
// program found nothing in 150 s, the solver shows in half a second that no
// hitting set of k elements exists. Without the met-once pairs it is no match
// for the program. Sets can be added between solves; the solver keeps what it
// learned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/deadline.h"

namespace gat {

class CardinalityHittingSet {
 public:
  enum class Verdict { found, none, unknown };

  // Elements 0..usable.size()-1; only the usable ones may be chosen.
  CardinalityHittingSet(const std::vector<char>& usable, std::size_t most);
  ~CardinalityHittingSet();
  CardinalityHittingSet(const CardinalityHittingSet&) = delete;
  CardinalityHittingSet& operator=(const CardinalityHittingSet&) = delete;

  // Every answer must meet `set`.
  void add(const std::vector<std::int32_t>& set);
  // ... and, of this one, at most one element: sound only where every hitting
  // set of at most `most` elements does so.
  void add_met_once(const std::vector<std::int32_t>& set);

  // `found`: chosen() meets every set; `none`: no hitting set of at most `most`
  // elements meets the sets as told; `unknown`: the deadline came first.
  Verdict solve(Deadline deadline);
  // Ascending; after `found`.
  std::vector<std::int32_t> chosen() const;

 private:
  struct Solver;
  std::unique_ptr<Solver> solver_;
  std::vector<char> usable_;
};

}  // namespace gat
