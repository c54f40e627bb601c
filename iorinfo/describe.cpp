#include "iorinfo/describe.h"

#include "iorinfo/components.h"
#include "orb/wire/corbaloc.h"
#include "orb/wire/exceptions.h"
#include "orb/wire/text_match.h"

namespace iorinfo {
namespace {

std::string version_text(unsigned major, unsigned minor) {
  return std::to_string(major) + "." + std::to_string(minor);
}

void add_object_key(Node& node, const std::vector<unsigned char>& key) {
  node.add("object key", Node::string(printable_text(key)));
  node.add("object key hex", Node::string(hex_text(key)));
  node.add("object key length", Node::number(key.size()));
}

void add_tag(Node& node, CORBA_ULong tag, const char* name, std::size_t length) {
  node.add("tag", Node::number(tag));
  node.add("name", Node::string(*name != '\0' ? name : "unknown"));
  node.add("length", Node::number(length));
}

void add_iiop_details(Node& node, const orb::IiopProfile& iiop) {
  node.add("IIOP version", Node::string(version_text(iiop.major, iiop.minor)));
  node.add("host", Node::string(iiop.host));
  node.add("port", Node::number(iiop.port));
  add_object_key(node, iiop.object_key);
  Node& components = node.add("components", Node::list("component"));
  for (const orb::TaggedComponent& component : iiop.components) {
    components.append(describe_component(component));
  }
}

Node describe_profile(const orb::TaggedProfile& profile) {
  Node node = Node::object();
  // An IIOP profile is kept decoded; its length is that of its encapsulation again.
  add_tag(node, profile.tag, profile_tag_name(profile.tag), profile.encapsulation().size());
  if (profile.iiop) {
    add_iiop_details(node, *profile.iiop);
  } else if (profile.tag == orb::TAG_MULTIPLE_COMPONENTS) {
    // The ORB never reads this profile, so a broken one is reported, not refused.
    try {
      node.add("components", describe_component_list(profile.data));
    } catch (const CORBA_SystemException& e) {
      node.add("error", Node::string(e.detail()));
    }
  }
  return node;
}

Node describe_address(const orb::CorbalocAddress& address) {
  Node node = Node::object();
  if (address.rir) {
    node.add("protocol", Node::string("rir"));
    return node;
  }
  node.add("protocol", Node::string(address.tls ? "ssliop" : "iiop"));
  node.add("IIOP version", Node::string(version_text(address.major, address.minor)));
  node.add("host", Node::string(address.host));
  node.add("port", Node::number(address.port));
  return node;
}

void add_corbaloc(Node& node, const orb::Corbaloc& loc) {
  Node& addresses = node.add("addresses", Node::list("address"));
  for (const orb::CorbalocAddress& address : loc.addresses) addresses.append(describe_address(address));
  add_object_key(node, std::vector<unsigned char>(loc.key.begin(), loc.key.end()));
}

std::string_view trimmed(std::string_view text) {
  const char* space = " \t\r\n\f\v";
  const std::size_t first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace

Node describe_ior(const orb::Ior& ior) {
  Node node = Node::object();
  node.add("kind", Node::string("IOR"));
  node.add("type id", Node::string(ior.type_id));
  node.add("nil", Node::boolean(ior.is_nil()));
  Node& profiles = node.add("profiles", Node::list("profile"));
  for (const orb::TaggedProfile& profile : ior.profiles) profiles.append(describe_profile(profile));
  return node;
}

Node describe_reference(std::string_view text) {
  const std::string_view reference = trimmed(text);
  try {
    if (orb::starts_with_ignoring_case(reference, "IOR:")) {
      return describe_ior(orb::parse_ior_string(reference));
    }
    if (orb::starts_with_ignoring_case(reference, "corbaloc:")) {
      Node node = Node::object();
      node.add("kind", Node::string("corbaloc"));
      add_corbaloc(node, orb::parse_corbaloc(reference));
      return node;
    }
    if (orb::starts_with_ignoring_case(reference, "corbaname:")) {
      const orb::Corbaname name = orb::parse_corbaname(reference);
      Node node = Node::object();
      node.add("kind", Node::string("corbaname"));
      add_corbaloc(node.add("naming context", Node::object()), name.naming_context);
      node.add("name", Node::string(name.name));
      return node;
    }
  } catch (const CORBA_SystemException& e) {
    throw BadReference(e.detail());
  }
  throw BadReference("not a reference: it starts with neither \"IOR:\", \"corbaloc:\" nor \"corbaname:\"");
}

}  // namespace iorinfo
