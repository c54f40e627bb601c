#include "tearing_families.h"

#include <random>

namespace bench {
namespace {

// Appends a stream between 0-based node numbers (units are node + 1).
void add(std::vector<analysis::Stream>& streams, std::int64_t from, std::int64_t to, double weight = 1.0) {
  analysis::Stream s;
  s.id = static_cast<analysis::StreamId>(streams.size() + 1);
  s.from = static_cast<analysis::UnitId>(from + 1);
  s.to = static_cast<analysis::UnitId>(to + 1);
  s.weight = weight;
  streams.push_back(s);
}

std::int64_t modulo(std::int64_t value, std::int64_t n) { return ((value % n) + n) % n; }

}  // namespace

std::vector<analysis::Stream> de_bruijn(std::int32_t n, std::int32_t degree) {
  std::vector<analysis::Stream> streams;
  for (std::int64_t i = 0; i < n; ++i) {
    for (std::int64_t j = 0; j < degree; ++j) add(streams, i, modulo(degree * i + j, n));
  }
  return streams;
}

std::vector<analysis::Stream> imase_itoh(std::int32_t n, std::int32_t degree) {
  std::vector<analysis::Stream> streams;
  for (std::int64_t i = 0; i < n; ++i) {
    for (std::int64_t j = 1; j <= degree; ++j) add(streams, i, modulo(-degree * i - j, n));
  }
  return streams;
}

std::vector<analysis::Stream> sparse_random(std::int32_t units, std::int32_t stream_count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::int64_t> unit(0, units - 1);
  std::uniform_int_distribution<int> weight(1, 9);
  std::vector<analysis::Stream> streams;
  while (static_cast<std::int32_t>(streams.size()) < stream_count) {
    const std::int64_t a = unit(random), b = unit(random);
    if (a != b) add(streams, a, b, weight(random));
  }
  return streams;
}

std::vector<analysis::Stream> tournament(std::int32_t units, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<analysis::Stream> streams;
  for (std::int64_t a = 0; a < units; ++a) {
    for (std::int64_t b = a + 1; b < units; ++b) {
      if (random() % 2) add(streams, a, b); else add(streams, b, a);
    }
  }
  return streams;
}

}  // namespace bench
