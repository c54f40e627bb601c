#include "orb/wire/safe_text.h"

#include <algorithm>

namespace orb {
namespace {
bool is_continuation(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

// The length of the well-formed UTF-8 character of two or more bytes at `at`, or 0.
std::size_t utf8_length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char second_low = 0x80, second_high = 0xBF;  // no overlong forms, no surrogates
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) second_low = 0xA0;
    if (lead == 0xED) second_high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) second_low = 0x90;
    if (lead == 0xF4) second_high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() - at < length || byte(1) < second_low || byte(1) > second_high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!is_continuation(byte(i))) return 0;
  }
  return length;
}

void append_hex(std::string& out, unsigned char b) {
  static const char digits[] = "0123456789abcdef";
  out += "\\x";
  out += digits[b >> 4];
  out += digits[b & 0xF];
}

void append_control(std::string& out, unsigned char b, bool keep_tabs) {
  switch (b) {
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += keep_tabs ? "\t" : "\\t"; break;
    default: append_hex(out, b);
  }
}

// Escapes `text` into `out` up to `limit` bytes of it; returns how many it took.
std::size_t escape(std::string_view text, std::size_t limit, bool keep_tabs, std::string& out) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto b = static_cast<unsigned char>(text[at]);
    const std::size_t length = b >= 0x80 ? utf8_length(text, at) : 0;
    const std::size_t taken = length > 0 ? length : 1;
    if (at + taken > limit) break;
    if (b < 0x20 || b == 0x7F) {
      append_control(out, b, keep_tabs);
    } else if (length == 2 && b == 0xC2 && static_cast<unsigned char>(text[at + 1]) <= 0x9F) {
      append_hex(out, b);  // U+0080 to U+009F: a C1 control in UTF-8
      append_hex(out, static_cast<unsigned char>(text[at + 1]));
    } else if (length == 0 && b >= 0x80 && b <= 0x9F) {
      append_hex(out, b);  // a stray C1 byte
    } else {
      out.append(text.substr(at, taken));
    }
    at += taken;
  }
  return at;
}
}  // namespace

std::string safe_line(std::string_view text, std::size_t limit) {
  std::string out;
  out.reserve(std::min(text.size(), limit) + 16);
  if (escape(text, limit, false, out) < text.size()) {
    out += "... (" + std::to_string(text.size()) + " bytes)";
  }
  return out;
}

std::string safe_text_keeping_tabs(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  escape(text, text.size(), true, out);
  return out;
}
}  // namespace orb
