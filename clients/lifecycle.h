// The remote objects of one analysis: flowsheet factory, flowsheet (as a process
// graph) loaded with the test flowsheet, analysis factory, the program's analysis
// step, then the teardown in the fixed order analysis, analysis factory, flowsheet,
// flowsheet factory, component reference. The component is never destroyed.
#pragma once

#include "clients/analysis_step.h"
#include "clients/run_references.h"

// Runs with run.component set. Any failure leaves by exception with every object
// created so far alive in the component and every reference still held in `run`.
void run_remote_objects(RunReferences& run, AnalysisStep& step);
