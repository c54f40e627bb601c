// Interoperable Object References (CORBA 3, chapter 13.6).
//
// An IOR is a type id and a list of tagged profiles. Only TAG_INTERNET_IOP profiles
// (IIOP 1.0 to 1.2) are decoded: host, port, object key and, from 1.1 on, tagged
// components, of which TAG_CODE_SETS and TAG_SSL_SEC_TRANS (ssl_component.h) are understood. Unknown components and unknown
// profiles are kept as opaque bytes and skipped, never refused. The nil reference
// has an empty type id and no profile.
//
// The parsers take a byte or character span and touch no network, so that they can
// be fuzzed on their own. Malformed input raises CORBA_BAD_PARAM (reference texts)
// or CORBA_MARSHAL (CDR) with a detail naming what is wrong.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orb/wire/cdr.h"
#include "orb/wire/ssl_component.h"

namespace orb {
constexpr CORBA_ULong TAG_INTERNET_IOP = 0;
constexpr CORBA_ULong TAG_MULTIPLE_COMPONENTS = 1;
constexpr CORBA_ULong TAG_ORB_TYPE = 0;
constexpr CORBA_ULong TAG_CODE_SETS = 1;

// Code set ids of the OSF registry that matter to us.
constexpr CORBA_ULong CODESET_ISO_8859_1 = 0x00010001;
constexpr CORBA_ULong CODESET_UTF_8 = 0x05010001;
constexpr CORBA_ULong CODESET_UTF_16 = 0x00010109;

struct TaggedComponent {
  CORBA_ULong tag = 0;
  std::vector<unsigned char> data;  // the component's encapsulation, as received
};

struct CodeSetComponent {
  CORBA_ULong native_code_set = 0;
  std::vector<CORBA_ULong> conversion_code_sets;
};

struct CodeSetsInfo {
  CodeSetComponent for_char;
  CodeSetComponent for_wchar;
};

struct IiopProfile {
  std::uint8_t major = 1;
  std::uint8_t minor = 0;
  std::string host;
  std::uint16_t port = 0;
  std::vector<unsigned char> object_key;
  std::vector<TaggedComponent> components;  // 1.1 and later
  std::optional<CodeSetsInfo> code_sets;    // decoded TAG_CODE_SETS, when present
  bool little_endian = host_little_endian;  // the byte order it is encoded in
  // Decoded TAG_SSL_SEC_TRANS: the profile is reached over TLS on ssl->port. A 1.0
  // profile has no components; one built from "corbaloc:ssliop:1.0@" keeps it here
  // alone (its encoded form then shows port 0, never a plain-text endpoint).
  std::optional<SslTransport> ssl;

  bool uses_tls() const { return ssl.has_value(); }
  // The port a connection goes to: the TLS one when the profile has it.
  std::uint16_t transport_port() const { return ssl ? ssl->port : port; }
  std::string endpoint() const;  // "host:port", "[v6]:port" of transport_port()
};

// "host:port", with an IPv6 address in brackets: "[::1]:2809".
std::string endpoint_text(const std::string& host, std::uint16_t port);

// One profile of an IOR. An IIOP profile is kept decoded only, and encoded again (in
// the byte order it came in) when the IOR is written; any other profile is kept as the
// bytes it came as.
struct TaggedProfile {
  CORBA_ULong tag = 0;
  std::vector<unsigned char> data;  // not IIOP: the profile's encapsulation, as received
  std::optional<IiopProfile> iiop;  // TAG_INTERNET_IOP

  static TaggedProfile of(IiopProfile profile) {
    return TaggedProfile{TAG_INTERNET_IOP, {}, std::move(profile)};
  }
  // The profile's encapsulation, as it goes on the wire.
  std::vector<unsigned char> encapsulation() const;
};

struct Ior {
  std::string type_id;
  std::vector<TaggedProfile> profiles;  // every profile, in order

  bool is_nil() const { return type_id.empty() && profiles.empty(); }
  // The index of the first IIOP profile at or after `from`; profiles.size() when none.
  std::size_t next_iiop(std::size_t from = 0) const;
  // The first IIOP profile, or null.
  const IiopProfile* first_iiop() const;
  // The IIOP profiles, in order.
  std::vector<const IiopProfile*> iiop_profiles() const;
};

// CDR form (an IOR inside a message or encapsulation).
Ior read_ior(ORBistream& in);
void write_ior(ORBostream& out, const Ior& ior);

// Decodes a TAG_CODE_SETS component body (an encapsulation's bytes).
CodeSetsInfo decode_code_sets(const std::vector<unsigned char>& data);

// Decodes one IIOP profile body (an encapsulation's bytes).
IiopProfile decode_iiop_profile(const unsigned char* data, std::size_t size);
// Encodes an IIOP profile body as an encapsulation.
std::vector<unsigned char> encode_iiop_profile(const IiopProfile& profile);

// "IOR:" followed by the hex of the IOR's encapsulation (either case accepted).
Ior parse_ior_string(std::string_view text);
std::string to_ior_string(const Ior& ior);

}  // namespace orb
