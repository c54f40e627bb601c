// The checks gatcheck runs, in report order: one description per check, with its
// stable dotted id, its area and the function that performs it. The runner, the
// report and --only work from this table alone.
#pragma once

#include <string>
#include <vector>

#include "gatcheck/check_context.h"

namespace gatcheck {

using CheckFunction = void (*)(CheckContext&);

struct CheckDescription {
  const char* id;
  const char* area;
  const char* summary;  // one line: what the check holds the component to
  CheckFunction function;
  const char* oracle = nullptr;  // what judges the answers, beyond the contract's own words
};

const std::vector<CheckDescription>& check_table();

// The areas in report order.
const std::vector<std::string>& check_areas();

}  // namespace gatcheck
