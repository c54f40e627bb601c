#include "gatcheck/library_optimum.h"

#include "analysis/graph/stream.h"
#include "analysis/tearing/tearing.h"

namespace gatcheck {

LibraryOptimum library_tear_optimum(const Streams& streams, std::chrono::milliseconds budget) {
  std::vector<analysis::Stream> converted;
  converted.reserve(streams.size());
  for (const Stream& s : streams) {
    analysis::Stream c;
    c.id = s.id;
    c.from = s.from;
    c.to = s.to;
    c.weight = s.weight;
    c.torn = s.torn;
    c.not_torn = s.not_torn;
    c.type_set = s.type_set;
    c.type = static_cast<analysis::StreamType>(s.type);
    converted.push_back(c);
  }
  analysis::TearingOptions options;
  options.time_budget = budget;
  const analysis::TearingResult result = analysis::tear(converted, options);
  return LibraryOptimum{result.total_weight, result.proven_minimal};
}

}  // namespace gatcheck
