// corbaloc and corbaname URLs (CORBA 3, 13.6.10), parsed from a character span.
//
// Accepted forms: "corbaloc:" then comma-separated addresses, each "rir:" or
// "[iiop]:[major.minor@]host[:port]" or "ssliop:[major.minor@]host[:port]" with the host a name, an IPv4 address or an
// "[IPv6]" literal; then "/" and the object key with %xx escapes. "corbaname:" has the
// same addresses, an optional key (default "NameService") and "#" and the stringified
// name. "corbaloc:rir:" without a key also means "NameService". Scheme and protocol names are case-insensitive. "rir:" stands alone.
#include <algorithm>
#include <cctype>
#include <string>

#include "orb/wire/corbaloc.h"
#include "orb/wire/exceptions.h"
#include "orb/wire/limits.h"
#include "orb/wire/text_match.h"

namespace orb {
namespace {
constexpr std::uint16_t default_port = 2809;
// What an "ssliop:" address stands for: a server that protects and authenticates itself.
constexpr std::uint16_t tls_association =
    association::integrity | association::confidentiality | association::establish_trust_in_target;

// What the URL text is being parsed as ("corbaloc" or "corbaname"), for error details.
class UrlParser {
 public:
  explicit UrlParser(const char* scheme) : scheme_(scheme) {}

  [[noreturn]] void fail(const std::string& what) const { throw CORBA_BAD_PARAM(scheme_ + ": " + what); }

  std::string_view strip_scheme(std::string_view text) const {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || !equal_ignoring_case(text.substr(0, colon), scheme_)) {
      fail("a URL must start with \"" + scheme_ + ":\"");
    }
    return text.substr(colon + 1);
  }

  std::string unescape(std::string_view escaped, const char* what) const {
    std::string plain;
    plain.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
      if (escaped[i] != '%') {
        plain += escaped[i];
        continue;
      }
      const int high = i + 1 < escaped.size() ? hex_value(escaped[i + 1]) : -1;
      const int low = i + 2 < escaped.size() ? hex_value(escaped[i + 2]) : -1;
      if (high < 0 || low < 0) {
        fail("bad escape \"" + std::string(escaped.substr(i, 3)) + "\" in the " + what);
      }
      plain += static_cast<char>(high << 4 | low);
      i += 2;
    }
    return plain;
  }

  // Addresses before the first '/', the key after it (`default_key` when it is empty).
  Corbaloc parse_location(std::string_view body, const char* default_key) const {
    Corbaloc loc;
    const std::size_t slash = body.find('/');
    const std::string_view list = body.substr(0, slash);
    if (slash != std::string_view::npos) {
      loc.key = unescape(body.substr(slash + 1), "object key");
    }
    std::size_t start = 0;
    for (int index = 1;; ++index) {
      const std::size_t comma = list.find(',', start);
      // Each address becomes a profile that a request may try: no more than a
      // reference may hold.
      if (loc.addresses.size() == default_limits().max_profiles) {
        throw CORBA_IMP_LIMIT(scheme_ + ": more than " + std::to_string(default_limits().max_profiles) +
                              " addresses, the most one reference may have");
      }
      loc.addresses.push_back(parse_address(list.substr(start, comma - start), index));
      if (comma == std::string_view::npos) {
        break;
      }
      start = comma + 1;
    }
    const bool has_rir = std::any_of(loc.addresses.begin(), loc.addresses.end(),
                                     [](const CorbalocAddress& a) { return a.rir; });
    if (has_rir && loc.addresses.size() > 1) {
      fail("\"rir:\" cannot be combined with other addresses");
    }
    // An initial reference without a key is the naming service, as the standard says.
    if (loc.key.empty()) {
      loc.key = has_rir ? "NameService" : default_key;
    }
    return loc;
  }

