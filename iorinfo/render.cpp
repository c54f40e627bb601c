#include "iorinfo/render.h"

#include <algorithm>
#include <cctype>
#include <ostream>

namespace iorinfo {
namespace {

constexpr char hex_digits[] = "0123456789abcdef";

bool printable(unsigned char c) { return c >= 0x20 && c < 0x7f; }

std::string text_safe(const std::string& s) {
  std::string out;
  for (const unsigned char c : s) {
    if (printable(c) && c != '\\') {
      out += static_cast<char>(c);
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      out += "\\x";
      out += hex_digits[c >> 4];
      out += hex_digits[c & 0x0f];
    }
  }
  return out;
}

std::string json_string(const std::string& s) {
  std::string out = "\"";
  for (const unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (printable(c)) {
      out += static_cast<char>(c);
    } else {
      out += "\\u00";
      out += hex_digits[c >> 4];
      out += hex_digits[c & 0x0f];
    }
  }
  return out + "\"";
}

std::string indent(int depth) { return std::string(static_cast<std::size_t>(depth) * 2, ' '); }

bool all_scalars(const Node& list) {
  return std::all_of(list.children().begin(), list.children().end(),
                     [](const auto& child) { return child.second.is_scalar(); });
}

void text_members(const Node& node, int depth, std::ostream& out);

void text_items(const Node& list, int depth, std::ostream& out) {
  std::size_t number = 0;
  for (const auto& child : list.children()) {
    const Node& item = child.second;
    out << indent(depth) << list.item_label() << " " << ++number << ":";
    if (item.is_scalar()) {
      out << " " << text_safe(item.shown()) << "\n";
    } else {
      out << "\n";
      if (item.kind() == Node::Kind::list) {
        text_items(item, depth + 1, out);
      } else {
        text_members(item, depth + 1, out);
      }
    }
  }
}

void text_members(const Node& node, int depth, std::ostream& out) {
  for (const auto& [label, value] : node.children()) {
    out << indent(depth) << label << ":";
    switch (value.kind()) {
      case Node::Kind::string:
      case Node::Kind::number:
      case Node::Kind::boolean:
        out << " " << (value.shown().empty() ? "\"\"" : text_safe(value.shown())) << "\n";
        break;
      case Node::Kind::object:
        out << "\n";
        text_members(value, depth + 1, out);
        break;
      case Node::Kind::list:
        if (value.children().empty()) {
          out << " none\n";
        } else if (all_scalars(value)) {
          const char* separator = " ";
          for (const auto& item : value.children()) {
            out << separator << text_safe(item.second.shown());
            separator = ", ";
          }
          out << "\n";
        } else {
          out << "\n";
          text_items(value, depth + 1, out);
        }
        break;
    }
  }
}

void json_value(const Node& node, int depth, std::ostream& out) {
  switch (node.kind()) {
    case Node::Kind::string:
      out << json_string(node.value());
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
        if (object) out << json_string(json_key(label)) << ": ";
        json_value(value, depth + 1, out);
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

void render_text(const Node& root, std::ostream& out) {
  if (root.kind() == Node::Kind::list) {
    text_items(root, 0, out);
  } else if (root.kind() == Node::Kind::object) {
    text_members(root, 0, out);
  } else {
    out << text_safe(root.shown()) << "\n";
  }
}

void render_json(const Node& root, std::ostream& out) {
  json_value(root, 0, out);
  out << "\n";
}

}  // namespace iorinfo
