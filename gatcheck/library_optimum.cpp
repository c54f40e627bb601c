#include "gatcheck/library_optimum.h"

#include "analysis/stream.h"
#include "analysis/tearing.h"

namespace gatcheck {

LibraryOptimum library_tear_optimum(const Streams& streams, std::chrono::milliseconds budget) {
  std::vector<gat::Stream> converted;
  converted.reserve(streams.size());
  for (const Stream& s : streams) {
    gat::Stream c;
    c.id = s.id;
    c.from = s.from;
    c.to = s.to;
    c.weight = s.weight;
    c.torn = s.torn;
    c.not_torn = s.not_torn;
    c.type_set = s.type_set;
    c.type = static_cast<gat::StreamType>(s.type);
    converted.push_back(c);
  }
  gat::TearingOptions options;
  options.time_budget = budget;
  const gat::TearingResult result = gat::tear(converted, options);
  return LibraryOptimum{result.total_weight, result.proven_minimal};
}

}  // namespace gatcheck
