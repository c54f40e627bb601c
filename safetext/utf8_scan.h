// How the forms of safe_text.h walk a text: character by character, a stray byte
// (one that is not part of well-formed UTF-8) on its own, up to a bound.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace safetext::detail {

// One step of the walk: a character of `size` bytes at `at` (one for ASCII), or a
// stray byte (`well_formed` false, `size` 1).
struct Piece {
  std::string_view bytes;
  bool well_formed;
  char32_t code_point;  // of a well-formed character; the byte itself for a stray one
};

// The size of the well-formed UTF-8 character of two or more bytes at `at`, or 0
// (no overlong forms, no surrogates, nothing above U+10FFFF).
std::size_t utf8_length(std::string_view text, std::size_t at);

// Calls `each(piece)` for the pieces in the first `limit` bytes of `text`, never
// splitting a character; returns how many bytes it took.
template <class Each>
std::size_t walk(std::string_view text, std::size_t limit, Each&& each) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead >= 0x80 ? utf8_length(text, at) : 1;
    const std::size_t taken = length > 0 ? length : 1;
    if (taken > limit || at > limit - taken) break;
    char32_t code_point = lead;
    if (length > 1) {
      code_point = lead & (0x7F >> length);
      for (std::size_t i = 1; i < length; ++i) {
        code_point = (code_point << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
      }
    }
    each(Piece{text.substr(at, taken), length > 0, code_point});
    at += taken;
  }
  return at;
}

// True for the code points no output form lets pass raw: C0, DEL and C1.
constexpr bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The two-character escape of a newline, return or tab ("\\n", "\\r", "\\t"), the
// same in a terminal line and in JSON; nullptr for any other character.
constexpr const char* short_escape(char32_t c) {
  return c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\t' ? "\\t" : nullptr;
}

// "\xHH" for each byte of `bytes`.
void append_hex_escapes(std::string& out, std::string_view bytes);

// Appends "... (N bytes)" when `taken` stopped short of the text's `full_size`.
void append_cut_note(std::string& out, std::size_t taken, std::size_t full_size);

}  // namespace safetext::detail
