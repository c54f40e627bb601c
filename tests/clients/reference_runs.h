// The clients' output against the reference gatserver: its identity and analyses
// put into the line forms of expected_output.h.
#pragma once

#include <string>

#include "expected_output.h"
#include "server_identity.h"

namespace expected {

inline const Identity& reference_identity() {
  static const Identity id{gat_test::component_name, gat_test::component_version, gat_test::component_description};
  return id;
}

inline std::string tearing_until_results(bool available = true) {
  return before_step(reference_identity()) + step_until_results(tearing, available, gat_test::tearing_has_parameters);
}

inline std::string partitioning_until_results(bool available = true) {
  return before_step(reference_identity()) +
         step_until_results(partitioning, available, gat_test::partitioning_has_parameters);
}

// A complete run: the test flowsheet tears at stream 6 and is one partition.
inline std::string tearing_complete() { return tearing_until_results() + torn_streams_line("6 "); }
inline std::string partitioning_complete() {
  return partitioning_until_results() + partition_lines(1, "1 2 3 4 5 6 ");
}

}  // namespace expected
