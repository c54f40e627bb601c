// Whole-number costs for the arcs of a tearing subproblem, so that the exact
// search compares tear sets without rounding.
//
// Every weight is written as k * unit with k a whole number:
// - binary fractions (0.5, 10, 0.375) exactly, unit a power of two;
// - otherwise decimals of up to nine places (0.1, 2.35) as the decimals they are
//   the nearest double to, when the sums involved are too small for the doubles'
//   rounding to swap the order of two different decimal sums;
// - otherwise (arbitrary reals) rounded down to a fine power of two: the costs
//   then bound the weights from below, and the order is no longer exact. A least
//   cost then proves a lower bound, not a least weight: only a tear set whose
//   weights are all whole units (nothing rounded off) is proven by it.
// The cost of an arc is k * (m + 1) + 1 for m free arcs (divided by the common
// factor), so the least cost is the least weight and, among equal weights, the
// fewest arcs; the tie-break is dropped when the costs would grow too large.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/tearing/arc_flags.h"
#include "analysis/tearing/tear_problem.h"

namespace analysis {

class TearCosts {
 public:
  explicit TearCosts(const TearProblem& problem);

  // Cost of each arc (0 for fixed arcs, which are never torn).
  const std::vector<std::int64_t>& of_arcs() const { return cost_; }
  std::int64_t of(const TearSet& set) const;
  // True when cost order is weight order exactly (not the rounded-down fallback).
  bool exact() const { return exact_; }

  // True when no tear set costing at least `cost` weighs less than `set`, for
  // the weights as given (not only as rounded).
  bool proves(std::int64_t cost, const TearSet& set) const;
  // The least weight a tear set costing at least `cost` can have: a lower bound
  // for the weights as given, also in the fallback.
  double weight_bound(std::int64_t cost) const;

 private:
  std::int64_t weight_units(const TearSet& set) const;
  std::int64_t weight_units_bound(std::int64_t cost) const;
  double weight_of_units(std::int64_t units) const;

  std::vector<std::int64_t> cost_;
  std::vector<std::int64_t> units_;  // weight of each arc in units (0 for fixed arcs)
  ArcFlags whole_;          // the arc's weight is its units exactly (always, unless the fallback)
  std::int64_t tie_break_ = 0;  // m + 1, or 0 when costs are whole weights
  std::int64_t divisor_ = 1;    // common factor taken out of every cost
  int binary_exponent_ = 0;     // weight = k * 2^binary_exponent_ ...
  int decimal_places_ = -1;     // ... or k / 10^decimal_places_ when not negative
  bool exact_ = true;
};

}  // namespace analysis
