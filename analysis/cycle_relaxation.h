// The linear relaxation of the hitting-set program over cycles (hitting_set.h):
//   minimise sum cost[a] x[a]  subject to  0 <= x <= 1,  sum over a in C of x[a] >= 1
// for every cycle C added so far, solved by CLP (COIN-OR linear programming) with
// the dual simplex, warm from the last basis as cycles are added. Its optimum is
// a lower bound (up to the solver's tolerances) on every tear set, and its
// solution says which cycles to add next: those whose arcs' x sum to less than 1.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace gat {

class CycleRelaxation {
 public:
  // One column per arc; arcs not `usable` (fixed) take no part.
  CycleRelaxation(const std::vector<std::int64_t>& cost, const std::vector<char>& usable);
  ~CycleRelaxation();
  CycleRelaxation(const CycleRelaxation&) = delete;
  CycleRelaxation& operator=(const CycleRelaxation&) = delete;

  void add(const std::vector<std::vector<std::int32_t>>& cycles);
  // False when CLP did not reach an optimum within `seconds`.
  bool solve(double seconds);
  double objective() const;
  // x per arc (0 for fixed arcs), after a successful solve.
  std::vector<double> solution() const;

 private:
  struct Model;
  std::unique_ptr<Model> model_;
  std::vector<char> usable_;
};

}  // namespace gat
