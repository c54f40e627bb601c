// Name resolution through a CosNaming NamingContext: the stringified names of the
// Interoperable Naming Service ("a/b.kind", with '\' escaping '/', '.' and '\') and the
// remote `resolve`, sent with our own _create_request/_invoke.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "orb/objects/object.h"

namespace orb {
struct NameComponent {
  std::string id;
  std::string kind;
};
// CORBA_BAD_PARAM naming the fault for a malformed name.
std::vector<NameComponent> parse_stringified_name(std::string_view text);

// The object bound to `name` in `context`, or null when the name is not bound. The
// caller owns the result.
CORBA_Object* resolve_name(const CORBA_Object& context, const std::vector<NameComponent>& name);

// "host", "host:port", "[v6]", "[v6]:port" or a bare IPv6 address, as a corbaloc address
// with the naming service's usual port when none is given.
std::string naming_address(const std::string& host);
// The endpoint a naming context's requests go to, for error details.
std::string naming_endpoint(const CORBA_Object& context);
}  // namespace orb
