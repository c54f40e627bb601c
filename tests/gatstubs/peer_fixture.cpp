/*
 * Turns what a proxy call returned into text, so that tests can compare strings. The overloads for
 * structures and sequences build on those for single values, and a sequence starts with its
 * length. reference_name() looks references up in the running peer's object list, so it needs the
 * client that the suite set-up creates.
 */
#include "peer_fixture.h"

#include <cstdio>
#include <sstream>

#include "orb/objects/binding.h"
#include "orb/wire/ior.h"

namespace gatstubs_test {
std::unique_ptr<PeerClient> PeerTest::peer_;

namespace {
std::vector<unsigned char> object_key(const orb::Ior& ior) {
  return ior.iiop_profiles().empty() ? std::vector<unsigned char>() : ior.iiop_profiles().front()->object_key;
}
}  // namespace

std::string PeerTest::reference_name(const CORBA_Object* reference) {
  if (CORBA::is_nil(reference)) return "nil";
  if (!reference->_binding()) return "unbound";
  // Object keys are compared, not whole references, so one that differs in other fields still
  // matches its peer object.
  const std::vector<unsigned char> key = object_key(reference->_binding()->ior());
  for (const auto& [name, ior] : peer().objects()) {
    if (object_key(orb::parse_ior_string(ior)) == key) return "@" + name;
  }
  return "foreign";
}

// Null gives the bare word null, which stays distinct from the quoted text "null".
std::string quoted(const char* text) { return text == nullptr ? "null" : std::string("\"") + text + "\""; }

std::string rendered(CORBA_Double value) {
  // The longest finite output, such as -1.7976931348623157e+308, has 24 characters and fits; 0.1
  // comes out as 0.10000000000000001.
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string rendered(const LongSeq& sequence) {
  std::string text = std::to_string(sequence.length());
  for (CORBA_ULong i = 0; i < sequence.length(); ++i) text += " " + std::to_string(sequence[i]);
  return text;
}

std::string rendered(const CapeReportLine& line) {
  return std::to_string(line.number) + " " + std::to_string(line.state) + " " + quoted(line.text);
}

std::string rendered(const CapeParameterInfoSeq& parameters) {
  std::string text = std::to_string(parameters.length());
  for (CORBA_ULong i = 0; i < parameters.length(); ++i) {
    const CapeParameterInfo& p = parameters[i];
    text += " " + quoted(p.name) + " " + quoted(p.description);
    for (CORBA_Double value : {p.value1, p.value2, p.value3, p.value4, p.value5, p.value6}) {
      text += " " + rendered(value);
    }
  }
  return text;
}
}  // namespace gatstubs_test
