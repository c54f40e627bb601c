// What the references of one ORB share: its options and its log stream. Every binding
// holds its ORB's environment, so a request finds its options through the reference it
// is made on, never through a process-wide ORB.
#pragma once

#include <iosfwd>
#include <memory>

#include "orb/objects/options.h"

namespace orb {
struct Environment {
  Options options;
  std::ostream& log;
};

// The environment of the ORB that ORB_init made; before that one with default options
// that logs to std::clog. References made without any ORB (read from a plain stream, or
// from a reference text on a text stream) get this one.
std::shared_ptr<const Environment> process_environment();
void set_process_environment(std::shared_ptr<const Environment> environment);
}  // namespace orb
