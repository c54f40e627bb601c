// The strongly connected components of a flowsheet's unit graph and their
// precedence order, by Tarjan's algorithm (iterative, so deep chains of several
// hundred thousand units need no deep stack). Unit 0, the outside, is not a
// unit: streams to or from it name their other end as a unit and join nothing.
//
// Precedence order: every stream between two components runs from an earlier
// one to a later one. Tarjan's algorithm completes a component only after every
// component reachable from it, so its completion order reversed is such an order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "gatcheck/oracle/stream.h"

namespace gatcheck {

struct Components {
  // Units of each component, ascending, components in a precedence order.
  std::vector<std::vector<std::int32_t>> members;
  std::map<std::int32_t, std::size_t> component_of;  // unit -> index into members
  bool holds(std::int32_t unit) const { return component_of.count(unit) != 0; }
  // True when the component has a cycle: more than one unit, or a self-loop.
  std::vector<bool> cyclic;
};

Components strongly_connected_components(const Streams& streams);

}  // namespace gatcheck
