// What iorinfo says about a reference: an ordered tree of labelled values, printed
// alike by the text and the JSON renderer (render.h), in the order of the wire.
//
// A label is written for people ("object key hex"); the JSON key is made from it
// (lower case, spaces as underscores: "object_key_hex"). A list names its items
// ("profile"), so that text shows "profile 1:" where JSON has an array element. A
// number may carry the form text shows ("0x05010001 UTF-8"), while JSON keeps the
// number itself.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace iorinfo {

class Node {
 public:
  enum class Kind { string, number, boolean, object, list };

  static Node string(std::string value);
  static Node number(std::uint64_t value);
  static Node number(std::uint64_t value, std::string shown);
  static Node boolean(bool value);  // text shows yes or no
  static Node object();
  static Node list(std::string item_label);

  // Adds a member to an object and returns it, for further members.
  Node& add(std::string label, Node value);
  // Adds an element to a list and returns it.
  Node& append(Node value);

  Kind kind() const { return kind_; }
  // The value of a scalar as JSON writes it (a string unquoted), and as text shows it.
  const std::string& value() const { return value_; }
  const std::string& shown() const { return shown_; }
  const std::string& item_label() const { return item_label_; }
  // Members of an object (label, value) or elements of a list (empty label, value).
  const std::vector<std::pair<std::string, Node>>& children() const { return children_; }
  bool is_scalar() const { return kind_ != Kind::object && kind_ != Kind::list; }
  // The member with this label, or null.
  const Node* find(const std::string& label) const;

 private:
  explicit Node(Kind kind) : kind_(kind) {}

  Kind kind_;
  std::string value_;
  std::string shown_;
  std::string item_label_;
  std::vector<std::pair<std::string, Node>> children_;
};

}  // namespace iorinfo
