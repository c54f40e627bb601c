#include "clients/lifecycle.h"

#include <iostream>

#include "clients/client_failure.h"
#include "clients/test_flowsheet.h"

namespace {
void connect_flowsheet_factory(RunReferences& run) {
  std::cout << "  -->  Connection to the FlowsheetFactory" << std::endl;
  run.flowsheet_factory = run.component->CreateFlowsheetFactory("Flowsheet Service");
  if (CORBA::is_nil(run.flowsheet_factory)) throw ClientFailure("CreateFlowsheetFactory() - ObjRef=NIL");
}

void create_process_graph(RunReferences& run) {
  std::cout << std::endl << "  -->  Flowsheet Creation" << std::endl;
  ICapeNumericFlowsheet* created = run.flowsheet_factory->CreateFlowsheet(static_cast<CapeTriState>(0),
                                                                          "Zelvo Flowsheet");
  run.transient_view = created;
  run.process_graph = ICapeNumericProcessGraph::_narrow(created);
  release_reference(run.transient_view);  // the created reference served only for the narrowing
  if (CORBA::is_nil(run.process_graph)) throw ClientFailure("CreateFlowsheet() - ObjRef=NIL");
}

void connect_analysis_factory(RunReferences& run, const AnalysisStep& step) {
  std::cout << std::endl << "  -->  Connection to the Numeric Server" << std::endl;
  run.analysis_factory = run.component->CreateAnalysisFactory(step.analysis_factory_name());
  if (CORBA::is_nil(run.analysis_factory)) throw ClientFailure("ReleaseAnalysisFactory() - ObjRef=NIL");
}

void tear_down(RunReferences& run) {
  run.analysis->Destroy();
  release_reference(run.analysis);
  run.analysis_factory->Destroy();
  release_reference(run.analysis_factory);
  static_cast<ICapeNumericFlowsheet*>(run.process_graph)->Destroy();
  release_reference(run.process_graph);
  run.flowsheet_factory->Destroy();
  release_reference(run.flowsheet_factory);
  release_reference(run.component);
}
}  // namespace

void run_remote_objects(RunReferences& run, AnalysisStep& step) {
  connect_flowsheet_factory(run);
  create_process_graph(run);

  std::cout << std::endl << "  -->  Flowsheet Completion" << std::endl;
  load_test_flowsheet(*run.process_graph, step.loads_weights());

  connect_analysis_factory(run, step);
  step.run(run, run.process_graph);
  tear_down(run);
}
