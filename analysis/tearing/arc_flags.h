// One flag per arc of a tearing subproblem (tear_problem.h), indexed as its
// arcs: torn, removed from a search, or usable (free) by a solver.
#pragma once

#include <vector>

namespace analysis {

using ArcFlags = std::vector<char>;

}  // namespace analysis
