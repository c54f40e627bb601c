#include "analysis/tearing/cardinality_hitting_set.h"

#include <cadical.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace analysis {
namespace {

// Stops a solve once its budget is spent. The solver asks between its steps,
// at points that depend on its search alone: the count of questions is the
// work, charged to the budget, and the clock is read only every so often.
class BudgetTerminator : public CaDiCaL::Terminator {
 public:
  void start(const Budget& budget) {
    budget_ = &budget;
    checks_ = 0;
    limit_ = budget.work_left() / std::max<std::uint64_t>(1, budget.rates().per_sat_check);
  }
  bool terminate() override {
    ++checks_;
    if (checks_ >= limit_) return true;
    return checks_ % 256 == 0 && budget_->spent();
  }
  // Charges the budget with the checks since start().
  void finish() { budget_->charge(checks_ * budget_->rates().per_sat_check); }

 private:
  const Budget* budget_ = nullptr;
  std::uint64_t checks_ = 0;
  std::uint64_t limit_ = 0;
};

// The usable elements of a set as variables (element e is e + 1), ascending,
// without repeats (a repeat would make a pair exclusion forbid the element).
std::vector<int> variables_of(const std::vector<std::int32_t>& set, const ArcFlags& usable) {
  std::vector<int> variables;
  for (std::int32_t e : set) {
    if (usable[static_cast<std::size_t>(e)]) variables.push_back(e + 1);
  }
  std::sort(variables.begin(), variables.end());
  variables.erase(std::unique(variables.begin(), variables.end()), variables.end());
  return variables;
}

// "At most k" through a packing on one scale (the header's identity): the whole
// y per set, r per element, the right side, and the size of its weighted count.
struct PackedCount {
  std::vector<std::int64_t> y;
  std::vector<std::int64_t> rest;  // r per element; 0 for the unusable ones
  std::int64_t budget = 0;
  double cells = 0;  // of the weighted count: its items times the budget
};

PackedCount packed_count(const ArcFlags& usable, std::size_t most,
                         const std::vector<std::vector<int>>& members, const std::vector<double>& packing,
                         std::int64_t scale) {
  PackedCount count;
  count.rest.assign(usable.size(), 0);
  for (std::size_t e = 0; e < usable.size(); ++e) count.rest[e] = usable[e] ? scale : 0;
  count.budget = scale * static_cast<std::int64_t>(most);
  for (std::size_t s = 0; s < members.size(); ++s) {
    // Any y gives the same question; held to a size that keeps the sums whole.
    const double given = s < packing.size() ? std::clamp(packing[s], 0.0, static_cast<double>(most + 1)) : 0.0;
    const auto y = members[s].empty() ? 0 : static_cast<std::int64_t>(std::floor(given * static_cast<double>(scale)));
    count.y.push_back(y);
    count.budget -= y;
    for (int variable : members[s]) count.rest[static_cast<std::size_t>(variable - 1)] -= y;
  }
  // Rounding down leaves slack on the elements, which the budget would carry:
  // the sets in the packing, then the others, take what their elements have left.
  for (const bool in_packing : {true, false}) {
    for (std::size_t s = 0; s < members.size(); ++s) {
      if (members[s].empty() || (count.y[s] > 0) != in_packing) continue;
      std::int64_t room = std::numeric_limits<std::int64_t>::max();
      for (int variable : members[s]) room = std::min(room, count.rest[static_cast<std::size_t>(variable - 1)]);
      if (room <= 0) continue;
      count.y[s] += room;
      count.budget -= room;
      for (int variable : members[s]) count.rest[static_cast<std::size_t>(variable - 1)] -= room;
    }
  }
  for (std::int64_t r : count.rest) count.budget += std::max<std::int64_t>(0, -r);
  if (count.budget < 0) return count;
  double items = 0;
  for (std::size_t s = 0; s < members.size(); ++s) {
    if (count.y[s] == 0) continue;
    const auto extra_meetings = static_cast<std::int64_t>(members[s].size()) - 1;
    items += static_cast<double>(std::min(extra_meetings, count.budget / count.y[s]));
  }
  for (std::int64_t r : count.rest) items += r != 0 && std::abs(r) <= count.budget ? 1 : 0;
  count.cells = items * static_cast<double>(count.budget);
  return count;
}

}  // namespace

