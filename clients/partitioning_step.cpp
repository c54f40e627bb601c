#include "clients/partitioning_step.h"

#include <iostream>

#include "clients/client_failure.h"
#include "clients/print_ids.h"

void PartitioningStep::run(RunReferences& run, ICapeNumericFlowsheet* flowsheet) {
  std::cout << "         Is the Partitioning Analysis available ? : " << std::flush;
  std::cout << (run.analysis_factory->PartitioningImplementation() == 1 ? "Yes" : "No") << std::endl;

  std::cout << std::endl << "  -->  Partitioning Analysis Creation" << std::endl;
  run.analysis =
      run.analysis_factory->CreateNumericAnalysis(static_cast<CapeTriState>(1), "Partitioning Analysis");
  if (CORBA::is_nil(run.analysis)) throw ClientFailure("CreateNumericAnalysis() - ObjRef=NIL");

  std::cout << "         Does the Partitioning Analysis have specific Parameters ? :" << std::flush;
  ICapeUtilityParameter* parameters = run.analysis;
  std::cout << (parameters->ParameterAvailable() != 0 ? " Yes" : " No") << std::endl;

  std::cout << std::endl << "  -->  Partitioning Analysis Computation " << std::endl;
  run.analysis->Perform(flowsheet);

  std::cout << std::endl << "  -->  Partitioning Analysis Results" << std::endl;
  ICapeNumericPartitioning* partitioning = ICapeNumericPartitioning::_narrow(run.analysis);
  run.transient_view = partitioning;
  if (CORBA::is_nil(partitioning)) throw ClientFailure("ICapeNumericPartitioning::_narrow() - ObjRef=NIL");

  const CORBA_Long partition_count = partitioning->GetPartitionCount();
  for (CORBA_Long partition = 1; partition <= partition_count; ++partition) {
    std::cout << "          * Partition number " << partition << std::endl;
    LongSeq_var units = partitioning->GetUnitsInPartition(partition);
    std::cout << "              which contains the units ";
    print_ids(std::cout, *units);
    std::cout << std::endl;
  }
  release_reference(run.transient_view);
}
