// What differs between the two clients: the analysis factory they ask for, whether
// the test flowsheet carries weights, and the analysis step itself.
#pragma once

#include "clients/run_references.h"

class AnalysisStep {
 public:
  virtual ~AnalysisStep() = default;

  // The name passed to CreateAnalysisFactory.
  virtual const char* analysis_factory_name() const = 0;
  // Whether the test flowsheet is loaded with stream weights.
  virtual bool loads_weights() const = 0;
  // Creates the analysis (kept in run.analysis for the teardown), performs it on
  // `flowsheet` and prints its results. Results it holds live as long as the step.
  virtual void run(RunReferences& run, ICapeNumericFlowsheet* flowsheet) = 0;
};
