// References made by omniORB (genior, and omni_refs under a POA or from a corbaloc),
// read by iorinfo and by omniORB's own catior: both must see the same IIOP version,
// host, port, object key and alternate addresses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "iorinfo/describe.h"
#include "loopback.h"
#include "node_path.h"
#include "tools.h"

namespace iorinfo_test {
namespace {

// What catior -x says about the first IIOP profile.
struct CatiorView {
  std::string version, host, port, key;  // key: hex, or the text catior quotes
  bool key_is_text = false;
  std::vector<std::string> alternates;  // "host port"
};

CatiorView read_catior(const std::string& output) {
  CatiorView view;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string first, second;
    words >> first >> second;
    if (second == "IIOP" && view.host.empty()) {
      words >> view.version >> view.host >> view.port >> view.key;
      view.key_is_text = !view.key.empty() && view.key.front() == '"';
      view.key = view.key_is_text ? view.key.substr(1, view.key.size() - 2) : view.key.substr(2);
    } else if (first == "TAG_ALTERNATE_IIOP_ADDRESS") {
      std::string port;
      words >> port;
      view.alternates.push_back(second + " " + port);
    }
  }
  return view;
}

struct OmniRow {
  std::string name;
  bool by_genior;  // genior (type id, host, port, key), else omni_refs
  std::vector<std::string> args;
  bool needs_ipv6;
};
void PrintTo(const OmniRow& row, std::ostream* out) { *out << row.name; }

class OmniOrbReference : public ::testing::TestWithParam<OmniRow> {};

TEST_P(OmniOrbReference, ReadsAsCatiorReadsIt) {
  if (GetParam().needs_ipv6 && !testsupport::ipv6_loopback_available()) GTEST_SKIP() << "no IPv6 loopback (::1)";
  const std::string text = GetParam().by_genior ? orbtest::genior(GetParam().args) : orbtest::omni_refs(GetParam().args);
  const CatiorView catior = read_catior(orbtest::catior(text));
  ASSERT_FALSE(catior.host.empty()) << "catior found no IIOP profile in " << text;

  const iorinfo::Node report = iorinfo::describe_reference(text);
  EXPECT_EQ(shown_at(report, {"profiles", "1", "IIOP version"}), catior.version);
  EXPECT_EQ(shown_at(report, {"profiles", "1", "host"}), catior.host);
  EXPECT_EQ(shown_at(report, {"profiles", "1", "port"}), catior.port);
  EXPECT_EQ(shown_at(report, {"profiles", "1", catior.key_is_text ? "object key" : "object key hex"}), catior.key);
  std::vector<std::string> alternates;
  for (const auto& [label, component] : node_at(report, {"profiles", "1", "components"})->children()) {
    if (component.find("name")->shown() == "TAG_ALTERNATE_IIOP_ADDRESS") {
      alternates.push_back(shown_at(component, {"host"}) + " " + shown_at(component, {"port"}));
    }
  }
  EXPECT_EQ(alternates, catior.alternates);
}

INSTANTIATE_TEST_SUITE_P(
    MadeByOmniOrb, OmniOrbReference,
    ::testing::Values(
        OmniRow{"PoaWithTwoEndpoints", false,
                {"-ORBendPoint", "giop:tcp:127.0.0.1:0", "-ORBendPoint", "giop:tcp:127.0.0.1:0", "created", "key-1",
                 "IDL:Echo:1.0"},
                false},
        OmniRow{"PoaOnIpv6WithAnIpv4Alternate", false,
                {"-ORBendPoint", "giop:tcp:[::1]:0", "-ORBendPoint", "giop:tcp:127.0.0.1:0", "created", "key-2",
                 "IDL:Echo:1.0"},
                true},
        OmniRow{"Iiop10WithoutComponents", false,
                {"-ORBmaxGIOPVersion", "1.0", "-ORBendPoint", "giop:tcp:127.0.0.1:0", "created", "k", "IDL:E:1.0"},
                false},
        OmniRow{"FromAnIpv6Corbaloc", false, {"reference", "corbaloc:iiop:1.2@[::1]:2000/GATComponent"}, false},
        OmniRow{"GeniorWithIpv6HostAndBinaryKey", true, {"-x", "IDL:Thing:1.0", "::1", "4433", "0x00ff41"}, false},
        OmniRow{"GeniorWithTextKey", true, {"IDL:Thing:1.0", "gat.example", "2809", "GATComponent"}, false}),
    [](const ::testing::TestParamInfo<OmniRow>& info) { return info.param.name; });

}  // namespace
}  // namespace iorinfo_test
