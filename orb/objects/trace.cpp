#include "orb/objects/trace.h"

#include <mutex>
#include <ostream>

#include "orb/wire/giop.h"
#include "orb/objects/environment.h"
#include "orb/objects/request.h"
#include "safetext/safe_text.h"

namespace orb {
namespace {
std::mutex& log_mutex() {
  static std::mutex m;
  return m;
}

// The host comes from a reference a peer may have sent: never raw onto the console.
std::string shown_endpoint(const RequestContext& request) {
  return safetext::line(request.endpoint()) + (request.profile().uses_tls() ? " (TLS)" : "");
}
}  // namespace

RequestTrace::RequestTrace(const Environment& environment, const RequestContext& request)
    : environment_(environment), request_(request), level_(environment.options.trace_level) {
  if (level_ > 0) {
    start_ = std::chrono::steady_clock::now();
  }
}

void RequestTrace::sent(const unsigned char* data, std::size_t size) const {
  if (level_ >= 2) {
    write("orb: sent to " + shown_endpoint(request_) + ": " + giop::hex_dump(data, size));
  }
}

void RequestTrace::received(const unsigned char* data, std::size_t size) const {
  if (level_ >= 2) {
    write("orb: received from " + shown_endpoint(request_) + ": " + giop::hex_dump(data, size));
  }
}

void RequestTrace::finish(const std::string& outcome) {
  if (level_ <= 0 || finished_) {
    return;
  }
  finished_ = true;
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count();
  write("orb: " + request_.operation + " " + shown_endpoint(request_) + " request " +
        std::to_string(request_.request_id) + " " + outcome + " " + std::to_string(elapsed) + " us\n");
}

void RequestTrace::write(const std::string& text) const {
  std::lock_guard<std::mutex> lock(log_mutex());
  environment_.log << text << std::flush;
}
}  // namespace orb