 private:
  CorbalocAddress parse_address(std::string_view text, int index) const {
    const std::string where = "address " + std::to_string(index) + " (\"" + std::string(text) + "\")";
    if (text.empty()) {
      fail("address " + std::to_string(index) + " is empty");
    }
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
      fail(where + " has no protocol (\"iiop:\", \":\", \"ssliop:\" or \"rir:\")");
    }
    const std::string_view protocol = text.substr(0, colon);
    std::string_view rest = text.substr(colon + 1);
    CorbalocAddress address;
    if (equal_ignoring_case(protocol, "rir")) {
      if (!rest.empty()) {
        fail(where + ": \"rir:\" takes no host");
      }
      address.rir = true;
      return address;
    }
    address.tls = equal_ignoring_case(protocol, "ssliop");
    if (!protocol.empty() && !address.tls && !equal_ignoring_case(protocol, "iiop")) {
      fail(where + ": protocol \"" + std::string(protocol) + "\" is not supported (iiop, ssliop or rir)");
    }
    const std::size_t at = rest.find('@');
    if (at != std::string_view::npos) {
      parse_version(rest.substr(0, at), where, address);
      rest = rest.substr(at + 1);
    }
    std::string_view port_text;
    bool has_port = false;
    if (!rest.empty() && rest.front() == '[') {
      const std::size_t close = rest.find(']');
      if (close == std::string_view::npos) {
        fail(where + ": IPv6 address without \"]\"");
      }
      address.host = std::string(rest.substr(1, close - 1));
      const std::string_view after = rest.substr(close + 1);
      if (!after.empty()) {
        if (after.front() != ':') {
          fail(where + ": \"" + std::string(after) + "\" after the IPv6 address");
        }
        port_text = after.substr(1);
        has_port = true;
      }
    } else {
      const std::size_t port_colon = rest.find(':');
      address.host = std::string(rest.substr(0, port_colon));
      if (port_colon != std::string_view::npos) {
        port_text = rest.substr(port_colon + 1);
        has_port = true;
      }
    }
    if (address.host.empty()) {
      fail(where + " has no host");
    }
    address.port = has_port ? parse_port(port_text, where) : default_port;
    return address;
  }

  void parse_version(std::string_view text, const std::string& where, CorbalocAddress& address) const {
    const bool well_formed = text.size() == 3 && std::isdigit(static_cast<unsigned char>(text[0])) &&
                             text[1] == '.' && std::isdigit(static_cast<unsigned char>(text[2]));
    if (!well_formed) {
      fail(where + ": \"" + std::string(text) + "\" is not an IIOP version (major.minor)");
    }
    address.major = static_cast<std::uint8_t>(text[0] - '0');
    address.minor = static_cast<std::uint8_t>(text[2] - '0');
    if (address.major != 1 || address.minor > 2) {
      fail(where + ": IIOP version " + std::string(text) + " is not supported (1.0 to 1.2)");
    }
  }

  std::uint16_t parse_port(std::string_view text, const std::string& where) const {
    unsigned long port = 0;
    bool digits_only = !text.empty() && text.size() <= 5;
    for (char c : text) {
      digits_only = digits_only && std::isdigit(static_cast<unsigned char>(c));
      port = port * 10 + static_cast<unsigned long>(c - '0');
    }
    if (!digits_only || port == 0 || port > 65535) {
      fail(where + ": \"" + std::string(text) + "\" is not a port number (1 to 65535)");
    }
    return static_cast<std::uint16_t>(port);
  }

  std::string scheme_;
};
}  // namespace

Corbaloc parse_corbaloc(std::string_view text) {
  const UrlParser parser("corbaloc");
  return parser.parse_location(parser.strip_scheme(text), "");
}

Corbaname parse_corbaname(std::string_view text) {
  const UrlParser parser("corbaname");
  const std::string_view body = parser.strip_scheme(text);
  const std::size_t hash = body.find('#');
  Corbaname result;
  result.naming_context = parser.parse_location(body.substr(0, hash), "NameService");
  if (hash != std::string_view::npos) {
    result.name = parser.unescape(body.substr(hash + 1), "name");
  }
  return result;
}

Ior ior_from_corbaloc(const Corbaloc& loc) {
  if (loc.addresses.empty()) {
    throw CORBA_BAD_PARAM("corbaloc: no address to build a reference from");
  }
  // Every profile holds its own copy of the key: together no larger than a message
  // that could carry the reference.
  const std::size_t max_size = default_limits().max_message_size;
  if (loc.key.size() > max_size / loc.addresses.size()) {
    throw CORBA_IMP_LIMIT("corbaloc: " + std::to_string(loc.addresses.size()) + " addresses of a " +
                          std::to_string(loc.key.size()) + "-byte object key make profiles of more than " +
                          std::to_string(max_size) + " bytes, the message size limit");
  }
  Ior ior;
  for (const CorbalocAddress& address : loc.addresses) {
    if (address.rir) {
      throw CORBA_BAD_PARAM("corbaloc: \"rir:\" names an initial reference of the ORB, not an address");
    }
    IiopProfile profile;
    profile.major = address.major;
    profile.minor = address.minor;
    profile.host = address.host;
    if (address.tls) {
      // Nothing plain-text is known at this address: the profile's own port stays 0.
      profile.ssl = SslTransport{tls_association, tls_association, address.port};
    } else {
      profile.port = address.port;
    }
    profile.object_key.assign(loc.key.begin(), loc.key.end());
    ior.profiles.push_back(TaggedProfile::of(std::move(profile)));
  }
  return ior;
}
}  // namespace orb
