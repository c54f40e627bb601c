// The linear relaxation of the hitting-set program over cycles (hitting_set.h):
//   minimise sum cost[a] x[a]  subject to  0 <= x <= 1,  sum over a in C of x[a] >= 1
// for every cycle C added so far, solved by CLP (COIN-OR linear programming) with
// the primal simplex, warm from the last basis as cycles are added (the whole
// costs make these programs so degenerate that the dual simplex stalls: several
// times slower on the benchmark digraphs). Its optimum bounds every tear set
// from below (proven_bound() makes that exact whatever CLP's tolerances), and its
// solution says which cycles to add next: those whose arcs' x sum to less than 1.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/tearing/arc_flags.h"
#include "analysis/tearing/work_budget.h"

namespace analysis {

enum class Simplex { primal, dual };

class CycleRelaxation {
 public:
  // One column per arc; arcs not `usable` (fixed) take no part.
  CycleRelaxation(const std::vector<std::int64_t>& cost, const ArcFlags& usable);
  ~CycleRelaxation();
  CycleRelaxation(const CycleRelaxation&) = delete;
  CycleRelaxation& operator=(const CycleRelaxation&) = delete;

  void add(const std::vector<std::vector<std::int32_t>>& cycles);
  // Fixes x[arc] at 1: a tear.
  void force(std::int32_t arc);
  // False when CLP did not reach an optimum within `budget` (its iterations,
  // charged to it, and its wall-clock end). The primal simplex
  // suits a solve after cycles were added; the dual one a solve after force().
  bool solve(const Budget& budget, Simplex method);
  // The optimum as CLP reports it, within its tolerances.
  double objective() const;
  // A bound that holds whatever the tolerances, before any force(): the duals y
  // (one per cycle, made non-negative) give sum y - sum over arcs of
  // max(0, y on the arc - cost), below the cost of every x of the relaxation by
  // weak duality (x <= 1).
  double proven_bound() const;
  // The cycles (in the order added) whose dual is positive: the relaxation over
  // them alone has the same optimum.
  std::vector<std::size_t> supporting_cycles() const;
  // x per arc (0 for fixed arcs), after a successful solve.
  std::vector<double> solution() const;

 private:
  struct Model;
  std::unique_ptr<Model> model_;
  std::vector<std::int64_t> cost_;
  ArcFlags usable_;
  std::vector<std::vector<std::int32_t>> rows_;  // usable arcs of each cycle added
};

}  // namespace analysis
