// What the exact search of one subproblem knows (README.md: invariants): the
// best tear set and its cost, the lower bound, and the two cycle families that
// certify bounds, every cycle found and the integer programs' own. The bound
// and the best tear set change only here, and each change checks the
// invariants: the bound never above the best tear set's cost, the best tear set
// leaving no cycle, a bound above zero certified by some cycles. A broken one
// throws std::logic_error, an internal error, never a silently wrong answer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "analysis/tearing/tear_costs.h"
#include "analysis/tearing/tear_problem.h"

namespace analysis {

// Cycles without repeats, in the order they were added; it only grows.
class CycleFamily {
 public:
  void add(std::vector<std::int32_t> cycle) {
    if (cycle.empty()) return;
    std::vector<std::int32_t> key = cycle;
    std::rotate(key.begin(), std::min_element(key.begin(), key.end()), key.end());
    if (keys_.insert(std::move(key)).second) cycles_.push_back(std::move(cycle));
  }
  const std::vector<std::vector<std::int32_t>>& cycles() const { return cycles_; }
  std::size_t size() const { return cycles_.size(); }

 private:
  std::set<std::vector<std::int32_t>> keys_;
  std::vector<std::vector<std::int32_t>> cycles_;
};

class SearchState {
 public:
  // Which family holds the cycles that prove the bound: every cycle found (the
  // packing's, the relaxation's and the SAT answers' bounds) or the integer
  // programs' own.
  enum class Certifier { found, programs };

  // `incumbent` must be a tear set of `problem`; both must outlive the state.
  SearchState(const TearProblem& problem, const TearCosts& costs, TearSet incumbent)
      : problem_(problem), costs_(costs), best_(std::move(incumbent)), best_cost_(costs.of(best_)) {
    check_invariants("the start");
  }

  const TearSet& best() const { return best_; }
  std::int64_t best_cost() const { return best_cost_; }
  std::int64_t bound() const { return bound_; }  // no tear set costs less
  bool weight_proven() const { return costs_.proves(bound_, best_); }

  CycleFamily& found() { return found_; }        // every cycle found
  CycleFamily& programs() { return programs_; }  // the cycles the integer programs are given
  const CycleFamily& family_of(Certifier certifier) const {
    return certifier == Certifier::programs ? programs_ : found_;
  }

  // Raises the bound to `bound` (nothing if it is not higher), proven by the
  // cycles of `by` as they stand: both families only grow, so its first cycles
  // prove it for good.
  void raise_bound(std::int64_t bound, Certifier by = Certifier::found) {
    if (bound <= bound_) return;
    bound_ = bound;
    certifier_ = by;
    certified_ = family_of(by).size();
    check_invariants("a raised bound");
  }

  // Keeps `set` when it costs less than the best.
  void consider(TearSet set) {
    const std::int64_t cost = costs_.of(set);
    if (cost >= best_cost_) return;
    best_ = std::move(set);
    best_cost_ = cost;
    check_invariants("a better tear set");
  }

  // Takes `set` as the best, ranked by the heuristics (lighter, or as light
  // with fewer arcs), not by cost alone.
  void replace_best(TearSet set) {
    best_ = std::move(set);
    best_cost_ = costs_.of(best_);
    check_invariants("local search");
  }

  // The cycles that prove the bound.
  std::vector<std::vector<std::int32_t>> certificate() const {
    const auto& certifying = family_of(certifier_).cycles();
    return {certifying.begin(), certifying.begin() + static_cast<std::ptrdiff_t>(certified_)};
  }
  TearSet take_best() { return std::move(best_); }

 private:
  void check_invariants(const char* after) const {
    const auto fail = [&](const std::string& what) {
      throw std::logic_error("tearing: internal error after " + std::string(after) + ": " + what);
    };
    if (bound_ > best_cost_) {
      fail("lower bound " + std::to_string(bound_) + " above the best tear set's cost " + std::to_string(best_cost_));
    }
    if (bound_ > 0 && certified_ == 0) fail("a lower bound of " + std::to_string(bound_) + " with no certifying cycle");
    if (!leaves_no_cycle(problem_, flags_of_tear_set(problem_, best_))) fail("the best tear set leaves a cycle");
  }

  const TearProblem& problem_;
  const TearCosts& costs_;
  TearSet best_;
  std::int64_t best_cost_;
  std::int64_t bound_ = 0;
  CycleFamily found_;
  CycleFamily programs_;
  Certifier certifier_ = Certifier::found;
  std::size_t certified_ = 0;  // the first this many cycles of family_of(certifier_) prove bound_
};

}  // namespace analysis
