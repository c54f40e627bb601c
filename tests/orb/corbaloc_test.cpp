// corbaloc and corbaname URLs: accepted forms with their defaults, refused forms with
// a detail naming the part at fault, and the IOR a corbaloc stands for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orb/wire/corbaloc.h"
#include "orb/wire/exceptions.h"
#include "orb/wire/ior.h"
#include "tools.h"

namespace {
struct Address {
  bool rir;
  int major;
  int minor;
  std::string host;
  int port;
  bool tls = false;
};

void expect_addresses(const orb::Corbaloc& loc, const std::vector<Address>& expected) {
  ASSERT_EQ(loc.addresses.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("address " + std::to_string(i + 1));
    EXPECT_EQ(loc.addresses[i].rir, expected[i].rir);
    EXPECT_EQ(loc.addresses[i].major, expected[i].major);
    EXPECT_EQ(loc.addresses[i].minor, expected[i].minor);
    EXPECT_EQ(loc.addresses[i].host, expected[i].host);
    EXPECT_EQ(loc.addresses[i].port, expected[i].port);
    EXPECT_EQ(loc.addresses[i].tls, expected[i].tls);
  }
}

const Address rir{true, 1, 0, "", 2809};

struct LocCase {
  const char* name;
  const char* text;
  std::vector<Address> addresses;
  std::string key;
};

// Rows print as their name in test output.
void PrintTo(const LocCase& row, std::ostream* os) { *os << row.name; }

class CorbalocAccepted : public testing::TestWithParam<LocCase> {};

TEST_P(CorbalocAccepted, GivesTheAddressesAndTheUnescapedKey) {
  const orb::Corbaloc loc = orb::parse_corbaloc(GetParam().text);
  expect_addresses(loc, GetParam().addresses);
  EXPECT_EQ(loc.key, GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CorbalocAccepted,
    testing::Values(
        LocCase{"IiopWithVersionThenEmptyProtocol", "corbaloc:iiop:1.2@host:3000,:host2/key",
                {{false, 1, 2, "host", 3000}, {false, 1, 0, "host2", 2809}}, "key"},
        LocCase{"DefaultsPortAndVersion", "corbaloc::gat.example/Thing", {{false, 1, 0, "gat.example", 2809}},
                "Thing"},
        LocCase{"IiopWithoutVersion", "corbaloc:iiop:10.0.0.7:1/k", {{false, 1, 0, "10.0.0.7", 1}}, "k"},
        LocCase{"Rir", "corbaloc:rir:/NameService", {rir}, "NameService"},
        LocCase{"RirOtherKey", "corbaloc:rir:/RootPOA", {rir}, "RootPOA"},
        LocCase{"RirWithoutKeyIsTheNamingService", "corbaloc:rir:", {rir}, "NameService"},
        LocCase{"Ipv6WithPort", "corbaloc:iiop:1.1@[::1]:2810/k", {{false, 1, 1, "::1", 2810}}, "k"},
        LocCase{"Ipv6DefaultPort", "corbaloc::[fe80::1]/k", {{false, 1, 0, "fe80::1", 2809}}, "k"},
        LocCase{"EscapesInTheKey", "corbaloc::h/Echo%20key%2f%00x%41", {{false, 1, 0, "h", 2809}},
                std::string("Echo key/\0xA", 12)},
        LocCase{"SlashInsideTheKey", "corbaloc::h/a/b", {{false, 1, 0, "h", 2809}}, "a/b"},
        LocCase{"NoKey", "corbaloc::h:1", {{false, 1, 0, "h", 1}}, ""},
        LocCase{"SchemeAndProtocolInAnyCase", "CorbaLoc:IIOP:h:7/k", {{false, 1, 0, "h", 7}}, "k"},
        LocCase{"SslIiopBesidePlainIiop", "corbaloc:ssliop:1.2@127.0.0.1:4001,iiop:h:7,SSLIOP:[::1]/k",
                {{false, 1, 2, "127.0.0.1", 4001, true}, {false, 1, 0, "h", 7}, {false, 1, 0, "::1", 2809, true}},
                "k"}),
    [](const testing::TestParamInfo<LocCase>& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  const char* text;
  const char* detail;
};

// Rows print as their name in test output.
void PrintTo(const RefusedCase& row, std::ostream* os) { *os << row.name; }

class CorbalocRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(CorbalocRefused, RaisesBadParamSayingWhatIsWrong) {
  try {
    orb::parse_corbaloc(GetParam().text);
    FAIL() << "accepted " << GetParam().text;
  } catch (const CORBA_BAD_PARAM& e) {
    EXPECT_EQ(e.detail().rfind("corbaloc: ", 0), 0u) << e.detail();
    EXPECT_NE(e.detail().find(GetParam().detail), std::string::npos) << e.detail();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CorbalocRefused,
    testing::Values(
        RefusedCase{"OtherScheme", "corbaname::h/k", "must start with \"corbaloc:\""},
        RefusedCase{"NoScheme", "iiop:h/k", "must start with \"corbaloc:\""},
        RefusedCase{"NoAddress", "corbaloc:/k", "address 1 is empty"},
        RefusedCase{"EmptySecondAddress", "corbaloc::h,/k", "address 2 is empty"},
        RefusedCase{"NoProtocol", "corbaloc:h/k", "address 1 (\"h\") has no protocol"},
        RefusedCase{"UnsupportedProtocol", "corbaloc:uiop:h/k", "protocol \"uiop\" is not supported"},
        RefusedCase{"SslIiopVersionTooHigh", "corbaloc:ssliop:1.3@h/k", "IIOP version 1.3 is not supported"},
        RefusedCase{"NoHost", "corbaloc::/k", "has no host"},
        RefusedCase{"NoHostBeforePort", "corbaloc:iiop:1.2@:80/k", "has no host"},
        RefusedCase{"VersionNotANumber", "corbaloc:iiop:x@h/k", "\"x\" is not an IIOP version"},
        RefusedCase{"VersionTooHigh", "corbaloc:iiop:1.3@h/k", "IIOP version 1.3 is not supported"},
        RefusedCase{"PortNotANumber", "corbaloc::h:80a/k", "\"80a\" is not a port number"},
        RefusedCase{"PortTooLarge", "corbaloc::h:65536/k", "\"65536\" is not a port number"},
        RefusedCase{"PortZero", "corbaloc::h:0/k", "\"0\" is not a port number"},
        RefusedCase{"EmptyPort", "corbaloc::h:/k", "\"\" is not a port number"},
        RefusedCase{"BadEscape", "corbaloc::h/a%zz", "bad escape \"%zz\" in the object key"},
        RefusedCase{"EscapeCutShort", "corbaloc::h/a%4", "bad escape \"%4\""},
        RefusedCase{"RirWithAHost", "corbaloc:rir:h/k", "\"rir:\" takes no host"},
        RefusedCase{"RirWithOtherAddresses", "corbaloc:rir:,:h/k", "\"rir:\" cannot be combined"},
        RefusedCase{"Ipv6Unclosed", "corbaloc::[::1/k", "IPv6 address without \"]\""},
        RefusedCase{"JunkAfterIpv6", "corbaloc::[::1]x/k", "\"x\" after the IPv6 address"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

struct NameCase {
  const char* name;
  const char* text;
  std::vector<Address> addresses;
  std::string key;
  std::string stringified_name;
};

// Rows print as their name in test output.
void PrintTo(const NameCase& row, std::ostream* os) { *os << row.name; }

class CorbanameAccepted : public testing::TestWithParam<NameCase> {};

TEST_P(CorbanameAccepted, GivesTheNamingContextAndTheName) {
  const orb::Corbaname parsed = orb::parse_corbaname(GetParam().text);
  expect_addresses(parsed.naming_context, GetParam().addresses);
  EXPECT_EQ(parsed.naming_context.key, GetParam().key);
  EXPECT_EQ(parsed.name, GetParam().stringified_name);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CorbanameAccepted,
    testing::Values(
        NameCase{"DefaultKey", "corbaname::host:2000#a/b.kind", {{false, 1, 0, "host", 2000}}, "NameService",
                 "a/b.kind"},
        NameCase{"OwnKey", "corbaname:iiop:1.2@host/Naming#x", {{false, 1, 2, "host", 2809}}, "Naming", "x"},
        NameCase{"EmptyKeyIsTheDefault", "corbaname::host/#x", {{false, 1, 0, "host", 2809}}, "NameService", "x"},
        NameCase{"Rir", "corbaname:rir:#GAT%20Server/Component.obj", {rir}, "NameService",
                 "GAT Server/Component.obj"},
        NameCase{"NoName", "corbaname::h", {{false, 1, 0, "h", 2809}}, "NameService", ""}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST(Corbaname, RefusesItsOwnMalformedParts) {
  EXPECT_THROW(orb::parse_corbaname("corbaloc::h#x"), CORBA_BAD_PARAM);
  try {
    orb::parse_corbaname("corbaname::h#a%zz");
    FAIL() << "bad escape accepted";
  } catch (const CORBA_BAD_PARAM& e) {
    EXPECT_EQ(e.detail(), "corbaname: bad escape \"%zz\" in the name");
  }
}

TEST(CorbalocIor, HasOneIiopProfilePerAddressAndNoTypeId) {
  const orb::Ior ior = orb::ior_from_corbaloc(orb::parse_corbaloc("corbaloc:iiop:1.2@a:1,iiop:1.1@[::1]:2/k%2Fx"));
  EXPECT_TRUE(ior.type_id.empty());
  EXPECT_FALSE(ior.is_nil());
  ASSERT_EQ(ior.profiles.size(), 2u);
  ASSERT_EQ(ior.iiop_profiles().size(), 2u);
  EXPECT_EQ(ior.iiop_profiles().at(0)->endpoint(), "a:1");
  EXPECT_EQ(ior.iiop_profiles().at(0)->minor, 2);
  EXPECT_EQ(ior.iiop_profiles().at(1)->endpoint(), "[::1]:2");
  EXPECT_EQ(ior.iiop_profiles().at(1)->minor, 1);
  const std::vector<unsigned char> key{'k', '/', 'x'};
  // The encoded profiles say the same as the decoded ones.
  for (std::size_t i = 0; i < 2; ++i) {
    const std::vector<unsigned char> encoded = ior.profiles[i].encapsulation();
    const orb::IiopProfile decoded = orb::decode_iiop_profile(encoded.data(), encoded.size());
    EXPECT_EQ(decoded.endpoint(), ior.iiop_profiles().at(i)->endpoint());
    EXPECT_EQ(decoded.object_key, key);
  }
}

// An ssliop address is a TLS endpoint and nothing else: the profile offers no
// plain-text port, also in its encoded form.
TEST(CorbalocIor, SslIiopAddressIsReachedOverTlsOnly) {
  const orb::Ior ior = orb::ior_from_corbaloc(orb::parse_corbaloc("corbaloc:ssliop:1.1@127.0.0.1:4001/k"));
  ASSERT_NE(ior.first_iiop(), nullptr);
  const orb::IiopProfile& profile = *ior.first_iiop();
  ASSERT_TRUE(profile.uses_tls());
  EXPECT_EQ(profile.port, 0);
  EXPECT_EQ(profile.ssl->port, 4001);
  EXPECT_EQ(profile.endpoint(), "127.0.0.1:4001");
  const std::vector<unsigned char> encoded = orb::encode_iiop_profile(profile);
  const orb::IiopProfile decoded = orb::decode_iiop_profile(encoded.data(), encoded.size());
  ASSERT_TRUE(decoded.ssl.has_value());
  EXPECT_EQ(decoded.port, 0);
  EXPECT_EQ(decoded.ssl->port, 4001);
  EXPECT_NE(decoded.ssl->target_requires & orb::association::establish_trust_in_target, 0);

  // IIOP 1.0 profiles cannot carry the component: the encoded one has no endpoint left.
  const orb::Ior old = orb::ior_from_corbaloc(orb::parse_corbaloc("corbaloc:ssliop:127.0.0.1:4001/k"));
  EXPECT_TRUE(old.first_iiop()->uses_tls());
  const std::vector<unsigned char> old_encoded = orb::encode_iiop_profile(*old.first_iiop());
  const orb::IiopProfile old_decoded = orb::decode_iiop_profile(old_encoded.data(), old_encoded.size());
  EXPECT_FALSE(old_decoded.uses_tls());
  EXPECT_EQ(old_decoded.port, 0);
}

TEST(CorbalocIor, MatchesTheReferenceOmniOrbMakesFromTheSameUrl) {
  const char* url = "corbaloc:iiop:1.0@127.0.0.1:2809/Echo%20key";
  const std::string omni = orbtest::omni_refs({"reference", url});
  const orb::Ior ours = orb::ior_from_corbaloc(orb::parse_corbaloc(url));
  const orb::Ior theirs = orb::parse_ior_string(omni);
  ASSERT_EQ(theirs.iiop_profiles().size(), 1u);
  EXPECT_EQ(theirs.iiop_profiles().at(0)->endpoint(), ours.iiop_profiles().at(0)->endpoint());
  EXPECT_EQ(theirs.iiop_profiles().at(0)->object_key, ours.iiop_profiles().at(0)->object_key);
  if (orb::host_little_endian) {
    EXPECT_EQ(orb::to_ior_string(ours), omni);
  }
}

TEST(CorbalocIor, RirAndEmptyLocationsHaveNoIor) {
  EXPECT_THROW(orb::ior_from_corbaloc(orb::parse_corbaloc("corbaloc:rir:/NameService")), CORBA_BAD_PARAM);
  EXPECT_THROW(orb::ior_from_corbaloc(orb::Corbaloc{}), CORBA_BAD_PARAM);
}
}  // namespace

namespace {
std::string corbaloc_of(std::size_t addresses, const std::string& key) {
  std::string text = "corbaloc:";
  for (std::size_t i = 0; i < addresses; ++i) text += ":h" + std::to_string(i) + ",";
  text.back() = '/';
  return text + key;
}
}  // namespace

// Each address becomes a profile a request tries in turn, so a corbaloc holds no more
// than a reference may (64), and its profiles, each with the key, no more than a
// message may carry: a 16 MB text must not become a gigabyte of profiles.
TEST(CorbalocLimits, AddressesAndTheirKeysAreBoundedLikeAReference) {
  EXPECT_EQ(orb::ior_from_corbaloc(orb::parse_corbaloc(corbaloc_of(64, "k"))).profiles.size(), 64u);
  try {
    orb::parse_corbaloc(corbaloc_of(65, "k"));
    FAIL() << "65 addresses accepted";
  } catch (const CORBA_IMP_LIMIT& e) {
    EXPECT_EQ(e.detail(), "corbaloc: more than 64 addresses, the most one reference may have");
  }
  const std::string large_key(2 << 20, 'k');
  EXPECT_EQ(orb::ior_from_corbaloc(orb::parse_corbaloc(corbaloc_of(1, large_key))).profiles.size(), 1u);
  try {
    orb::ior_from_corbaloc(orb::parse_corbaloc(corbaloc_of(64, large_key)));
    FAIL() << "64 profiles of a 2 MiB key accepted";
  } catch (const CORBA_IMP_LIMIT& e) {
    EXPECT_EQ(e.detail(), "corbaloc: 64 addresses of a 2097152-byte object key make profiles of more than 67108864 "
                          "bytes, the message size limit");
  }
}
