#include "server/flowsheet_servants.h"

#include <algorithm>
#include <atomic>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <type_traits>

namespace gatserver {
namespace {

constexpr const char* max_units = "MaximumUnitCount";
constexpr const char* max_streams = "MaximumStreamCount";

analysis::StreamType to_stream_type(CapeTriState type) {
  switch (type) {
    case CapeState0: return analysis::StreamType::feed;
    case CapeState1: return analysis::StreamType::product;
    default: return analysis::StreamType::internal;
  }
}

template <class Skeleton>
class FlowsheetServant : public Servant<Skeleton>, public FlowsheetState {
 public:
  FlowsheetServant(ServerContext& context, const char* interface_name, const std::string& name)
      : Servant<Skeleton>(context, interface_name, ObjectGroup::flowsheet), FlowsheetState(name) {
    this->parameters_
        .add(max_units, "the most units this flowsheet takes", component_limits.max_units, 1, component_limits.max_units)
        .add(max_streams, "the most streams this flowsheet takes", component_limits.max_streams, 1,
             component_limits.max_streams);
  }

  CORBA::Long GetUnitCount() override {
    Call call = this->begin("GetUnitCount");
    if (auto value = call.long_override()) return *value;
    return with_graph([](analysis::ProcessGraph& g) { return static_cast<CORBA::Long>(g.unit_count()); });
  }
  char* GetName() override {
    Call call = this->begin("GetName");
    return to_corba_string(call.text_override().value_or(name()));
  }
  CORBA::Boolean Destroy() override {
    Call call = this->begin("Destroy");
    this->retire(call);
    return call.boolean_override().value_or(true);
  }
  CORBA::Long GetMaximumUnitCount() override {
    Call call = this->begin("GetMaximumUnitCount");
    if (auto value = call.long_override()) return *value;
    return with_graph([](analysis::ProcessGraph& g) { return g.limits().max_units; });
  }
  CORBA::Long GetMaximumStreamCount() override {
    Call call = this->begin("GetMaximumStreamCount");
    if (auto value = call.long_override()) return *value;
    return with_graph([](analysis::ProcessGraph& g) { return g.limits().max_streams; });
  }
  CORBA::Long GetStreamCount() override {
    Call call = this->begin("GetStreamCount");
    if (auto value = call.long_override()) return *value;
    return with_graph([](analysis::ProcessGraph& g) { return static_cast<CORBA::Long>(g.stream_count()); }) +
           uncounted_removals_.load();
  }

 protected:
  void apply_parameter(const std::string& name, std::int32_t value) override {
    with_graph([&](analysis::ProcessGraph& g) {
      analysis::GraphLimits limits = g.limits();
      (name == max_units ? limits.max_units : limits.max_streams) = value;
      g.set_limits(limits);
    });
  }

  // corrupt:uncounted-removal: removals GetStreamCount still counts.
  std::atomic<CORBA::Long> uncounted_removals_{0};

  // Runs `work` on the graph under the lock, with errors reported for `call`.
  template <class Work>
  auto edit(const Call& call, Work&& work) {
    return call.run([&] { return with_graph(work); });
  }
};

template <class Skeleton>
class ProcessGraphServant : public FlowsheetServant<Skeleton> {
 public:
  using FlowsheetServant<Skeleton>::FlowsheetServant;

 private:
  // State of the corrupt: faults that model a component's own mistakes.
  std::mutex fault_mutex_;
  std::optional<std::vector<analysis::UnitId>> first_units_;                     // stale-units
  std::map<analysis::StreamId, std::pair<bool, bool>> kept_properties_;          // keep-properties

 public:

