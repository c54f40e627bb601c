// Independent checks of a tearing result's certificate, written without the
// library's graph code: its cycles are real cycles of the flowsheet, and the
// least weight that meets all of them (by trying every subset) is at least the
// lower bound claimed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "analysis/graph/stream.h"
#include "analysis/tearing/tearing.h"
#include "flowsheets.h"

namespace tear_checks {

using analysis::Stream;
using analysis::StreamId;

// What is wrong with the certificate's cycles, or "" when nothing is: each must
// be a closed walk of streams through distinct units, none of them forced, with
// at least one stream that may be torn.
inline std::string cycle_faults(const std::vector<Stream>& streams, const analysis::TearingResult& result) {
  std::map<StreamId, const Stream*> by_id;
  for (const Stream& s : streams) by_id[s.id] = &s;
  const std::set<StreamId> forced(result.certificate.forced.begin(), result.certificate.forced.end());
  for (const Stream& s : streams) {
    if (s.torn && !forced.count(s.id)) return "stream " + std::to_string(s.id) + " is torn but not listed as forced";
  }
  for (const auto& cycle : result.certificate.cycles) {
    if (cycle.empty()) return "an empty cycle";
    std::set<analysis::UnitId> units;
    bool tearable = false;
    for (std::size_t i = 0; i < cycle.size(); ++i) {
      auto it = by_id.find(cycle[i]);
      if (it == by_id.end()) return "stream " + std::to_string(cycle[i]) + " is not in the flowsheet";
      const Stream& s = *it->second;
      const Stream& next = *by_id[cycle[(i + 1) % cycle.size()]];
      if (s.to != next.from) return "streams " + std::to_string(s.id) + " and " + std::to_string(next.id) + " do not join";
      if (s.from == analysis::outside_unit) return "a cycle through the outside";
      if (!units.insert(s.from).second) return "a cycle that visits unit " + std::to_string(s.from) + " twice";
      if (s.torn) return "a cycle through the forced stream " + std::to_string(s.id);
      tearable = tearable || !s.not_torn;
    }
    if (!tearable) return "a cycle of not-torn streams";
  }
  return "";
}

// The forced weight plus the least weight of free streams meeting every
// certificate cycle (at most 20 distinct free streams in them).
inline double certified_least_weight(const std::vector<Stream>& streams, const analysis::TearingResult& result) {
  std::map<StreamId, double> weight;
  double forced = 0;
  for (const Stream& s : streams) {
    weight[s.id] = s.weight;
    if (s.torn) forced += s.weight;
  }
  std::vector<StreamId> candidates;
  for (const auto& cycle : result.certificate.cycles) {
    for (StreamId id : cycle) {
      const Stream* s = nullptr;
      for (const Stream& t : streams) {
        if (t.id == id) s = &t;
      }
      if (!s->not_torn && std::find(candidates.begin(), candidates.end(), id) == candidates.end()) candidates.push_back(id);
    }
  }
  double best = -1;
  for (std::uint32_t mask = 0; mask < (1u << candidates.size()); ++mask) {
    std::set<StreamId> chosen;
    double total = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      if ((mask >> i) & 1u) {
        chosen.insert(candidates[i]);
        total += weight[candidates[i]];
      }
    }
    if (best >= 0 && total >= best) continue;
    const bool hits_all = std::all_of(result.certificate.cycles.begin(), result.certificate.cycles.end(), [&](const auto& c) {
      return std::any_of(c.begin(), c.end(), [&](StreamId id) { return chosen.count(id) > 0; });
    });
    if (hits_all) best = total;
  }
  return forced + best;
}

// Least tear weight of a flowsheet without stream properties, with whole
// weights and units 1..units (at most 24), by way of orderings: streams that
// leave no cycle are those that run backwards in some order of the units, so the
// least weight is that of the best order's backward streams (self-loops always
// count). By subsets of units, not of streams: the best order of a set of units
// ends with some unit u, and costs the best order of the rest plus the streams
// from u back into it.
inline double least_backward_weight(const std::vector<Stream>& streams, analysis::UnitId units) {
  const auto n = static_cast<std::size_t>(units);
  std::uint32_t self_loops = 0;
  std::map<std::pair<analysis::UnitId, analysis::UnitId>, std::uint32_t> between;  // parallel streams summed
  for (const Stream& s : streams) {
    const auto weight = static_cast<std::uint32_t>(s.weight);
    if (s.from == s.to) self_loops += weight; else between[{s.from, s.to}] += weight;
  }
  // Per unit, the units its streams run to, a mask for each total weight.
  std::vector<std::map<std::uint32_t, std::uint32_t>> out(n);
  for (const auto& [ends, weight] : between) out[static_cast<std::size_t>(ends.first - 1)][weight] |= 1u << (ends.second - 1);
  const std::uint32_t all = (1u << n) - 1;
  std::vector<std::uint32_t> best(std::size_t{all} + 1, 0);
  for (std::uint32_t set = 1; set <= all; ++set) {
    std::uint32_t least = UINT32_MAX;
    for (std::size_t last = 0; last < n; ++last) {
      if (!((set >> last) & 1u)) continue;
      const std::uint32_t rest = set & ~(1u << last);
      std::uint32_t cost = best[rest];
      for (const auto& [weight, to] : out[last]) cost += weight * static_cast<std::uint32_t>(__builtin_popcount(to & rest));
      least = std::min(least, cost);
    }
    best[set] = least;
  }
  return self_loops + best[all];
}

// Least weight over all subsets of streams that leave no cycle and honour the
// properties; negative when none does. At most about 20 streams.
inline double least_tear_weight(const std::vector<Stream>& streams) {
  double best = -1;
  const std::size_t n = streams.size();
  for (std::uint32_t mask = 0; mask < (1u << n); ++mask) {
    std::vector<StreamId> cut;
    double weight = 0;
    bool allowed = true;
    for (std::size_t i = 0; i < n; ++i) {
      const bool in = (mask >> i) & 1u;
      if (in != streams[i].torn && (in ? streams[i].not_torn : streams[i].torn)) allowed = false;
      if (!in) continue;
      cut.push_back(streams[i].id);
      weight += streams[i].weight;
    }
    if (!allowed || (best >= 0 && weight >= best)) continue;
    if (flowsheets::leaves_no_cycle(streams, cut)) best = weight;
  }
  return best;
}

}  // namespace tear_checks
