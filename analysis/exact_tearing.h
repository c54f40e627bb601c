// Exact tearing of one subproblem by branch and bound.
//
// Each search node takes the cycle with the fewest free arcs that the arcs not yet
// torn still close, and branches over those arcs: child i tears arc i and fixes the
// arcs before it as kept, so no tear set is visited twice. A node is pruned when its
// weight plus a lower bound reaches the best tear set known; the bound packs cycles
// the way a local-ratio argument does (each cycle found takes its least remaining
// weight off all of its free arcs). The search stops after `node_limit` nodes and
// then returns the best tear set seen, not proven minimal.
#pragma once

#include <cstdint>

#include "analysis/tear_problem.h"

namespace gat {

struct ExactOutcome {
  TearSet best;
  bool proven_minimal = false;
  std::uint64_t nodes = 0;
};

// `incumbent` must be a tear set of `problem` (the heuristic's, say); it is the
// answer when nothing better exists.
ExactOutcome solve_exact(const TearProblem& problem, const TearSet& incumbent, std::uint64_t node_limit);

}  // namespace gat
