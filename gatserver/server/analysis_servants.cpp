#include "server/analysis_servants.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <thread>

#include "analysis/graph/derived_graphs.h"
#include "analysis/graph/partitioning.h"
#include "analysis/graph/sequencing.h"
#include "analysis/tearing/tearing.h"
#include "analysis/graph/unit_graph.h"
#include "server/flowsheet_factory_servant.h"
#include "server/flowsheet_servants.h"
#include "server/served_object.h"
#include "support/log_format.h"

namespace gatserver {
namespace {

constexpr const char* time_budget = "TimeBudgetMs";

// What one Perform found, kept by the analysis until the next Perform.
struct Outcome {
  explicit Outcome(std::vector<analysis::Stream> analysed) : streams(std::move(analysed)), graph(streams), partitioning(graph) {}

  std::vector<analysis::Stream> streams;
  analysis::UnitGraph graph;
  analysis::Partitioning partitioning;
  std::optional<analysis::TearingResult> tearing;
  std::vector<analysis::UnitId> sequence;
  ICapeNumericProcessGraph_var source;  // the analysed flowsheet
  std::string source_label;
  double milliseconds = 0;
};

std::string plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string percent_text(double percent) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f%%", percent);
  return buffer;
}

// "tear set proven minimal: weight W, lower bound W (...)" or "best found W,
// lower bound L, gap G%, time budget reached".
std::string proof_line(const analysis::TearingResult& t) {
  if (t.proven_minimal) {
    const std::string subproblems = plural(static_cast<std::size_t>(t.subproblems), "subproblem", "subproblems");
    return "tear set proven minimal: weight " + log_format::real(t.total_weight) + ", lower bound " +
           log_format::real(t.lower_bound) + " (" + subproblems + ", " +
           plural(t.certificate.cycles.size(), "certifying cycle", "certifying cycles") + ", " +
           plural(static_cast<std::size_t>(t.integer_programs), "integer program", "integer programs") + ")";
  }
  std::string line = "best found " + log_format::real(t.total_weight) + ", lower bound " +
                     log_format::real(t.lower_bound) + ", gap " + percent_text(t.gap_percent());
  if (t.time_budget_reached) line += ", time budget reached";
  if (!t.exact_weights) line += ", weights compared rounded down";
  return line;
}

std::string milliseconds_text(double ms) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f ms", ms);
  return buffer;
}

// The units of partition `index` (0-based), or what corrupt:reverse-partitions
// and corrupt:move-unit put in their place: the partitions numbered backwards, or
// the last unit of the first partition moved into the second.
std::vector<analysis::UnitId> partition_answer(const Call& call, const Outcome& outcome, std::size_t index) {
  const std::size_t count = outcome.partitioning.count();
  if (call.corrupts(Corruption::reverse_partitions)) return outcome.partitioning.units(outcome.graph, count - 1 - index);
  if (call.corrupts(Corruption::sort_partitions)) {
    std::vector<std::vector<analysis::UnitId>> all;
    for (std::size_t p = 0; p < count; ++p) all.push_back(outcome.partitioning.units(outcome.graph, p));
    std::sort(all.begin(), all.end());  // units ascending inside, so by lowest unit
    return all[index];
  }
  constexpr std::size_t stack_size = 64;
  if (call.corrupts(Corruption::deep_partitions) && count > stack_size && index >= stack_size) {
    return outcome.partitioning.units(outcome.graph, count - 1 - (index - stack_size));
  }
  std::vector<analysis::UnitId> units = outcome.partitioning.units(outcome.graph, index);
  if (call.corrupts(Corruption::move_unit) && count >= 2 && index <= 1) {
    std::vector<analysis::UnitId> first = outcome.partitioning.units(outcome.graph, 0);
    if (index == 0) units.pop_back();
    else units.push_back(first.back());
  }
  return units;
}

