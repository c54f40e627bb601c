#include "clients/driver.h"

#include <iostream>
#include <string>

#include "cli/standard_output.h"
#include "clients/client_failure.h"
#include "clients/lifecycle.h"
#include "clients/trader_file.h"
#include "safetext/safe_text.h"

namespace {
const char* const banner_rule =
    "  ----------------------------------------------------------------------------------";

// The component's own strings print as they are, with control characters (tab
// apart) escaped, so that no component can move the cursor or start an escape
// sequence on the user's terminal.
std::string printable(const char* s) { return safetext::line_keeping_tabs(s != nullptr ? s : ""); }

void resolve_component(CORBA_ORB& orb, RunReferences& run) {
  const std::string reference = read_trader_reference();
  run.transient_view = orb.string_to_object(reference.c_str());
  run.component = ICapeNumericGATComponent::_narrow(run.transient_view);
  release_reference(run.transient_view);  // the converted reference served only for the narrowing
  if (CORBA::is_nil(run.component)) throw ClientFailure("ICapeNumericGATComponent::_narrow() - ObjRef=NIL");
}

void print_banner(const RunReferences& run) {
  ICapeUtilityIdentification* identification = run.component;
  std::cout << std::endl;
  std::cout << "  -->  Bind to a CO Compliant SMST Component " << std::endl;
  std::cout << banner_rule << std::endl;
  // Each value is fetched before its line is started, so a failing call leaves no
  // part of its line behind.
  {
    CORBA_String_var name = identification->GetComponentName();
    std::cout << "    Name        : " << printable(name) << std::endl;
  }
  {
    CORBA_String_var version = identification->GetVersionNumber();
    std::cout << "    Version     : " << printable(version) << std::endl;
  }
  {
    CORBA_String_var description = identification->GetComponentDescription();
    std::cout << "    Description : " << printable(description) << std::endl;
  }
  std::cout << "    Location    : ";
  const CORBA_Object* component_object = run.component;
  std::cout << (component_object->_is_remote() == 1 ? "Remote Object" : "No Remote Object") << std::endl;
  std::cout << banner_rule << std::endl;
  std::cout << std::endl << std::endl;
}

// The references of the run live for the whole process: after a failure nothing is
// released, and what the run holds stays reachable until exit.
RunReferences& process_run_references() {
  static RunReferences references;
  return references;
}
}  // namespace

int run_client(const char* program, int& argc, char** argv, AnalysisStep& step) {
  try {
    // A lost line ends the run at once, before anything more is asked of the component.
    cli::throw_on_failed_output();
    CORBA_ORB* orb = CORBA::ORB_init(argc, argv, nullptr, std::cout, std::clog, std::cerr);
    RunReferences& run = process_run_references();
    resolve_component(*orb, run);
    print_banner(run);
    run_remote_objects(run, step);
    const std::string closing = cli::close_standard_output(program);
    if (closing.empty()) return 0;
    std::cerr << closing << std::endl;
  } catch (const std::ios_base::failure&) {
    std::cerr << cli::failed_output(program) << std::endl;
  } catch (const CORBA_Exception& e) {
    std::cerr << e << std::endl;
  } catch (const ClientFailure& failure) {
    std::cerr << failure.what() << std::endl;
  } catch (const std::exception& e) {
    // Not a failure the clients know by name (out of memory, say): still one message.
    std::cerr << "Internal Error: " << safetext::line(e.what()) << std::endl;
  }
  return 1;
}
