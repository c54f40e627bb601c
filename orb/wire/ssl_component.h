// The SSL security transport component of an IIOP profile (TAG_SSL_SEC_TRANS, from
// the CORBA Security service's SSLIOP module). A profile that carries it is served
// over TLS on the component's port; the profile's own port is then the plain-text
// one, or 0 when the server has none.
//
//   struct SSL {
//     AssociationOptions target_supports;  // unsigned short, flag bits below
//     AssociationOptions target_requires;
//     unsigned short     port;
//   };
//
// It travels as the component's encapsulation (byte-order octet first). Decoding
// reads exactly these three fields; trailing bytes are tolerated, as for any
// encapsulation a later revision may extend. A short or malformed component raises
// CORBA_MARSHAL naming the field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "orb/wire/types.h"

namespace orb {
struct TaggedComponent;

constexpr CORBA_ULong TAG_SSL_SEC_TRANS = 20;

// Security::AssociationOptions bits.
namespace association {
constexpr std::uint16_t no_protection = 0x0001;
constexpr std::uint16_t integrity = 0x0002;
constexpr std::uint16_t confidentiality = 0x0004;
constexpr std::uint16_t detect_replay = 0x0008;
constexpr std::uint16_t detect_misordering = 0x0010;
constexpr std::uint16_t establish_trust_in_target = 0x0020;
constexpr std::uint16_t establish_trust_in_client = 0x0040;
constexpr std::uint16_t no_delegation = 0x0080;
constexpr std::uint16_t simple_delegation = 0x0100;
constexpr std::uint16_t composite_delegation = 0x0200;
}  // namespace association

struct SslTransport {
  std::uint16_t target_supports = 0;
  std::uint16_t target_requires = 0;
  std::uint16_t port = 0;
};

// Decodes the component's encapsulation bytes.
SslTransport decode_ssl_transport(const unsigned char* data, std::size_t size);
TaggedComponent encode_ssl_transport(const SslTransport& ssl);

// "Integrity|Confidentiality|EstablishTrustInTarget", "none" for 0; unknown bits as hex.
std::string association_options_text(std::uint16_t options);
// "TLS port 4001, supports ..., requires ...", for tracing and reference dumps.
std::string to_string(const SslTransport& ssl);
}  // namespace orb
