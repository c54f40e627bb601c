#include "eventclient/typed_value.h"

#include <charconv>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include "safetext/safe_text.h"

namespace eventtext {
namespace {
using Value = CORBA_Any::Value;

// The prefix letters of the scalar alternatives of CORBA_Any::Value, in their order:
// short, unsigned short, long, unsigned long, long long, unsigned long long, float,
// double, boolean, char, octet, string. Sequences follow in the same order.
constexpr std::string_view scalar_prefixes = "hHlLqQfdbcos";
constexpr std::size_t first_scalar = 1;
constexpr std::size_t first_sequence = first_scalar + scalar_prefixes.size();

// The value is the user's own text: echoed escaped and cut.
[[noreturn]] void bad(std::string_view text, const std::string& why) {
  throw BadValue("value '" + safetext::line(text) + "': " + why);
}

// --- escapes ---

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string unescape(std::string_view text, std::string_view whole) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) bad(whole, "ends with a lone backslash");
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case ',': out += ','; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'x': {
        const int high = i + 1 < text.size() ? hex_digit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hex_digit(text[i + 2]) : -1;
        if (high < 0 || low < 0) bad(whole, "\\x needs two hex digits");
        out += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default:
        bad(whole, "unknown escape \\" + safetext::line(text.substr(i, 1)));
    }
  }
  return out;
}

// The printed form of a string: control characters escaped as the text layer escapes
// them (which unescape() reads back), a backslash doubled, and inside a sequence the
// commas escaped too; cut after `limit` bytes.
std::string escape(std::string_view text, bool in_sequence, std::size_t limit) {
  const std::string line = safetext::line(text, limit);
  if (!in_sequence) return line;
  std::string out;
  for (const char c : line) {
    if (c == ',') out += '\\';
    out += c;
  }
  return out;
}

// Splits a sequence's text at the commas that are not escaped.
std::vector<std::string_view> split_elements(std::string_view text) {
  std::vector<std::string_view> parts;
  if (text.empty()) return parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == ',') {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(text.substr(start));
  return parts;
}

// --- scalars ---

template <class T>
T parse_number(std::string_view text, std::string_view whole) {
  T v{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (error == std::errc::result_out_of_range) bad(whole, "out of range");
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    bad(whole, std::is_floating_point_v<T> ? "not a decimal number" : "not a decimal integer of that type");
  }
  return v;
}

template <class T>
T parse_scalar(std::string_view text, std::string_view whole) {
  if constexpr (std::is_same_v<T, std::string>) {
    return unescape(text, whole);
  } else if constexpr (std::is_same_v<T, CORBA_Char>) {
    const std::string c = unescape(text, whole);
    if (c.size() != 1) bad(whole, "a char is exactly one character");
    return c[0];
  } else if constexpr (std::is_same_v<T, CORBA_Any::Boolean>) {
    if (text != "0" && text != "1") bad(whole, "a boolean is 0 or 1");
    return {static_cast<CORBA_Boolean>(text == "1")};
  } else if constexpr (std::is_same_v<T, CORBA_Any::Octet>) {
    const unsigned v = parse_number<unsigned>(text, whole);
    if (v > 255) bad(whole, "an octet is 0 to 255");
    return {static_cast<CORBA_Octet>(v)};
  } else {
    return parse_number<T>(text, whole);
  }
}

template <class T>
std::string format_scalar(const T& v, bool in_sequence, std::size_t limit) {
  if constexpr (std::is_same_v<T, std::string>) {
    return escape(v, in_sequence, limit);
  } else if constexpr (std::is_same_v<T, CORBA_Char>) {
    return escape(std::string_view(&v, 1), in_sequence, limit);
  } else if constexpr (std::is_same_v<T, CORBA_Any::Boolean> || std::is_same_v<T, CORBA_Any::Octet>) {
    return std::to_string(unsigned{v.value});
  } else {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
  }
}

template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};

// The value of alternative `index` parsed from `text`; `stated_count` is the count given
// in a sequence's prefix, if any.
template <std::size_t I = first_scalar>
Value parse_alternative(std::size_t index, std::string_view text, std::optional<std::size_t> stated_count,
                        std::string_view whole) {
  if constexpr (I < std::variant_size_v<Value>) {
    if (index != I) return parse_alternative<I + 1>(index, text, stated_count, whole);
    using T = std::variant_alternative_t<I, Value>;
    if constexpr (is_vector<T>::value) {
      std::vector<std::string_view> parts = split_elements(text);
      if (parts.empty() && stated_count == std::size_t{1}) parts.emplace_back();  // one empty string
      if (stated_count && *stated_count != parts.size()) {
        bad(whole, "states " + std::to_string(*stated_count) + " elements but has " + std::to_string(parts.size()));
      }
      T seq;
      seq.reserve(parts.size());
      for (std::string_view part : parts) seq.push_back(parse_scalar<typename T::value_type>(part, whole));
      return Value(std::in_place_index<I>, std::move(seq));
    } else {
      return Value(std::in_place_index<I>, parse_scalar<T>(text, whole));
    }
  } else {
    bad(whole, "no such kind");
  }
}
}  // namespace

CORBA_Any parse_typed_value(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) {
    bad(text, "needs a kind prefix such as s:, l: or d[]: (see the list of kinds)");
  }
  const std::string_view prefix = text.substr(0, colon);
  const std::string_view body = text.substr(colon + 1);
  CORBA_Any any;
  if (prefix == "n") {
    if (!body.empty()) bad(text, "n: carries no value");
    return any;
  }
  const std::size_t position = scalar_prefixes.find(prefix[0]);
  const std::string unknown_kind = "unknown kind '" + safetext::line(prefix) + "'";
  if (position == std::string_view::npos) bad(text, unknown_kind);
  std::size_t index = first_scalar + position;
  std::optional<std::size_t> stated_count;
  if (prefix.size() > 1) {
    if (prefix.size() < 3 || prefix[1] != '[' || prefix.back() != ']') bad(text, unknown_kind);
    index = first_sequence + position;
    const std::string_view count = prefix.substr(2, prefix.size() - 3);
    if (!count.empty()) {
      std::size_t n = 0;
      const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), n);
      if (error != std::errc() || end != count.data() + count.size()) {
        bad(text, "the element count '" + safetext::line(count) + "' is not a whole number from 0");
      }
      stated_count = n;
    }
  }
  any.set(parse_alternative(index, body, stated_count, text));
  return any;
}

std::string format_typed_value(const CORBA_Any& value, std::size_t limit) {
  const std::size_t index = value.value().index();
  if (index == 0) return "n:";
  return std::visit(
      [index, limit](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return "n:";
        } else if constexpr (is_vector<T>::value) {
          std::string text(1, scalar_prefixes[index - first_sequence]);
          text += "[" + std::to_string(v.size()) + "]:";
          const std::size_t elements_start = text.size();
          for (std::size_t i = 0; i < v.size(); ++i) {
            if (limit != safetext::unbounded && text.size() - elements_start > limit) {
              return text + "... (" + std::to_string(v.size()) + " elements)";
            }
            if (i != 0) text += ',';
            text += format_scalar(v[i], true, limit);
          }
          return text;
        } else {
          return std::string(1, scalar_prefixes[index - first_scalar]) + ":" + format_scalar(v, false, limit);
        }
      },
      value.value());
}
}  // namespace eventtext