// The torn streams, or what corrupt:drop-tear (the first torn stream without the
// torn property left out, so its cycle remains) and corrupt:tear-not-torn (the
// first not-torn stream added) put in their place.
std::vector<analysis::StreamId> torn_answer(const Call& call, const Outcome& outcome) {
  std::vector<analysis::StreamId> torn = outcome.tearing->torn;
  auto stream = [&](analysis::StreamId id) {
    return *std::find_if(outcome.streams.begin(), outcome.streams.end(), [&](const analysis::Stream& s) { return s.id == id; });
  };
  if (call.corrupts(Corruption::parallel_tear)) {
    // Parallel streams were one edge: only the lowest id of each pair of ends is torn.
    std::set<std::pair<analysis::UnitId, analysis::UnitId>> ends;
    std::vector<analysis::StreamId> kept;
    for (analysis::StreamId id : torn) {
      const analysis::Stream s = stream(id);
      if (ends.insert({s.from, s.to}).second) kept.push_back(id);
    }
    return kept;
  }
  if (call.corrupts(Corruption::drop_tear)) {
    const auto dropped = std::find_if(torn.begin(), torn.end(), [&](analysis::StreamId id) { return !stream(id).torn; });
    if (dropped != torn.end()) torn.erase(dropped);
  } else if (call.corrupts(Corruption::tear_not_torn)) {
    const auto kept = std::find_if(outcome.streams.begin(), outcome.streams.end(), [](const analysis::Stream& s) { return s.not_torn; });
    if (kept != outcome.streams.end()) torn.insert(std::upper_bound(torn.begin(), torn.end(), kept->id), kept->id);
  }
  return torn;
}

template <class Skeleton>
class AnalysisServant : public Servant<Skeleton> {
 public:
  AnalysisServant(ServerContext& context, const char* interface_name, std::string name, bool tears, bool sequences)
      : Servant<Skeleton>(context, interface_name, ObjectGroup::analysis), name_(std::move(name)), tears_(tears),
        sequences_(sequences) {
    if (tears_) {
      this->parameters_.add(time_budget,
                            "milliseconds a Perform may spend proving its tear set minimal; when they run out, the "
                            "best tear set found is kept with its lower bound",
                            static_cast<std::int32_t>(analysis::TearingOptions{}.time_budget.count()), 0, 3'600'000);
    }
  }

  char* GetName() override {
    Call call = this->begin("GetName");
    return to_corba_string(call.text_override().value_or(name_));
  }
  CORBA::Boolean Destroy() override {
    Call call = this->begin("Destroy");
    this->retire(call);
    return call.boolean_override().value_or(true);
  }
  CORBA::Long GetMaximumUnitCount() override {
    Call call = this->begin("GetMaximumUnitCount");
    return call.long_override().value_or(component_limits.max_units);
  }
  CORBA::Long GetMaximumStreamCount() override {
    Call call = this->begin("GetMaximumStreamCount");
    return call.long_override().value_or(component_limits.max_streams);
  }

  CapeTriState CheckFlowsheetConsistency(ICapeNumericFlowsheet_ptr flowsheet) override {
    Call call = this->begin("CheckFlowsheetConsistency", static_cast<CORBA::Object_ptr>(flowsheet));
    const std::string heading =
        "consistency check: " + name_ + " (" + this->label() + ") on " + this->context().registry().describe(flowsheet);
    CapeTriState verdict = CapeState0;
    std::vector<analysis::Stream> streams = snapshot_of(call, flowsheet);
    try {
      analyse(std::move(streams));
      this->context().analysis_report().replace({{0, heading + ": consistent"}});
    } catch (const analysis::ModelError& e) {
      this->context().analysis_report().replace({{2, heading + ": inconsistent: " + e.what()}});
      verdict = CapeState1;
    }
    return call.tristate_override().value_or(verdict);
  }

