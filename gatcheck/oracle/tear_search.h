// The least total weight of a tear set, found by gatcheck itself for small
// flowsheets: branch and bound over cycles. Every valid tear set holds at least
// one stream of every cycle, so branching on the streams of one cycle left open
// (not-torn streams excluded, torn-property streams torn from the start) visits
// every minimal tear set; a branch whose weight already reaches the best found is
// cut. Exponential in the worst case, so it stops after `node_limit` branches and
// then proves nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>

#include "gatcheck/oracle/stream.h"

namespace gatcheck {

struct ExactTear {
  double weight = 0;
  std::set<std::int32_t> torn;
};

// The optimum, or nothing when the search ran past `node_limit` branches or no
// tear set honours the not-torn property (a cycle of not-torn streams).
std::optional<ExactTear> exact_tear_optimum(const Streams& streams, std::size_t node_limit = 200'000);

double torn_weight(const Streams& streams, const std::set<std::int32_t>& torn);

}  // namespace gatcheck
