// A per-thread bound on each request, in place of -ORBrequestTimeout.
//
// A caller that needs a different bound for some requests (a long computation
// next to quick queries, say) opens a ScopedRequestTimeout on its own thread;
// every request that thread sends while the scope lives is bound as the option
// would bind it, and a timeout raises CORBA_TIMEOUT whose detail names the option
// the scope stands in for. Other threads keep the ORB-wide value. Scopes nest;
// closing one restores the bound before it.
#pragma once

#include "orb/objects/options.h"

namespace orb {

class ScopedRequestTimeout {
 public:
  // `timeout_ms` 0 means no bound, as for the option.
  explicit ScopedRequestTimeout(long long timeout_ms);
  ~ScopedRequestTimeout();
  ScopedRequestTimeout(const ScopedRequestTimeout&) = delete;
  ScopedRequestTimeout& operator=(const ScopedRequestTimeout&) = delete;

 private:
  long long previous_;
  bool had_previous_;
};

// The bound for a request sent now from this thread: the innermost open scope's,
// or the ORB's option.
long long request_timeout_ms(const Options& options);

}  // namespace orb
