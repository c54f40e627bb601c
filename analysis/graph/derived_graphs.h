// Graphs the analyses hand back as new flowsheets, as stream lists with every
// stream's weight, type and properties kept:
// - the condensed graph: one unit per partition (unit id = partition number, from
//   1), and the streams between partitions or to and from the outside; streams
//   inside a partition are left out;
// - one partition on its own: its units, the streams inside it, and the streams
//   that enter or leave it, with their far end replaced by unit 0;
// - the open graph: the flowsheet without its torn streams, which has no cycle
//   left, so every unit is a partition of its own and keeps its id.
#pragma once

#include <cstddef>
#include <vector>

#include "analysis/graph/partitioning.h"
#include "analysis/graph/stream.h"
#include "analysis/tearing/tearing.h"

namespace analysis {

std::vector<Stream> condensed_graph(const std::vector<Stream>& streams, const UnitGraph& graph,
                                    const Partitioning& partitioning);

// `partition` is 0-based.
std::vector<Stream> partition_graph(const std::vector<Stream>& streams, const UnitGraph& graph,
                                    const Partitioning& partitioning, std::size_t partition);

std::vector<Stream> open_graph(const std::vector<Stream>& streams, const TearingResult& tearing);

}  // namespace analysis
