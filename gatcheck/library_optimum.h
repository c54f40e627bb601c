// The one place gatcheck uses the analysis library: the proven least tear weight
// of a flowsheet too large for gatcheck's own exhaustive search
// (oracle/tear_search.h). Everything else gatcheck judges with its own oracle.
#pragma once

#include <chrono>

#include "gatcheck/oracle/stream.h"

namespace gatcheck {

struct LibraryOptimum {
  double weight = 0;
  bool proven = false;
};

// Proven when the library's exact search finishes within `budget`.
LibraryOptimum library_tear_optimum(const Streams& streams, std::chrono::milliseconds budget);

}  // namespace gatcheck