struct CardinalityHittingSet::Solver {
  // Element e is variable e + 1; the encodings' own variables follow.
  explicit Solver(std::size_t elements) : last_variable(static_cast<int>(elements)) {
    sat.set("quiet", 1);
    sat.connect_terminator(&terminator);
  }

  CaDiCaL::Solver sat;
  BudgetTerminator terminator;
  int last_variable;

  int fresh() { return ++last_variable; }

  void clause(std::initializer_list<int> literals) {
    for (int literal : literals) sat.add(literal);
    sat.add(0);
  }

  // A totalizer over `inputs`: output j is true whenever more than j inputs
  // are, for j up to `cap` - 1 (only that direction: enough for "at most").
  std::vector<int> count(const std::vector<int>& inputs, std::size_t cap) {
    if (inputs.size() <= 1) return inputs;
    const auto middle = inputs.begin() + static_cast<std::ptrdiff_t>(inputs.size() / 2);
    const std::vector<int> left = count({inputs.begin(), middle}, cap);
    const std::vector<int> right = count({middle, inputs.end()}, cap);
    std::vector<int> outputs(std::min(left.size() + right.size(), cap));
    for (int& output : outputs) output = fresh();
    for (std::size_t i = 0; i <= left.size(); ++i) {
      for (std::size_t j = 0; j <= right.size(); ++j) {
        if (i + j == 0 || i + j > outputs.size()) continue;
        const int sum = outputs[i + j - 1];
        if (i == 0) clause({-right[j - 1], sum});
        else if (j == 0) clause({-left[i - 1], sum});
        else clause({-left[i - 1], -right[j - 1], sum});
      }
    }
    return outputs;
  }

  // At most one of `variables` true: pairwise for a few, a ladder beyond.
  void at_most_one(const std::vector<int>& variables) {
    constexpr std::size_t pairwise_up_to = 8;
    if (variables.size() <= pairwise_up_to) {
      for (std::size_t i = 0; i < variables.size(); ++i) {
        for (std::size_t j = i + 1; j < variables.size(); ++j) clause({-variables[i], -variables[j]});
      }
      return;
    }
    int seen = variables.front();  // some variable so far is true
    for (std::size_t i = 1; i < variables.size(); ++i) {
      const int next = fresh();
      clause({-seen, -variables[i]});
      clause({-seen, next});
      clause({-variables[i], next});
      seen = next;
    }
  }

  // The true literals of `items` weigh at most `budget` in all: a sequential
  // weight counter, register j after each item true once the items so far
  // weigh more than j (only that direction, as for the totalizer).
  void weigh_at_most(const std::vector<std::pair<int, std::int64_t>>& items, std::int64_t budget) {
    std::vector<int> previous;  // registers after the items so far; as many as they can reach
    std::int64_t reach = 0;
    for (const auto& [literal, weight] : items) {
      if (weight > budget) {
        clause({-literal});
        continue;
      }
      reach = std::min(budget, reach + weight);
      std::vector<int> current(static_cast<std::size_t>(reach));
      for (int& r : current) r = fresh();
      for (std::size_t j = 0; j < previous.size(); ++j) clause({-previous[j], current[j]});
      for (std::int64_t j = 0; j < weight; ++j) clause({-literal, current[static_cast<std::size_t>(j)]});
      for (std::size_t j = 0; j < previous.size(); ++j) {
        const auto to = static_cast<std::int64_t>(j) + weight;
        if (to < budget) clause({-previous[j], -literal, current[static_cast<std::size_t>(to)]});
        else clause({-previous[j], -literal});  // more than the budget
      }
      previous = std::move(current);
    }
  }

