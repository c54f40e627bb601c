#include "support/log_format.h"

#include <charconv>
#include <cstdio>

#include "safetext/safe_text.h"

namespace gatserver::log_format {

std::string decimal(std::int64_t value) { return std::to_string(value); }

std::string real(double value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

std::string quoted(std::string_view text) {
  // The line form escapes controls and doubles backslashes, so a \" added after it
  // is the only way a quote can stand inside the quotes.
  std::string out = "\"";
  for (const char c : safetext::line(text, safetext::unbounded)) {
    if (c == '"') out += '\\';
    out += c;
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
