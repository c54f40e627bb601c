// What gatserver says about itself, as the clients print it.
#pragma once

namespace gat_test {
inline constexpr const char* component_name = "TBD";
inline constexpr const char* component_version = "TBD";
inline constexpr const char* component_description = "TBD";
inline constexpr bool tearing_has_parameters = true;
inline constexpr bool partitioning_has_parameters = false;
}  // namespace gat_test