  CapeTriState Perform(ICapeNumericFlowsheet_ptr flowsheet) override {
    Call call = this->begin("Perform", static_cast<CORBA::Object_ptr>(flowsheet));
    if (call.corrupts(Corruption::stale_perform)) {
      // "Already analysed": a cache keyed by the flowsheet object, never told of changes.
      std::lock_guard<std::mutex> lock(outcome_mutex_);
      if (outcome_ && outcome_->source_label == this->context().registry().describe(flowsheet)) return CapeState0;
    }
    if (call.corrupts(Corruption::leak)) {
      static std::mutex leaked_mutex;
      static std::vector<std::unique_ptr<char[]>> leaked;  // working buffers nobody frees
      auto buffer = std::make_unique<char[]>(256 * 1024);
      std::fill(buffer.get(), buffer.get() + 256 * 1024, 'x');
      std::lock_guard<std::mutex> lock(leaked_mutex);
      leaked.push_back(std::move(buffer));
    }
    const std::string heading = "analysis: " + name_ + " (" + this->label() + ") on " +
                                this->context().registry().describe(flowsheet);
    std::vector<analysis::Stream> streams = snapshot_of(call, flowsheet);
    std::shared_ptr<Outcome> outcome;
    try {
      outcome = analyse(std::move(streams));
    } catch (const analysis::ModelError& e) {
      this->context().analysis_report().replace({{0, heading}, {2, std::string("refused: ") + e.what()}});
      call.refuse(e.kind(), e.what());
    }
    outcome->source = ICapeNumericProcessGraph::_narrow(flowsheet);
    outcome->source_label = this->context().registry().describe(flowsheet);
    this->context().analysis_report().replace(report(heading, *outcome));
    if (call.corrupts(Corruption::shared_scratch)) {
      // One working slot for every analysis of this kind, filled, then read back
      // a moment later: another Perform in between hands over its results.
      {
        std::lock_guard<std::mutex> lock(latest_mutex_);
        scratch_ = outcome;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(5));
      std::lock_guard<std::mutex> lock(latest_mutex_);
      outcome = scratch_;
    }
    {
      std::lock_guard<std::mutex> lock(outcome_mutex_);
      outcome_ = outcome;
    }
    {
      std::lock_guard<std::mutex> lock(latest_mutex_);
      latest_ = outcome;
    }
    const bool proven = !outcome->tearing || outcome->tearing->proven_minimal;
    return call.tristate_override().value_or(proven ? CapeState0 : CapeState1);
  }

 protected:
  // The results of the last Perform, or CapeBAD_INV_ORDER; under
  // corrupt:latest-perform those of the latest Perform of any analysis of this kind.
  std::shared_ptr<const Outcome> performed(const Call& call) {
    if (call.corrupts(Corruption::latest_perform)) {
      std::lock_guard<std::mutex> lock(latest_mutex_);
      if (latest_) return latest_;
    }
    std::lock_guard<std::mutex> lock(outcome_mutex_);
    if (!outcome_) call.refuse(analysis::ErrorKind::bad_order, "no results yet: Perform has not succeeded on this analysis");
    return outcome_;
  }

  // 0-based index of a partition number (from 1), or CapeBAD_PARAM.
  static std::size_t partition_index(const Call& call, const Outcome& outcome, CORBA::Long number) {
    const std::size_t count = outcome.partitioning.count();
    if (number < 1 || static_cast<std::size_t>(number) > count) {
      call.refuse(analysis::ErrorKind::bad_parameter,
                  "partition " + std::to_string(number) +
                      (count == 0 ? std::string(" does not exist: the flowsheet has no units")
                                  : " is outside 1.." + std::to_string(count)));
    }
    return static_cast<std::size_t>(number - 1);
  }

  // A new flowsheet made by `factory` (a flowsheet factory of this component).
  CORBA::Object_ptr make_graph(const Call& call, ICapeNumericFlowsheetFactory_ptr factory, GraphKind kind,
                               const char* name, const std::vector<analysis::Stream>& streams, const Outcome& outcome) {
    ObjectRegistry& registry = this->context().registry();
    if (CORBA::is_nil(factory)) call.refuse(analysis::ErrorKind::bad_parameter, "the flowsheet factory is nil");
    PortableServer::Servant_var<ServedObject> servant = registry.find(factory);
    if (dynamic_cast<FlowsheetFactoryServant*>(servant.in()) == nullptr) {
      call.refuse(analysis::ErrorKind::bad_parameter, "the flowsheet factory " + registry.describe(factory) +
                                                     " is not a live flowsheet factory of this component");
    }
    return call.run([&] { return create_flowsheet(this->context(), kind, name, streams, outcome.source.in()); });
  }

