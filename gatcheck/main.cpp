// gatcheck: the conformance and correctness checker for GAT components.
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "clients/client_failure.h"
#include "clients/trader_file.h"
#include "gatcheck/check_options.h"
#include "gatcheck/check_runner.h"
#include "gatcheck/outputs.h"
#include "gatcheck/progress.h"
#include "gatcheck/report.h"
#include "gatcheck/session.h"
#include "gatstubs/gat.h"

namespace {

constexpr int exit_bad_command_line = 2;
constexpr int exit_unreachable = 3;

// The command line with gatcheck's ORB defaults in front, so the user's own
// options, coming later, win: one re-send after TRANSIENT keeps a dead
// component from costing a growing pause on every call.
std::vector<std::string> with_orb_defaults(int argc, char** argv) {
  std::vector<std::string> args{argv[0], "-ORBtransientRetries", "1"};
  args.insert(args.end(), argv + 1, argv + argc);
  return args;
}

struct Reached {
  gatcheck::Ref<ICapeNumericGATComponent> component;
  std::string reference_text;
};

// Resolves the component as the clients do; throws std::runtime_error saying why
// it cannot be reached.
Reached reach_component(CORBA_ORB& orb, const gatcheck::CheckOptions& options) {
  Reached reached;
  reached.reference_text = options.reference ? *options.reference : read_trader_reference();
  const orb::ScopedRequestTimeout bound(options.call_timeout_ms);
  CORBA_Object_var object = orb.string_to_object(reached.reference_text.c_str());
  if (CORBA::is_nil(object)) throw std::runtime_error("the reference is nil");
  reached.component.reset(ICapeNumericGATComponent::_narrow(object));
  if (!reached.component) throw std::runtime_error("the reference is not an ICapeNumericGATComponent");
  if (static_cast<CORBA_Object*>(reached.component.get())->_non_existent()) {
    throw std::runtime_error("the component says it does not exist");
  }
  return reached;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arg_text = with_orb_defaults(argc, argv);
  std::vector<char*> args;
  for (std::string& a : arg_text) args.push_back(a.data());
  args.push_back(nullptr);
  int count = static_cast<int>(arg_text.size());

  CORBA_ORB* orb = nullptr;
  gatcheck::CheckOptions options;
  try {
    orb = CORBA::ORB_init(count, args.data(), nullptr, std::cout, std::clog, std::cerr);
    options = gatcheck::parse_check_options(count, args.data());
  } catch (const CORBA_Exception& e) {
    std::cerr << "gatcheck: " << e << "\n";
    return exit_bad_command_line;
  } catch (const gatcheck::UsageError& e) {
    std::cerr << "gatcheck: " << e.what() << "\n";
    return exit_bad_command_line;
  }
  if (options.help) {
    std::cout << gatcheck::usage_text();
    return 0;
  }

  Reached reached;
  try {
    reached = reach_component(*orb, options);
  } catch (const CORBA_Exception& e) {
    std::cerr << "gatcheck: cannot reach the component: " << e << "\n";
    return exit_unreachable;
  } catch (const std::exception& e) {
    std::cerr << "gatcheck: cannot reach the component: " << e.what() << "\n";
    return exit_unreachable;
  }

  const auto start = std::chrono::steady_clock::now();
  gatcheck::Session session(options, std::move(reached.component), reached.reference_text);
  gatcheck::RunSummary summary;
  try {
    ICapeUtilityIdentification* id = session.component();
    summary.component = session.call("GetComponentName", "", [&] { return id->GetComponentName(); }) + " " +
                        session.call("GetVersionNumber", "", [&] { return id->GetVersionNumber(); });
  } catch (const CORBA_Exception& e) {
    summary.component = "(no name: " + gatcheck::exception_text(e) + ")";
  } catch (const std::exception& e) {
    summary.component = std::string("(no name: ") + e.what() + ")";
  }

  gatcheck::ProgressBar progress(isatty(STDOUT_FILENO) == 1, std::cout);
  session.set_heartbeat([&](std::size_t calls) { progress.refresh(calls, session.seconds_left()); });
  const std::vector<gatcheck::CheckResult> results = gatcheck::run_checks(
      session, gatcheck::select_checks(options.only),
      [&](std::size_t index, std::size_t total, const gatcheck::CheckDescription* check) {
        progress.update(index, total, check, session.seconds_left());
      });
  summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  gatcheck::write_report(std::cout, session, summary, results);
  int status = gatcheck::exit_status_of(results);
  try {
    gatcheck::write_outputs(options, session, summary, results);
  } catch (const std::exception& e) {
    std::cerr << "gatcheck: " << e.what() << "\n";
    status = 1;
  }
  std::cout.flush();
  return status;
}
