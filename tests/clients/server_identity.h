// What the reference gatserver says about itself (its component identity and which
// analyses have parameters of their own), as the clients print it.
#pragma once

namespace gat_test {
inline constexpr const char* component_name = "GAT Reference Component";
inline constexpr const char* component_version = "1.0";
inline constexpr const char* component_description =
    "Process graph analyses over CORBA: partitioning, tearing (exact and heuristic), sequencing and SM analysis";
inline constexpr bool tearing_has_parameters = true;
inline constexpr bool partitioning_has_parameters = false;
}  // namespace gat_test
