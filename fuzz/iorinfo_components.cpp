// iorinfo's decoding of tagged components, in both its printed forms. Octet 0 picks
// the input: 0, the body of a TAG_MULTIPLE_COMPONENTS profile (the rest); otherwise a
// tagged component of tag octet 0 - 1 (its standard tags 0 to 36, and unknown ones)
// whose body is the rest. What iorinfo prints must be safe lines (no control byte but
// the newline) and JSON that is valid UTF-8, within the ORB's component bound.
#include <algorithm>
#include <sstream>

#include "fuzz/fuzz_support.h"
#include "iorinfo/components.h"
#include "iorinfo/render.h"

namespace fuzz {
namespace {
bool safe_lines(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\n') || byte == 0x7f;
  });
}

// Well-formed UTF-8 without C0 controls but the newline: what a JSON file must be.
bool valid_json_text(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      if (lead < 0x20 && lead != '\n') return false;
      ++i;
      continue;
    }
    const std::size_t length = lead >= 0xf0 && lead <= 0xf4 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 && lead < 0xe0 ? 2 : 0;
    if (length == 0 || (length == 3 && lead >= 0xf0) || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

std::string describe(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return "empty";
  const std::vector<unsigned char> body(data + 1, data + size);
  iorinfo::Node node = iorinfo::Node::object();
  if (data[0] == 0) {
    const iorinfo::Node components = iorinfo::describe_component_list(body);
    require(components.children().size() <= 64, "more components described than one profile may have");
    node.add("components", components);
  } else {
    node.add("component", iorinfo::describe_component(orb::TaggedComponent{CORBA_ULong{data[0]} - 1u, body}));
  }
  std::ostringstream text, json;
  iorinfo::render_text(node, text, 64);
  iorinfo::render_json(node, json, 64);
  require(safe_lines(text.str()), "the text form holds a control byte");
  require(valid_json_text(json.str()), "the JSON form is not valid UTF-8 free of controls");
  return "ok";
}
}  // namespace

std::string iorinfo_components(const std::uint8_t* data, std::size_t size) {
  return outcome_of([&] { return describe(data, size); });
}
}  // namespace fuzz
