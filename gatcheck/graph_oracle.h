// What the analyses of a flowsheet must give, computed here from the streams the
// checker sent: the strongly connected components in precedence order (from our
// analysis library), whether a set of torn streams leaves a cycle, and the
// least tear weight when it can be proven. The checks compare the component's
// answers with these and say, in words, what is wrong.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "analysis/graph/stream.h"

namespace gatcheck {

using Partitions = std::vector<std::vector<std::int32_t>>;

struct PartitionProblems {
  std::vector<std::string> components;  // partitions that are not exactly the strongly connected components
  std::vector<std::string> order;       // streams that run from a later partition to an earlier one
  std::set<std::int32_t> units;         // units named in the problems, for pictures
  std::set<std::int32_t> streams;
};

// `reported` holds the units of partitions 1, 2, ... in the order the component numbered them.
PartitionProblems partition_problems(const std::vector<analysis::Stream>& streams, const Partitions& reported);

// A cycle of streams none of which is in `torn` (stream ids in cycle order), if any.
std::optional<std::vector<std::int32_t>> cycle_left(const std::vector<analysis::Stream>& streams,
                                                    const std::set<std::int32_t>& torn);
// "3 -> 4 -> 5 -> 3 (streams 3, 4, 6)"
std::string cycle_text(const std::vector<analysis::Stream>& streams, const std::vector<std::int32_t>& cycle);

// Problems of a tear set beyond cycles: unknown or repeated ids, torn-property
// streams left out, not-torn streams torn.
struct TearProblems {
  std::vector<std::string> ids;
  std::vector<std::string> properties;
  std::set<std::int32_t> streams;
};
TearProblems tear_problems(const std::vector<analysis::Stream>& streams, const std::vector<std::int32_t>& torn);

double torn_weight(const std::vector<analysis::Stream>& streams, const std::set<std::int32_t>& torn);

struct Optimum {
  double weight = 0;
  bool proven = false;
};
// The least total weight of a tear set honouring the properties, by our analysis
// library, proven when its exact search finishes within `budget`.
Optimum optimum_tear_weight(const std::vector<analysis::Stream>& streams, std::chrono::milliseconds budget);

// Sequencing: every unit once; streams between partitions and not-torn streams forward.
std::vector<std::string> sequence_problems(const std::vector<analysis::Stream>& streams,
                                           const std::vector<std::int32_t>& order);

std::string units_text(const std::vector<std::int32_t>& units);  // "{1, 2, 3}"

}  // namespace gatcheck
