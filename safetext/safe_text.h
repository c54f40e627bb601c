// Text from outside the process (a peer's strings and exception members, a file's
// contents, the command line's own words) on its way to a terminal, a JSON file or an
// XML file. Every program prints such text only through these functions.
//
// What holds for every form:
// - Nothing in the output can move a terminal's cursor, start an escape sequence or
//   break one line in two: C0 controls, DEL and the C1 controls (a stray byte 0x80 to
//   0x9F, or U+0080 to U+009F in UTF-8) never pass raw.
// - A field is bounded: beyond `limit` bytes of its input it is cut, never inside a
//   UTF-8 character, and followed by "... (N bytes)", N being its full size.
// - Well-formed UTF-8 characters from U+00A0 up pass unchanged.
//
//   std::cerr << "channel '" << safetext::line(name) << "' is gone\n";
//   json << "\"name\": " << safetext::json_string(name);
//   xml << "<failure message=\"" << safetext::xml_text(what) << "\"/>";
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace safetext {

// The default bound on one outside field, in bytes of its input.
inline constexpr std::size_t field_limit = 512;
inline constexpr std::size_t unbounded = static_cast<std::size_t>(-1);

// ---------------------------------------------------------------------------------
// Terminal lines

// One safe line: "\n", "\r", "\t" and "\xHH" for the other controls, and "\\" for a
// backslash, so that a text can never read as an escape. Any other byte that is not
// part of well-formed UTF-8 and is 0xA0 or above passes (Latin-1 text stays legible).
std::string line(std::string_view text, std::size_t limit = field_limit);

// As line(), but a tab stays a tab and, by default, nothing is cut: a component's own
// strings on the banner lines that show them as given.
std::string line_keeping_tabs(std::string_view text, std::size_t limit = unbounded);

// line(text) between single quotes: a word of the user's or a peer's name echoed in
// a message ("unknown option '--frob'").
std::string quoted(std::string_view text, std::size_t limit = field_limit);

// The text itself, not escaped, cut like the others beyond `limit`: for composing a
// message that is escaped once, where it is printed.
std::string bounded(std::string_view text, std::size_t limit = field_limit);

// ---------------------------------------------------------------------------------
// Files

// A quoted JSON string literal that is always valid UTF-8 and valid JSON: the value is
// the text itself (with \" \\ and \uXXXX escapes where JSON needs them, C1 controls
// and U+2028/U+2029 included), except that each byte not part of well-formed UTF-8
// becomes the text \xHH.
std::string json_string(std::string_view text, std::size_t limit = field_limit);

// Text for an XML 1.0 element or attribute value, quotes not added, always
// well-formed: & < > " ' become entities, tab, LF and CR character references (so an
// attribute keeps them); what XML 1.0 forbids or discourages (the other C0 controls,
// DEL, the C1 controls, U+FFFE and U+FFFF) and each byte not part of well-formed
// UTF-8 become the text \xHH, byte by byte.
std::string xml_text(std::string_view text, std::size_t limit = field_limit);

}  // namespace safetext
