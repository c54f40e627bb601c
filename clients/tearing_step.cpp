#include "clients/tearing_step.h"

#include <iostream>

#include "clients/client_failure.h"
#include "clients/print_ids.h"

void TearingStep::run(RunReferences& run, ICapeNumericFlowsheet* flowsheet) {
  std::cout << "         Is the Tearing Analysis available ? : " << std::flush;
  std::cout << (run.analysis_factory->TearingImplementation() == 1 ? "Yes" : "No !") << std::endl;

  std::cout << std::endl << "  -->  Tearing Analysis Creation" << std::endl;
  run.analysis = run.analysis_factory->CreateNumericAnalysis(static_cast<CapeTriState>(2), "Tearing Analysis");
  if (CORBA::is_nil(run.analysis)) throw ClientFailure("CreateNumericAnalysis() - ObjRef=NIL");

  std::cout << "         Does the Tearing Analysis have specific Parameters ? :" << std::flush;
  ICapeUtilityParameter* parameters = run.analysis;
  std::cout << (parameters->ParameterAvailable() != 0 ? " Yes" : " No") << std::endl;

  std::cout << std::endl << "  -->  Tearing Analysis Computation " << std::endl;
  run.analysis->Perform(flowsheet);

  std::cout << std::endl << "  -->  Tearing Analysis Results" << std::endl;
  ICapeNumericTearing* tearing = ICapeNumericTearing::_narrow(run.analysis);
  run.transient_view = tearing;
  if (CORBA::is_nil(tearing)) throw ClientFailure("ICapeNumericTearing::_narrow() - ObjRef=NIL");
  torn_streams_ = tearing->GetTornStreams();
  release_reference(run.transient_view);

  std::cout << "          * List of Torn Streams ";
  print_ids(std::cout, *torn_streams_);
  std::cout << std::endl;
}
