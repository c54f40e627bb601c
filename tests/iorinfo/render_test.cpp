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

TEST(Render, BytesOutsidePrintableAsciiAreEscapedInBothForms) {
  Node report = Node::object();
  report.add("type id", Node::string(std::string("a\"b\\c\x1b[2J\xff", 10)));
  std::ostringstream text, json;
  iorinfo::render_text(report, text);
  iorinfo::render_json(report, json);
  EXPECT_EQ(text.str(), "type id: a\"b\\\\c\\x1b[2J\\xff\n");
  EXPECT_EQ(json.str(), "{\n  \"type_id\": \"a\\\"b\\\\c\\u001b[2J\\u00ff\"\n}\n");
}

}  // namespace
}  // namespace iorinfo_test
