#include "gatcheck/oracle/flowsheet_model.h"

#include <random>
#include <set>

#include "gatcheck/oracle/cycles.h"

namespace gatcheck {
namespace {

std::string number(double value) {
  std::string text = std::to_string(value);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

const char* analysis_name(int analysis) { return analysis == 0 ? "partitioning" : "tearing"; }

// True when marking stream `id` not-torn would close a cycle of not-torn streams.
bool closes_not_torn_cycle(const FlowsheetModel& model, std::int32_t id) {
  Streams kept;
  for (const auto& [sid, s] : model.streams()) {
    if (s.not_torn || sid == id) kept.push_back(s);
  }
  return cycle_left(kept, {}).has_value();
}

}  // namespace

std::string operation_text(const Operation& op) {
  const std::string id = std::to_string(op.stream);
  switch (op.kind) {
    case OperationKind::add_stream:
    case OperationKind::add_duplicate:
      return "AddStream(" + id + ", " + std::to_string(op.from) + ", " + std::to_string(op.to) + ")";
    case OperationKind::remove_stream: return "RemoveStream(" + id + ")";
    case OperationKind::set_weight: return "AddStreamWeight(" + id + ", " + number(op.weight) + ")";
    case OperationKind::set_type: return "AddStreamType(" + id + ", " + std::to_string(op.type) + ")";
    case OperationKind::set_torn: return "AddTornProperty(" + id + ", " + (op.flag ? "true" : "false") + ")";
    case OperationKind::set_not_torn: return "AddNotTornProperty(" + id + ", " + (op.flag ? "true" : "false") + ")";
    case OperationKind::perform: return std::string("Perform(flowsheet) on the ") + analysis_name(op.analysis) + " analysis";
    case OperationKind::new_analysis:
      return std::string("Destroy() the ") + analysis_name(op.analysis) + " analysis and CreateNumericAnalysis(" +
             (op.analysis == 0 ? "1" : "2") + ", ...) anew";
    case OperationKind::partition_graph: return "CreateAndCompletePartitionGraph(0, \"gatcheck model\", factory)";
  }
  return "?";
}

bool FlowsheetModel::applicable(const Operation& op) const {
  const auto found = streams_.find(op.stream);
  const bool held = found != streams_.end();
  switch (op.kind) {
    case OperationKind::add_stream: return !held;
    case OperationKind::add_duplicate: return held;
    case OperationKind::remove_stream:
    case OperationKind::set_weight:
    case OperationKind::set_type: return held;
    case OperationKind::set_torn: return held && !(op.flag && found->second.not_torn);
    case OperationKind::set_not_torn:
      return held && (!op.flag || (!found->second.torn && !found->second.self_loop() &&
                                   !closes_not_torn_cycle(*this, op.stream)));
    case OperationKind::perform:
    case OperationKind::new_analysis:
    case OperationKind::partition_graph: return true;
  }
  return false;
}

void FlowsheetModel::apply(const Operation& op) {
  switch (op.kind) {
    case OperationKind::add_stream: {
      Stream s;
      s.id = op.stream;
      s.from = op.from;
      s.to = op.to;
      streams_[op.stream] = s;
      weighted_.erase(op.stream);
      break;
    }
    case OperationKind::remove_stream: streams_.erase(op.stream); break;
    case OperationKind::set_weight:
      streams_.at(op.stream).weight = op.weight;
      weighted_.insert(op.stream);
      break;
    case OperationKind::set_type:
      streams_.at(op.stream).type_set = true;
      streams_.at(op.stream).type = static_cast<StreamType>(op.type);
      break;
    case OperationKind::set_torn: streams_.at(op.stream).torn = op.flag; break;
    case OperationKind::set_not_torn: streams_.at(op.stream).not_torn = op.flag; break;
    default: return;  // analyses, and a refused duplicate, leave the flowsheet as it was
  }
  ++version_;
}

Streams FlowsheetModel::stream_list() const {
  Streams out;
  for (const auto& [id, s] : streams_) out.push_back(s);
  return out;
}

std::vector<std::int32_t> FlowsheetModel::stream_ids() const {
  std::vector<std::int32_t> ids;
  for (const auto& [id, s] : streams_) ids.push_back(id);
  return ids;
}

std::vector<std::int32_t> FlowsheetModel::units() const {
  std::set<std::int32_t> units;
  for (const auto& [id, s] : streams_) units.insert({s.from, s.to});
  units.erase(outside_unit);
  return {units.begin(), units.end()};
}

std::vector<Operation> random_sequence(std::uint64_t seed, int steps) {
  std::mt19937_64 random(seed);
  auto uniform = [&](int least, int greatest) { return std::uniform_int_distribution<int>(least, greatest)(random); };
  // Units 1..7 and two beyond 16 bits; stream ids counted up, some beyond 16 bits.
  const std::vector<std::int32_t> units = {1, 2, 3, 4, 5, 6, 7, 70'001, 1'000'003};
  auto some_unit = [&] { return units[static_cast<std::size_t>(uniform(0, static_cast<int>(units.size()) - 1))]; };
  std::int32_t next_id = 1;
  auto new_id = [&] { return uniform(0, 5) == 0 ? 65'536 + 7 * next_id++ : next_id++; };

  FlowsheetModel model;
  std::vector<Operation> ops;
  std::vector<std::int32_t> removed;  // ids to add again now and then
  auto push = [&](const Operation& op) {
    if (!model.applicable(op)) return;
    if (op.kind == OperationKind::remove_stream) removed.push_back(op.stream);
    model.apply(op);
    ops.push_back(op);
  };
  const int ring = uniform(3, 5);
  for (int i = 0; i < ring; ++i) {
    Operation op{OperationKind::add_stream};
    op.stream = new_id();
    op.from = units[static_cast<std::size_t>(i)];
    op.to = units[static_cast<std::size_t>((i + 1) % ring)];
    push(op);
  }
  static const double weights[] = {0.0, 0.5, 1.0, 2.5, 10.0};
  while (static_cast<int>(ops.size()) < steps + ring) {
    const std::vector<std::int32_t> held = model.stream_ids();
    Operation op;
    op.stream = held.empty() ? 0 : held[static_cast<std::size_t>(uniform(0, static_cast<int>(held.size()) - 1))];
    switch (uniform(0, 13)) {
      case 0:
      case 1:
      case 2:
        op.kind = OperationKind::add_stream;
        op.stream = !removed.empty() && uniform(0, 2) == 0 ? removed[static_cast<std::size_t>(uniform(0, static_cast<int>(removed.size()) - 1))]
                                                           : new_id();
        op.from = uniform(0, 9) == 0 ? outside_unit : some_unit();
        op.to = op.from != outside_unit && uniform(0, 9) == 0 ? outside_unit : some_unit();
        break;
      case 3: op.kind = OperationKind::remove_stream; break;
      case 4: op.kind = OperationKind::set_weight; op.weight = weights[uniform(0, 4)]; break;
      case 5: op.kind = OperationKind::set_type; op.type = static_cast<std::uint32_t>(uniform(0, 2)); break;
      case 6: op.kind = OperationKind::set_torn; op.flag = uniform(0, 2) != 0; break;
      case 7: op.kind = OperationKind::set_not_torn; op.flag = uniform(0, 2) != 0; break;
      case 8:
      case 9:
      case 10: op.kind = OperationKind::perform; op.analysis = uniform(0, 1); break;
      case 11: op.kind = OperationKind::new_analysis; op.analysis = uniform(0, 1); break;
      case 12: op.kind = OperationKind::partition_graph; break;
      default:
        op.kind = OperationKind::add_duplicate;
        op.from = some_unit();
        op.to = some_unit();
        break;
    }
    push(op);
  }
  return ops;
}

}  // namespace gatcheck
