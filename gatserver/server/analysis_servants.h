// The four analyses. Each takes a process graph of this component in Perform,
// keeps what it found until the next Perform, and answers its kind's queries from
// that; a query before the first successful Perform is refused with
// CapeBAD_INV_ORDER. Perform answers 0 when every result is proven (a partitioning
// always is; a tear set when its lower bound meets its weight) and 1 when the time
// budget ran out first. CheckFlowsheetConsistency
// answers 0 when Perform would accept the flowsheet and 1 when it would refuse it,
// with the reason in the component's report. Tearing, sequencing and SM analysis
// have the parameter TimeBudgetMs; partitioning has none.
#pragma once

#include <string>

#include "server/server_context.h"

namespace gatserver {

enum class AnalysisKind { partitioning, tearing, sequencing, sm_analysis };

CORBA::Object_ptr create_analysis(ServerContext& context, AnalysisKind kind, const std::string& name);

}  // namespace gatserver
