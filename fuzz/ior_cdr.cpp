// IORs in CDR, as they arrive inside replies and encapsulations. What decodes must
// encode to the same bytes again, and every IIOP profile must survive being decoded
// and encoded on its own.
#include "fuzz/fuzz_support.h"
#include "orb/wire/giop.h"
#include "orb/wire/ior.h"

namespace fuzz {
namespace {
bool same_code_sets(const orb::CodeSetComponent& a, const orb::CodeSetComponent& b) {
  return a.native_code_set == b.native_code_set && a.conversion_code_sets == b.conversion_code_sets;
}

bool same_profile(const orb::IiopProfile& a, const orb::IiopProfile& b) {
  if (a.major != b.major || a.minor != b.minor || a.host != b.host || a.port != b.port ||
      a.object_key != b.object_key || a.components.size() != b.components.size() ||
      a.code_sets.has_value() != b.code_sets.has_value() || a.ssl.has_value() != b.ssl.has_value()) {
    return false;
  }
  for (std::size_t i = 0; i < a.components.size(); ++i) {
    if (a.components[i].tag != b.components[i].tag || a.components[i].data != b.components[i].data) return false;
  }
  if (a.ssl && (a.ssl->port != b.ssl->port || a.ssl->target_supports != b.ssl->target_supports ||
                a.ssl->target_requires != b.ssl->target_requires)) {
    return false;
  }
  return !a.code_sets || (same_code_sets(a.code_sets->for_char, b.code_sets->for_char) &&
                          same_code_sets(a.code_sets->for_wchar, b.code_sets->for_wchar));
}

std::vector<std::uint8_t> encapsulated(const orb::Ior& ior, bool little_endian) {
  return encoded(little_endian, [&](ORBostream& out) {
    out << CORBA_Octet{little_endian ? CORBA_Octet{1} : CORBA_Octet{0}};
    orb::write_ior(out, ior);
  });
}

orb::Ior read_encapsulated(const std::vector<std::uint8_t>& bytes, bool little_endian) {
  ORBistream in(bytes.data(), bytes.size(), little_endian);
  in.seek(1);
  orb::Ior ior = orb::read_ior(in);
  require(in.remaining() == 0, "IOR: read_ior left bytes of write_ior's output unread");
  return ior;
}

void check_profiles(const orb::Ior& ior) {
  for (const orb::TaggedProfile& tagged : ior.profiles) {
    require((tagged.tag == orb::TAG_INTERNET_IOP) == tagged.iiop.has_value(),
            "IOR: an IIOP profile was not decoded, or another one was");
    if (!tagged.iiop) continue;
    const orb::IiopProfile& decoded = *tagged.iiop;
    const std::vector<unsigned char> encoded_again = orb::encode_iiop_profile(decoded);
    require(same_profile(orb::decode_iiop_profile(encoded_again.data(), encoded_again.size()), decoded),
            "IIOP profile: changes when encoded and decoded again");
    (void)decoded.endpoint();
    if (decoded.code_sets) (void)orb::giop::negotiate_code_sets(*decoded.code_sets);
  }
}

std::string decode(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return "empty";
  if (data[0] > 1) return "no byte-order octet";
  const bool little_endian = data[0] == 1;
  ORBistream in(data, size, little_endian);
  in.seek(1);
  const orb::Ior ior = orb::read_ior(in);
  check_profiles(ior);
  // Re-encoded in both byte orders: the IOR must come back as it was.
  for (const bool order : {little_endian, !little_endian}) {
    const std::vector<std::uint8_t> wire = encapsulated(ior, order);
    const orb::Ior again = read_encapsulated(wire, order);
    require(again.type_id == ior.type_id && again.profiles.size() == ior.profiles.size(),
            "IOR: type id or profile count changed when written and read again");
    require(encapsulated(again, order) == wire, "IOR: not stable when written and read again");
  }
  require(orb::to_ior_string(orb::parse_ior_string(orb::to_ior_string(ior))) == orb::to_ior_string(ior),
          "IOR: its text form is not stable");
  return ior.is_nil() ? "nil" : "ok";
}
}  // namespace

std::string ior_cdr(const std::uint8_t* data, std::size_t size) {
  return outcome_of([&] { return decode(data, size); });
}
}  // namespace fuzz
