// The connect() calls of one request, over all its profiles and forward hops.
//
// Every distinct address gets its try: a reference of many profiles, of which only the
// last answers, is reached (the request's deadline bounds how long that takes). What is
// bounded is connecting again to an address this request has already connected to (a
// profile repeated, a forward back to an endpoint already tried, a pooled connection
// found closed): a reference or a server that names one unreachable endpoint over and
// over cannot keep a client connecting.
#pragma once

#include <set>
#include <string>

namespace orb {
class ConnectAttempts {
 public:
  explicit ConnectAttempts(int max_repeats) : max_repeats_(max_repeats) {}
  // Counts a connect() to `address` (the socket address, as bytes): true for the
  // first one to an address, and for a repeat while the bound allows; false (nothing
  // counted) for a repeat past it.
  bool take(const std::string& address);
  int made() const { return made_; }
  int max_repeats() const { return max_repeats_; }
  bool repeats_used_up() const { return repeats_ >= max_repeats_; }

 private:
  int max_repeats_;
  int made_ = 0;
  int repeats_ = 0;
  std::set<std::string> tried_;
};
}  // namespace orb
