// IORs in CDR and in their "IOR:" text form.
//
// Decoding never trusts a count: every sequence is checked against the bytes left in
// its encapsulation before anything is allocated. A CDR error deep inside a profile is
// reported with where it happened ("IOR profile 2: object key: ..."), so that a broken
// reference can be told from a broken reader.
#include "orb/wire/ior.h"

#include "orb/wire/encapsulation.h"
#include "orb/wire/exceptions.h"
#include "orb/wire/ssl_component.h"
#include "orb/wire/text_match.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace orb {
namespace {
// A count of entries that each take at least `min_size` bytes, checked before use.
// Right after the count the stream is 4-aligned, as every entry here starts, so the
// check needs no padding.
CORBA_ULong read_count(ORBistream& in, std::size_t min_size, const char* entries) {
  CORBA_ULong count = 0;
  in >> count;
  // Dividing the remaining bytes, rather than multiplying the count, cannot overflow. With 40
  // bytes left and entries of at least 8, a count of 5 passes and 6 throws. The offset reported is
  // that of the count itself, 4 bytes back.
  if (count > in.remaining() / min_size) {
    throw CORBA_MARSHAL(std::to_string(count) + " " + entries + " announced at offset " +
                        std::to_string(in.position() - 4) + " cannot fit in the " + std::to_string(in.remaining()) +
                        " bytes that remain");
  }
  return count;
}

CodeSetComponent read_code_set_component(ORBistream& in) {
  CodeSetComponent c;
  in >> c.native_code_set;
  const CORBA_ULong count = read_count(in, 4, "conversion code sets");
  // The resize is bounded by the input, as read_count has already made sure that count values of 4
  // bytes can follow.
  c.conversion_code_sets.resize(count);
  in.read_array(c.conversion_code_sets.data(), count);
  return c;
}

void write_code_set_component(ORBostream& out, const CodeSetComponent& c) {
  out << c.native_code_set << static_cast<CORBA_ULong>(c.conversion_code_sets.size());
  out.write_array(c.conversion_code_sets.data(), static_cast<CORBA_ULong>(c.conversion_code_sets.size()));
}

// The component data is an encapsulation of its own, with the char sets before the wchar sets, the
// order in which decode_code_sets reads them.
TaggedComponent encode_code_sets(const CodeSetsInfo& info) {
  EncapsulationStream out;
  write_code_set_component(out, info.for_char);
  write_code_set_component(out, info.for_wchar);
  return TaggedComponent{TAG_CODE_SETS, out.bytes()};
}

// The body of an IIOP profile after its byte-order octet. `where` names the profile in
// error details; `field` tracks which part was being read when a read failed.
IiopProfile decode_iiop_body(ORBistream& in, const std::string& where) {
  // Declared outside the try block so that the handler can still read it. It has to be updated
  // before each read, or an error would be blamed on the previous field.
  std::string field = "IIOP version";
  try {
    IiopProfile p;
    p.little_endian = in.little_endian();
    p.major = in.read_octet();
    p.minor = in.read_octet();
    if (p.major != 1) {
      // The text is only the end of the message, as the handler below puts the place in front:
      // "IIOP profile: IIOP version: 2.0 is not supported".
      throw CORBA_MARSHAL(std::to_string(p.major) + "." + std::to_string(p.minor) + " is not supported");
    }
    field = "host";
    p.host = in.read_string();
    field = "port";
    in >> p.port;
    field = "object key";
    p.object_key = read_octet_sequence(in);
    // IIOP 1.0 bodies end here; anything after them is an extension we do not know.
    if (p.minor >= 1) {
      field = "component count";
      const CORBA_ULong count = read_count(in, 8, "components");
      if (count > in.limits().max_components) {
        // The handler below catches only CORBA_MARSHAL, so this exception passes it unchanged and
        // has to name the profile itself.
        throw CORBA_IMP_LIMIT(where + ": " + std::to_string(count) + " tagged components, more than the " +
                                  std::to_string(in.limits().max_components) + " one IIOP profile may have",
                              CORBA_COMPLETED_MAYBE);
      }
      // An entry of 8 bytes on the wire takes a whole TaggedComponent in memory, so the cost is
      // charged to the stream's limits before reserve allocates it.
      in.charge(count, sizeof(TaggedComponent), "tagged components");
      p.components.reserve(count);
      for (CORBA_ULong j = 0; j < count; ++j) {
        field = "component " + std::to_string(j + 1);
        TaggedComponent component;
        in >> component.tag;
        component.data = read_octet_sequence(in);
        // A recognised component is decoded into its field and also kept as raw bytes below, which
        // lets encode_iiop_profile write it back as received. If a tag occurs twice, both entries
        // are kept and the field holds the last one.
        if (component.tag == TAG_CODE_SETS) {
          field += " (code sets)";
          p.code_sets = decode_code_sets(component.data);
        } else if (component.tag == TAG_SSL_SEC_TRANS) {
          field += " (SSL transport)";
          p.ssl = decode_ssl_transport(component.data.data(), component.data.size());
        }
        p.components.push_back(std::move(component));
      }
    }
    return p;
  } catch (const CORBA_MARSHAL& e) {
    throw CORBA_MARSHAL(where + ": " + field + ": " + e.detail());
  }
}

// The decoder of the body expects the byte-order octet to be consumed already. Opening the
// encapsulation does that here, and read_encapsulation does it in read_ior.
IiopProfile decode_iiop_bytes(const unsigned char* data, std::size_t size, const std::string& where) {
  ORBistream in = open_encapsulation(data, size, where);
  return decode_iiop_body(in, where);
}
}  // namespace

