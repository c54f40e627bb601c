// The connect() calls of one request, over all its profiles and forward hops.
//
// Every distinct address of the reference the program gave gets its try: a reference
// of many profiles, of which only the last answers, is reached (the request's deadline
// bounds how long that takes). What is bounded is what a server or a reference can
// repeat: connecting again to an address this request has already connected to (a
// profile repeated, a pooled connection found closed), and every connect to the
// addresses a LOCATION_FORWARD names (and each of its host names that does not
// resolve), so that a server forwarding to endpoint after unreachable endpoint cannot
// keep a client connecting.
#pragma once

#include <set>
#include <string>

namespace orb {
class ConnectAttempts {
 public:
  explicit ConnectAttempts(int bound) : bound_(bound) {}
  // Whether the addresses tried from now on are a forward target's, which a server
  // named: then every connect counts against the bound.
  void following_forward(bool forwarded) { forwarded_ = forwarded; }
  // Counts a connect() to `address` (the socket address, as bytes): true for the first
  // one to an address of the program's reference, and for any other while the bound
  // allows; false (nothing counted) past the bound.
  bool take(const std::string& address);
  // A host name of a forward target that did not resolve (a resolver may take seconds
  // to say so): it counts against the bound as a connect would.
  void count_unresolved() {
    if (forwarded_) ++counted_;
  }
  int made() const { return made_; }
  int bound() const { return bound_; }
  bool used_up() const { return counted_ >= bound_; }

 private:
  int bound_;
  int made_ = 0;
  int counted_ = 0;
  bool forwarded_ = false;
  std::set<std::string> tried_;
};
}  // namespace orb
