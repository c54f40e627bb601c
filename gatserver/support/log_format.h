// Text forms of request arguments in the request log (see gatserver/README.md):
// longs and booleans in decimal, doubles in their shortest round-trip form
// (10.0 -> "10", 0.0 -> "0"), strings in double quotes with \" \\ \n \r \t and \xHH
// escapes (for C0, DEL and C1 controls: the text layer's line form, never cut),
// object references as <Interface>#<number>, "foreign" or "nil".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gatserver::log_format {

std::string decimal(std::int64_t value);
std::string real(double value);
std::string quoted(std::string_view text);
std::string object(std::string_view interface_name, std::uint64_t number);
inline const char* const foreign = "foreign";
inline const char* const nil = "nil";

// "<target> <operation>(<arg>, <arg>)"
std::string request_line(const std::string& target, const std::string& operation, const std::vector<std::string>& args);

}  // namespace gatserver::log_format
