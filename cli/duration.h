// A duration on a command line, the same in every program: a whole number followed
// by "ms" or "s" ("1500ms", "300s"), or a bare whole number in the option's own unit,
// for scripts written before the units were asked for.
//
//   const auto budget = cli::parse_duration(word, std::chrono::seconds(1), std::chrono::hours(24));
//   if (!budget) throw UsageError("--budget: '" + safetext::line(word) + "' is not a duration");
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace cli {
// The duration `text` names, or nothing when it is not one or is longer than `most`.
// A bare number counts in `bare_unit`.
std::optional<std::chrono::milliseconds> parse_duration(std::string_view text, std::chrono::milliseconds bare_unit,
                                                        std::chrono::milliseconds most);
}  // namespace cli
