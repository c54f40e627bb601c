#include "orb/wire/ssl_component.h"

#include <cstdio>
#include <utility>

#include "orb/wire/encapsulation.h"
#include "orb/wire/exceptions.h"
#include "orb/wire/ior.h"

namespace orb {
namespace {
const std::pair<std::uint16_t, const char*> option_names[] = {
    {association::no_protection, "NoProtection"},
    {association::integrity, "Integrity"},
    {association::confidentiality, "Confidentiality"},
    {association::detect_replay, "DetectReplay"},
    {association::detect_misordering, "DetectMisordering"},
    {association::establish_trust_in_target, "EstablishTrustInTarget"},
    {association::establish_trust_in_client, "EstablishTrustInClient"},
    {association::no_delegation, "NoDelegation"},
    {association::simple_delegation, "SimpleDelegation"},
    {association::composite_delegation, "CompositeDelegation"},
};
}  // namespace

SslTransport decode_ssl_transport(const unsigned char* data, std::size_t size) {
  ORBistream in = open_encapsulation(data, size, "");
  SslTransport ssl;
  const char* field = "target_supports";
  try {
    in >> ssl.target_supports;
    field = "target_requires";
    in >> ssl.target_requires;
    field = "port";
    in >> ssl.port;
  } catch (const CORBA_MARSHAL& e) {
    throw CORBA_MARSHAL(std::string(field) + ": " + e.detail());
  }
  return ssl;
}

TaggedComponent encode_ssl_transport(const SslTransport& ssl) {
  EncapsulationStream out;
  out << static_cast<CORBA_UShort>(ssl.target_supports) << static_cast<CORBA_UShort>(ssl.target_requires)
      << static_cast<CORBA_UShort>(ssl.port);
  return TaggedComponent{TAG_SSL_SEC_TRANS, out.bytes()};
}

std::string association_options_text(std::uint16_t options) {
  std::string text;
  for (const auto& [bit, name] : option_names) {
    if ((options & bit) != 0) {
      text += (text.empty() ? "" : "|") + std::string(name);
      options = static_cast<std::uint16_t>(options & ~bit);
    }
  }
  if (options != 0) {
    char unknown[8];
    std::snprintf(unknown, sizeof unknown, "0x%04x", options);
    text += (text.empty() ? "" : "|") + std::string(unknown);
  }
  return text.empty() ? "none" : text;
}

std::string to_string(const SslTransport& ssl) {
  return "TLS port " + std::to_string(ssl.port) + ", supports " + association_options_text(ssl.target_supports) +
         ", requires " + association_options_text(ssl.target_requires);
}
}  // namespace orb
