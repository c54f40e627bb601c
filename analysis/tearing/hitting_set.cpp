#include "analysis/tearing/hitting_set.h"

#include <Cbc_C_Interface.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace analysis {
namespace {

struct ModelDeleter {
  void operator()(Cbc_Model* model) const { Cbc_deleteModel(model); }
};
using Model = std::unique_ptr<Cbc_Model, ModelDeleter>;

std::timed_mutex& solver_lock() {
  static std::timed_mutex lock;
  return lock;
}

// The integer program over the usable elements that occur in some set.
class Program {
 public:
  Program(const std::vector<std::int64_t>& cost, const std::vector<char>& usable,
          const std::vector<std::vector<std::int32_t>>& sets, const std::vector<std::size_t>& met_once)
      : column_of_(cost.size(), -1) {
    std::vector<std::vector<int>> rows_of_column;
    for (std::size_t row = 0; row < sets.size(); ++row) {
      bool hittable = false;
      for (std::int32_t e : sets[row]) {
        const auto element = static_cast<std::size_t>(e);
        if (!usable[element]) continue;
        hittable = true;
        if (column_of_[element] < 0) {
          column_of_[element] = static_cast<int>(elements_.size());
          elements_.push_back(e);
          rows_of_column.emplace_back();
        }
        auto& rows = rows_of_column[static_cast<std::size_t>(column_of_[element])];
        if (rows.empty() || rows.back() != static_cast<int>(row)) rows.push_back(static_cast<int>(row));
      }
      if (!hittable) throw std::logic_error("hitting set: set " + std::to_string(row) + " has no usable element");
    }
    const std::size_t columns = elements_.size();
    std::vector<CoinBigIndex> start{0};
    std::vector<int> index;
    for (const auto& rows : rows_of_column) {
      index.insert(index.end(), rows.begin(), rows.end());
      start.push_back(static_cast<CoinBigIndex>(index.size()));
    }
    const std::vector<double> value(index.size(), 1.0), lower(columns, 0.0), upper(columns, 1.0);
    std::vector<double> objective;
    for (std::int32_t e : elements_) objective.push_back(static_cast<double>(cost[static_cast<std::size_t>(e)]));
    const std::vector<double> row_lower(sets.size(), 1.0), row_upper(sets.size(), std::numeric_limits<double>::max());
    model_.reset(Cbc_newModel());
    Cbc_loadProblem(model_.get(), static_cast<int>(columns), static_cast<int>(sets.size()), start.data(), index.data(),
                    value.data(), lower.data(), upper.data(), objective.data(), row_lower.data(), row_upper.data());
    for (std::size_t c = 0; c < columns; ++c) Cbc_setInteger(model_.get(), static_cast<int>(c));
    for (std::size_t row : met_once) add_at_most_once(sets[row]);
  }

  Cbc_Model* model() const { return model_.get(); }

