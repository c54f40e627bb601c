#include "cli/duration.h"

#include <charconv>

namespace cli {
std::optional<std::chrono::milliseconds> parse_duration(std::string_view text, std::chrono::milliseconds bare_unit,
                                                        std::chrono::milliseconds most) {
  unsigned long long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end == text.data()) return std::nullopt;
  const std::string_view unit(end, static_cast<std::size_t>(text.data() + text.size() - end));
  long long scale = 0;
  if (unit.empty()) scale = bare_unit.count();
  else if (unit == "ms") scale = 1;
  else if (unit == "s") scale = 1000;
  if (scale <= 0 || number > static_cast<unsigned long long>(most.count() / scale)) return std::nullopt;
  return std::chrono::milliseconds(static_cast<long long>(number) * scale);
}
}  // namespace cli
