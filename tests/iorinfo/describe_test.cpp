// The decoding of references into reports: components and profiles we craft with
// orbcore's encoder, corbaloc and corbaname forms, and the references the ORB refuses.
#include "iorinfo/describe.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "iorinfo/components.h"
#include "node_path.h"
#include "orb/wire/exceptions.h"
#include "orb/wire/ssl_component.h"

namespace iorinfo_test {
namespace {
using iorinfo::Node;

// An encapsulation (byte-order octet first) that `body` writes.
std::vector<unsigned char> encapsulation(const std::function<void(ORBostream&)>& body) {
  ORBostream out;
  out << static_cast<CORBA_Octet>(orb::host_little_endian ? 1 : 0);
  body(out);
  return std::vector<unsigned char>(out.data(), out.data() + out.size());
}

std::string ior_with_components(const std::vector<orb::TaggedComponent>& components) {
  orb::IiopProfile profile;
  profile.major = 1;
  profile.minor = 2;
  profile.host = "host.example";
  profile.port = 2809;
  profile.object_key = {'k', 0x00, 0xff};
  profile.components = components;
  orb::Ior ior;
  ior.type_id = "IDL:Thing:1.0";
  ior.profiles.push_back(orb::TaggedProfile::of(profile));
  return orb::to_ior_string(ior);
}

TEST(IiopProfile, VersionEndpointAndKeyAsTextAndHex) {
  const Node report = iorinfo::describe_reference(ior_with_components({}));
  EXPECT_EQ(shown_at(report, {"kind"}), "IOR");
  EXPECT_EQ(shown_at(report, {"type id"}), "IDL:Thing:1.0");
  EXPECT_EQ(shown_at(report, {"profiles", "1", "name"}), "TAG_INTERNET_IOP");
  EXPECT_EQ(shown_at(report, {"profiles", "1", "IIOP version"}), "1.2");
  EXPECT_EQ(shown_at(report, {"profiles", "1", "host"}), "host.example");
  EXPECT_EQ(shown_at(report, {"profiles", "1", "port"}), "2809");
  EXPECT_EQ(shown_at(report, {"profiles", "1", "object key"}), "k..");
  EXPECT_EQ(shown_at(report, {"profiles", "1", "object key hex"}), "6b00ff");
}

struct ComponentRow {
  std::string name;
  orb::TaggedComponent component;
  // Label -> what text shows, for the members the decoder adds after tag, name, length.
  std::vector<std::pair<std::string, std::string>> expected;
};
void PrintTo(const ComponentRow& row, std::ostream* out) { *out << row.name; }

class KnownComponent : public ::testing::TestWithParam<ComponentRow> {};

TEST_P(KnownComponent, IsDecodedBesideTagNameAndLength) {
  const ComponentRow& row = GetParam();
  const Node report = iorinfo::describe_reference(ior_with_components({row.component}));
  const Node* component = node_at(report, {"profiles", "1", "components", "1"});
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(shown_at(*component, {"tag"}), std::to_string(row.component.tag));
  EXPECT_EQ(shown_at(*component, {"length"}), std::to_string(row.component.data.size()));
  for (const auto& [label, shown] : row.expected) {
    std::vector<std::string> path;
    for (std::size_t start = 0, slash; start <= label.size(); start = slash + 1) {
      slash = label.find('/', start);
      if (slash == std::string::npos) slash = label.size();
      path.push_back(label.substr(start, slash - start));
    }
    EXPECT_EQ(shown_at(*component, path), shown) << label;
  }
}

using Expected = std::vector<std::pair<std::string, std::string>>;

ComponentRow row(std::string name, CORBA_ULong tag, std::vector<unsigned char> data, Expected expected) {
  ComponentRow r;
  r.name = std::move(name);
  r.component.tag = tag;
  r.component.data = std::move(data);
  r.expected = std::move(expected);
  return r;
}

std::vector<ComponentRow> component_rows() {
  std::vector<ComponentRow> rows;
  rows.push_back(row("OrbType", orb::TAG_ORB_TYPE, encapsulation([](ORBostream& o) { o << CORBA_ULong(0x58595a01); }),
                     {{"name", "TAG_ORB_TYPE"}, {"ORB type", "0x58595a01 (vendor tag \"XYZ\")"}}));
  rows.push_back(row("OrbTypeWithoutLetters", orb::TAG_ORB_TYPE,
                     encapsulation([](ORBostream& o) { o << CORBA_ULong(7); }), {{"ORB type", "0x00000007"}}));
  rows.push_back(row("CodeSets", orb::TAG_CODE_SETS, encapsulation([](ORBostream& o) {
                       o << CORBA_ULong(orb::CODESET_ISO_8859_1) << CORBA_ULong(2) << CORBA_ULong(orb::CODESET_UTF_8)
                         << CORBA_ULong(0x12345678) << CORBA_ULong(orb::CODESET_UTF_16) << CORBA_ULong(0);
                     }),
                     {{"name", "TAG_CODE_SETS"},
                      {"char/native", "0x00010001 ISO-8859-1"},
                      {"char/conversions/1", "0x05010001 UTF-8"},
                      {"char/conversions/2", "0x12345678"},
                      {"wchar/native", "0x00010109 UTF-16"}}));
  rows.push_back(row("AlternateIpv6Address", iorinfo::TAG_ALTERNATE_IIOP_ADDRESS,
                     encapsulation([](ORBostream& o) { o << "::1" << CORBA_UShort(4433); }),
                     {{"name", "TAG_ALTERNATE_IIOP_ADDRESS"}, {"host", "::1"}, {"port", "4433"}}));
  rows.push_back(row("TlsPortAndOptions", orb::TAG_SSL_SEC_TRANS, encapsulation([](ORBostream& o) {
                       o << CORBA_UShort(0x66) << CORBA_UShort(0x06) << CORBA_UShort(50443);
                     }),
                     {{"name", "TAG_SSL_SEC_TRANS"},
                      {"TLS port", "50443"},
                      {"target supports", "0x0066 Integrity|Confidentiality|EstablishTrustInTarget|"
                                          "EstablishTrustInClient"},
                      {"target requires", "0x0006 Integrity|Confidentiality"}}));
  rows.push_back(row("UnknownByTagAndLength", 0x4f4f4f01, {1, 2, 3}, {{"name", "unknown"}}));
  rows.push_back(row("NamedButNotDecoded", 33, {1, 0, 0, 0}, {{"name", "TAG_CSI_SEC_MECH_LIST"}}));
  // The ORB does not read this one, so a broken one is reported, not refused.
  rows.push_back(row("BrokenAlternateAddress", iorinfo::TAG_ALTERNATE_IIOP_ADDRESS,
                     encapsulation([](ORBostream& o) { o << CORBA_ULong(100); }),
                     {{"error", "string length 100 at offset 4 exceeds the 0 bytes that remain"}}));
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Components, KnownComponent, ::testing::ValuesIn(component_rows()),
                         [](const ::testing::TestParamInfo<ComponentRow>& info) { return info.param.name; });

TEST(OtherProfiles, MultipleComponentsAreDecodedAndUnknownProfilesShownByTagAndLength) {
  orb::Ior ior;
  ior.type_id = "IDL:Thing:1.0";
  const std::vector<unsigned char> components = encapsulation([](ORBostream& o) {
    o << CORBA_ULong(1) << CORBA_ULong(orb::TAG_ORB_TYPE) << CORBA_ULong(8);
    const std::vector<unsigned char> body = encapsulation([](ORBostream& inner) { inner << CORBA_ULong(0x41424300); });
    o.write_octets(body.data(), static_cast<CORBA_ULong>(body.size()));
  });
  ior.profiles.push_back({orb::TAG_MULTIPLE_COMPONENTS, components, std::nullopt});
  ior.profiles.push_back({0x7777, {9, 9, 9, 9, 9}, std::nullopt});
  const Node report = iorinfo::describe_reference(orb::to_ior_string(ior));
  EXPECT_EQ(shown_at(report, {"profiles", "1", "name"}), "TAG_MULTIPLE_COMPONENTS");
  EXPECT_EQ(shown_at(report, {"profiles", "1", "components", "1", "ORB type"}), "0x41424300 (vendor tag \"ABC\")");
  EXPECT_EQ(shown_at(report, {"profiles", "2", "tag"}), std::to_string(0x7777));
  EXPECT_EQ(shown_at(report, {"profiles", "2", "name"}), "unknown");
  EXPECT_EQ(shown_at(report, {"profiles", "2", "length"}), "5");
}

TEST(NilReference, HasNoTypeIdAndNoProfile) {
  const Node report = iorinfo::describe_reference("IOR:00000000000000010000000000000000");
  EXPECT_EQ(shown_at(report, {"nil"}), "yes");
  EXPECT_EQ(node_at(report, {"profiles"})->children().size(), 0u);
}

TEST(Corbaloc, AddressesWithIpv6HostVersionAndEscapedKey) {
  const Node report = iorinfo::describe_reference("  corbaloc:iiop:1.2@[::1]:4000,:host.example/a%2fb%00\n");
  EXPECT_EQ(shown_at(report, {"kind"}), "corbaloc");
  EXPECT_EQ(shown_at(report, {"addresses", "1", "host"}), "::1");
  EXPECT_EQ(shown_at(report, {"addresses", "1", "port"}), "4000");
  EXPECT_EQ(shown_at(report, {"addresses", "1", "IIOP version"}), "1.2");
  EXPECT_EQ(shown_at(report, {"addresses", "2", "host"}), "host.example");
  EXPECT_EQ(shown_at(report, {"addresses", "2", "port"}), "2809");
  EXPECT_EQ(shown_at(report, {"object key"}), "a/b.");
  EXPECT_EQ(shown_at(report, {"object key hex"}), "612f6200");
}

TEST(Corbaname, NamingContextAndName) {
  const Node report = iorinfo::describe_reference("corbaname::[::1]:2809#GAT/Component.kind");
  EXPECT_EQ(shown_at(report, {"naming context", "addresses", "1", "host"}), "::1");
  EXPECT_EQ(shown_at(report, {"naming context", "object key"}), "NameService");
  EXPECT_EQ(shown_at(report, {"name"}), "GAT/Component.kind");
}

struct BadRow {
  std::string name;
  std::string text;
  std::string message_part;  // what the message must say
};
void PrintTo(const BadRow& row, std::ostream* out) { *out << row.name; }

class BadReferenceText : public ::testing::TestWithParam<BadRow> {};

TEST_P(BadReferenceText, IsRefusedSayingWhatAndWhere) {
  try {
    iorinfo::describe_reference(GetParam().text);
    FAIL() << "accepted " << GetParam().text;
  } catch (const iorinfo::BadReference& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message_part), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Refused, BadReferenceText,
    ::testing::Values(
        BadRow{"NoScheme", "hello", "not a reference"}, BadRow{"Empty", "   ", "not a reference"},
        BadRow{"NotHex", "IOR:0000zz00", "'z' at position 8 is not a hex digit"},
        BadRow{"OddHex", "IOR:000", "odd number of hex digits"},
        BadRow{"TruncatedTypeId", "IOR:00000000000000ff", "string length 255 at offset 4"},
        BadRow{"ProfileCountTooLarge", "IOR:0000000000000001000000007fffffff", "profiles announced at offset 12"},
        BadRow{"CorbalocBadPort", "corbaloc::host:99999/k", "99999"},
        // Unlike other components, the ORB reads this one and refuses it broken.
        BadRow{"BrokenTlsComponent",
               ior_with_components({{orb::TAG_SSL_SEC_TRANS, encapsulation([](ORBostream& o) { o << CORBA_UShort(2); })}}),
               "component 1 (SSL transport): target_requires: reading unsigned short at offset 4"},
        BadRow{"CorbalocUnclosedIpv6", "corbaloc:iiop:[::1:2809/k", "corbaloc"}),
    [](const ::testing::TestParamInfo<BadRow>& info) { return info.param.name; });

}  // namespace
}  // namespace iorinfo_test
