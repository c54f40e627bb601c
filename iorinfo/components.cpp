#include "iorinfo/components.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "orb/wire/encapsulation.h"
#include "orb/wire/exceptions.h"
#include "orb/wire/limits.h"
#include "orb/wire/ssl_component.h"

namespace iorinfo {
namespace {

// A code set component lists what it converts to in a few ids; a longer list is shown
// this far, with the count of the rest.
constexpr std::size_t max_conversions_shown = 64;

// A registered number (a tag, a code set id) and its standard name.
struct Named {
  CORBA_ULong value;
  const char* name;
};

constexpr Named profile_tags[] = {
    {orb::TAG_INTERNET_IOP, "TAG_INTERNET_IOP"},
    {orb::TAG_MULTIPLE_COMPONENTS, "TAG_MULTIPLE_COMPONENTS"},
    {2, "TAG_SCCP_IOP"},
};

constexpr Named component_tags[] = {
    {orb::TAG_ORB_TYPE, "TAG_ORB_TYPE"},
    {orb::TAG_CODE_SETS, "TAG_CODE_SETS"},
    {2, "TAG_POLICIES"},
    {TAG_ALTERNATE_IIOP_ADDRESS, "TAG_ALTERNATE_IIOP_ADDRESS"},
    {5, "TAG_COMPLETE_OBJECT_KEY"},
    {6, "TAG_ENDPOINT_ID_POSITION"},
    {12, "TAG_LOCATION_POLICY"},
    {orb::TAG_SSL_SEC_TRANS, "TAG_SSL_SEC_TRANS"},
    {25, "TAG_JAVA_CODEBASE"},
    {33, "TAG_CSI_SEC_MECH_LIST"},
    {34, "TAG_NULL_TAG"},
    {36, "TAG_TLS_SEC_TRANS"},
};

constexpr Named code_set_names[] = {
    {orb::CODESET_ISO_8859_1, "ISO-8859-1"},
    {orb::CODESET_UTF_8, "UTF-8"},
    {orb::CODESET_UTF_16, "UTF-16"},
    {0x00010100, "UCS-2 level 1"},
    {0x00010106, "UCS-4"},
};

template <std::size_t N>
const char* find_name(const Named (&table)[N], CORBA_ULong value) {
  for (const Named& entry : table) {
    if (entry.value == value) return entry.name;
  }
  return "";
}

std::string hex32(CORBA_ULong value) {
  char text[11];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(value));
  return text;
}

Node association_options(std::uint16_t mask) {
  return Node::number(mask, hex32(mask).replace(2, 4, "") + " " + orb::association_options_text(mask));
}

// An ORB type is registered per vendor; its first three octets often spell the
// vendor's tag in ASCII.
Node orb_type(CORBA_ULong id) {
  std::string shown = hex32(id);
  std::string letters;
  for (int shift = 24; shift >= 8; shift -= 8) {
    const char c = static_cast<char>((id >> shift) & 0xff);
    if (c < 0x20 || c >= 0x7f) return Node::number(id, shown);
    letters += c;
  }
  return Node::number(id, shown + " (vendor tag \"" + letters + "\")");
}

void decode_body(const orb::TaggedComponent& component, Node& out) {
  const std::vector<unsigned char>& data = component.data;
  switch (component.tag) {
    case orb::TAG_ORB_TYPE: {
      ORBistream in = orb::open_encapsulation(data.data(), data.size(), "");
      CORBA_ULong id = 0;
      in >> id;
      out.add("ORB type", orb_type(id));
      return;
    }
    case orb::TAG_CODE_SETS: {
      const orb::CodeSetsInfo info = orb::decode_code_sets(data);
      const auto add_sets = [&out](const char* label, const orb::CodeSetComponent& sets) {
        Node& part = out.add(label, Node::object());
        part.add("native", code_set(sets.native_code_set));
        Node& conversions = part.add("conversions", Node::list("code set"));
        const std::vector<CORBA_ULong>& ids = sets.conversion_code_sets;
        const std::size_t shown = std::min(ids.size(), max_conversions_shown);
        for (std::size_t i = 0; i < shown; ++i) conversions.append(code_set(ids[i]));
        if (shown < ids.size()) part.add("conversions not shown", Node::number(ids.size() - shown));
      };
      add_sets("char", info.for_char);
      add_sets("wchar", info.for_wchar);
      return;
    }
    case TAG_ALTERNATE_IIOP_ADDRESS: {
      ORBistream in = orb::open_encapsulation(data.data(), data.size(), "");
      const std::string host = in.read_string();
      CORBA_UShort port = 0;
      in >> port;
      out.add("host", Node::string(host));
      out.add("port", Node::number(port));
      return;
    }
    case orb::TAG_SSL_SEC_TRANS: {
      const orb::SslTransport ssl = orb::decode_ssl_transport(data.data(), data.size());
      out.add("TLS port", Node::number(ssl.port));
      out.add("target supports", association_options(ssl.target_supports));
      out.add("target requires", association_options(ssl.target_requires));
      return;
    }
    default:
      return;
  }
}

}  // namespace

const char* profile_tag_name(CORBA_ULong tag) { return find_name(profile_tags, tag); }
const char* component_tag_name(CORBA_ULong tag) { return find_name(component_tags, tag); }

Node code_set(CORBA_ULong id) {
  const std::string name = find_name(code_set_names, id);
  return Node::number(id, name.empty() ? hex32(id) : hex32(id) + " " + name);
}

std::string printable_text(const std::vector<unsigned char>& bytes) {
  std::string text;
  for (const unsigned char c : bytes) text += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '.';
  return text;
}

std::string hex_text(const std::vector<unsigned char>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (const unsigned char c : bytes) {
    text += digits[c >> 4];
    text += digits[c & 0x0f];
  }
  return text;
}

Node describe_component(const orb::TaggedComponent& component) {
  Node node = Node::object();
  node.add("tag", Node::number(component.tag));
  const std::string name = component_tag_name(component.tag);
  node.add("name", Node::string(name.empty() ? "unknown" : name));
  node.add("length", Node::number(component.data.size()));
  try {
    decode_body(component, node);
  } catch (const CORBA_SystemException& e) {
    node.add("error", Node::string(e.detail()));
  }
  return node;
}

Node describe_component_list(const std::vector<unsigned char>& profile_body) {
  Node components = Node::list("component");
  ORBistream in = orb::open_encapsulation(profile_body.data(), profile_body.size(), "");
  CORBA_ULong count = 0;
  in >> count;
  if (!in.check_length(count, 8)) {
    throw CORBA_MARSHAL(std::to_string(count) + " components announced at offset " +
                        std::to_string(in.position() - 4) + " cannot fit in the " +
                        std::to_string(in.remaining()) + " bytes that remain");
  }
  // The ORB's own bound for the components of an IIOP profile holds here as well.
  const std::size_t most = orb::default_limits().max_components;
  if (count > most) {
    throw CORBA_IMP_LIMIT(std::to_string(count) + " tagged components, more than the " + std::to_string(most) +
                          " one profile may have");
  }
  for (CORBA_ULong i = 0; i < count; ++i) {
    orb::TaggedComponent component;
    in >> component.tag;
    component.data = orb::read_octet_sequence(in);
    components.append(describe_component(component));
  }
  return components;
}

}  // namespace iorinfo
