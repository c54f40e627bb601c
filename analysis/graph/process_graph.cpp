#include "analysis/graph/process_graph.h"

#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "analysis/graph/model_error.h"

namespace analysis {
namespace {
std::string number_text(double value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, ec == std::errc() ? end : buffer);
}

void check_weight(StreamId id, double weight) {
  const std::string name = "weight " + number_text(weight) + " of stream " + std::to_string(id);
  if (!std::isfinite(weight)) throw ModelError(ErrorKind::bad_parameter, name + " is not a finite number");
  if (weight < 0) throw ModelError(ErrorKind::bad_parameter, name + " is negative");
}
}  // namespace

ProcessGraph::ProcessGraph(GraphLimits limits) : limits_(limits) {}

const Stream& ProcessGraph::stream(StreamId id) const {
  auto it = streams_.find(id);
  if (it == streams_.end()) {
    throw ModelError(ErrorKind::bad_parameter, "stream " + std::to_string(id) + " is not in the flowsheet");
  }
  return it->second;
}

Stream& ProcessGraph::find(StreamId id) { return const_cast<Stream&>(std::as_const(*this).stream(id)); }

void ProcessGraph::check_new(StreamId id, UnitId from, UnitId to) const {
  const std::string name = "stream " + std::to_string(id);
  if (auto it = streams_.find(id); it != streams_.end()) {
    throw ModelError(ErrorKind::bad_parameter, name + " is already in the flowsheet (from unit " +
                                                   std::to_string(it->second.from) + " to unit " +
                                                   std::to_string(it->second.to) + ")");
  }
  for (UnitId unit : {from, to}) {
    if (unit < 0) throw ModelError(ErrorKind::bad_parameter, name + ": unit id " + std::to_string(unit) + " is negative");
  }
  if (from == outside_unit && to == outside_unit) {
    throw ModelError(ErrorKind::bad_parameter, name + " runs from unit 0 to unit 0 and so never enters the flowsheet");
  }
  if (streams_.size() >= static_cast<std::size_t>(limits_.max_streams)) {
    throw ModelError(ErrorKind::limit, name + " refused: the flowsheet holds at most " +
                                           std::to_string(limits_.max_streams) + " streams");
  }
  std::size_t new_units = 0;
  for (UnitId unit : {from, to}) {
    if (unit != outside_unit && unit_ends_.count(unit) == 0) ++new_units;
  }
  if (from == to && new_units == 2) new_units = 1;
  if (unit_ends_.size() + new_units > static_cast<std::size_t>(limits_.max_units)) {
    throw ModelError(ErrorKind::limit, name + " refused: the flowsheet holds at most " +
                                           std::to_string(limits_.max_units) + " units");
  }
}

void ProcessGraph::count_end(UnitId unit) {
  if (unit != outside_unit) ++unit_ends_[unit];
}

void ProcessGraph::uncount_end(UnitId unit) {
  if (unit == outside_unit) return;
  auto it = unit_ends_.find(unit);
  if (--it->second == 0) unit_ends_.erase(it);
}

void ProcessGraph::add_stream(StreamId id, UnitId from, UnitId to) {
  Stream stream;
  stream.id = id;
  stream.from = from;
  stream.to = to;
  add(stream);
}

void ProcessGraph::add(const Stream& stream) {
  check_new(stream.id, stream.from, stream.to);
  check_weight(stream.id, stream.weight);
  streams_.emplace(stream.id, stream);
  count_end(stream.from);
  count_end(stream.to);
}

void ProcessGraph::remove_stream(StreamId id) {
  Stream& stream = find(id);
  uncount_end(stream.from);
  uncount_end(stream.to);
  streams_.erase(id);
}

void ProcessGraph::set_weight(StreamId id, double weight) {
  Stream& stream = find(id);
  check_weight(id, weight);
  stream.weight = weight;
}

void ProcessGraph::set_type(StreamId id, StreamType type) {
  Stream& stream = find(id);
  stream.type = type;
  stream.type_set = true;
}

void ProcessGraph::set_torn(StreamId id, bool torn) { find(id).torn = torn; }

void ProcessGraph::set_not_torn(StreamId id, bool not_torn) { find(id).not_torn = not_torn; }

std::vector<UnitId> ProcessGraph::units() const {
  std::vector<UnitId> out;
  out.reserve(unit_ends_.size());
  for (const auto& entry : unit_ends_) out.push_back(entry.first);
  return out;
}

std::vector<StreamId> ProcessGraph::stream_ids() const {
  std::vector<StreamId> out;
  out.reserve(streams_.size());
  for (const auto& entry : streams_) out.push_back(entry.first);
  return out;
}

std::vector<Stream> ProcessGraph::streams() const {
  std::vector<Stream> out;
  out.reserve(streams_.size());
  for (const auto& entry : streams_) out.push_back(entry.second);
  return out;
}

void ProcessGraph::set_limits(GraphLimits limits) {
  if (limits.max_streams < static_cast<std::int64_t>(streams_.size())) {
    throw ModelError(ErrorKind::bad_parameter, "stream limit " + std::to_string(limits.max_streams) +
                                                   " is below the " + std::to_string(streams_.size()) +
                                                   " streams the flowsheet holds");
  }
  if (limits.max_units < static_cast<std::int64_t>(unit_ends_.size())) {
    throw ModelError(ErrorKind::bad_parameter, "unit limit " + std::to_string(limits.max_units) +
                                                   " is below the " + std::to_string(unit_ends_.size()) +
                                                   " units the flowsheet holds");
  }
  limits_ = limits;
}

}  // namespace analysis