 private:
  // The streams of `flowsheet`, which must be a live process graph of this component.
  std::vector<analysis::Stream> snapshot_of(const Call& call, ICapeNumericFlowsheet_ptr flowsheet) {
    ObjectRegistry& registry = this->context().registry();
    if (CORBA::is_nil(flowsheet)) call.refuse(analysis::ErrorKind::bad_parameter, "the flowsheet is nil");
    PortableServer::Servant_var<ServedObject> servant = registry.find(flowsheet);
    const std::string label = registry.describe(flowsheet);
    if (servant.in() == nullptr) {
      call.refuse(analysis::ErrorKind::bad_parameter,
                  label == log_format::foreign ? std::string("the flowsheet is not an object of this component")
                                               : "the flowsheet " + label + " has been destroyed");
    }
    auto* state = dynamic_cast<FlowsheetState*>(servant.in());
    if (state == nullptr) call.refuse(analysis::ErrorKind::bad_parameter, label + " is not a flowsheet");
    if (dynamic_cast<POA_ICapeNumericProcessGraph*>(servant.in()) == nullptr) {
      call.refuse(analysis::ErrorKind::bad_parameter, "the flowsheet " + label + " is not a process graph");
    }
    return state->snapshot();
  }

  std::shared_ptr<Outcome> analyse(std::vector<analysis::Stream> streams) {
    if (streams.size() > static_cast<std::size_t>(component_limits.max_streams)) {
      throw analysis::ModelError(analysis::ErrorKind::limit, "the flowsheet has " + std::to_string(streams.size()) +
                                                       " streams; this analysis takes at most " +
                                                       std::to_string(component_limits.max_streams));
    }
    const auto start = std::chrono::steady_clock::now();
    auto outcome = std::make_shared<Outcome>(std::move(streams));
    if (outcome->graph.node_count() > component_limits.max_units) {
      throw analysis::ModelError(analysis::ErrorKind::limit, "the flowsheet has " + std::to_string(outcome->graph.node_count()) +
                                                       " units; this analysis takes at most " +
                                                       std::to_string(component_limits.max_units));
    }
    if (tears_) {
      analysis::TearingOptions options;
      options.time_budget = std::chrono::milliseconds(this->parameter_value(time_budget));
      outcome->tearing = analysis::tear(outcome->streams, outcome->graph, outcome->partitioning, options);
    }
    if (sequences_) outcome->sequence = analysis::sequence_units(outcome->graph, outcome->partitioning, *outcome->tearing);
    outcome->milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return outcome;
  }

  std::vector<ReportEntry> report(const std::string& heading, const Outcome& o) {
    std::vector<ReportEntry> lines{{0, heading}};
    lines.push_back({0, "flowsheet: " + plural(static_cast<std::size_t>(o.graph.node_count()), "unit", "units") + ", " +
                            plural(o.streams.size(), "stream", "streams")});
    const std::size_t cyclic = o.tearing ? static_cast<std::size_t>(o.tearing->cyclic_partitions)
                                         : o.partitioning.cyclic_count(o.graph);
    lines.push_back({0, "partitions: " + std::to_string(o.partitioning.count()) + ", " + std::to_string(cyclic) +
                            " with cycles"});
    if (o.tearing) {
      const analysis::TearingResult& t = *o.tearing;
      lines.push_back({0, "torn streams: " + std::to_string(t.torn.size()) + ", total torn weight " +
                              log_format::real(t.total_weight)});
      lines.push_back({t.proven_minimal ? 0u : 1u, proof_line(t)});
    }
    if (sequences_) lines.push_back({0, "calculation order: " + plural(o.sequence.size(), "unit", "units")});
    lines.push_back({0, "time: " + milliseconds_text(o.milliseconds)});
    return lines;
  }

