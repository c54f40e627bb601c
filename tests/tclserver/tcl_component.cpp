/*
 * Starts the Tcl component as a child process and obtains its object reference through a file. One
 * function finds out whether the tools for this are installed. The constructor launches the script
 * and waits for the reference, and throws with the captured log if none comes.
 */
#include "tcl_component.h"

#include <chrono>
#include <stdexcept>

using namespace std::chrono_literals;

namespace tclserver {

std::string missing_prerequisite() {
  // Computed once, so the probe script runs a single time however many tests ask.
  static const std::string reason = [] {
    const std::string tclsh = TCLSH_PATH;
    if (tclsh.empty() || !testsupport::file_exists(tclsh)) return std::string("tclsh is not installed");
    testsupport::TempDir scratch;
    testsupport::write_file(scratch.file("probe.tcl"), "package require combat\n");
    const testsupport::ProgramResult r = testsupport::run_program({tclsh, "probe.tcl"}, scratch.path(), 20s);
    if (r.exit_status != 0) {
      return "the Combat ORB for Tcl (Debian package tcl-combat) is not installed: " + r.err;
    }
    return std::string();
  }();
  return reason;
}

TclComponent::TclComponent(const std::vector<std::string>& orb_options) {
  std::vector<std::string> argv = {TCLSH_PATH, GAT_COMPONENT_TCL, "--trader", "Trader.txt",
                                   "--omniidl", OMNIIDL_PATH};
  argv.insert(argv.end(), orb_options.begin(), orb_options.end());
  process_ = std::make_unique<testsupport::ServerProcess>(argv, dir_.path(), dir_.file("component.log"));
  // Poll in short slices so that a component that fails at start-up is
  // reported at once rather than after the whole bound.
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!testsupport::wait_for_file(dir_.file("Trader.txt"), 100ms)) {
    // Without this check, a component that died early would cost the full 30 s.
    if (!process_->running()) {
      throw std::runtime_error("the Tcl component ended before publishing its reference; it said:\n" + log());
    }
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("the Tcl component published no reference within 30 s; it said:\n" + log());
    }
  }
  // Trailing line ends are removed because a reference may hold only hex digits after its prefix.
  ior_ = testsupport::read_file(dir_.file("Trader.txt"));
  while (!ior_.empty() && (ior_.back() == '\n' || ior_.back() == '\r')) ior_.pop_back();
}

// Reads the file afresh on each call.
std::string TclComponent::log() const { return testsupport::read_file(dir_.file("component.log")); }

}  // namespace tclserver
