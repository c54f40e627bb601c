// Reading the listening endpoint back from the component's own stringified
// reference: "IOR:" and the hex of a CDR encapsulation holding the type id and
// the tagged profiles; the first IIOP profile (tag 0) is itself an encapsulation
// of the IIOP version, the host, the port, the object key and (IIOP 1.1 on) tagged
// components. A TLS endpoint is the SSL security transport component (tag 20, an
// encapsulation of two unsigned shorts of association options and the TLS port).
// omniORB chooses the ports when told port 0, and its reference is where that choice
// is published; a TLS-only profile has plain-text port 0.
#pragma once

#include <cstdint>
#include <string>

namespace gatserver {

struct Endpoint {
  std::string host;
  std::uint16_t port = 0;      // plain text; 0 when there is none
  std::uint16_t tls_port = 0;  // 0 when the profile has no TLS endpoint
};

// Throws std::runtime_error when the reference has no readable IIOP profile.
Endpoint iiop_endpoint(const std::string& ior);

}  // namespace gatserver