  // "At most k" as the header puts it: each set's meetings beyond the first
  // (a totalizer per set, up to as many as the budget allows) and the elements
  // priced by r, weighed against the budget.
  void count_through(const std::vector<std::vector<int>>& members, const PackedCount& packed) {
    std::vector<std::pair<int, std::int64_t>> items;  // literal, weight
    for (std::size_t s = 0; s < members.size(); ++s) {
      const std::int64_t y = packed.y[s];
      if (y == 0) continue;
      const std::int64_t most_extra = packed.budget / y;  // meetings beyond the first that fit the budget
      if (most_extra == 0) {
        at_most_one(members[s]);
        continue;
      }
      const auto size = static_cast<std::int64_t>(members[s].size());
      const auto cap = static_cast<std::size_t>(std::min(size, most_extra + 2));
      const std::vector<int> met_more_than = count(members[s], cap);
      for (std::size_t j = 1; j < met_more_than.size() && static_cast<std::int64_t>(j) <= most_extra; ++j) {
        items.emplace_back(met_more_than[j], y);
      }
      if (static_cast<std::int64_t>(met_more_than.size()) > most_extra + 1) {
        clause({-met_more_than[static_cast<std::size_t>(most_extra + 1)]});
      }
    }
    for (std::size_t e = 0; e < packed.rest.size(); ++e) {
      const std::int64_t r = packed.rest[e];
      const int variable = static_cast<int>(e) + 1;
      if (r > 0) items.emplace_back(variable, r);
      if (r < 0) items.emplace_back(-variable, -r);
    }
    weigh_at_most(items, packed.budget);
  }
};

CardinalityHittingSet::CardinalityHittingSet(const ArcFlags& usable, std::size_t most,
                                             const std::vector<std::vector<std::int32_t>>& sets,
                                             const std::vector<double>& packing)
    : solver_(std::make_unique<Solver>(usable.size())), usable_(usable) {
  for (const auto& set : sets) add(set);
  std::vector<std::vector<int>> members;
  for (const auto& set : sets) members.push_back(variables_of(set, usable));
  // About two clauses per cell: some ten megabytes at most.
  constexpr double largest_count = 100e3;
  PackedCount count;
  for (std::int64_t scale = 64; scale >= 16 && scale_ == 0 && !packing.empty(); scale /= 2) {
    count = packed_count(usable, most, members, packing, scale);
    if (count.budget < 0 || count.cells <= largest_count) scale_ = scale;
  }
  if (scale_ == 0) {
    count_directly(most);
    return;
  }
  if (count.budget < 0) {  // the packing alone rules out k elements
    solver_->sat.add(0);
    return;
  }
  solver_->count_through(members, count);
}

CardinalityHittingSet::~CardinalityHittingSet() = default;

void CardinalityHittingSet::count_directly(std::size_t most) {
  std::vector<int> inputs;
  for (std::size_t e = 0; e < usable_.size(); ++e) {
    if (usable_[e]) inputs.push_back(static_cast<int>(e) + 1);
  }
  if (inputs.size() <= most) return;
  const std::vector<int> at_least = solver_->count(inputs, most + 1);
  solver_->clause({-at_least[most]});
}

void CardinalityHittingSet::add(const std::vector<std::int32_t>& set) {
  for (std::int32_t e : set) {
    if (usable_[static_cast<std::size_t>(e)]) solver_->sat.add(e + 1);
  }
  solver_->sat.add(0);
}

void CardinalityHittingSet::add_met_once(const std::vector<std::int32_t>& set) {
  solver_->at_most_one(variables_of(set, usable_));
}

CardinalityHittingSet::Verdict CardinalityHittingSet::solve(const Budget& budget) {
  if (budget.spent()) return Verdict::unknown;
  solver_->terminator.start(budget);
  const int status = solver_->sat.solve();
  solver_->terminator.finish();
  switch (status) {
    case 10: return Verdict::found;
    case 20: return Verdict::none;
    default: return Verdict::unknown;
  }
}

std::vector<std::int32_t> CardinalityHittingSet::chosen() const {
  std::vector<std::int32_t> out;
  for (std::size_t e = 0; e < usable_.size(); ++e) {
    if (usable_[e] && solver_->sat.val(static_cast<int>(e) + 1) > 0) out.push_back(static_cast<std::int32_t>(e));
  }
  return out;
}

}  // namespace analysis