  const std::string name_;
  const bool tears_;
  const bool sequences_;
  std::mutex outcome_mutex_;
  std::shared_ptr<const Outcome> outcome_;
  // The latest outcome of every analysis of this kind, for corrupt:latest-perform.
  static inline std::mutex latest_mutex_;
  static inline std::shared_ptr<const Outcome> latest_;
  static inline std::shared_ptr<Outcome> scratch_;  // corrupt:shared-scratch
};

class PartitioningServant : public AnalysisServant<POA_ICapeNumericPartitioning> {
 public:
  PartitioningServant(ServerContext& context, std::string name)
      : AnalysisServant(context, "ICapeNumericPartitioning", std::move(name), false, false) {}

  CORBA::Long GetPartitionCount() override {
    Call call = begin("GetPartitionCount");
    if (auto value = call.long_override()) return *value;
    return static_cast<CORBA::Long>(performed(call)->partitioning.count());
  }
  CORBA::Long GetExternalSystemId() override {
    Call call = begin("GetExternalSystemId");
    return call.long_override().value_or(external_system_id_.load());
  }
  void SetExternalSystemId(CORBA::Long systemId) override {
    begin("SetExternalSystemId", systemId);
    external_system_id_ = systemId;
  }
  LongSeq* GetUnitsInPartition(CORBA::Long partitionNumber) override {
    Call call = begin("GetUnitsInPartition", partitionNumber);
    if (auto values = call.longs_override()) return to_long_seq(*values);
    const auto outcome = performed(call);
    return to_long_seq(partition_answer(call, *outcome, partition_index(call, *outcome, partitionNumber)));
  }
  // selector 0: the condensed graph of the whole flowsheet; selector k (1..count):
  // partition k on its own.
  ICapeNumericPartitionGraph_ptr CreateAndCompletePartitionGraph(CORBA::Long selector, const char* graphName,
                                                                 ICapeNumericFlowsheetFactory_ptr flowsheetFactory) override {
    Call call = begin("CreateAndCompletePartitionGraph", selector, graphName,
                      static_cast<CORBA::Object_ptr>(flowsheetFactory));
    if (call.wants_nil()) return ICapeNumericPartitionGraph::_nil();
    const auto outcome = performed(call);
    std::vector<analysis::Stream> streams;
    if (selector == 0 && call.corrupts(Corruption::condensed_cyclic)) {
      streams = outcome->streams;  // "condensed" before the partitions were merged
    } else if (selector == 0) {
      streams = analysis::condensed_graph(outcome->streams, outcome->graph, outcome->partitioning);
    } else {
      const std::size_t count = outcome->partitioning.count();
      if (selector < 0 || static_cast<std::size_t>(selector) > count) {
        call.refuse(analysis::ErrorKind::bad_parameter, "selector " + std::to_string(selector) +
                                                       " is neither 0 (the condensed graph) nor a partition 1.." +
                                                       std::to_string(count));
      }
      streams = analysis::partition_graph(outcome->streams, outcome->graph, outcome->partitioning,
                                     static_cast<std::size_t>(selector - 1));
    }
    // wrong-type: a process graph that is no partition graph.
    const GraphKind kind = call.wants_wrong_type() ? GraphKind::process_graph : GraphKind::partition_graph;
    CORBA::Object_var graph = make_graph(call, flowsheetFactory, kind, graphName, streams, *outcome);
    return ICapeNumericPartitionGraph::_unchecked_narrow(graph);
  }

 private:
  std::atomic<CORBA::Long> external_system_id_{0};
};

class TearingServant : public AnalysisServant<POA_ICapeNumericTearing> {
 public:
  TearingServant(ServerContext& context, std::string name)
      : AnalysisServant(context, "ICapeNumericTearing", std::move(name), true, false) {}

