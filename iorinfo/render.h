// The two forms iorinfo prints a Node tree in.
//
// Text: one "label: value" line per scalar, nested parts indented by two spaces, a
// list of scalars on one line ("a, b, c"), other lists as numbered items
// ("profile 1:"). Bytes outside printable ASCII are shown as \xHH, so a hostile
// reference cannot drive the terminal.
//
// JSON: the same tree, two-space indented, keys made from the labels. Strings carry
// any byte outside printable ASCII as \u00HH (the ISO 8859-1 reading, CORBA's
// default for char), so the output is valid JSON whatever the reference held.
#pragma once

#include <iosfwd>
#include <string>

#include "iorinfo/node.h"

namespace iorinfo {

// A root that is a list prints its items at the left margin ("reference 1:").
void render_text(const Node& root, std::ostream& out);
void render_json(const Node& root, std::ostream& out);

// "object key hex" -> "object_key_hex".
std::string json_key(const std::string& label);

}  // namespace iorinfo
