// Text from outside the process (a peer's repository ids, exception details and
// strings, the lines of a file) on its way to a console.
//
// No such text may move the terminal's cursor, start an escape sequence or break a
// one-line message in two, so its control characters are shown as escapes: "\n",
// "\r", "\t", and "\xHH" for the others (C0 controls, DEL, and the C1 controls 0x80 to
// 0x9F, whether as a stray byte or UTF-8 encoded, as "\xc2\xHH"). Everything else
// passes unchanged: printable ASCII, every well-formed UTF-8 character from U+00A0
// up, and any other byte 0xA0 or above. A backslash stays a backslash.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orb {
// How much of one outside text a message shows.
inline constexpr std::size_t shown_text_limit = 512;

// `text` escaped for one line of a message. Beyond `limit` bytes it is cut (never
// inside a UTF-8 character) and followed by "... (N bytes)", N being its full size.
std::string safe_line(std::string_view text, std::size_t limit = shown_text_limit);

// `text` with every control character but tab escaped, and nothing cut: a
// component's own strings on the lines that print them.
std::string safe_text_keeping_tabs(std::string_view text);
}  // namespace orb