  LongSeq* GetTornStreams() override {
    Call call = begin("GetTornStreams");
    if (auto values = call.longs_override()) return to_long_seq(*values);
    return to_long_seq(torn_answer(call, *performed(call)));
  }
  // The flowsheet without its torn streams: no cycle is left, so every unit is a
  // partition of its own and keeps its id.
  ICapeNumericOpenPartitionGraph_ptr CreateAndCompleteOpenPartitionGraph(
      const char* graphName, ICapeNumericFlowsheetFactory_ptr flowsheetFactory) override {
    Call call = begin("CreateAndCompleteOpenPartitionGraph", graphName, static_cast<CORBA::Object_ptr>(flowsheetFactory));
    if (call.wants_nil()) return ICapeNumericOpenPartitionGraph::_nil();
    const auto outcome = performed(call);
    // wrong-type: a partition graph that is not open.
    const GraphKind kind = call.wants_wrong_type() ? GraphKind::partition_graph : GraphKind::open_partition_graph;
    CORBA::Object_var graph =
        make_graph(call, flowsheetFactory, kind, graphName, analysis::open_graph(outcome->streams, *outcome->tearing), *outcome);
    return ICapeNumericOpenPartitionGraph::_unchecked_narrow(graph);
  }
};

class SequencingServant : public AnalysisServant<POA_ICapeNumericSequencing> {
 public:
  SequencingServant(ServerContext& context, std::string name)
      : AnalysisServant(context, "ICapeNumericSequencing", std::move(name), true, true) {}

  LongSeq* GetUnits() override {
    Call call = begin("GetUnits");
    if (auto values = call.longs_override()) return to_long_seq(*values);
    std::vector<analysis::UnitId> sequence = performed(call)->sequence;
    if (call.corrupts(Corruption::sequence_by_id)) std::sort(sequence.begin(), sequence.end());
    return to_long_seq(sequence);
  }
};

class SMAnalysisServant : public AnalysisServant<POA_ICapeNumericSMAnalysis> {
 public:
  SMAnalysisServant(ServerContext& context, std::string name)
      : AnalysisServant(context, "ICapeNumericSMAnalysis", std::move(name), true, false) {}

  CORBA::Long GetPartitionCount() override {
    Call call = begin("GetPartitionCount");
    if (auto value = call.long_override()) return *value;
    return static_cast<CORBA::Long>(performed(call)->partitioning.count());
  }
  LongSeq* GetTornStreamsInPartition(CORBA::Long partitionNumber) override {
    Call call = begin("GetTornStreamsInPartition", partitionNumber);
    if (auto values = call.longs_override()) return to_long_seq(*values);
    const auto outcome = performed(call);
    std::size_t index = partition_index(call, *outcome, partitionNumber);
    if (call.corrupts(Corruption::sm_shift)) index = (index + 1) % outcome->partitioning.count();
    std::vector<analysis::StreamId> torn = outcome->tearing->torn_in_partition[index];
    if (call.corrupts(Corruption::sm_skip_self_loops)) {
      torn.erase(std::remove_if(torn.begin(), torn.end(),
                                [&](analysis::StreamId id) {
                                  const auto s = std::find_if(outcome->streams.begin(), outcome->streams.end(),
                                                              [&](const analysis::Stream& x) { return x.id == id; });
                                  return s != outcome->streams.end() && s->from == s->to;
                                }),
                 torn.end());
    }
    return to_long_seq(torn);
  }
  LongSeq* GetUnitsInPartition(CORBA::Long partitionNumber) override {
    Call call = begin("GetUnitsInPartition", partitionNumber);
    if (auto values = call.longs_override()) return to_long_seq(*values);
    const auto outcome = performed(call);
    return to_long_seq(partition_answer(call, *outcome, partition_index(call, *outcome, partitionNumber)));
  }
};

template <class T>
CORBA::Object_ptr activate_new(ServerContext& context, const std::string& name) {
  PortableServer::Servant_var<T> servant = new T(context, name);
  return context.registry().activate(*servant);
}

}  // namespace

CORBA::Object_ptr create_analysis(ServerContext& context, AnalysisKind kind, const std::string& name) {
  switch (kind) {
    case AnalysisKind::partitioning: return activate_new<PartitioningServant>(context, name);
    case AnalysisKind::tearing: return activate_new<TearingServant>(context, name);
    case AnalysisKind::sequencing: return activate_new<SequencingServant>(context, name);
    case AnalysisKind::sm_analysis: return activate_new<SMAnalysisServant>(context, name);
  }
  return CORBA::Object::_nil();
}

}  // namespace gatserver
