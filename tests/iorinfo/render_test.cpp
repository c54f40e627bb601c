// The text and JSON forms of a report, on one small tree that has every kind of node,
// and what both make of bytes a hostile reference can carry.
#include "iorinfo/render.h"

#include <gtest/gtest.h>

#include <sstream>

namespace iorinfo_test {
namespace {
using iorinfo::Node;

Node sample() {
  Node reports = Node::list("reference");
  Node& report = reports.append(Node::object());
  report.add("type id", Node::string("IDL:A:1.0"));
  report.add("nil", Node::boolean(false));
  Node& profiles = report.add("profiles", Node::list("profile"));
  Node& profile = profiles.append(Node::object());
  profile.add("port", Node::number(2809));
  profile.add("conversions", Node::list("code set")).append(Node::number(83951617, "0x05010001 UTF-8"));
  profile.add("components", Node::list("component"));
  profile.add("char", Node::object()).add("native", Node::number(65537, "0x00010001 ISO-8859-1"));
  return reports;
}

TEST(Render, TextIndentsNumbersItemsAndJoinsScalarLists) {
  std::ostringstream out;
  iorinfo::render_text(sample(), out);
  EXPECT_EQ(out.str(),
            "reference 1:\n"
            "  type id: IDL:A:1.0\n"
            "  nil: no\n"
            "  profiles:\n"
            "    profile 1:\n"
            "      port: 2809\n"
            "      conversions: 0x05010001 UTF-8\n"
            "      components: none\n"
            "      char:\n"
            "        native: 0x00010001 ISO-8859-1\n");
}

TEST(Render, JsonKeepsNumbersAndMakesKeysFromLabels) {
  std::ostringstream out;
  iorinfo::render_json(sample(), out);
  EXPECT_EQ(out.str(),
            "[\n"
            "  {\n"
            "    \"type_id\": \"IDL:A:1.0\",\n"
            "    \"nil\": false,\n"
            "    \"profiles\": [\n"
            "      {\n"
            "        \"port\": 2809,\n"
            "        \"conversions\": [\n"
            "          83951617\n"
            "        ],\n"
            "        \"components\": [],\n"
            "        \"char\": {\n"
            "          \"native\": 65537\n"
            "        }\n"
            "      }\n"
            "    ]\n"
            "  }\n"
            "]\n");
}

// What a hostile reference can carry in a string, and how each form shows it: never a
// control byte raw, a backslash never taken for an escape, a long value cut with its
// size named.
struct HostileString {
  std::string name;
  std::string value;
  std::string text;  // the text form's value
  std::string json;  // the JSON form's string literal
};
void PrintTo(const HostileString& c, std::ostream* os) { *os << c.name; }

class RenderedString : public ::testing::TestWithParam<HostileString> {};

TEST_P(RenderedString, IsOneSafeLineInTextAndValidJson) {
  Node report = Node::object();
  report.add("type id", Node::string(GetParam().value));
  std::ostringstream text, json;
  iorinfo::render_text(report, text);
  iorinfo::render_json(report, json);
  EXPECT_EQ(text.str(), "type id: " + GetParam().text + "\n");
  EXPECT_EQ(json.str(), "{\n  \"type_id\": " + GetParam().json + "\n}\n");
}

const std::string megabyte(1 << 20, 'x');

INSTANTIATE_TEST_SUITE_P(
    Hostile, RenderedString,
    ::testing::Values(
        HostileString{"Newline", "IDL:A:1.0\nforged: line", "IDL:A:1.0\\nforged: line", "\"IDL:A:1.0\\nforged: line\""},
        HostileString{"EscapeSequence", "a\x1b[2Jb", "a\\x1b[2Jb", "\"a\\u001b[2Jb\""},
        HostileString{"QuoteAndBackslash", "a\"b\\c", "a\"b\\\\c", "\"a\\\"b\\\\c\""},
        HostileString{"StrayC1Byte", "a\x9b" "b", "a\\x9bb", "\"a\\\\x9bb\""},
        HostileString{"C1AsUtf8", "a\xc2\x9b" "b", "a\\xc2\\x9bb", "\"a\\u009bb\""},
        HostileString{"ByteNotUtf8", "a\xff", "a\xff", "\"a\\\\xff\""},
        HostileString{"OneMegabyte", megabyte, std::string(4096, 'x') + "... (1048576 bytes)",
                      "\"" + std::string(4096, 'x') + "... (1048576 bytes)\""}),
    [](const ::testing::TestParamInfo<HostileString>& info) { return info.param.name; });

}  // namespace
}  // namespace iorinfo_test
