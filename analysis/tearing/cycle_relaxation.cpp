#include "analysis/tearing/cycle_relaxation.h"

#include <Clp_C_Interface.h>

#include <limits>

#include "analysis/tearing/packing_bound.h"
#include "analysis/tearing/simplex_budget.h"

namespace analysis {

struct CycleRelaxation::Model {
  struct Deleter {
    void operator()(Clp_Simplex* simplex) const { Clp_deleteModel(simplex); }
  };
  std::unique_ptr<Clp_Simplex, Deleter> simplex{Clp_newModel()};
};

CycleRelaxation::CycleRelaxation(const std::vector<std::int64_t>& cost, const ArcFlags& usable)
    : model_(std::make_unique<Model>()), cost_(cost), usable_(usable) {
  const std::size_t columns = cost.size();
  const std::vector<CoinBigIndex> start(columns + 1, 0);
  std::vector<double> lower(columns, 0.0), upper(columns, 1.0), objective(columns, 0.0);
  for (std::size_t a = 0; a < columns; ++a) {
    if (!usable[a]) upper[a] = 0;
    objective[a] = static_cast<double>(cost[a]);
  }
  Clp_Simplex* simplex = model_->simplex.get();
  Clp_setLogLevel(simplex, 0);
  Clp_loadProblem(simplex, static_cast<int>(columns), 0, start.data(), nullptr, nullptr, lower.data(), upper.data(),
                  objective.data(), nullptr, nullptr);
}

CycleRelaxation::~CycleRelaxation() = default;

void CycleRelaxation::add(const std::vector<std::vector<std::int32_t>>& cycles) {
  if (cycles.empty()) return;
  std::vector<CoinBigIndex> starts{0};
  std::vector<int> columns;
  for (const auto& cycle : cycles) {
    rows_.emplace_back();
    for (std::int32_t a : cycle) {
      if (!usable_[static_cast<std::size_t>(a)]) continue;
      columns.push_back(a);
      rows_.back().push_back(a);
    }
    starts.push_back(static_cast<CoinBigIndex>(columns.size()));
  }
  const std::vector<double> elements(columns.size(), 1.0), lower(cycles.size(), 1.0),
      upper(cycles.size(), std::numeric_limits<double>::max());
  Clp_addRows(model_->simplex.get(), static_cast<int>(cycles.size()), lower.data(), upper.data(), starts.data(),
              columns.data(), elements.data());
}

void CycleRelaxation::force(std::int32_t arc) { Clp_columnLower(model_->simplex.get())[arc] = 1.0; }

bool CycleRelaxation::solve(const Budget& budget, Simplex method) {
  return solve_within(model_->simplex.get(), budget, budget.rates().per_simplex_iteration, method == Simplex::dual);
}

double CycleRelaxation::objective() const { return Clp_objectiveValue(model_->simplex.get()); }

double CycleRelaxation::proven_bound() const {
  return proven_packing_value(Clp_getRowPrice(model_->simplex.get()), rows_, cost_);
}

std::vector<std::size_t> CycleRelaxation::supporting_cycles() const {
  const double* dual = Clp_getRowPrice(model_->simplex.get());
  std::vector<std::size_t> out;
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    if (dual[row] > 1e-9) out.push_back(row);
  }
  return out;
}

std::vector<double> CycleRelaxation::solution() const {
  const double* x = Clp_getColSolution(model_->simplex.get());
  return std::vector<double>(x, x + usable_.size());
}

}  // namespace analysis
