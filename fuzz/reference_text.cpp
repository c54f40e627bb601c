// Reference texts: the "IOR:" form, corbaloc and corbaname URLs, all parsed without a
// network. What parses must survive being turned back into text or an IOR.
#include <algorithm>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "orb/objects/orb.h"
#include "orb/wire/corbaloc.h"
#include "orb/wire/giop.h"
#include "orb/wire/ior.h"

namespace fuzz {
namespace {
// `encoded`: `ior` was read back from its CDR form, where an IIOP 1.0 profile cannot
// carry the TLS component; such an ssliop address must then show no endpoint at all
// (port 0), never a plain-text one.
void require_same_endpoints(const orb::Corbaloc& loc, const orb::Ior& ior, const std::string& what, bool encoded) {
  require(ior.iiop_profiles().size() == loc.addresses.size(), what + ": one IIOP profile per address expected");
  for (std::size_t i = 0; i < loc.addresses.size(); ++i) {
    const orb::CorbalocAddress& address = loc.addresses[i];
    const orb::IiopProfile& profile = *ior.iiop_profiles().at(i);
    const bool tls_lost = encoded && address.tls && address.minor == 0;
    const bool same_transport = tls_lost ? !profile.uses_tls() && profile.port == 0
                                         : profile.uses_tls() == address.tls && profile.transport_port() == address.port;
    require(same_transport, what + ": address " + std::to_string(i + 1) + " changed its transport on its way into the IOR");
    require(profile.host == address.host && profile.major == address.major && profile.minor == address.minor,
            what + ": address " + std::to_string(i + 1) + " changed on its way into the IOR");
    require(std::string(profile.object_key.begin(), profile.object_key.end()) == loc.key,
            what + ": the object key changed on its way into the IOR");
  }
}

std::string parse_ior_text(std::string_view text) {
  const orb::Ior ior = orb::parse_ior_string(text);
  const std::string canonical = orb::to_ior_string(ior);
  require(orb::to_ior_string(orb::parse_ior_string(canonical)) == canonical,
          "IOR text: not stable when written and parsed again");
  for (const orb::IiopProfile* profile : ior.iiop_profiles()) {
    (void)profile->endpoint();
    if (profile->code_sets) (void)orb::giop::negotiate_code_sets(*profile->code_sets);
    if (profile->ssl) (void)orb::to_string(*profile->ssl);
  }
  return ior.is_nil() ? "nil" : "ok";
}

// A located object's IOR, for the addresses that are not "rir:".
void check_location(const orb::Corbaloc& loc, const std::string& what) {
  require(!loc.addresses.empty(), what + ": parsed without an address");
  if (loc.addresses.front().rir) {
    require(loc.addresses.size() == 1, what + ": \"rir:\" accepted beside other addresses");
    return;
  }
  const orb::Ior ior = orb::ior_from_corbaloc(loc);
  require_same_endpoints(loc, ior, what, false);
  require_same_endpoints(loc, orb::parse_ior_string(orb::to_ior_string(ior)), what + " as IOR text", true);
}

std::string parse_corbaloc_text(std::string_view text) {
  check_location(orb::parse_corbaloc(text), "corbaloc");
  return "ok";
}

std::string parse_corbaname_text(std::string_view text) {
  check_location(orb::parse_corbaname(text).naming_context, "corbaname");
  return "ok";
}

// The way a client meets a reference text: the ORB's string-to-object operation (a
// corbaname is resolved through the naming service, which offline_network.cpp keeps
// out of reach). What it makes must come back the same through object_to_string.
std::string resolve_text(std::string_view text) {
  CORBA_ORB& orb = CORBA_ORB::instance();
  const CORBA_Object_var object = orb.string_to_object(std::string(text).c_str());
  if (object.in() == nullptr) return "nil";
  const CORBA_String_var stringified = orb.object_to_string(object);
  const CORBA_Object_var again = orb.string_to_object(stringified);
  const CORBA_String_var restringified = orb.object_to_string(again);
  require(std::string_view(stringified.in()) == restringified.in(),
          "string_to_object: the object's text changes when it is resolved again");
  return "ok";
}
}  // namespace

std::string reference_text(const std::uint8_t* data, std::size_t size) {
  // string_to_object gets a C string: nothing after a NUL reaches the parsers.
  const char* chars = reinterpret_cast<const char*>(data);
  const std::string_view text(chars, static_cast<std::size_t>(std::find(chars, chars + size, '\0') - chars));
  std::string account;
  append(account, "IOR " + outcome_of([&] { return parse_ior_text(text); }));
  append(account, "corbaloc " + outcome_of([&] { return parse_corbaloc_text(text); }));
  append(account, "corbaname " + outcome_of([&] { return parse_corbaname_text(text); }));
  append(account, "string_to_object " + outcome_of([&] { return resolve_text(text); }));
  return account;
}
}  // namespace fuzz
