// Outside text made safe for the console: which bytes are escaped, which pass, and
// where a long text is cut.
#include <gtest/gtest.h>

#include <string>

#include "orb/wire/safe_text.h"

namespace {
struct SafeTextCase {
  const char* name;
  std::string text;
  std::string line;          // safe_line(text)
  std::string keeping_tabs;  // safe_text_keeping_tabs(text)
};
void PrintTo(const SafeTextCase& c, std::ostream* os) { *os << c.name; }

class SafeText : public ::testing::TestWithParam<SafeTextCase> {};

TEST_P(SafeText, EscapesControlsOnly) {
  const SafeTextCase& c = GetParam();
  EXPECT_EQ(orb::safe_line(c.text), c.line);
  EXPECT_EQ(orb::safe_text_keeping_tabs(c.text), c.keeping_tabs);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, SafeText,
    ::testing::Values(
        SafeTextCase{"PlainAsciiAndBackslash", "IDL:a\\b:1.0", "IDL:a\\b:1.0", "IDL:a\\b:1.0"},
        SafeTextCase{"NewlineAndReturn", "one\r\ntwo", "one\\r\\ntwo", "one\\r\\ntwo"},
        SafeTextCase{"Tab", "a\tb", "a\\tb", "a\tb"},
        SafeTextCase{"EscapeSequenceAndBell", "\x1b[2J\x1b]0;t\x07", "\\x1b[2J\\x1b]0;t\\x07",
                     "\\x1b[2J\\x1b]0;t\\x07"},
        SafeTextCase{"NulAndDelete", std::string("a\0b\x7f", 4), "a\\x00b\\x7f", "a\\x00b\\x7f"},
        SafeTextCase{"Utf8CharactersPass", "\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x99\x82 \xc2\xa0",
                     "\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x99\x82 \xc2\xa0", "\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x99\x82 \xc2\xa0"},
        SafeTextCase{"Utf8C1Control", "a\xc2\x9b" "b", "a\\xc2\\x9bb", "a\\xc2\\x9bb"},
        SafeTextCase{"StrayC1Byte", "a\x9b" "b", "a\\x9bb", "a\\x9bb"},
        SafeTextCase{"StrayLatin1BytePasses", "caf\xe9", "caf\xe9", "caf\xe9"},
        SafeTextCase{"OverlongC1IsNoCharacter", "\xe0\x82\x9b", "\xe0\\x82\\x9b", "\xe0\\x82\\x9b"},
        SafeTextCase{"CutUtf8AtTheEnd", "\xe4\x80", "\xe4\\x80", "\xe4\\x80"}),
    [](const ::testing::TestParamInfo<SafeTextCase>& info) { return std::string(info.param.name); });

TEST(SafeLine, CutsALongTextAndNamesItsSize) {
  const std::string id = "IDL:" + std::string(1500000 - 4, 'x');
  const std::string line = orb::safe_line(id);
  EXPECT_EQ(line, id.substr(0, orb::shown_text_limit) + "... (1500000 bytes)");
}

TEST(SafeLine, NeverCutsInsideACharacter) {
  // Two-byte characters: a limit of 5 bytes shows two of them, not two and a half.
  EXPECT_EQ(orb::safe_line("\xc3\xa9\xc3\xa9\xc3\xa9", 5), "\xc3\xa9\xc3\xa9... (6 bytes)");
}

TEST(SafeLine, TextAtTheLimitIsWhole) {
  const std::string text(orb::shown_text_limit, 'y');
  EXPECT_EQ(orb::safe_line(text), text);
}
}  // namespace
