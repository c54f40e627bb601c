// The flowsheets gatcheck loads into a component: the clients' fixed test
// flowsheet, and seeded generated ones of several shapes.
//
// A generated case is a pure function of its seed, so the seed a report line
// names is all it takes to build the same flowsheet again. Shapes: chains, rings,
// nested and overlapping cycles, self-loops, parallel streams, many partitions,
// dense blocks, feed-through, sparse and permuted ids. Cases carry weights, a
// few torn and not-torn properties (never both on one stream, never a cycle of
// not-torn streams) and stream types on the streams to and from the outside.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/graph/stream.h"

namespace gatcheck {

struct FlowsheetCase {
  std::string shape;            // "ring", "dense-block", ...
  std::uint64_t seed = 0;       // 0 for the fixed test flowsheet
  std::vector<analysis::Stream> streams;  // in the order they are sent

  // "ring #17 (seed 1234, 9 streams)"
  std::string label() const;
  bool has_types() const;
};

// The clients' test flowsheet: nine streams joining units 1 to 6 in one cycle,
// weights 10 except stream 6 (0), types on the three streams to and from unit 0.
FlowsheetCase test_flowsheet();

// Case `index` of a run with seed `run_seed`: its own seed is run_seed + index.
FlowsheetCase generated_case(std::uint64_t run_seed, int index);
FlowsheetCase generated_case_of_seed(std::uint64_t case_seed);

// A flowsheet of about `streams` streams for the scale checks: many rings linked
// in a chain, with cross streams, so partitioning and tearing both have work.
FlowsheetCase scale_case(std::uint64_t seed, int streams);

const std::vector<std::string>& case_shapes();

}  // namespace gatcheck
