// Cycles of a flowsheet's unit graph: whether a set of torn streams leaves one,
// and which. Streams to or from unit 0 are never part of a cycle.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gatcheck/oracle/stream.h"

namespace gatcheck {

// A cycle of streams none of which is in `torn` (stream ids in cycle order), if
// any; a self-loop is a cycle of one stream.
std::optional<std::vector<std::int32_t>> cycle_left(const Streams& streams, const std::set<std::int32_t>& torn);

// "3 -> 4 -> 5 -> 3 (streams 3, 4, 6)"
std::string cycle_text(const Streams& streams, const std::vector<std::int32_t>& cycle);

// "1, 2, 3"
std::string id_list(const std::vector<std::int32_t>& ids);

}  // namespace gatcheck
