// partclient's analysis: a partitioning analysis on the unweighted test flowsheet,
// printing every partition with its units.
#pragma once

#include "clients/analysis_step.h"

class PartitioningStep final : public AnalysisStep {
 public:
  const char* analysis_factory_name() const override { return "Analysis Service"; }
  bool loads_weights() const override { return false; }
  void run(RunReferences& run, ICapeNumericFlowsheet* flowsheet) override;
};
