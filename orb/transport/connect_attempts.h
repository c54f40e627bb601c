// The connect() calls one request may still make, over all its profiles and forward
// hops: a reference of many unreachable profiles cannot keep a client connecting.
#pragma once

#include <string>

namespace orb {
class ConnectAttempts {
 public:
  explicit ConnectAttempts(int bound) : bound_(bound) {}
  // Counts one more, or raises CORBA_TRANSIENT naming the endpoint and the bound when
  // none is left.
  void take(const std::string& endpoint);
  int made() const { return made_; }
  bool used_up() const { return made_ >= bound_; }

 private:
  int bound_;
  int made_ = 0;
};
}  // namespace orb
