// Flowsheets with known answers for the analysis tests, and independent checks
// of analysis results (written without the library's own graph code).
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <queue>
#include <random>
#include <set>
#include <vector>

#include "analysis/graph/stream.h"

namespace flowsheets {

using analysis::Stream;
using analysis::StreamId;
using analysis::UnitId;

inline Stream stream(StreamId id, UnitId from, UnitId to, double weight = 1.0) {
  Stream s;
  s.id = id;
  s.from = from;
  s.to = to;
  s.weight = weight;
  return s;
}

inline Stream not_torn(Stream s) {
  s.not_torn = true;
  return s;
}

inline Stream torn(Stream s) {
  s.torn = true;
  return s;
}

// Sorted by id, as a flowsheet hands its streams to the analyses.
inline std::vector<Stream> sorted(std::vector<Stream> streams) {
  std::sort(streams.begin(), streams.end(), [](const Stream& a, const Stream& b) { return a.id < b.id; });
  return streams;
}

// The clients' test flowsheet: units 1..6 in one cycle closed by stream 6, a feed
// (7) from the outside and two products (8, 9). With the tearing client's
// weights, stream 6 weighs 0 and every other stream 10.
inline std::vector<Stream> test_flowsheet(bool weights) {
  const double w = weights ? 10.0 : 1.0;
  return sorted({stream(1, 1, 2, w), stream(2, 2, 3, w), stream(3, 3, 4, w), stream(4, 4, 5, w), stream(5, 5, 6, w),
                 stream(6, 6, 1, weights ? 0.0 : 1.0), stream(7, 0, 1, w), stream(8, 3, 0, w), stream(9, 5, 0, w)});
}

// A tournament on units 1..`units`: one stream between every two, its way (and,
// when `weighted`, its weight of 1 to 3) drawn from `seed`.
inline std::vector<Stream> tournament(UnitId units, std::uint32_t seed, bool weighted = false) {
  std::mt19937 random(seed);
  std::vector<Stream> streams;
  StreamId id = 1;
  for (UnitId a = 1; a <= units; ++a) {
    for (UnitId b = a + 1; b <= units; ++b) {
      const double weight = weighted ? 1.0 + static_cast<double>(random() % 3) : 1.0;
      streams.push_back(random() % 2 ? stream(id++, a, b, weight) : stream(id++, b, a, weight));
    }
  }
  return streams;
}

// True when the streams not in `torn` close no cycle among units other than 0.
inline bool leaves_no_cycle(const std::vector<Stream>& streams, const std::vector<StreamId>& torn) {
  const std::set<StreamId> cut(torn.begin(), torn.end());
  std::map<UnitId, int> waiting;
  std::multimap<UnitId, UnitId> next;
  for (const Stream& s : streams) {
    if (s.from == 0 || s.to == 0) continue;
    waiting[s.from];
    waiting[s.to];
    if (cut.count(s.id)) continue;
    ++waiting[s.to];
    next.emplace(s.from, s.to);
  }
  std::queue<UnitId> ready;
  for (const auto& [unit, count] : waiting) {
    if (count == 0) ready.push(unit);
  }
  std::size_t done = 0;
  while (!ready.empty()) {
    const UnitId u = ready.front();
    ready.pop();
    ++done;
    auto [first, last] = next.equal_range(u);
    for (auto it = first; it != last; ++it) {
      if (--waiting[it->second] == 0) ready.push(it->second);
    }
  }
  return done == waiting.size();
}

inline double weight_of(const std::vector<Stream>& streams, const std::vector<StreamId>& ids) {
  const std::set<StreamId> chosen(ids.begin(), ids.end());
  double total = 0;
  for (const Stream& s : streams) {
    if (chosen.count(s.id)) total += s.weight;
  }
  return total;
}

}  // namespace flowsheets
