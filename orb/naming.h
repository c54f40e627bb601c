// Name resolution through a CosNaming NamingContext: the stringified names of the
// Interoperable Naming Service ("a/b.kind", with '\' escaping '/', '.' and '\') and the
// remote `resolve`, sent with our own _create_request/_invoke.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "orb/ior.h"
#include "orb/object.h"

class CORBA_ORB;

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

// A corbaname URL: its naming context, then the name in it (none: the context itself).
CORBA_Object* resolve_corbaname(CORBA_ORB& orb, const Corbaname& url);
}  // namespace orb
