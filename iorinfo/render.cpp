#include "iorinfo/render.h"

#include <algorithm>
#include <cctype>
#include <ostream>

#include "safetext/safe_text.h"

namespace iorinfo {
namespace {

std::string indent(int depth) { return std::string(static_cast<std::size_t>(depth) * 2, ' '); }

bool all_scalars(const Node& list) {
  return std::all_of(list.children().begin(), list.children().end(),
                     [](const auto& child) { return child.second.is_scalar(); });
}

void text_members(const Node& node, int depth, std::size_t limit, std::ostream& out);

void text_items(const Node& list, int depth, std::size_t limit, std::ostream& out);

// Item `number` of a list whose items are called `item_label` ("profile 3:").
void text_item(const std::string& item_label, std::size_t number, const Node& item, int depth, std::size_t limit,
               std::ostream& out) {
  out << indent(depth) << item_label << " " << number << ":";
  if (item.is_scalar()) {
    out << " " << safetext::line(item.shown(), limit) << "\n";
  } else {
    out << "\n";
    if (item.kind() == Node::Kind::list) {
      text_items(item, depth + 1, limit, out);
    } else {
      text_members(item, depth + 1, limit, out);
    }
  }
}

void text_items(const Node& list, int depth, std::size_t limit, std::ostream& out) {
  std::size_t number = 0;
  for (const auto& child : list.children()) text_item(list.item_label(), ++number, child.second, depth, limit, out);
}

void text_members(const Node& node, int depth, std::size_t limit, std::ostream& out) {
  for (const auto& [label, value] : node.children()) {
    out << indent(depth) << label << ":";
    switch (value.kind()) {
      case Node::Kind::string:
      case Node::Kind::number:
      case Node::Kind::boolean:
        out << " " << (value.shown().empty() ? "\"\"" : safetext::line(value.shown(), limit)) << "\n";
        break;
      case Node::Kind::object:
        out << "\n";
        text_members(value, depth + 1, limit, out);
        break;
      case Node::Kind::list:
        if (value.children().empty()) {
          out << " none\n";
        } else if (all_scalars(value)) {
          const char* separator = " ";
          for (const auto& item : value.children()) {
            out << separator << safetext::line(item.second.shown(), limit);
            separator = ", ";
          }
          out << "\n";
        } else {
          out << "\n";
          text_items(value, depth + 1, limit, out);
        }
        break;
    }
  }
}

void json_value(const Node& node, int depth, std::size_t limit, std::ostream& out) {
  switch (node.kind()) {
    case Node::Kind::string:
      out << safetext::json_string(node.value(), limit);
      return;
    case Node::Kind::number:
    case Node::Kind::boolean:
      out << node.value();
      return;
    case Node::Kind::object:
    case Node::Kind::list: {
      const bool object = node.kind() == Node::Kind::object;
      if (node.children().empty()) {
        out << (object ? "{}" : "[]");
        return;
      }
      out << (object ? "{" : "[");
      const char* separator = "\n";
      for (const auto& [label, value] : node.children()) {
        out << separator << indent(depth + 1);
        if (object) out << safetext::json_string(json_key(label)) << ": ";
        json_value(value, depth + 1, limit, out);
        separator = ",\n";
      }
      out << "\n" << indent(depth) << (object ? "}" : "]");
      return;
    }
  }
}

}  // namespace

std::string json_key(const std::string& label) {
  std::string key;
  for (const unsigned char c : label) {
    key += c == ' ' ? '_' : static_cast<char>(std::tolower(c));
  }
  return key;
}

void render_text(const Node& root, std::ostream& out, std::size_t limit) {
  if (root.kind() == Node::Kind::list) {
    ItemPrinter printer(out, false, root.item_label(), limit);
    for (const auto& child : root.children()) printer.print(child.second);
    printer.finish();
  } else if (root.kind() == Node::Kind::object) {
    text_members(root, 0, limit, out);
  } else {
    out << safetext::line(root.shown(), limit) << "\n";
  }
}

void render_json(const Node& root, std::ostream& out, std::size_t limit) {
  if (root.kind() == Node::Kind::list) {
    ItemPrinter printer(out, true, root.item_label(), limit);
    for (const auto& child : root.children()) printer.print(child.second);
    printer.finish();
    return;
  }
  json_value(root, 0, limit, out);
  out << "\n";
}

ItemPrinter::ItemPrinter(std::ostream& out, bool json, std::string item_label, std::size_t limit)
    : out_(out), json_(json), item_label_(std::move(item_label)), limit_(limit) {}

void ItemPrinter::print(const Node& item) {
  ++printed_;
  if (!json_) {
    text_item(item_label_, printed_, item, 0, limit_, out_);
    return;
  }
  out_ << (printed_ == 1 ? "[\n" : ",\n") << indent(1);
  json_value(item, 1, limit_, out_);
}

void ItemPrinter::finish() {
  if (json_) out_ << (printed_ == 0 ? "[]\n" : "\n]\n");
}

}  // namespace iorinfo
