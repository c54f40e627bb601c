#include "support/log_format.h"

#include <charconv>
#include <cstdio>

namespace gatserver::log_format {

std::string decimal(std::int64_t value) { return std::to_string(value); }

std::string real(double value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += hex;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string object(std::string_view interface_name, std::uint64_t number) {
  return std::string(interface_name) + "#" + std::to_string(number);
}

std::string request_line(const std::string& target, const std::string& operation, const std::vector<std::string>& args) {
  std::string line = target + " " + operation + "(";
  for (std::size_t i = 0; i < args.size(); ++i) line += (i ? ", " : "") + args[i];
  return line + ")";
}

}  // namespace gatserver::log_format
