#include "generated_flowsheet.h"

#include <algorithm>
#include <random>

namespace flowsheets {

std::vector<analysis::Stream> generated_flowsheet(std::int32_t stream_count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> weight(1.0, 10.0);
  std::uniform_int_distribution<std::int32_t> section_size(10, 2000);
  std::uniform_int_distribution<std::int32_t> reach(1, 40);
  std::vector<analysis::Stream> streams;
  streams.reserve(static_cast<std::size_t>(stream_count));
  analysis::StreamId id = 0;
  auto add = [&](analysis::UnitId from, analysis::UnitId to) {
    analysis::Stream s;
    s.id = ++id;
    s.from = from;
    s.to = to;
    s.weight = weight(random);
    streams.push_back(s);
  };
  // About 1.6 streams per unit: the chain, 0.5 recycles, a few feeds and products.
  const std::int32_t units = std::max<std::int32_t>(2, static_cast<std::int32_t>(stream_count / 1.6));
  analysis::UnitId first = 1;
  while (first <= units && id < stream_count) {
    const analysis::UnitId last = std::min(units, first + section_size(random) - 1);
    add(0, first);
    for (analysis::UnitId u = first; u < last && id < stream_count; ++u) add(u, u + 1);
    if (last < units && id < stream_count) add(last, last + 1);  // into the next section
    // The last unit always runs back, so the section is one partition.
    for (analysis::UnitId u = last; u > first && id < stream_count; --u) {
      if (u == last || random() % 2 == 0) add(u, std::max(first, u - reach(random)));
    }
    if (id < stream_count) add(last, 0);
    first = last + 1;
  }
  // Whatever is left joins random units within the same neighbourhood.
  std::uniform_int_distribution<analysis::UnitId> any_unit(1, units);
  while (id < stream_count) {
    const analysis::UnitId u = any_unit(random);
    add(u, std::max<analysis::UnitId>(1, u - reach(random)));
  }
  return streams;
}

std::vector<analysis::Stream> small_cyclic_flowsheet(std::int32_t units, std::int32_t streams, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> weight(1, 9);
  std::uniform_int_distribution<analysis::UnitId> unit(1, units);
  std::vector<analysis::Stream> out;
  auto add = [&](analysis::UnitId from, analysis::UnitId to) {
    analysis::Stream s;
    s.id = static_cast<analysis::StreamId>(out.size() + 1);
    s.from = from;
    s.to = to;
    s.weight = weight(random);
    out.push_back(s);
  };
  for (analysis::UnitId u = 1; u <= units; ++u) add(u, u % units + 1);
  while (static_cast<std::int32_t>(out.size()) < streams) {
    const analysis::UnitId a = unit(random), b = unit(random);
    if (a != b) add(a, b);
  }
  return out;
}

}  // namespace flowsheets