  CapeTriState GetStreamType(CORBA::Long streamId) override {
    Call call = this->begin("GetStreamType", streamId);
    if (auto value = call.tristate_override()) return *value;
    return this->edit(call, [&](analysis::ProcessGraph& g) {
      return static_cast<CapeTriState>(g.stream(streamId).effective_type());
    });
  }
  void AddStreamType(CORBA::Long streamId, CapeTriState streamType) override {
    Call call = this->begin("AddStreamType", streamId, streamType);
    this->edit(call, [&](analysis::ProcessGraph& g) { g.set_type(streamId, to_stream_type(streamType)); });
  }
  LongSeq* GetSetOfUnit() override {
    Call call = this->begin("GetSetOfUnit");
    if (auto values = call.longs_override()) return to_long_seq(*values);
    std::vector<analysis::UnitId> units = this->with_graph([](analysis::ProcessGraph& g) { return g.units(); });
    if (call.corrupts(Corruption::stale_units)) {
      std::lock_guard<std::mutex> lock(fault_mutex_);
      if (!first_units_) first_units_ = units;
      return to_long_seq(*first_units_);
    }
    return to_long_seq(units);
  }
  void RemoveStream(CORBA::Long streamId) override {
    Call call = this->begin("RemoveStream", streamId);
    this->edit(call, [&](analysis::ProcessGraph& g) {
      if (call.corrupts(Corruption::keep_properties)) {
        const analysis::Stream& s = g.stream(streamId);
        std::lock_guard<std::mutex> lock(fault_mutex_);
        kept_properties_[streamId] = {s.torn, s.not_torn};
      }
      g.remove_stream(streamId);
    });
    if (call.corrupts(Corruption::uncounted_removal)) ++this->uncounted_removals_;
  }
  CORBA::Boolean GetNotTornProperty(CORBA::Long streamId) override {
    Call call = this->begin("GetNotTornProperty", streamId);
    if (auto value = call.boolean_override()) return *value;
    return this->edit(call, [&](analysis::ProcessGraph& g) { return g.stream(streamId).not_torn; });
  }
  LongSeq* GetSetOfStream() override {
    Call call = this->begin("GetSetOfStream");
    if (auto values = call.longs_override()) return to_long_seq(*values);
    std::vector<analysis::StreamId> ids = this->with_graph([](analysis::ProcessGraph& g) { return g.stream_ids(); });
    if (call.corrupts(Corruption::quadratic)) {
      // Each id checked against every one before it in a list, "to be sure there are no duplicates".
      std::list<analysis::StreamId> checked;
      for (analysis::StreamId id : ids) {
        if (std::find(checked.begin(), checked.end(), id) == checked.end()) checked.push_back(id);
      }
      ids.assign(checked.begin(), checked.end());
    }
    return to_long_seq(ids);
  }
  void GetStreamConnection(CORBA::Long streamId, CORBA::Long& fromUnitId, CORBA::Long& toUnitId) override {
    Call call = this->begin("GetStreamConnection", streamId);
    const analysis::Stream s = this->edit(call, [&](analysis::ProcessGraph& g) { return g.stream(streamId); });
    fromUnitId = s.from;
    toUnitId = s.to;
  }
  void AddStream(CORBA::Long streamId, CORBA::Long fromUnitId, CORBA::Long toUnitId) override {
    Call call = this->begin("AddStream", streamId, fromUnitId, toUnitId);
    if (call.corrupts(Corruption::lose_stream)) return;
    this->edit(call, [&](analysis::ProcessGraph& g) {
      const std::vector<analysis::StreamId> held = call.corrupts(Corruption::half_done) ? g.stream_ids() : std::vector<analysis::StreamId>{};
      if (std::binary_search(held.begin(), held.end(), streamId)) {
        g.remove_stream(streamId);  // the new stream goes in before the duplicate is noticed
        g.add_stream(streamId, fromUnitId, toUnitId);
        throw analysis::ModelError(analysis::ErrorKind::bad_parameter, "stream " + std::to_string(streamId) + " is already in the flowsheet");
      }
      g.add_stream(streamId, fromUnitId, toUnitId);
      std::lock_guard<std::mutex> lock(fault_mutex_);
      const auto kept = kept_properties_.find(streamId);
      if (kept == kept_properties_.end()) return;
      g.set_torn(streamId, kept->second.first);
      g.set_not_torn(streamId, kept->second.second);
    });
  }
  void AddStreamWeight(CORBA::Long streamId, CORBA::Double weight) override {
    Call call = this->begin("AddStreamWeight", streamId, weight);
    this->edit(call, [&](analysis::ProcessGraph& g) { g.set_weight(streamId, weight); });
  }
  void AddNotTornProperty(CORBA::Long streamId, CORBA::Boolean notTorn) override {
    Call call = this->begin("AddNotTornProperty", streamId, notTorn);
    this->edit(call, [&](analysis::ProcessGraph& g) { g.set_not_torn(streamId, notTorn != 0); });
  }
  CORBA::Double GetStreamWeight(CORBA::Long streamId) override {
    Call call = this->begin("GetStreamWeight", streamId);
    if (auto value = call.real_override()) return *value;
    const double weight = this->edit(call, [&](analysis::ProcessGraph& g) { return g.stream(streamId).weight; });
    return call.corrupts(Corruption::weight) ? weight + 1 : weight;
  }
  void AddTornProperty(CORBA::Long streamId, CORBA::Boolean torn) override {
    Call call = this->begin("AddTornProperty", streamId, torn);
    this->edit(call, [&](analysis::ProcessGraph& g) {
      if (torn == 0 && call.corrupts(Corruption::torn_sticky)) {
        g.stream(streamId);  // still refuses an unknown stream
        return;
      }
      g.set_torn(streamId, torn != 0);
    });
  }
  CORBA::Boolean GetTornProperty(CORBA::Long streamId) override {
    Call call = this->begin("GetTornProperty", streamId);
    if (auto value = call.boolean_override()) return *value;
    return this->edit(call, [&](analysis::ProcessGraph& g) { return g.stream(streamId).torn; });
  }
};

// A partition graph keeps its initial process graph as a plain reference: any
// process graph, of this component or not, or nil.
template <class Skeleton>
class PartitionGraphServant : public ProcessGraphServant<Skeleton> {
 public:
  using ProcessGraphServant<Skeleton>::ProcessGraphServant;