  std::vector<std::int32_t> chosen(const double* solution) const {
    std::vector<std::int32_t> out;
    for (std::size_t c = 0; c < elements_.size(); ++c) {
      if (solution[c] > 0.5) out.push_back(elements_[c]);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  void add_at_most_once(const std::vector<std::int32_t>& set) {
    std::vector<int> columns;
    for (std::int32_t e : set) {
      const int column = column_of_[static_cast<std::size_t>(e)];
      if (column >= 0) columns.push_back(column);
    }
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    const std::vector<double> ones(columns.size(), 1.0);
    Cbc_addRow(model_.get(), "", static_cast<int>(columns.size()), columns.data(), ones.data(), 'L', 1.0);
  }

  std::vector<int> column_of_;
  std::vector<std::int32_t> elements_;  // element of each column
  Model model_;
};

// Adds the cheapest usable element of every set `chosen` misses; true when none
// was missed. CBC's tolerances make a miss all but impossible with 0-1 columns,
// but the answer must hit every set.
bool complete(std::vector<std::int32_t>& chosen, const std::vector<std::int64_t>& cost, const std::vector<char>& usable,
              const std::vector<std::vector<std::int32_t>>& sets) {
  std::vector<char> in(cost.size(), 0);
  for (std::int32_t e : chosen) in[static_cast<std::size_t>(e)] = 1;
  bool whole = true;
  for (const auto& set : sets) {
    if (std::any_of(set.begin(), set.end(), [&](std::int32_t e) { return in[static_cast<std::size_t>(e)] != 0; })) continue;
    whole = false;
    std::int32_t cheapest = -1;
    for (std::int32_t e : set) {
      const auto i = static_cast<std::size_t>(e);
      if (usable[i] && (cheapest < 0 || cost[i] < cost[static_cast<std::size_t>(cheapest)])) cheapest = e;
    }
    in[static_cast<std::size_t>(cheapest)] = 1;
    chosen.push_back(cheapest);
  }
  std::sort(chosen.begin(), chosen.end());
  return whole;
}

}  // namespace

HittingSetAnswer least_cost_hitting_set(const std::vector<std::int64_t>& cost, const std::vector<char>& usable,
                                        const std::vector<std::vector<std::int32_t>>& sets, std::int64_t cutoff,
                                        const Budget& budget, const std::vector<std::size_t>& met_once) {
  HittingSetAnswer answer;
  if (sets.empty()) {
    answer.found = cutoff > 0;
    answer.optimal = true;
    answer.lower_bound = answer.found ? 0 : cutoff;
    return answer;
  }
  // From before CBC's model exists, whenever its clock starts.
  const auto solve_started = std::chrono::steady_clock::now();
  Program program(cost, usable, sets, met_once);
  std::unique_lock<std::timed_mutex> lock(solver_lock(), std::defer_lock);
  if (budget.spent() || !lock.try_lock_until(std::min(budget.wall_end(), WallClock::now() + std::chrono::hours(24)))) {
    return answer;
  }
  const double seconds = budget.seconds_left();
  const WorkRates& rates = budget.rates();
  const std::uint64_t nodes = budget.work_left() / rates.per_branch_node;
  if (seconds <= 0 || (budget.counts_work() && nodes == 0)) return answer;

  Cbc_Model* model = program.model();
  Cbc_setLogLevel(model, 0);
  Cbc_setParameter(model, "log", "0");
  Cbc_setParameter(model, "slog", "0");
  // Cycle rows defeat CBC's cut generators, and strong branching costs more than
  // it saves. Its primal heuristics (the feasibility pump above all) stay: the
  // tear set's weight usually meets the relaxation's bound, and a hitting set
  // at that bound found early is what ends the search.
  Cbc_setParameter(model, "cuts", "off");
  Cbc_setParameter(model, "strongBranching", "0");
  Cbc_setParameter(model, "timeMode", "elapsed");
  Cbc_setMaximumSeconds(model, seconds);
  Cbc_setMaximumNodes(model, static_cast<int>(std::min<std::uint64_t>(nodes, std::numeric_limits<int>::max())));
  // Costs are whole: a set below the cutoff costs at most cutoff - 1, so a node
  // whose bound exceeds that holds none.
  Cbc_setCutoff(model, static_cast<double>(cutoff) - 1 + 1e-3);
  Cbc_setAllowableGap(model, 0.5);                          // costs are whole: closer than 1 is closed
  Cbc_solve(model);
  // CBC stopped by its time limit while preprocessing says the problem is
  // infeasible ("Pre-processing says infeasible") and that the search
  // finished, though no node was explored and its bound is below the cutoff.
  // So what it says of a finished search counts only when it returned within
  // its limit: then the limit cut nothing short.
  const bool within_limit =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - solve_started).count() < seconds;
  const bool finished = within_limit && Cbc_status(model) == 0 && Cbc_isNodeLimitReached(model) == 0;
  budget.charge(static_cast<std::uint64_t>(std::max(0, Cbc_getNodeCount(model))) * rates.per_branch_node +
                static_cast<std::uint64_t>(std::max(0, Cbc_getIterationCount(model))) * rates.per_branch_iteration);

  const double bound = Cbc_getBestPossibleObjValue(model);
  // CBC's bound holds for every hitting set below the cutoff, finished or not;
  // without one (its "infinity"), nothing is known.
  if (std::isfinite(bound) && std::abs(bound) < 1e40) {
    answer.lower_bound = std::min(cutoff, static_cast<std::int64_t>(std::ceil(bound - 1e-6)));
  }
  if (const double* solution = Cbc_bestSolution(model)) {
    answer.chosen = program.chosen(solution);
    const bool whole = complete(answer.chosen, cost, usable, sets);
    for (std::int32_t e : answer.chosen) answer.cost += cost[static_cast<std::size_t>(e)];
    answer.found = answer.cost < cutoff;
    const bool proven = finished && Cbc_isProvenOptimal(model) != 0 && whole;
    if (proven) answer.lower_bound = answer.cost;
    answer.lower_bound = std::min(answer.lower_bound, answer.cost);
    answer.optimal = answer.found && answer.lower_bound == answer.cost;
  } else if (finished && (Cbc_isProvenInfeasible(model) != 0 || Cbc_isProvenOptimal(model) != 0)) {
    answer.lower_bound = cutoff;  // nothing below the cutoff
    answer.optimal = true;
  }
  return answer;
}

}  // namespace analysis
