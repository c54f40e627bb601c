#include <algorithm>

#include "safetext/safe_text.h"
#include "safetext/utf8_scan.h"

namespace safetext {
namespace {
std::string escaped_line(std::string_view text, std::size_t limit, bool keep_tabs) {
  std::string out;
  out.reserve(std::min(text.size(), limit) + 16);
  const std::size_t taken = detail::walk(text, limit, [&](const detail::Piece& piece) {
    const char32_t c = piece.code_point;
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t' && keep_tabs) {
      out += '\t';
    } else if (const char* escape = detail::short_escape(c)) {
      out += escape;
    } else if (detail::is_control(c)) {
      detail::append_hex_escapes(out, piece.bytes);
    } else {
      out += piece.bytes;  // well-formed, or a stray byte from 0xA0 up
    }
  });
  detail::append_cut_note(out, taken, text.size());
  return out;
}
}  // namespace

std::string line(std::string_view text, std::size_t limit) { return escaped_line(text, limit, false); }

std::string line_keeping_tabs(std::string_view text, std::size_t limit) { return escaped_line(text, limit, true); }

std::string quoted(std::string_view text, std::size_t limit) { return "'" + line(text, limit) + "'"; }

std::string bounded(std::string_view text, std::size_t limit) {
  std::string out;
  const std::size_t taken =
      detail::walk(text, limit, [&](const detail::Piece& piece) { out += piece.bytes; });
  detail::append_cut_note(out, taken, text.size());
  return out;
}
}  // namespace safetext
