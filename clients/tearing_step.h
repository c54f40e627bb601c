// tearclient's analysis: a tearing analysis on the weighted test flowsheet, printing
// the streams it tore.
#pragma once

#include "clients/analysis_step.h"

class TearingStep final : public AnalysisStep {
 public:
  const char* analysis_factory_name() const override { return "Analysis Factory"; }
  bool loads_weights() const override { return true; }
  void run(RunReferences& run, ICapeNumericFlowsheet* flowsheet) override;

 private:
  LongSeq_var torn_streams_;  // held until the run ends, freed after the teardown
};
