// Sequencing: a calculation order of all units (unit 0 left out). Partitions come
// in precedence order; inside a partition the units follow the streams that are
// not torn (a topological order of what tearing left), the lowest unit first
// where the streams leave a choice.
#pragma once

#include <vector>

#include "analysis/graph/partitioning.h"
#include "analysis/tearing/tearing.h"

namespace analysis {

std::vector<UnitId> sequence_units(const UnitGraph& graph, const Partitioning& partitioning,
                                   const TearingResult& tearing);

}  // namespace analysis
