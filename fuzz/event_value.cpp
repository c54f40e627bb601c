// Typed event values as eventclient reads them from its command line ("l[3]:1,2,3").
// What parses must print as one line free of control bytes, in a form that reads back
// to the same printed form; cut short, it must stay one such line and within its bound.
#include <algorithm>
#include <string_view>

#include "eventclient/typed_value.h"
#include "fuzz/fuzz_support.h"

namespace fuzz {
namespace {
constexpr std::size_t cut_limit = 16;
// A value cut at cut_limit: its kind and count, at most cut_limit bytes of elements and
// one element more, each string at most cut_limit bytes escaped (4 characters a byte,
// a comma 2) and its "... (N bytes)", and the "... (N elements)".
constexpr std::size_t max_cut_line = 32 + cut_limit + (4 * cut_limit + 24) + 32;

bool one_safe_line(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
}

std::string parse_and_print(std::string_view word) {
  CORBA_Any value;
  try {
    value = eventtext::parse_typed_value(word);
  } catch (const eventtext::BadValue& e) {
    require(one_safe_line(e.what()), "a refusal's message is not one safe line");
    return "refused";
  }
  const std::string printed = eventtext::format_typed_value(value);
  require(one_safe_line(printed), "a printed value is not one safe line");
  CORBA_Any again;
  try {
    again = eventtext::parse_typed_value(printed);
  } catch (const eventtext::BadValue& e) {
    throw InvariantBroken(std::string("the printed form does not read back: ") + e.what());
  }
  require(eventtext::format_typed_value(again) == printed, "the printed form reads back as another value");

  const std::string cut = eventtext::format_typed_value(value, cut_limit);
  require(one_safe_line(cut), "a cut value is not one safe line");
  require(cut.size() <= max_cut_line, "a cut value is longer than its bound: " + std::to_string(cut.size()));
  return "ok";
}
}  // namespace

std::string event_value(const std::uint8_t* data, std::size_t size) {
  // A command-line word ends at its first NUL.
  const char* chars = reinterpret_cast<const char*>(data);
  const std::string_view word(chars, static_cast<std::size_t>(std::find(chars, chars + size, '\0') - chars));
  return outcome_of([&] { return parse_and_print(word); });
}
}  // namespace fuzz
