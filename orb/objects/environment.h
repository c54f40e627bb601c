// What the references of one ORB share: its options and its log stream. Every binding
// holds its ORB's environment, so a request finds its options through the reference it
// is made on, never through a process-wide ORB.
#pragma once

#include <iosfwd>
#include <memory>
#include <mutex>

#include "orb/objects/options.h"
#include "orb/transport/tls_context.h"

namespace orb {
// The TLS context of an ORB, made from its options on first use: a client that never
// meets a TLS profile never loads a certificate.
class TlsContextSlot {
 public:
  // Raises CORBA_BAD_PARAM when a file of the options cannot be used; the next call
  // tries again.
  const TlsContext& get(const TlsOptions& options);

 private:
  std::mutex mutex_;
  std::unique_ptr<TlsContext> context_;
};

struct Environment {
  Options options;
  std::ostream& log;
  std::unique_ptr<TlsContextSlot> tls_slot = std::make_unique<TlsContextSlot>();

  const TlsContext& tls() const { return tls_slot->get(options.tls); }
};

// The environment of the ORB that ORB_init made; before that one with default options
// that logs to std::clog. References made without any ORB (read from a plain stream, or
// from a reference text on a text stream) get this one.
std::shared_ptr<const Environment> process_environment();
void set_process_environment(std::shared_ptr<const Environment> environment);
}  // namespace orb
