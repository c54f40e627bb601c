// Reading the listening endpoint back from the component's own stringified
// reference: "IOR:" and the hex of a CDR encapsulation holding the type id and
// the tagged profiles; the first IIOP profile (tag 0) is itself an encapsulation
// of the IIOP version, the host and the port. omniORB chooses the port when told
// port 0, and its reference is where that choice is published.
#pragma once

#include <cstdint>
#include <string>

namespace gatserver {

struct Endpoint {
  std::string host;
  std::uint16_t port = 0;
};

// Throws std::runtime_error when the reference has no readable IIOP profile.
Endpoint iiop_endpoint(const std::string& ior);

}  // namespace gatserver