  void SetInitialProcessGraph(ICapeNumericProcessGraph_ptr processGraph) override {
    this->begin("SetInitialProcessGraph", static_cast<CORBA::Object_ptr>(processGraph));
    set_initial(processGraph);
  }
  ICapeNumericProcessGraph_ptr GetInitialProcessGraph() override {
    Call call = this->begin("GetInitialProcessGraph");
    if (call.wants_nil()) return ICapeNumericProcessGraph::_nil();
    if (call.wants_wrong_type()) {
      // The component itself: an object, but not a process graph.
      CORBA::Object_var component = this->context().registry().component_reference();
      return ICapeNumericProcessGraph::_unchecked_narrow(component);
    }
    std::lock_guard<std::mutex> lock(initial_mutex_);
    return ICapeNumericProcessGraph::_duplicate(initial_);
  }

  void set_initial(ICapeNumericProcessGraph_ptr graph) {
    std::lock_guard<std::mutex> lock(initial_mutex_);
    initial_ = ICapeNumericProcessGraph::_duplicate(graph);
  }

 private:
  std::mutex initial_mutex_;
  ICapeNumericProcessGraph_var initial_;
};

using PlainFlowsheet = FlowsheetServant<POA_ICapeNumericFlowsheet>;
using ProcessGraph = ProcessGraphServant<POA_ICapeNumericProcessGraph>;
using PartitionGraph = PartitionGraphServant<POA_ICapeNumericPartitionGraph>;
using OpenPartitionGraph = PartitionGraphServant<POA_ICapeNumericOpenPartitionGraph>;

template <class T>
CORBA::Object_ptr activate_filled(ServerContext& context, const char* interface_name, const std::string& name,
                                  const std::vector<analysis::Stream>& streams, ICapeNumericProcessGraph_ptr initial) {
  PortableServer::Servant_var<T> servant = new T(context, interface_name, name);
  servant->with_graph([&](analysis::ProcessGraph& g) {
    for (const analysis::Stream& s : streams) g.add(s);
  });
  if constexpr (std::is_base_of_v<POA_ICapeNumericPartitionGraph, T>) servant->set_initial(initial);
  return context.registry().activate(*servant);
}

}  // namespace

CORBA::Object_ptr create_flowsheet(ServerContext& context, GraphKind kind, const std::string& name,
                                   const std::vector<analysis::Stream>& streams, ICapeNumericProcessGraph_ptr initial) {
  switch (kind) {
    case GraphKind::plain_flowsheet:
      return activate_filled<PlainFlowsheet>(context, "ICapeNumericFlowsheet", name, streams, initial);
    case GraphKind::process_graph:
      return activate_filled<ProcessGraph>(context, "ICapeNumericProcessGraph", name, streams, initial);
    case GraphKind::partition_graph:
      return activate_filled<PartitionGraph>(context, "ICapeNumericPartitionGraph", name, streams, initial);
    case GraphKind::open_partition_graph:
      return activate_filled<OpenPartitionGraph>(context, "ICapeNumericOpenPartitionGraph", name, streams, initial);
  }
  return CORBA::Object::_nil();
}

}  // namespace gatserver
