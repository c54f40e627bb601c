// Test rig for the Tcl GAT component (gatserver_tcl/gat_component.tcl on the
// Combat ORB): starts it in a scratch folder, waits for its trader file and
// stops it again on destruction, also when a test fails.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "process.h"

namespace tclserver {

// Why the Tcl component cannot run on this machine ("" when it can): tclsh or
// the Combat package is missing.
std::string missing_prerequisite();

class TclComponent {
 public:
  // Starts the component with `orb_options` and waits (bounded) until it has
  // published its reference; throws std::runtime_error with its output if not.
  explicit TclComponent(const std::vector<std::string>& orb_options = {});

  const testsupport::TempDir& dir() const { return dir_; }
  // The stringified reference, as written to Trader.txt (without the newline).
  const std::string& ior() const { return ior_; }
  // What the component has written to standard output and error so far.
  std::string log() const;
  testsupport::ServerProcess& process() { return *process_; }

 private:
  testsupport::TempDir dir_;
  std::unique_ptr<testsupport::ServerProcess> process_;
  std::string ior_;
};

}  // namespace tclserver
