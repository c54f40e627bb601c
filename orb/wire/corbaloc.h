// corbaloc and corbaname URLs (CORBA 3, 13.6.10), parsed from a character span without
// touching any network. A malformed URL raises CORBA_BAD_PARAM naming what is wrong.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orb/wire/ior.h"

namespace orb {
// corbaloc URLs: "corbaloc:" then comma-separated addresses ("iiop:[version@]host[:port]",
// ":host[:port]", "ssliop:[version@]host[:port]" for IIOP over TLS, or "rir:"), "/" and the
// percent-escaped object key. Default port 2809, default IIOP version 1.0.
struct CorbalocAddress {
  bool rir = false;
  bool tls = false;  // "ssliop:"
  std::uint8_t major = 1;
  std::uint8_t minor = 0;
  std::string host;
  std::uint16_t port = 2809;
};
struct Corbaloc {
  std::vector<CorbalocAddress> addresses;
  std::string key;  // unescaped
};
Corbaloc parse_corbaloc(std::string_view text);
// corbaname URLs: "corbaname:" addresses, optional "/key" (default "NameService"),
// optional "#" and the escaped stringified name.
struct Corbaname {
  Corbaloc naming_context;
  std::string name;  // unescaped stringified name ("a/b.kind"), may be empty
};
Corbaname parse_corbaname(std::string_view text);
// Builds the IOR that a corbaloc names (one IIOP profile per iiop address).
Ior ior_from_corbaloc(const Corbaloc& loc);
}  // namespace orb
