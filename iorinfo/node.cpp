#include "iorinfo/node.h"

#include <stdexcept>

namespace iorinfo {

Node Node::string(std::string value) {
  Node node(Kind::string);
  node.shown_ = value;
  node.value_ = std::move(value);
  return node;
}

Node Node::number(std::uint64_t value) { return number(value, std::to_string(value)); }

Node Node::number(std::uint64_t value, std::string shown) {
  Node node(Kind::number);
  node.value_ = std::to_string(value);
  node.shown_ = std::move(shown);
  return node;
}

Node Node::boolean(bool value) {
  Node node(Kind::boolean);
  node.value_ = value ? "true" : "false";
  node.shown_ = value ? "yes" : "no";
  return node;
}

Node Node::object() { return Node(Kind::object); }

Node Node::list(std::string item_label) {
  Node node(Kind::list);
  node.item_label_ = std::move(item_label);
  return node;
}

Node& Node::add(std::string label, Node value) {
  if (kind_ != Kind::object) throw std::logic_error("Node::add on a node that is not an object: " + label);
  children_.emplace_back(std::move(label), std::move(value));
  return children_.back().second;
}

Node& Node::append(Node value) {
  if (kind_ != Kind::list) throw std::logic_error("Node::append on a node that is not a list");
  children_.emplace_back(std::string(), std::move(value));
  return children_.back().second;
}

const Node* Node::find(const std::string& label) const {
  for (const auto& [member, value] : children_) {
    if (member == label) return &value;
  }
  return nullptr;
}

}  // namespace iorinfo
