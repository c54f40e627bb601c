#include "safetext/safe_text.h"
#include "safetext/utf8_scan.h"

namespace safetext {

std::string xml_text(std::string_view text, std::size_t limit) {
  std::string out;
  const std::size_t taken = detail::walk(text, limit, [&](const detail::Piece& piece) {
    const char32_t c = piece.code_point;
    switch (c) {
      case '&': out += "&amp;"; return;
      case '<': out += "&lt;"; return;
      case '>': out += "&gt;"; return;
      case '"': out += "&quot;"; return;
      case '\'': out += "&apos;"; return;
      case '\t': out += "&#9;"; return;
      case '\n': out += "&#10;"; return;
      case '\r': out += "&#13;"; return;
      default: break;
    }
    if (!piece.well_formed || detail::is_control(c) || c == 0xFFFE || c == 0xFFFF) {
      detail::append_hex_escapes(out, piece.bytes);
    } else {
      out += piece.bytes;
    }
  });
  detail::append_cut_note(out, taken, text.size());
  return out;
}
}  // namespace safetext
