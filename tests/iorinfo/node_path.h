// Test helper: the value at a path in an iorinfo report, as text shows it, with list
// items numbered from 1 ("profiles", "1", "port"). A missing step fails the test and
// gives "<missing>".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "iorinfo/node.h"

namespace iorinfo_test {

inline const iorinfo::Node* node_at(const iorinfo::Node& root, const std::vector<std::string>& path) {
  const iorinfo::Node* node = &root;
  for (const std::string& step : path) {
    if (node->kind() == iorinfo::Node::Kind::list) {
      const std::size_t index = std::stoul(step);
      if (index == 0 || index > node->children().size()) return nullptr;
      node = &node->children()[index - 1].second;
    } else {
      node = node->find(step);
      if (node == nullptr) return nullptr;
    }
  }
  return node;
}

inline std::string shown_at(const iorinfo::Node& root, const std::vector<std::string>& path) {
  const iorinfo::Node* node = node_at(root, path);
  if (node == nullptr) {
    std::string joined;
    for (const std::string& step : path) joined += "/" + step;
    ADD_FAILURE() << "no " << joined << " in the report";
    return "<missing>";
  }
  return node->shown();
}

}  // namespace iorinfo_test
