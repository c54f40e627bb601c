// The flowsheet servants: a plain ICapeNumericFlowsheet (only ever handed out by
// the wrong-type fault), the process graph, the partition graph and the open
// partition graph. All hold a ProcessGraph behind a lock; every Get operation
// reads back what the Add operations stored. Each flowsheet has the parameters
// MaximumUnitCount and MaximumStreamCount (1 up to the component's limits), which
// GetMaximumUnitCount and GetMaximumStreamCount report and AddStream enforces.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "analysis/graph/process_graph.h"
#include "server/served_object.h"

namespace gatserver {

enum class GraphKind { plain_flowsheet, process_graph, partition_graph, open_partition_graph };

// The model behind every flowsheet servant.
class FlowsheetState {
 public:
  explicit FlowsheetState(std::string name) : name_(std::move(name)), graph_(component_limits) {}
  virtual ~FlowsheetState() = default;

  const std::string& name() const { return name_; }
  std::vector<analysis::Stream> snapshot() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return graph_.streams();
  }
  template <class Work>
  auto with_graph(Work&& work) -> decltype(work(std::declval<analysis::ProcessGraph&>())) {
    std::lock_guard<std::mutex> lock(mutex_);
    return work(graph_);
  }

 private:
  const std::string name_;
  mutable std::mutex mutex_;
  analysis::ProcessGraph graph_;
};

// Creates and activates a flowsheet of `kind` named `name` that holds `streams`;
// a partition graph also gets `initial` as its initial process graph.
CORBA::Object_ptr create_flowsheet(ServerContext& context, GraphKind kind, const std::string& name,
                                   const std::vector<analysis::Stream>& streams = {},
                                   ICapeNumericProcessGraph_ptr initial = ICapeNumericProcessGraph::_nil());

}  // namespace gatserver
