// iorinfo on reference texts made to attack it: error details and values holding
// control bytes, a profile of a million tagged components, a megabyte object key, a
// code set component of a million conversions, output that cannot be written. Each
// row runs the program and asserts the exit status, the whole of standard error, the
// lines standard output must hold, and bounds on time and peak resident memory.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "orb/wire/encapsulation.h"
#include "orb/wire/ior.h"
#include "process.h"

using namespace std::chrono_literals;

namespace {

// An IOR text of type "IDL:T:1.0" with one profile of `tag` whose body is `body`.
std::string ior_text(CORBA_ULong tag, const std::vector<unsigned char>& body) {
  orb::Ior ior;
  ior.type_id = "IDL:T:1.0";
  orb::TaggedProfile profile;
  profile.tag = tag;
  profile.data = body;
  ior.profiles.push_back(std::move(profile));
  return orb::to_ior_string(ior);
}

// A TAG_MULTIPLE_COMPONENTS body of `count` empty components of tag 99.
std::string many_components(CORBA_ULong count) {
  orb::EncapsulationStream body;
  body << count;
  for (CORBA_ULong i = 0; i < count; ++i) body << CORBA_ULong{99} << CORBA_ULong{0};
  return ior_text(orb::TAG_MULTIPLE_COMPONENTS, body.bytes());
}

// An IIOP 1.2 profile with this object key and components.
std::string iiop_reference(const std::string& key, std::vector<orb::TaggedComponent> components = {}) {
  orb::Ior ior;
  ior.type_id = "IDL:T:1.0";
  orb::IiopProfile iiop;
  iiop.minor = 2;
  iiop.host = "h.example";
  iiop.port = 1;
  iiop.object_key.assign(key.begin(), key.end());
  iiop.components = std::move(components);
  orb::TaggedProfile profile;
  profile.tag = orb::TAG_INTERNET_IOP;
  profile.iiop = std::move(iiop);
  ior.profiles.push_back(std::move(profile));
  return orb::to_ior_string(ior);
}

// A code sets component whose char part lists `conversions` conversion code sets.
std::string many_conversions(CORBA_ULong conversions) {
  orb::EncapsulationStream body;
  body << CORBA_ULong{0x05010001} << conversions;
  for (CORBA_ULong i = 0; i < conversions; ++i) body << CORBA_ULong{0x00010001};
  body << CORBA_ULong{0x00010109} << CORBA_ULong{0};
  return iiop_reference("k", {orb::TaggedComponent{orb::TAG_CODE_SETS, body.bytes()}});
}

struct HostileReference {
  std::string name;
  std::function<std::string()> input;  // what standard input holds ("-" is the argument), if anything
  std::vector<std::string> args;       // before it
  int status;
  std::string err;                     // the whole of standard error
  std::vector<std::string> out_lines;  // lines standard output must hold
  std::chrono::milliseconds time_bound;
  long peak_rss_mb;
  std::string redirect = "";           // where standard output goes, when not captured
};
void PrintTo(const HostileReference& c, std::ostream* os) { *os << c.name; }

const std::string megabyte(1 << 20, 'k');

std::string repeated(const std::string& text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

std::vector<HostileReference> hostile_references() {
  return {
      {"CorbalocAddressWithNewlineAndEscape", [] { return std::string("corbaloc::h\\x0a\x1b[2J:99999/k"); }, {}, 1,
       "iorinfo: reference 1 (corbaloc::h\\\\x0a\\x1b[2J:99999/k) is bad: corbaloc: address 1 (\":h\\\\x0a\\x1b[2J:"
       "99999\"): \"99999\" is not a port number (1 to 65535)\n",
       {}, 10s, 64},
      {"CorbalocArgumentWithNewlineAndEscape", [] { return std::string(); }, {"corbaloc::h\nforged\x1b[2J:99999/k"},
       1,
       "iorinfo: reference 1 (corbaloc::h\\nforged\\x1b[2J:99999/k) is bad: corbaloc: address 1 (\":h\\nforged\\x1b[2J:"
       "99999\"): \"99999\" is not a port number (1 to 65535)\n",
       {}, 10s, 64},
      {"MillionComponentsInOneProfile", [] { return many_components(1000000); }, {}, 0, "",
       {"      name: TAG_MULTIPLE_COMPONENTS",
        "      error: 1000000 tagged components, more than the 64 one profile may have"},
       30s, 160},
      {"MegabyteObjectKeyIsCut", [] { return iiop_reference(megabyte); }, {}, 0, "",
       {"      object key: " + std::string(4096, 'k') + "... (1048576 bytes)",
        "      object key hex: " + repeated("6b", 2048) + "... (2097152 bytes)",
        "      object key length: 1048576"},
       30s, 160},
      {"MegabyteObjectKeyInJson", [] { return iiop_reference(megabyte); }, {"--json"}, 0, "",
       {"        \"object_key\": \"" + std::string(4096, 'k') + "... (1048576 bytes)\","}, 30s, 160},
      {"MillionCodeSetConversions", [] { return many_conversions(1000000); }, {}, 0, "",
       {"            conversions not shown: 999936"}, 30s, 160},
      {"ManyReferences", [] { return repeated("corbaloc::a/k ", 200000); }, {}, 0, "",
       {"reference 200000:", "  object key: k"}, 60s, 160},
      {"ManyReferencesInJson", [] { return repeated("corbaloc::a/k ", 200000); }, {"--json"}, 0, "",
       {"    \"object_key_length\": 1", "]"}, 60s, 160},
      {"OutputThatCannotBeWritten", [] { return iiop_reference("k"); }, {}, 1,
       "iorinfo: cannot write to standard output: No space left on device\n", {}, 10s, 64, "/dev/full"},
  };
}

class HostileReferenceRun : public ::testing::TestWithParam<HostileReference> {};

TEST_P(HostileReferenceRun, EndsInBoundedTimeAndMemoryWithOneLine) {
  const HostileReference& c = GetParam();
  const testsupport::TempDir dir;
  const std::string input = c.input();
  testsupport::write_file(dir.file("in"), input);
  // Under AddressSanitizer, freed memory waits in a quarantine of up to 256 MB before it
  // is used again; a small one keeps the peak what the program itself needs.
  std::string command = std::string("ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=8\" exec '") +
                        IORINFO_PATH + "'";
  for (const std::string& arg : c.args) command += " '" + arg + "'";
  if (!input.empty()) command += " - < in";
  if (!c.redirect.empty()) command += " > " + c.redirect;
  const auto r = testsupport::run_program({"/bin/sh", "-c", command}, dir.path(), c.time_bound + 20s);
  ASSERT_FALSE(r.timed_out);
  RecordProperty("elapsed_ms", static_cast<int>(r.elapsed.count()));
  RecordProperty("peak_rss_kb", static_cast<int>(r.peak_rss_kb));
  EXPECT_LE(r.elapsed, c.time_bound);
  EXPECT_EQ(r.exit_status, c.status);
  EXPECT_EQ(r.err, c.err);
  for (const std::string& line : c.out_lines) {
    EXPECT_NE(r.out.find("\n" + line + "\n"), std::string::npos) << line.substr(0, 200) << "\nin\n" << r.out.substr(0, 3000);
  }
  EXPECT_LE(r.peak_rss_kb, c.peak_rss_mb * 1024) << "peak resident memory " << r.peak_rss_kb / 1024 << " MB";
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostileReferenceRun, ::testing::ValuesIn(hostile_references()),
                         [](const ::testing::TestParamInfo<HostileReference>& info) { return info.param.name; });

}  // namespace
