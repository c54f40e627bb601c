// Generated flowsheets shaped like large process models: sections of units in a
// chain, each section with recycle streams that run back a short way inside it
// (so each section is one strongly connected partition), feeds from and products
// to the outside, random weights. Deterministic for a given seed.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/graph/stream.h"

namespace flowsheets {

std::vector<analysis::Stream> generated_flowsheet(std::int32_t stream_count, std::uint32_t seed = 1);

// A small strongly connected graph for exact-versus-heuristic comparisons:
// a cycle through every unit plus random chords.
std::vector<analysis::Stream> small_cyclic_flowsheet(std::int32_t units, std::int32_t streams, std::uint32_t seed);

}  // namespace flowsheets
