#include "orb/objects/request_timeout.h"

namespace orb {
namespace {
thread_local bool scope_open = false;
thread_local long long scoped_timeout_ms = 0;
}  // namespace

ScopedRequestTimeout::ScopedRequestTimeout(long long timeout_ms) : previous_(scoped_timeout_ms), had_previous_(scope_open) {
  scope_open = true;
  scoped_timeout_ms = timeout_ms;
}

ScopedRequestTimeout::~ScopedRequestTimeout() {
  scope_open = had_previous_;
  scoped_timeout_ms = previous_;
}

long long request_timeout_ms(const Options& options) { return scope_open ? scoped_timeout_ms : options.request_timeout_ms; }

}  // namespace orb
