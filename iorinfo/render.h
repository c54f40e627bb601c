// The two forms iorinfo prints a Node tree in.
//
// Text: one "label: value" line per scalar, nested parts indented by two spaces, a
// list of scalars on one line ("a, b, c"), other lists as numbered items
// ("profile 1:"). Values go through the text layer's safe line (control bytes as
// \n, \xHH and the like, a backslash as \\), so a hostile reference cannot drive the
// terminal or forge a line.
//
// JSON: the same tree, two-space indented, keys made from the labels. Strings are the
// text layer's JSON strings: valid UTF-8 whatever the reference held, a byte that is
// not well-formed UTF-8 shown as the text \xHH.
//
// Each value is cut after `limit` bytes, followed by "... (N bytes)".
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "iorinfo/node.h"

namespace iorinfo {

inline constexpr std::size_t default_field_limit = 4096;

// A root that is a list prints its items at the left margin ("reference 1:").
void render_text(const Node& root, std::ostream& out, std::size_t limit = default_field_limit);
void render_json(const Node& root, std::ostream& out, std::size_t limit = default_field_limit);

// The items of a list root printed one at a time, exactly as render_text or
// render_json prints the whole list: for a list too long to hold at once.
class ItemPrinter {
 public:
  ItemPrinter(std::ostream& out, bool json, std::string item_label, std::size_t limit = default_field_limit);
  void print(const Node& item);
  // Ends the list; nothing may be printed after.
  void finish();

 private:
  std::ostream& out_;
  bool json_;
  std::string item_label_;
  std::size_t limit_;
  std::size_t printed_ = 0;
};

// "object key hex" -> "object_key_hex".
std::string json_key(const std::string& label);

}  // namespace iorinfo
