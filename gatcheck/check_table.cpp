#include "gatcheck/check_table.h"

#include "gatcheck/checks.h"

namespace gatcheck {

namespace {
const char* const tarjan = "gatcheck's own strongly connected components (Tarjan)";
const char* const cycles = "gatcheck's own cycle search";
}  // namespace

const std::vector<CheckDescription>& check_table() {
  static const std::vector<CheckDescription> table = {
      {"identification.strings", "identification", "name, version and description", check_identification_strings},
      {"identification.report", "identification", "the report's lines and their count", check_identification_report},
      {"identification.parameters", "identification", "parameter lists, values and unknown names on every object kind",
       check_parameters},

      {"lifecycle.factories", "lifecycle", "both factories created, named and destroyed", check_factories},
      {"lifecycle.flowsheet-kinds", "lifecycle", "each flowsheet kind created and destroyed; kind 0 a process graph",
       check_flowsheet_kinds},
      {"lifecycle.analysis-kinds", "lifecycle", "each implemented analysis kind created, narrowed and destroyed",
       check_analysis_kinds},
      {"lifecycle.independence", "lifecycle", "a flowsheet outlives its factory", check_independence},

      {"flowsheet.readback.streams", "flowsheet", "GetSetOfStream and GetStreamCount give the streams sent",
       check_readback_streams},
      {"flowsheet.readback.connections", "flowsheet", "GetStreamConnection gives each stream's ends",
       check_readback_connections},
      {"flowsheet.readback.weights", "flowsheet", "GetStreamWeight gives each weight set", check_readback_weights},
      {"flowsheet.readback.types", "flowsheet", "GetStreamType gives each type set", check_readback_types},
      {"flowsheet.readback.properties", "flowsheet", "torn and not-torn properties read back, also when cleared",
       check_readback_properties},
      {"flowsheet.readback.units", "flowsheet", "GetSetOfUnit and GetUnitCount give the units named, unit 0 outside",
       check_readback_units},
      {"flowsheet.remove-stream", "flowsheet", "a removed stream is gone and its id free again", check_remove_stream},

      {"refusal.unknown-stream", "refusals", "operations on a stream the flowsheet does not hold", check_unknown_stream},
      {"refusal.duplicate-stream", "refusals", "a stream id added twice", check_duplicate_stream},
      {"refusal.tristate-range", "refusals", "a CapeTriState of 3 in a request", check_tristate_range},
      {"refusal.nil-argument", "refusals", "nil flowsheets and factories", check_nil_arguments},
      {"refusal.results-before-perform", "refusals", "results asked for before Perform", check_results_before_perform},
      {"refusal.partition-number", "refusals", "partitions 0, -1 and one past the count", check_partition_number},

      {"partitioning.components", "analyses", "partitions are exactly the strongly connected components",
       check_partitioning_components, tarjan},
      {"partitioning.order", "analyses", "partitions in precedence order", check_partitioning_order, tarjan},
      {"tearing.breaks-every-cycle", "analyses", "no cycle is left untorn", check_tearing_cycles, cycles},
      {"tearing.properties", "analyses", "torn streams torn, not-torn streams kept, ids known", check_tearing_properties},
      {"tearing.optimum", "analyses", "tear weight against the proven optimum (WARN above it; FAIL with --strict)",
       check_tearing_optimum, "gatcheck's exhaustive search over cycles; the analysis library where that does not finish"},
      {"sequencing.order", "analyses", "every unit once, partitions and not-torn streams forward",
       check_sequencing_order, tarjan},
      {"sm-analysis.partitions", "analyses", "SM partitions are the components in precedence order", check_sm_partitions,
       tarjan},
      {"sm-analysis.tearing", "analyses", "the streams torn in SM partitions break every cycle", check_sm_tearing, cycles},
      {"sm-analysis.torn-partitions", "analyses",
       "each torn stream under its own partition, each partition's tear set breaks its cycles",
       check_sm_torn_partitions, cycles},
      {"analysis.partition-graphs", "analyses",
       "partition graphs: the condensed graph acyclic and forward, a partition's graph its units; open graphs",
       check_partition_graphs, cycles},

      {"model.sequences", "model",
       "seeded operation sequences on one flowsheet, every getter and result judged after each step",
       check_model_sequences, "gatcheck's flowsheet model, Tarjan components and cycle search"},

      {"scale.growth", "scale", "flowsheets growing tenfold up to --max-streams; time growth fitted per operation",
       check_scale, tarjan},
      {"scale.memory", "scale", "the component's resident memory over create-use-destroy rounds (--component-pid)",
       check_memory_rounds},
      {"concurrency.clients", "scale",
       "--clients clients at once, --rounds rounds of every analysis kind, each judging its own answers",
       check_concurrent_clients, tarjan},
  };
  return table;
}

const std::vector<std::string>& check_areas() {
  static const std::vector<std::string> areas = {"identification", "lifecycle", "flowsheet",
                                                 "refusals",       "analyses",  "model", "scale"};
  return areas;
}

}  // namespace gatcheck
