// A flowsheet with the analyses the later ones build on: its unit graph,
// partitioning and tearing, for the tests of sequencing and derived graphs.
#pragma once

#include <utility>
#include <vector>

#include "analysis/graph/partitioning.h"
#include "analysis/graph/stream.h"
#include "analysis/graph/unit_graph.h"
#include "analysis/tearing/tearing.h"
#include "flowsheets.h"

namespace flowsheets {

struct Analysed {
  explicit Analysed(std::vector<Stream> s)
      : streams(sorted(std::move(s))), graph(streams), partitioning(graph),
        tearing(analysis::tear(streams, graph, partitioning, {})) {}
  std::vector<Stream> streams;
  analysis::UnitGraph graph;
  analysis::Partitioning partitioning;
  analysis::TearingResult tearing;
};

}  // namespace flowsheets
