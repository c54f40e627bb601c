// Digraph families for benchmarking exact tearing, made in code with fixed seeds,
// as stream lists (unit ids from 1, stream ids from 1, weight 1 unless said):
// - generalised de Bruijn digraphs: unit i -> (d*i + j) mod n, j = 0..d-1;
// - Imase-Itoh digraphs: unit i -> (-d*i - j) mod n, j = 1..d;
// - sparse random digraphs: n units, m streams between random pairs, weights 1..9;
// - random tournaments: one stream between every two units, either way.
// The first two have self-loops and, for some n and d, parallel streams, kept as
// they come.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/graph/stream.h"

namespace bench {

std::vector<analysis::Stream> de_bruijn(std::int32_t n, std::int32_t degree);
std::vector<analysis::Stream> imase_itoh(std::int32_t n, std::int32_t degree);
std::vector<analysis::Stream> sparse_random(std::int32_t units, std::int32_t streams, std::uint32_t seed);
std::vector<analysis::Stream> tournament(std::int32_t units, std::uint32_t seed);

}  // namespace bench
