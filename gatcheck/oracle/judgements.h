// What is wrong with a component's answer about a flowsheet, in words, judged by
// gatcheck's own mathematics (components.h, cycles.h) from the streams it sent.
// Each function returns the problems it finds, the first one the most telling;
// none means the answer is right.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "gatcheck/oracle/stream.h"

namespace gatcheck {

using Partitions = std::vector<std::vector<std::int32_t>>;

struct PartitionProblems {
  std::vector<std::string> components;  // partitions that are not exactly the strongly connected components
  std::vector<std::string> order;       // streams that run from a later partition to an earlier one
  std::set<std::int32_t> units;         // units named in the problems, for pictures
  std::set<std::int32_t> streams;
};

// `reported` holds the units of partitions 1, 2, ... in the order the component numbered them.
PartitionProblems partition_problems(const Streams& streams, const Partitions& reported);

// Problems of a tear set beyond cycles: unknown or repeated ids, torn-property
// streams left out, not-torn streams torn.
struct TearProblems {
  std::vector<std::string> ids;
  std::vector<std::string> properties;
  std::set<std::int32_t> streams;
};
TearProblems tear_problems(const Streams& streams, const std::vector<std::int32_t>& torn);

// SM analysis: the streams torn in each partition (torn_in[k] for partition k + 1)
// against the partitions as reported. A stream inside a partition belongs under
// that partition; a torn stream between two partitions, or to or from the outside,
// under the partition of one of its ends. Each partition's own tear set must leave
// no cycle among its units.
std::vector<std::string> partition_tear_problems(const Streams& streams, const Partitions& partitions,
                                                 const Partitions& torn_in);

// Sequencing: every unit once; streams between partitions and not-torn streams forward.
std::vector<std::string> sequence_problems(const Streams& streams, const std::vector<std::int32_t>& order);

// The condensed graph of a partitioning (one unit per partition): no cycle
// between distinct units, and when its units are the partition numbers 1..count,
// no stream from a later partition to an earlier one.
std::vector<std::string> condensed_graph_problems(const Streams& condensed, std::size_t partition_count);

std::string units_text(const std::vector<std::int32_t>& units);  // "{1, 2, 3}"

}  // namespace gatcheck
