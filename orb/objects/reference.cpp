#include "orb/objects/reference.h"

#include <string>

#include "orb/objects/binding.h"
#include "orb/objects/marshal_buffers.h"
#include "orb/objects/naming.h"
#include "orb/objects/typeinfo.h"
#include "orb/wire/exceptions.h"
#include "safetext/safe_text.h"
#include "orb/wire/text_match.h"

namespace orb {
namespace {
constexpr const char* default_name_service = "corbaloc::127.0.0.1:2809/NameService";
// rir: and -ORBInitRef values may name further initial references; this bounds loops.
constexpr int max_initial_reference_depth = 8;
// How much of a text that is no reference its error quotes.
constexpr std::size_t shown_reference_text = 40;

thread_local int initial_reference_depth = 0;

class DepthGuard {
 public:
  explicit DepthGuard(const char* identifier) {
    if (++initial_reference_depth > max_initial_reference_depth) {
      --initial_reference_depth;
      throw CORBA_BAD_PARAM(std::string("initial reference '") + identifier +
                            "': more than 8 nested initial references (a loop?)");
    }
  }
  ~DepthGuard() { --initial_reference_depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

// What one reference read from a reply takes beyond its IOR's profiles: the proxy, its
// binding and the IOR, with room for a proxy's own members.
constexpr std::size_t reference_memory = sizeof(CORBA_Object) + sizeof(ObjectBinding) + sizeof(Ior) + 256;

// The environment of the ORB a stream's reference belongs to.
std::shared_ptr<const Environment> environment_of(const ORBistream& in) {
  const auto* reply = dynamic_cast<const CORBA_MarshalInBuffer*>(&in);
  return reply != nullptr && reply->environment() ? reply->environment() : process_environment();
}
}  // namespace

CORBA_Object* object_from_ior(Ior ior, std::shared_ptr<const Environment> environment) {
  if (ior.is_nil()) {
    return nullptr;
  }
  const CORBA_TypeInfo* type = CORBA_TypeInfo::find(ior.type_id.c_str());
  CORBA_Object* obj = type != nullptr && type->factory() != nullptr ? type->factory()()
                                                                    : CORBA_Object::_desc()->factory()();
  if (obj == nullptr) {
    throw CORBA_NO_MEMORY("making a reference to " + safetext::bounded(ior.type_id) + ": the proxy factory failed");
  }
  obj->_binding(std::make_shared<ObjectBinding>(std::move(ior), std::move(environment)));
  return obj;
}

CORBA_Object* object_from_text(std::string_view text, const std::shared_ptr<const Environment>& environment) {
  if (starts_with_ignoring_case(text, "IOR:")) {
    return object_from_ior(parse_ior_string(text), environment);
  }
  if (starts_with_ignoring_case(text, "corbaloc:")) {
    const Corbaloc loc = parse_corbaloc(text);
    for (const CorbalocAddress& address : loc.addresses) {
      if (address.rir) {
        if (loc.addresses.size() != 1) {
          throw CORBA_BAD_PARAM("corbaloc: \"rir:\" cannot be combined with other addresses");
        }
        return initial_reference(loc.key.empty() ? "NameService" : loc.key.c_str(), environment);
      }
    }
    return object_from_ior(ior_from_corbaloc(loc), environment);
  }
  if (starts_with_ignoring_case(text, "corbaname:")) {
    return resolve_corbaname(parse_corbaname(text), environment);
  }
  throw CORBA_BAD_PARAM("string_to_object: \"" + safetext::bounded(text, shown_reference_text) +
                        "\" is not a reference (IOR:, corbaloc: or corbaname: expected)");
}

CORBA_Object* initial_reference(const char* identifier, const std::shared_ptr<const Environment>& environment) {
  if (identifier == nullptr || *identifier == '\0') {
    throw CORBA_BAD_PARAM("resolve_initial_references: no identifier");
  }
  const DepthGuard guard(identifier);
  const auto& configured = environment->options.initial_references;
  const auto it = configured.find(identifier);
  if (it != configured.end()) {
    return object_from_text(it->second, environment);
  }
  if (std::string_view(identifier) == "NameService") {
    return object_from_text(default_name_service, environment);
  }
  throw CORBA_BAD_PARAM(std::string("resolve_initial_references: no initial reference '") + identifier +
                        "' (give one with -ORBInitRef " + identifier + "=<reference>)");
}

CORBA_Object* resolve_corbaname(const Corbaname& url, const std::shared_ptr<const Environment>& environment) {
  CORBA_Object_var context;
  const bool rir = url.naming_context.addresses.size() == 1 && url.naming_context.addresses.front().rir;
  if (rir) {
    context = initial_reference(url.naming_context.key.c_str(), environment);
  } else {
    context = object_from_ior(ior_from_corbaloc(url.naming_context), environment);
  }
  if (url.name.empty()) {
    return context._retn();
  }
  if (CORBA::is_nil(context)) {
    throw CORBA_BAD_PARAM("corbaname: the naming context is nil");
  }
  CORBA_Object* found = resolve_name(*context, parse_stringified_name(url.name));
  if (found == nullptr) {
    throw CORBA_BAD_PARAM("corbaname: \"" + url.name + "\" is not bound in the naming service at " +
                          naming_endpoint(*context));
  }
  return found;
}
}  // namespace orb

// CORBA_Object's reading of a reference is defined with the other ways of making one.
CORBA_Object* CORBA_Object::_read(ORBistream& in, const CORBA_TypeInfo* /*expected*/) {
  // The proxy made is the one the sender's type id names; the caller narrows to what it
  // expects, so `expected` changes nothing here.
  if (in.is_text()) {
    return orb::object_from_text(in.read_token(), orb::process_environment());
  }
  orb::Ior ior = orb::read_ior(in);
  if (!ior.is_nil()) {
    in.charge(1, orb::reference_memory, "references");
  }
  return orb::object_from_ior(std::move(ior), orb::environment_of(in));
}
