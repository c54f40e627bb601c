// The check functions of every area; check_table.cpp lists them with their ids.
#pragma once

#include "gatcheck/analysis_runs.h"
#include "gatcheck/check_context.h"

namespace gatcheck {

// identification_checks.cpp
void check_identification_strings(CheckContext& c);
void check_identification_report(CheckContext& c);
void check_parameters(CheckContext& c);
// lifecycle_checks.cpp
void check_factories(CheckContext& c);
void check_flowsheet_kinds(CheckContext& c);
void check_analysis_kinds(CheckContext& c);
void check_independence(CheckContext& c);
// flowsheet_checks.cpp
void check_readback_streams(CheckContext& c);
void check_readback_connections(CheckContext& c);
void check_readback_weights(CheckContext& c);
void check_readback_types(CheckContext& c);
void check_readback_properties(CheckContext& c);
void check_readback_units(CheckContext& c);
void check_remove_stream(CheckContext& c);
// refusal_checks.cpp
void check_unknown_stream(CheckContext& c);
void check_duplicate_stream(CheckContext& c);
void check_tristate_range(CheckContext& c);
void check_nil_arguments(CheckContext& c);
void check_results_before_perform(CheckContext& c);
void check_partition_number(CheckContext& c);
// analysis_checks.cpp
void check_partitioning_components(CheckContext& c);
void check_partitioning_order(CheckContext& c);
void check_tearing_cycles(CheckContext& c);
void check_tearing_properties(CheckContext& c);
void check_tearing_optimum(CheckContext& c);
void check_sequencing_order(CheckContext& c);
void check_sm_partitions(CheckContext& c);
void check_sm_tearing(CheckContext& c);
void check_sm_torn_partitions(CheckContext& c);
void check_partition_graphs(CheckContext& c);
// model_checks.cpp
void check_model_sequences(CheckContext& c);
// scale_checks.cpp
void check_scale(CheckContext& c);
void check_concurrent_clients(CheckContext& c);
void check_memory_rounds(CheckContext& c);

}  // namespace gatcheck
