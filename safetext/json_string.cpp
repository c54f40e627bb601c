#include "safetext/safe_text.h"
#include "safetext/utf8_scan.h"

namespace safetext {
namespace {
void append_unicode_escape(std::string& out, char32_t c) {
  static constexpr char digits[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += digits[(c >> shift) & 0xF];
}
}  // namespace

std::string json_string(std::string_view text, std::size_t limit) {
  std::string out = "\"";
  const std::size_t taken = detail::walk(text, limit, [&](const detail::Piece& piece) {
    const char32_t c = piece.code_point;
    if (!piece.well_formed) {
      out += '\\';  // the text \xHH, in JSON \\xHH
      detail::append_hex_escapes(out, piece.bytes);
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (const char* escape = detail::short_escape(c)) {
      out += escape;
    } else if (detail::is_control(c) || c == 0x2028 || c == 0x2029) {
      append_unicode_escape(out, c);
    } else {
      out += piece.bytes;
    }
  });
  std::string note;
  detail::append_cut_note(note, taken, text.size());
  out += note;
  out += '"';
  return out;
}
}  // namespace safetext
