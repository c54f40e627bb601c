// IORs: references made by omniORB (genior, and omni_refs under a POA or from a
// corbaloc) parse into what the makers say and re-stringify to the same text; our own
// IORs, in either byte order and with several profiles, read back and are understood by
// omniORB's catior; malformed reference texts are refused with a detail saying where.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "orb/wire/exceptions.h"
#include "orb/wire/ior.h"
#include "tools.h"

namespace {
using orbtest::from_hex;
using orbtest::to_hex;

// The text our writer makes of the same bytes: "IOR:" and lower-case hex.
std::string canonical(std::string text) {
  std::transform(text.begin() + 4, text.end(), text.begin() + 4,
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return "IOR:" + text.substr(4);
}

std::string uppercase(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

std::vector<unsigned char> bytes(const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); }

bool has_component(const orb::IiopProfile& p, CORBA_ULong tag) {
  return std::any_of(p.components.begin(), p.components.end(),
                     [tag](const orb::TaggedComponent& c) { return c.tag == tag; });
}

constexpr CORBA_ULong TAG_ALTERNATE_IIOP_ADDRESS = 3;

struct GeniorCase {
  const char* name;
  std::vector<std::string> args;
  const char* type_id;
  const char* host;
  std::uint16_t port;
  std::vector<unsigned char> key;
};

// Rows print as their name in test output.
void PrintTo(const GeniorCase& row, std::ostream* os) { *os << row.name; }

class GeniorReference : public testing::TestWithParam<GeniorCase> {};

TEST_P(GeniorReference, ParsesIntoWhatGeniorWasGivenAndStringifiesBackTheSame) {
  const GeniorCase& c = GetParam();
  const std::string text = orbtest::genior(c.args);
  const orb::Ior ior = orb::parse_ior_string(text);
  EXPECT_EQ(ior.type_id, c.type_id);
  EXPECT_FALSE(ior.is_nil());
  ASSERT_EQ(ior.profiles.size(), 1u);
  EXPECT_EQ(ior.profiles[0].tag, orb::TAG_INTERNET_IOP);
  ASSERT_EQ(ior.iiop_profiles().size(), 1u);
  const orb::IiopProfile& p = *ior.iiop_profiles().at(0);
  EXPECT_EQ(p.major, 1);
  EXPECT_EQ(p.minor, 2);
  EXPECT_EQ(p.host, c.host);
  EXPECT_EQ(p.port, c.port);
  EXPECT_EQ(p.object_key, c.key);
  EXPECT_TRUE(has_component(p, orb::TAG_ORB_TYPE));
  ASSERT_TRUE(p.code_sets.has_value());
  EXPECT_EQ(p.code_sets->for_char.native_code_set, orb::CODESET_ISO_8859_1);
  EXPECT_EQ(p.code_sets->for_char.conversion_code_sets, std::vector<CORBA_ULong>{orb::CODESET_UTF_8});
  EXPECT_EQ(p.code_sets->for_wchar.native_code_set, orb::CODESET_UTF_16);
  // Same bytes, same padding: a reference we pass on is the one we were given.
  if (orb::host_little_endian) {
    EXPECT_EQ(orb::to_ior_string(ior), canonical(text));
  }
  // Prefix and hex digits in either case.
  EXPECT_EQ(orb::parse_ior_string("ior:" + uppercase(text.substr(4))).iiop_profiles().at(0)->object_key, c.key);
}

INSTANTIATE_TEST_SUITE_P(
    Genior, GeniorReference,
    testing::Values(
        GeniorCase{"Echo", {"IDL:Echo:1.0", "127.0.0.1", "2809", "key"}, "IDL:Echo:1.0", "127.0.0.1", 2809,
                   bytes("key")},
        GeniorCase{"LongNameHighPort",
                   {"IDL:ICapeNumericGATComponent:1.0", "gat-server.example.org", "65535", "GATComponent"},
                   "IDL:ICapeNumericGATComponent:1.0", "gat-server.example.org", 65535, bytes("GATComponent")},
        GeniorCase{"KeyWithSpace", {"IDL:X:1.0", "h", "5", "key with space"}, "IDL:X:1.0", "h", 5,
                   bytes("key with space")},
        GeniorCase{"BinaryKey", {"-x", "IDL:X:1.0", "10.1.2.3", "1", "0x00ff10"}, "IDL:X:1.0", "10.1.2.3", 1,
                   {0x00, 0xFF, 0x10}}),
    [](const testing::TestParamInfo<GeniorCase>& info) { return std::string(info.param.name); });

TEST(OmniOrbReference, NilParsesAsNilAndStringifiesAsOmniOrbDoes) {
  const std::string text = orbtest::omni_refs({"nil"});
  const orb::Ior ior = orb::parse_ior_string(text);
  EXPECT_TRUE(ior.is_nil());
  EXPECT_EQ(orb::to_ior_string(orb::Ior{}), canonical(text));
}

TEST(OmniOrbReference, MultiAddressCorbalocGivesAnIiopAndAMultipleComponentsProfile) {
  const std::string text = orbtest::omni_refs({"reference", "corbaloc::1.2@host1:2000,:host2/k"});
  const orb::Ior ior = orb::parse_ior_string(text);
  ASSERT_EQ(ior.profiles.size(), 2u);
  EXPECT_EQ(ior.profiles[0].tag, orb::TAG_INTERNET_IOP);
  EXPECT_EQ(ior.profiles[1].tag, orb::TAG_MULTIPLE_COMPONENTS);  // kept although not decoded
  ASSERT_EQ(ior.iiop_profiles().size(), 1u);
  EXPECT_EQ(ior.iiop_profiles().at(0)->endpoint(), "host1:2000");
  EXPECT_EQ(ior.iiop_profiles().at(0)->object_key, bytes("k"));
  if (orb::host_little_endian) {
    EXPECT_EQ(orb::to_ior_string(ior), canonical(text));
  }
}

TEST(OmniOrbReference, PoaReferenceWithTwoEndpointsKeepsTheAlternateAddress) {
  const std::string text = orbtest::omni_refs({"-ORBendPoint", "giop:tcp:127.0.0.1:0", "-ORBendPoint",
                                               "giop:tcp:127.0.0.1:0", "created", "echo-key", "IDL:Echo:1.0"});
  const orb::Ior ior = orb::parse_ior_string(text);
  EXPECT_EQ(ior.type_id, "IDL:Echo:1.0");
  ASSERT_EQ(ior.iiop_profiles().size(), 1u);
  const orb::IiopProfile& p = *ior.iiop_profiles().at(0);
  EXPECT_EQ(p.minor, 2);
  EXPECT_EQ(p.host, "127.0.0.1");
  EXPECT_NE(p.port, 0);
  const std::string key(p.object_key.begin(), p.object_key.end());
  EXPECT_EQ(key.substr(key.size() - 8), "echo-key");
  EXPECT_TRUE(has_component(p, TAG_ALTERNATE_IIOP_ADDRESS));
  EXPECT_TRUE(p.code_sets.has_value());
  if (orb::host_little_endian) {
    EXPECT_EQ(orb::to_ior_string(ior), canonical(text));
  }
}

TEST(OmniOrbReference, Iiop10ProfileHasNoComponents) {
  const std::string text = orbtest::omni_refs(
      {"-ORBmaxGIOPVersion", "1.0", "-ORBendPoint", "giop:tcp:127.0.0.1:0", "created", "k", "IDL:E:1.0"});
  const orb::Ior ior = orb::parse_ior_string(text);
  ASSERT_EQ(ior.iiop_profiles().size(), 1u);
  EXPECT_EQ(ior.iiop_profiles().at(0)->minor, 0);
  EXPECT_TRUE(ior.iiop_profiles().at(0)->components.empty());
  EXPECT_FALSE(ior.iiop_profiles().at(0)->code_sets.has_value());
  if (orb::host_little_endian) {
    EXPECT_EQ(orb::to_ior_string(ior), canonical(text));
  }
}

orb::IiopProfile profile(std::uint8_t minor, const std::string& host, std::uint16_t port, const std::string& key) {
  orb::IiopProfile p;
  p.minor = minor;
  p.host = host;
  p.port = port;
  p.object_key = bytes(key);
  return p;
}

// An IOR text in the given byte order, built with our writer.
std::string ior_text_in_order(const orb::Ior& ior, bool little_endian) {
  ORBostream out(little_endian);
  out << CORBA_Octet(little_endian ? 1 : 0);
  orb::write_ior(out, ior);
  return "IOR:" + to_hex(out);
}

TEST(OwnReference, SeveralProfilesInEitherByteOrderReadBackAndCatiorAgrees) {
  orb::IiopProfile with_code_sets = profile(2, "10.0.0.1", 2809, "key");
  with_code_sets.code_sets = orb::CodeSetsInfo{{orb::CODESET_ISO_8859_1, {orb::CODESET_UTF_8}},
                                               {orb::CODESET_UTF_16, {}}};
  with_code_sets.components.push_back(orb::TaggedComponent{0x41424344u, {1, 0, 0, 0, 9}});  // unknown, kept
  const orb::IiopProfile plain = profile(0, "other-host", 9000, "second");
  orb::Ior ior;
  ior.type_id = "IDL:Test/Multi:1.0";
  ior.profiles = {orb::TaggedProfile::of(with_code_sets), orb::TaggedProfile{0x99u, {0, 1, 2}, {}},
                  orb::TaggedProfile::of(plain)};

  for (bool little_endian : {false, true}) {
    const std::string text = ior_text_in_order(ior, little_endian);
    const orb::Ior back = orb::parse_ior_string(text);
    EXPECT_EQ(back.type_id, "IDL:Test/Multi:1.0");
    ASSERT_EQ(back.profiles.size(), 3u);
    EXPECT_EQ(back.profiles[1].tag, 0x99u);
    EXPECT_EQ(back.profiles[1].data, (std::vector<unsigned char>{0, 1, 2}));
    ASSERT_EQ(back.iiop_profiles().size(), 2u);
    EXPECT_EQ(back.iiop_profiles().at(0)->endpoint(), "10.0.0.1:2809");
    ASSERT_TRUE(back.iiop_profiles().at(0)->code_sets.has_value());
    EXPECT_EQ(back.iiop_profiles().at(0)->code_sets->for_char.conversion_code_sets, std::vector<CORBA_ULong>{orb::CODESET_UTF_8});
    ASSERT_EQ(back.iiop_profiles().at(0)->components.size(), 2u);
    EXPECT_EQ(back.iiop_profiles().at(0)->components[0].tag, 0x41424344u);
    EXPECT_EQ(back.iiop_profiles().at(1)->endpoint(), "other-host:9000");
    EXPECT_EQ(back.iiop_profiles().at(1)->object_key, bytes("second"));

    const std::string described = orbtest::catior(text);
    EXPECT_NE(described.find("IDL:Test/Multi:1.0"), std::string::npos) << described;
    EXPECT_NE(described.find("IIOP 1.2 10.0.0.1 2809 0x6b6579"), std::string::npos) << described;
    EXPECT_NE(described.find("ISO-8859-1"), std::string::npos) << described;
    EXPECT_NE(described.find("IIOP 1.0 other-host 9000 0x7365636f6e64"), std::string::npos) << described;
  }
}

// The SSL transport component we write is the one omniORB reads, in either byte order.
TEST(OwnReference, SslTransportComponentReadsBackAndCatiorShowsItsPort) {
  orb::IiopProfile tls_only = profile(2, "127.0.0.1", 0, "k");
  tls_only.ssl = orb::SslTransport{0x66, 0x26, 4001};
  orb::Ior ior;
  ior.type_id = "IDL:X:1.0";
  for (bool little_endian : {false, true}) {
    tls_only.little_endian = little_endian;
    ior.profiles = {orb::TaggedProfile::of(tls_only)};
    const std::string text = ior_text_in_order(ior, little_endian);
    const orb::Ior back = orb::parse_ior_string(text);
    ASSERT_EQ(back.iiop_profiles().size(), 1u);
    const orb::IiopProfile& p = *back.first_iiop();
    ASSERT_TRUE(p.ssl.has_value());
    EXPECT_EQ(p.ssl->target_supports, 0x66);
    EXPECT_EQ(p.ssl->target_requires, 0x26);
    EXPECT_EQ(p.endpoint(), "127.0.0.1:4001");
    EXPECT_EQ(orb::to_string(*p.ssl),
              "TLS port 4001, supports Integrity|Confidentiality|EstablishTrustInTarget|EstablishTrustInClient, "
              "requires Integrity|Confidentiality|EstablishTrustInTarget");
    const std::string described = orbtest::catior(text);
    EXPECT_NE(described.find("TAG_SSL_SEC_TRANS port = 4001 supports 102 requires 38"), std::string::npos)
        << described;
  }
}

TEST(OwnReference, ProfilesMadeByGeniorCombineIntoOneMultiProfileReference) {
  const orb::Ior first = orb::parse_ior_string(orbtest::genior({"IDL:Echo:1.0", "127.0.0.1", "2809", "a"}));
  const orb::Ior second = orb::parse_ior_string(orbtest::genior({"IDL:Echo:1.0", "localhost", "2810", "b"}));
  orb::Ior both;
  both.type_id = "IDL:Echo:1.0";
  both.profiles = {first.profiles[0], second.profiles[0]};
  const std::string text = orb::to_ior_string(both);
  const orb::Ior back = orb::parse_ior_string(text);
  ASSERT_EQ(back.iiop_profiles().size(), 2u);
  EXPECT_EQ(back.iiop_profiles().at(0)->endpoint(), "127.0.0.1:2809");
  EXPECT_EQ(back.iiop_profiles().at(1)->endpoint(), "localhost:2810");
  EXPECT_EQ(back.iiop_profiles().at(1)->object_key, bytes("b"));
  const std::string described = orbtest::catior(text);
  EXPECT_NE(described.find("1. IIOP 1.2 127.0.0.1 2809"), std::string::npos) << described;
  EXPECT_NE(described.find("2. IIOP 1.2 localhost 2810"), std::string::npos) << described;
}

TEST(OwnReference, DecodedProfilesAloneAreEncodedWhenWritten) {
  orb::Ior ior;
  ior.type_id = "IDL:X:1.0";
  ior.profiles = {orb::TaggedProfile::of(profile(2, "::1", 2809, "six"))};
  const orb::Ior back = orb::parse_ior_string(orb::to_ior_string(ior));
  ASSERT_EQ(back.iiop_profiles().size(), 1u);
  EXPECT_EQ(back.iiop_profiles().at(0)->host, "::1");
  EXPECT_EQ(back.iiop_profiles().at(0)->endpoint(), "[::1]:2809");
  EXPECT_EQ(back.iiop_profiles().at(0)->object_key, bytes("six"));
}

TEST(IiopProfileCodec, EncodeDecodeRoundTripsInBothByteOrdersOfTheBody) {
  orb::IiopProfile p = profile(1, "gat.example", 4000, "k1");
  p.components.push_back(orb::TaggedComponent{7, {1, 2}});
  const std::vector<unsigned char> encoded = orb::encode_iiop_profile(p);
  const orb::IiopProfile back = orb::decode_iiop_profile(encoded.data(), encoded.size());
  EXPECT_EQ(back.endpoint(), "gat.example:4000");
  EXPECT_EQ(back.minor, 1);
  ASSERT_EQ(back.components.size(), 1u);
  EXPECT_EQ(back.components[0].data, (std::vector<unsigned char>{1, 2}));

  // A body written big-endian by hand, as another ORB may send it.
  ORBostream big(false);
  big << CORBA_Octet(0) << CORBA_Octet(1) << CORBA_Octet(0) << "h" << CORBA_UShort(0x1234) << CORBA_ULong(1)
      << CORBA_Octet('z');
  const orb::IiopProfile from_big = orb::decode_iiop_profile(big.data(), big.size());
  EXPECT_EQ(from_big.port, 0x1234);
  EXPECT_EQ(from_big.object_key, bytes("z"));
}

// Builders of malformed references: an IOR header then whatever `rest` writes.
std::string little_endian_ior(const std::function<void(ORBostream&)>& rest) {
  ORBostream out(true);
  out << CORBA_Octet(1);
  rest(out);
  return "IOR:" + to_hex(out);
}

// One IIOP profile whose body `body` writes after the byte-order octet.
std::string ior_with_profile_body(const std::function<void(ORBostream&)>& body) {
  ORBostream inner(true);
  inner << CORBA_Octet(1);
  body(inner);
  return little_endian_ior([&](ORBostream& o) {
    o << "IDL:X:1.0" << CORBA_ULong(1) << orb::TAG_INTERNET_IOP;
    o.write_encapsulation(inner);
  });
}

void iiop_head(ORBostream& o, std::uint8_t minor) {
  o << CORBA_Octet(1) << CORBA_Octet(minor) << "host" << CORBA_UShort(2809);
}

struct MalformedIorCase {
  const char* name;
  std::string text;
  const char* detail;
};

// Rows print as their name in test output.
void PrintTo(const MalformedIorCase& row, std::ostream* os) { *os << row.name; }

std::string case_name(const testing::TestParamInfo<MalformedIorCase>& info) { return info.param.name; }

void expect_bad_param(const MalformedIorCase& c) {
  try {
    orb::parse_ior_string(c.text);
    ADD_FAILURE() << "accepted " << c.text;
  } catch (const CORBA_BAD_PARAM& e) {
    EXPECT_NE(e.detail().find(c.detail), std::string::npos) << e.detail();
  }
}

// Texts that are not even a hex encapsulation.
class MalformedIorText : public testing::TestWithParam<MalformedIorCase> {};

TEST_P(MalformedIorText, IsRefusedWithBadParamSayingWhat) { expect_bad_param(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Texts, MalformedIorText,
    testing::Values(MalformedIorCase{"MissingPrefix", "IOX:0100", "must start with \"IOR:\""},
                    MalformedIorCase{"NoDigits", "IOR:", "no hex digits"},
                    MalformedIorCase{"OddNumberOfDigits", "IOR:010", "IOR: odd number of hex digits"},
                    MalformedIorCase{"NotAHexDigit", "IOR:01zz", "'z' at position 6 is not a hex digit"},
                    MalformedIorCase{"ByteOrderTwo", "IOR:0200000000000000", "IOR: encapsulation byte order 2"}),
    case_name);

// Well-formed little-endian encapsulations whose IOR inside is broken.
class MalformedIorContent : public testing::TestWithParam<MalformedIorCase> {};

TEST_P(MalformedIorContent, AsAReferenceTextIsRefusedWithBadParamSayingWhere) { expect_bad_param(GetParam()); }

TEST_P(MalformedIorContent, InsideAMessageIsAMarshalErrorWithTheSameDetail) {
  const std::vector<unsigned char> encapsulation = from_hex(GetParam().text.substr(4));
  ORBistream in(encapsulation.data(), encapsulation.size(), true);
  in.seek(1);
  try {
    orb::read_ior(in);
    FAIL() << "accepted";
  } catch (const CORBA_MARSHAL& e) {
    EXPECT_NE(e.detail().find(GetParam().detail), std::string::npos) << e.detail();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Contents, MalformedIorContent,
    testing::Values(
        MalformedIorCase{"TruncatedTypeId", little_endian_ior([](ORBostream& o) { o << CORBA_ULong(16) << CORBA_Octet('I'); }),
                         "IOR type id: string length 16"},
        MalformedIorCase{"HugeProfileCount",
                         little_endian_ior([](ORBostream& o) { o << "" << CORBA_ULong(0xFFFFFFFFu); }),
                         "IOR profile count: 4294967295 profiles announced"},
        MalformedIorCase{"ProfileBodyCut",
                         little_endian_ior([](ORBostream& o) {
                           o << "" << CORBA_ULong(1) << CORBA_ULong(0) << CORBA_ULong(100) << CORBA_ULong(0);
                         }),
                         "IOR profile 1: encapsulation length 100 at offset 20 exceeds the 4 bytes that remain"},
        MalformedIorCase{"ProfileWithoutByteOrder",
                         little_endian_ior([](ORBostream& o) {
                           o << "" << CORBA_ULong(1) << orb::TAG_INTERNET_IOP << CORBA_ULong(0);
                         }),
                         "IOR profile 1: empty encapsulation"},
        MalformedIorCase{"ProfileByteOrderFive",
                         little_endian_ior([](ORBostream& o) {
                           o << "" << CORBA_ULong(1) << orb::TAG_INTERNET_IOP << CORBA_ULong(1) << CORBA_Octet(5);
                         }),
                         "IOR profile 1: encapsulation byte order 5"},
        MalformedIorCase{"IiopVersionTwo", ior_with_profile_body([](ORBostream& o) { o << CORBA_Octet(2) << CORBA_Octet(0); }),
                         "IOR profile 1: IIOP version: 2.0 is not supported"},
        MalformedIorCase{"HostWithoutNul",
                         ior_with_profile_body([](ORBostream& o) {
                           o << CORBA_Octet(1) << CORBA_Octet(0) << CORBA_ULong(2) << CORBA_Octet('h')
                             << CORBA_Octet('i');
                         }),
                         "IOR profile 1: host: string of length 2"},
        MalformedIorCase{"MissingPort", ior_with_profile_body([](ORBostream& o) { o << CORBA_Octet(1) << CORBA_Octet(0) << "h"; }),
                         "IOR profile 1: port: reading unsigned short"},
        MalformedIorCase{"TruncatedObjectKey",
                         ior_with_profile_body([](ORBostream& o) {
                           iiop_head(o, 0);
                           o << CORBA_ULong(99) << CORBA_Octet('k');
                         }),
                         "IOR profile 1: object key: truncated: 99 octets announced"},
        MalformedIorCase{"HugeComponentCount",
                         ior_with_profile_body([](ORBostream& o) {
                           iiop_head(o, 2);
                           o << CORBA_ULong(0) << CORBA_ULong(0xFFFFFFFFu);
                         }),
                         "IOR profile 1: component count: 4294967295 components announced"},
        MalformedIorCase{"ComponentCut",
                         ior_with_profile_body([](ORBostream& o) {
                           iiop_head(o, 1);
                           o << CORBA_ULong(0) << CORBA_ULong(1) << CORBA_ULong(7) << CORBA_ULong(50);
                         }),
                         "IOR profile 1: component 1: truncated: 50 octets announced"},
        MalformedIorCase{"CodeSetsTruncated",
                         ior_with_profile_body([](ORBostream& o) {
                           iiop_head(o, 2);
                           ORBostream code_sets(true);
                           code_sets << CORBA_Octet(1) << orb::CODESET_ISO_8859_1 << CORBA_ULong(1000);
                           o << CORBA_ULong(0) << CORBA_ULong(1) << orb::TAG_CODE_SETS;
                           o.write_encapsulation(code_sets);
                         }),
                         "IOR profile 1: component 1 (code sets): 1000 conversion code sets announced"},
        MalformedIorCase{"SslTransportWithoutPort",
                         ior_with_profile_body([](ORBostream& o) {
                           iiop_head(o, 1);
                           ORBostream ssl(true);
                           ssl << CORBA_Octet(1) << CORBA_UShort(0x66) << CORBA_UShort(0x66);
                           o << CORBA_ULong(0) << CORBA_ULong(1) << orb::TAG_SSL_SEC_TRANS;
                           o.write_encapsulation(ssl);
                         }),
                         "IOR profile 1: component 1 (SSL transport): port: reading unsigned short"},
        MalformedIorCase{"SecondProfileBroken",
                         little_endian_ior([](ORBostream& o) {
                           const std::vector<unsigned char> good = orb::encode_iiop_profile(profile(0, "h", 1, "k"));
                           o << "" << CORBA_ULong(2) << orb::TAG_INTERNET_IOP << CORBA_ULong(good.size());
                           o.write_octets(good.data(), static_cast<CORBA_ULong>(good.size()));
                           o << orb::TAG_INTERNET_IOP << CORBA_ULong(3) << CORBA_Octet(1) << CORBA_Octet(1)
                             << CORBA_Octet(0);
                         }),
                         "IOR profile 2: host: reading unsigned long"}),
    case_name);
}  // namespace
