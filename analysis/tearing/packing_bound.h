// What a packing of sets proves whatever a solver's tolerances. Given y, one
// value per set (made non-negative here), every set of elements S that meets
// each set costs at least
//   sum over sets of y |S n set|  -  sum over elements of max(0, load - cost),
// the load of an element being the sum of y over the sets through it; so at
// least the sum of y less that excess, which this returns.
#pragma once

#include <cstdint>
#include <vector>

namespace analysis {

double proven_packing_value(const double* y, const std::vector<std::vector<std::int32_t>>& sets,
                            const std::vector<std::int64_t>& cost);

}  // namespace analysis
