// The SSL transport component of IIOP profiles, as an encapsulation on its own and
// inside a profile. What decodes must encode to the same three fields again, and an
// IIOP 1.1 profile that carries it must be reached over TLS on its port.
#include "fuzz/fuzz_support.h"
#include "orb/wire/ior.h"
#include "orb/wire/ssl_component.h"

namespace fuzz {
namespace {
bool same(const orb::SslTransport& a, const orb::SslTransport& b) {
  return a.target_supports == b.target_supports && a.target_requires == b.target_requires && a.port == b.port;
}

std::string decode(const std::uint8_t* data, std::size_t size) {
  const orb::SslTransport ssl = orb::decode_ssl_transport(data, size);
  const orb::TaggedComponent component = orb::encode_ssl_transport(ssl);
  require(component.tag == orb::TAG_SSL_SEC_TRANS, "SSL transport: encoded under another tag");
  require(same(orb::decode_ssl_transport(component.data.data(), component.data.size()), ssl),
          "SSL transport: changes when encoded and decoded again");
  (void)orb::to_string(ssl);

  // As received, inside a profile: the component is kept as it came and decoded.
  orb::IiopProfile profile;
  profile.minor = 1;
  profile.host = "127.0.0.1";
  profile.object_key = {'k'};
  profile.components.push_back(orb::TaggedComponent{orb::TAG_SSL_SEC_TRANS, {data, data + size}});
  const std::vector<unsigned char> encoded = orb::encode_iiop_profile(profile);
  const orb::IiopProfile back = orb::decode_iiop_profile(encoded.data(), encoded.size());
  require(back.ssl.has_value() && same(*back.ssl, ssl), "IIOP profile: the SSL transport decodes differently in it");
  require(back.uses_tls() && back.transport_port() == ssl.port, "IIOP profile: not reached over TLS on its port");
  require(back.components.size() == 1 && back.components[0].data == profile.components[0].data,
          "IIOP profile: the SSL transport component was not kept as received");
  return "ok";
}
}  // namespace

std::string ssl_component(const std::uint8_t* data, std::size_t size) {
  return outcome_of([&] { return decode(data, size); });
}
}  // namespace fuzz
