#include "analysis/cardinality_hitting_set.h"

#include <cadical.hpp>

#include <algorithm>

namespace gat {
namespace {

// Stops a solve at the deadline; the solver asks between its steps.
class DeadlineTerminator : public CaDiCaL::Terminator {
 public:
  void set(Deadline deadline) { deadline_ = deadline; }
  bool terminate() override { return past(deadline_); }

 private:
  Deadline deadline_{};
};

}  // namespace

struct CardinalityHittingSet::Solver {
  CaDiCaL::Solver sat;
  DeadlineTerminator terminator;
  int last_variable = 0;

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
};

CardinalityHittingSet::CardinalityHittingSet(const std::vector<char>& usable, std::size_t most)
    : solver_(std::make_unique<Solver>()), usable_(usable) {
  solver_->last_variable = static_cast<int>(usable.size());  // element e is variable e + 1
  solver_->sat.connect_terminator(&solver_->terminator);
  std::vector<int> inputs;
  for (std::size_t e = 0; e < usable.size(); ++e) {
    if (usable[e]) inputs.push_back(static_cast<int>(e) + 1);
  }
  if (inputs.size() <= most) return;
  const std::vector<int> at_least = solver_->count(inputs, most + 1);
  solver_->clause({-at_least[most]});
}

CardinalityHittingSet::~CardinalityHittingSet() = default;

void CardinalityHittingSet::add(const std::vector<std::int32_t>& set) {
  for (std::int32_t e : set) {
    if (usable_[static_cast<std::size_t>(e)]) solver_->sat.add(e + 1);
  }
  solver_->sat.add(0);
}

void CardinalityHittingSet::add_met_once(const std::vector<std::int32_t>& set) {
  std::vector<int> elements;
  for (std::int32_t e : set) {
    if (usable_[static_cast<std::size_t>(e)]) elements.push_back(e + 1);
  }
  std::sort(elements.begin(), elements.end());
  elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
  constexpr std::size_t pairwise_up_to = 8;
  if (elements.size() <= pairwise_up_to) {
    for (std::size_t i = 0; i < elements.size(); ++i) {
      for (std::size_t j = i + 1; j < elements.size(); ++j) solver_->clause({-elements[i], -elements[j]});
    }
    return;
  }
  // Longer sets: a ladder, `seen` true once some element so far is chosen.
  int seen = elements.front();
  for (std::size_t i = 1; i < elements.size(); ++i) {
    const int next = solver_->fresh();
    solver_->clause({-seen, -elements[i]});
    solver_->clause({-seen, next});
    solver_->clause({-elements[i], next});
    seen = next;
  }
}

CardinalityHittingSet::Verdict CardinalityHittingSet::solve(Deadline deadline) {
  if (past(deadline)) return Verdict::unknown;
  solver_->terminator.set(deadline);
  switch (solver_->sat.solve()) {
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

}  // namespace gat
