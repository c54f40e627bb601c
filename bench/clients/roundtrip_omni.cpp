// The same round trips made with omniORB's generated stubs, for comparison.
#include "gat.hh"
#include "roundtrip_common.h"

namespace {
CORBA::ORB_var orb;

class OmniClient {
 public:
  OmniClient() {
    CORBA::Object_var object = orb->string_to_object(trader_reference().c_str());
    component_ = ICapeNumericGATComponent::_narrow(object);
    factory_ = component_->CreateFlowsheetFactory("Flowsheet Service");
    ICapeNumericFlowsheet_var flowsheet = factory_->CreateFlowsheet(CapeState0, "Benchmark Flowsheet");
    graph_ = ICapeNumericProcessGraph::_narrow(flowsheet);
    for (CORBA::Long id = 1; id <= 9; ++id) graph_->AddStream(id, id, id + 1);
  }
  void name() { CORBA::String_var s = component_->GetComponentName(); }
  void add_stream(int id) { graph_->AddStream(id, 1, 2); }
  void stream_ids() { LongSeq_var ids = graph_->GetSetOfStream(); }

 private:
  ICapeNumericGATComponent_var component_;
  ICapeNumericFlowsheetFactory_var factory_;
  ICapeNumericProcessGraph_var graph_;
};
}  // namespace

int main(int argc, char** argv) {
  orb = CORBA::ORB_init(argc, argv);
  register_roundtrip_benchmarks<OmniClient>("omniORB");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