CodeSetsInfo decode_code_sets(const std::vector<unsigned char>& data) {
  ORBistream in = open_encapsulation(data.data(), data.size(), "");
  CodeSetsInfo info;
  info.for_char = read_code_set_component(in);
  info.for_wchar = read_code_set_component(in);
  return info;
}

// A colon in the host marks an IPv6 address, which needs brackets to set it apart from the port:
// "::1" with port 2809 becomes "[::1]:2809", while "localhost" gives "localhost:2809".
std::string endpoint_text(const std::string& host, std::uint16_t port) {
  const bool ipv6 = host.find(':') != std::string::npos;
  return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string IiopProfile::endpoint() const { return endpoint_text(host, transport_port()); }

IiopProfile decode_iiop_profile(const unsigned char* data, std::size_t size) {
  return decode_iiop_bytes(data, size, "IIOP profile");
}

// The profile is written in its own stored byte order, so a decoded one keeps the order it arrived
// in. A profile with minor version 0 ends after the object key, and its components, code sets and
// SSL data are then not written.
std::vector<unsigned char> encode_iiop_profile(const IiopProfile& profile) {
  EncapsulationStream out(profile.little_endian);
  out << static_cast<CORBA_Octet>(profile.major) << static_cast<CORBA_Octet>(profile.minor) << profile.host
      << static_cast<CORBA_UShort>(profile.port);
  write_octet_sequence(out, profile.object_key);
  if (profile.minor >= 1) {
    // Components decoded into fields but not among those received go after them.
    const auto has = [&profile](CORBA_ULong tag) {
      return std::any_of(profile.components.begin(), profile.components.end(),
                         [tag](const TaggedComponent& c) { return c.tag == tag; });
    };
    std::vector<TaggedComponent> derived;
    // Testing the received components first prevents a second component with the same tag. The
    // field is encoded only when no raw bytes exist for it, so a changed code_sets has no effect
    // while the received component is still in the list.
    if (profile.code_sets && !has(TAG_CODE_SETS)) {
      derived.push_back(encode_code_sets(*profile.code_sets));
    }
    if (profile.ssl && !has(TAG_SSL_SEC_TRANS)) {
      derived.push_back(encode_ssl_transport(*profile.ssl));
    }
    // The count comes before the entries and covers both lists, which is why the derived
    // components are collected first.
    out << static_cast<CORBA_ULong>(profile.components.size() + derived.size());
    for (const TaggedComponent& c : profile.components) {
      out << c.tag;
      write_octet_sequence(out, c.data);
    }
    for (const TaggedComponent& c : derived) {
      out << c.tag;
      write_octet_sequence(out, c.data);
    }
  }
  return out.bytes();
}

// An IIOP profile is encoded anew on each call, because read_ior leaves its data empty. Bytes that
// the decoder passed over, such as an extension after a 1.0 body, are therefore not in the result.
std::vector<unsigned char> TaggedProfile::encapsulation() const {
  return iiop ? encode_iiop_profile(*iiop) : data;
}

// Returns profiles.size() when no IIOP profile is left, so the result must be compared with it
// before use. To go on, pass the last result plus one: with IIOP only at index 1 of three
// profiles, starting at 0 gives 1 and starting at 2 gives 3.
std::size_t Ior::next_iiop(std::size_t from) const {
  while (from < profiles.size() && !profiles[from].iiop) {
    ++from;
  }
  return from;
}

const IiopProfile* Ior::first_iiop() const {
  const std::size_t i = next_iiop();
  return i < profiles.size() ? &*profiles[i].iiop : nullptr;
}

// The pointers refer into this Ior, in profile order, and are valid only while it lives and its
// profile list is not changed.
std::vector<const IiopProfile*> Ior::iiop_profiles() const {
  std::vector<const IiopProfile*> found;
  for (const TaggedProfile& p : profiles) {
    if (p.iiop) {
      found.push_back(&*p.iiop);
    }
  }
  return found;
}

// Each step adds its own place to a decoding error. A count of zero is accepted and gives an IOR
// without profiles.
Ior read_ior(ORBistream& in) {
  Ior ior;
  try {
    ior.type_id = in.read_string();
  } catch (const CORBA_MARSHAL& e) {
    throw CORBA_MARSHAL("IOR type id: " + e.detail());
  }
  CORBA_ULong count = 0;
  try {
    // A profile takes at least 8 bytes, 4 for the tag and 4 for the length of its data.
    count = read_count(in, 8, "profiles");
  } catch (const CORBA_MARSHAL& e) {
    throw CORBA_MARSHAL("IOR profile count: " + e.detail());
  }
  // The count may fit in the message and still exceed the configured limit. The limit and the
  // memory charge both come before reserve, so a refused count allocates nothing for the list.
  if (count > in.limits().max_profiles) {
    throw CORBA_IMP_LIMIT("IOR of " + std::to_string(count) + " profiles, more than the " +
                              std::to_string(in.limits().max_profiles) + " one reference may have",
                          CORBA_COMPLETED_MAYBE);
  }
  in.charge(count, sizeof(TaggedProfile), "IOR profiles");
  ior.profiles.reserve(count);
  for (CORBA_ULong i = 0; i < count; ++i) {
    const std::string where = "IOR profile " + std::to_string(i + 1);
    TaggedProfile profile;
    try {
      in >> profile.tag;
      if (profile.tag == TAG_INTERNET_IOP) {
        // Decoded where it lies in the stream, under the stream's limits: the
        // encapsulation's bytes are not kept.
        ORBistream body = in.read_encapsulation();
        profile.iiop = decode_iiop_body(body, where);
      } else {
        // Profiles of other kinds are kept as opaque bytes, so write_ior can pass them on
        // unchanged.
        profile.data = read_octet_sequence(in);
      }
    } catch (const CORBA_MARSHAL& e) {
      const std::string& detail = e.detail();
      // Errors from decode_iiop_body already begin with the profile's name, while those from
      // reading the tag or the length do not. The comparison adds the name only where it is
      // absent.
      throw CORBA_MARSHAL(detail.compare(0, where.size(), where) == 0 ? detail : where + ": " + detail);
    }
    ior.profiles.push_back(std::move(profile));
  }
  return ior;
}

void write_ior(ORBostream& out, const Ior& ior) {
  out << ior.type_id;
  out << static_cast<CORBA_ULong>(ior.profiles.size());
  for (const TaggedProfile& p : ior.profiles) {
    out << p.tag;
    write_octet_sequence(out, p.encapsulation());
  }
}

// Faults in the text and in the decoded bytes are both raised as CORBA_BAD_PARAM. A reference that
// exceeds a limit still raises CORBA_IMP_LIMIT, since only CORBA_MARSHAL is translated.
Ior parse_ior_string(std::string_view text) {
  if (!starts_with_ignoring_case(text, "IOR:")) {
    throw CORBA_BAD_PARAM("IOR: a reference text must start with \"IOR:\"");
  }
  const std::string_view hex = text.substr(4);
  // Tested on its own because a length of zero is even and would pass the next check.
  if (hex.empty()) {
    throw CORBA_BAD_PARAM("IOR: no hex digits after \"IOR:\"");
  }
  if (hex.size() % 2 != 0) {
    throw CORBA_BAD_PARAM("IOR: odd number of hex digits (" + std::to_string(hex.size()) + ")");
  }
  std::vector<unsigned char> bytes(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = hex_value(hex[i]);
    const int low = hex_value(hex[i + 1]);
    if (high < 0 || low < 0) {
      // The position counts from 0 at the start of the whole text, hence the 4 for the prefix. In
      // "IOR:0g" the bad digit has index 1 and is reported at position 5.
      const std::size_t bad = high < 0 ? i : i + 1;
      throw CORBA_BAD_PARAM("IOR: '" + std::string(1, hex[bad]) + "' at position " + std::to_string(bad + 4) +
                            " is not a hex digit");
    }
    bytes[i / 2] = static_cast<unsigned char>(high << 4 | low);
  }
  try {
    // The first decoded byte gives the byte order, as in any encapsulation. Bytes left over after
    // the last profile are not looked at.
    ORBistream in = open_encapsulation(bytes.data(), bytes.size(), "IOR");
    return read_ior(in);
  } catch (const CORBA_MARSHAL& e) {
    // The same detail, raised as the error of a reference text rather than of a message.
    throw CORBA_BAD_PARAM(e.detail());
  }
}

std::string to_ior_string(const Ior& ior) {
  EncapsulationStream out;
  write_ior(out, ior);
  static const char digits[] = "0123456789abcdef";
  std::string text = "IOR:";
  // Room for the prefix and two digits for each byte, so the appends below need no further
  // allocation.
  text.reserve(4 + 2 * out.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    // The high half of the byte comes first, as parse_ior_string expects: 0x4f becomes "4f".
    text += digits[out.data()[i] >> 4];
    text += digits[out.data()[i] & 0x0F];
  }
  return text;
}
}  // namespace orb
