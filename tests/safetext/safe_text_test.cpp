// Outside text made safe: which bytes are escaped, which pass, how each form cuts a
// long text, and that a backslash never reads as an escape.
#include <gtest/gtest.h>

#include <string>

#include "safetext/safe_text.h"

namespace {
struct FormsCase {
  const char* name;
  std::string text;
  std::string line;          // safetext::line
  std::string keeping_tabs;  // safetext::line_keeping_tabs
  std::string json;          // safetext::json_string
  std::string xml;           // safetext::xml_text
};
void PrintTo(const FormsCase& c, std::ostream* os) { *os << c.name; }

class EveryForm : public ::testing::TestWithParam<FormsCase> {};

TEST_P(EveryForm, EscapesWhatMustNotPassRaw) {
  const FormsCase& c = GetParam();
  EXPECT_EQ(safetext::line(c.text), c.line);
  EXPECT_EQ(safetext::line_keeping_tabs(c.text), c.keeping_tabs);
  EXPECT_EQ(safetext::json_string(c.text), c.json);
  EXPECT_EQ(safetext::xml_text(c.text), c.xml);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, EveryForm,
    ::testing::Values(
        FormsCase{"PlainAscii", "IDL:a/b:1.0", "IDL:a/b:1.0", "IDL:a/b:1.0", "\"IDL:a/b:1.0\"", "IDL:a/b:1.0"},
        // The text "\x41" must not print as the escape of one byte would.
        FormsCase{"BackslashIsNeverAnEscape", "a\\x41", "a\\\\x41", "a\\\\x41", "\"a\\\\x41\"", "a\\x41"},
        FormsCase{"NewlineAndReturn", "one\r\ntwo", "one\\r\\ntwo", "one\\r\\ntwo", "\"one\\r\\ntwo\"",
                  "one&#13;&#10;two"},
        FormsCase{"Tab", "a\tb", "a\\tb", "a\tb", "\"a\\tb\"", "a&#9;b"},
        FormsCase{"EscapeSequenceAndBell", "\x1b[2J\x07", "\\x1b[2J\\x07", "\\x1b[2J\\x07",
                  "\"\\u001b[2J\\u0007\"", "\\x1b[2J\\x07"},
        FormsCase{"NulAndDelete", std::string("a\0b\x7f", 4), "a\\x00b\\x7f", "a\\x00b\\x7f",
                  "\"a\\u0000b\\u007f\"", "a\\x00b\\x7f"},
        FormsCase{"Utf8CharactersPass", "\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x99\x82", "\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x99\x82",
                  "\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x99\x82", "\"\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x99\x82\"",
                  "\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x99\x82"},
        FormsCase{"Utf8C1Control", "a\xc2\x9b" "b", "a\\xc2\\x9bb", "a\\xc2\\x9bb", "\"a\\u009bb\"", "a\\xc2\\x9bb"},
        FormsCase{"StrayC1Byte", "a\x9b" "b", "a\\x9bb", "a\\x9bb", "\"a\\\\x9bb\"", "a\\x9bb"},
        // A Latin-1 byte stays legible on a terminal; the files never hold it raw.
        FormsCase{"StrayLatin1Byte", "caf\xe9", "caf\xe9", "caf\xe9", "\"caf\\\\xe9\"", "caf\\xe9"},
        FormsCase{"OverlongFormIsNoCharacter", "\xe0\x82\x9b", "\xe0\\x82\\x9b", "\xe0\\x82\\x9b",
                  "\"\\\\xe0\\\\x82\\\\x9b\"", "\\xe0\\x82\\x9b"},
        FormsCase{"SurrogateIsNoCharacter", "\xed\xa0\x80", "\xed\xa0\\x80", "\xed\xa0\\x80", "\"\\\\xed\\\\xa0\\\\x80\"", "\\xed\\xa0\\x80"},
        FormsCase{"XmlSpecials", "<a href=\"x\">&'", "<a href=\"x\">&'", "<a href=\"x\">&'",
                  "\"<a href=\\\"x\\\">&'\"", "&lt;a href=&quot;x&quot;&gt;&amp;&apos;"},
        FormsCase{"XmlNoncharacters", "\xef\xbf\xbe\xef\xbf\xbf", "\xef\xbf\xbe\xef\xbf\xbf",
                  "\xef\xbf\xbe\xef\xbf\xbf", "\"\xef\xbf\xbe\xef\xbf\xbf\"", "\\xef\\xbf\\xbe\\xef\\xbf\\xbf"},
        FormsCase{"JavaScriptLineSeparators", "\xe2\x80\xa8\xe2\x80\xa9", "\xe2\x80\xa8\xe2\x80\xa9",
                  "\xe2\x80\xa8\xe2\x80\xa9", "\"\\u2028\\u2029\"", "\xe2\x80\xa8\xe2\x80\xa9"}),
    [](const ::testing::TestParamInfo<FormsCase>& info) { return std::string(info.param.name); });

TEST(Cut, EveryFormNamesTheFullSize) {
  const std::string id = "IDL:" + std::string(1500000 - 4, 'x');
  const std::string shown = id.substr(0, safetext::field_limit) + "... (1500000 bytes)";
  EXPECT_EQ(safetext::line(id), shown);
  EXPECT_EQ(safetext::bounded(id), shown);
  EXPECT_EQ(safetext::json_string(id), "\"" + shown + "\"");
  EXPECT_EQ(safetext::xml_text(id), shown);
  EXPECT_EQ(safetext::line_keeping_tabs(id), id) << "the banner form cuts nothing by default";
}

TEST(Cut, NeverInsideACharacter) {
  // Two-byte characters: a limit of 5 bytes shows two of them, not two and a half.
  EXPECT_EQ(safetext::line("\xc3\xa9\xc3\xa9\xc3\xa9", 5), "\xc3\xa9\xc3\xa9... (6 bytes)");
  EXPECT_EQ(safetext::bounded("\xc3\xa9\xc3\xa9\xc3\xa9", 5), "\xc3\xa9\xc3\xa9... (6 bytes)");
}

TEST(Cut, TextAtTheLimitIsWhole) {
  const std::string text(safetext::field_limit, 'y');
  EXPECT_EQ(safetext::line(text), text);
  EXPECT_EQ(safetext::line(text + "z"), text + "... (513 bytes)");
}

TEST(Bounded, KeepsTheTextAsItIs) {
  // Composed into a message that is escaped once, where it is printed.
  const std::string raw = "a\nb\x1b\\";
  EXPECT_EQ(safetext::bounded(raw), raw);
  EXPECT_EQ(safetext::line(safetext::bounded(raw)), "a\\nb\\x1b\\\\");
}
}  // namespace

namespace {
TEST(Quoted, IsTheSafeLineBetweenQuotes) {
  EXPECT_EQ(safetext::quoted("--frob\n\x1b[2J"), "'--frob\\n\\x1b[2J'");
  EXPECT_EQ(safetext::quoted(std::string(600, 'w')), "'" + std::string(512, 'w') + "... (600 bytes)'");
}
}  // namespace
