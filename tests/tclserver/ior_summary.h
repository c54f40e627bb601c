// Reads a stringified interoperable object reference ("IOR:" and hex digits of a
// CDR encapsulation: byte-order octet, type id string, sequence of tagged
// profiles) far enough for tests to check what a server put into it: the type
// id, and version, host and port of each IIOP profile (tag 0).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tclserver {

struct IiopProfile {
  int major = 0;
  int minor = 0;
  std::string host;
  std::uint16_t port = 0;
};

struct IorSummary {
  std::string type_id;
  std::vector<std::uint32_t> profile_tags;  // every profile, in order
  std::vector<IiopProfile> iiop;            // the IIOP profiles, in order
};

// Throws std::invalid_argument saying what is malformed and where.
IorSummary summarize_ior(const std::string& stringified);

}  // namespace tclserver
