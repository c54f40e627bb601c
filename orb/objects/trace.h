// Request tracing on the ORB's log stream (-ORBtraceLevel).
//
// Level 1: one line per request once it ends:
//   "orb: <operation> <endpoint> request <id> <outcome> <microseconds> us"
// where the outcome is the reply status or the exception that ended the request.
// Level 2: also every message sent and received, as a hex dump.
// Lines from several threads never interleave.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace orb {
struct Environment;
struct RequestContext;

class RequestTrace {
 public:
  RequestTrace(const Environment& environment, const RequestContext& request);
  bool enabled() const { return level_ > 0; }
  void sent(const unsigned char* data, std::size_t size) const;
  void received(const unsigned char* data, std::size_t size) const;
  // Writes the request's line; later calls do nothing.
  void finish(const std::string& outcome);

 private:
  void write(const std::string& text) const;

  const Environment& environment_;
  const RequestContext& request_;
  int level_;
  bool finished_ = false;
  std::chrono::steady_clock::time_point start_;
};
}  // namespace orb
