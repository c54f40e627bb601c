// Tearing of a whole flowsheet: a least-weight set of streams whose removal leaves
// no cycle, found partition by partition.
//
// Rules: a stream with the torn property is always torn (wherever it is); a stream
// with the not-torn property never is; a stream with both, or a cycle made of
// not-torn streams only, makes the flowsheet untearable (ModelError, bad_parameter,
// naming the streams). A self-loop is torn as it stands. What remains of each
// partition splits into strongly connected subproblems; a subproblem with at most
// `exact_stream_limit` free streams gets the exact search (proven minimal unless
// the search runs out of nodes), a larger one the heuristic.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/partitioning.h"
#include "analysis/stream.h"
#include "analysis/unit_graph.h"

namespace gat {

struct TearingOptions {
  std::int32_t exact_stream_limit = 64;
  std::uint64_t exact_node_limit = 1'000'000;
};

struct TearingResult {
  std::vector<StreamId> torn;                              // ascending
  std::vector<std::vector<StreamId>> torn_in_partition;    // per partition, ascending
  std::vector<char> torn_flags;                            // per stream of the input list
  double total_weight = 0;
  bool proven_minimal = true;
  std::int32_t cyclic_partitions = 0;     // partitions with at least one cycle
  std::int32_t exact_subproblems = 0;     // solved by the exact search (proven or not)
  std::int32_t heuristic_subproblems = 0;
  std::int32_t unproven_subproblems = 0;  // exact search stopped by its node limit
  std::uint64_t search_nodes = 0;
};

// `streams` is the list `graph` and `partitioning` were built from.
TearingResult tear(const std::vector<Stream>& streams, const UnitGraph& graph, const Partitioning& partitioning,
                   const TearingOptions& options);

}  // namespace gat
