// Round trips of our proxies (gatstubs over orbcore) against a running gatserver.
#include <iostream>

#include "gatstubs/gat.h"
#include "roundtrip_common.h"

namespace {
class OurClient {
 public:
  OurClient() {
    CORBA_Object_var object = CORBA_ORB::instance().string_to_object(trader_reference().c_str());
    component_ = ICapeNumericGATComponent::_narrow(object);
    factory_ = component_->CreateFlowsheetFactory("Flowsheet Service");
    ICapeNumericFlowsheet_var flowsheet = factory_->CreateFlowsheet(CapeState0, "Benchmark Flowsheet");
    graph_ = ICapeNumericProcessGraph::_narrow(flowsheet);
    for (CORBA_Long id = 1; id <= 9; ++id) graph_->AddStream(id, id, id + 1);
  }
  void name() { CORBA_String_var s = component_->GetComponentName(); }
  void add_stream(int id) { graph_->AddStream(id, 1, 2); }
  void stream_ids() { LongSeq_var ids = graph_->GetSetOfStream(); }

 private:
  ICapeNumericGATComponent_var component_;
  ICapeNumericFlowsheetFactory_var factory_;
  ICapeNumericProcessGraph_var graph_;
};
}  // namespace

int main(int argc, char** argv) {
  CORBA::ORB_init(argc, argv, nullptr, std::cout, std::clog, std::cerr);
  register_roundtrip_benchmarks<OurClient>("ours");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
