// The frame both clients share: ORB start-up with the whole command line, the
// trader file, resolution and narrowing of the component, the identification
// banner, the run of the remote objects, and the one failure handler that turns any
// failure into one message on standard error and exit status 1.
#pragma once

#include "clients/analysis_step.h"

// Returns the process exit status: 0 after a complete run, 1 after a failure, a lost
// line of standard output included (reported as "PROGRAM: cannot write to standard
// output: REASON").
int run_client(const char* program, int& argc, char** argv, AnalysisStep& step);
