// gatcheck: the conformance and correctness checker for GAT components.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "buildinfo/build_info.h"
#include "cli/standard_output.h"
#include "clients/trader_file.h"
#include "gatcheck/check_options.h"
#include "gatcheck/check_runner.h"
#include "gatcheck/outputs.h"
#include "gatcheck/progress.h"
#include "gatcheck/report.h"
#include "gatcheck/session.h"
#include "gatstubs/gat.h"
#include "safetext/safe_text.h"

namespace {

constexpr int exit_failed = 1;
constexpr int exit_bad_command_line = 2;
constexpr int exit_unreachable = 3;

using Clock = std::chrono::steady_clock;

// The command line with gatcheck's ORB defaults in front, so the user's own
// options, coming later, win: one re-send after TRANSIENT keeps a dead
// component from costing a growing pause on every call.
std::vector<std::string> with_orb_defaults(int argc, char** argv) {
  std::vector<std::string> args{argv[0], "-ORBtransientRetries", "1"};
  args.insert(args.end(), argv + 1, argv + argc);
  return args;
}

// The -ORB... options the user gave, each with its value, for the rerun lines.
std::vector<std::vector<std::string>> orb_words(int argc, char** argv) {
  std::vector<std::vector<std::string>> words;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "-ORB", 4) != 0) continue;
    words.push_back({argv[i]});
    if (i + 1 < argc) words.back().push_back(argv[++i]);
  }
  return words;
}

struct Reached {
  gatcheck::Ref<ICapeNumericGATComponent> component;
  std::string reference_text;
};

// Resolves the component as the clients do, within `bound_ms`; throws
// std::runtime_error saying why it cannot be reached.
Reached reach_component(CORBA_ORB& orb, const gatcheck::CheckOptions& options, long bound_ms) {
  Reached reached;
  reached.reference_text = options.reference ? *options.reference : read_trader_reference();
  const orb::ScopedRequestTimeout bound(bound_ms);
  CORBA_Object_var object = orb.string_to_object(reached.reference_text.c_str());
  if (CORBA::is_nil(object)) throw std::runtime_error("the reference is nil");
  reached.component.reset(ICapeNumericGATComponent::_narrow(object));
  if (!reached.component) throw std::runtime_error("the reference is not an ICapeNumericGATComponent");
  if (static_cast<CORBA_Object*>(reached.component.get())->_non_existent()) {
    throw std::runtime_error("the component says it does not exist");
  }
  return reached;
}

// Escape codes only for a terminal that understands them.
bool progress_wanted() {
  const char* term = std::getenv("TERM");
  return isatty(STDOUT_FILENO) == 1 && term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

// Flushes and closes standard output; a lost report is a failure, said once.
int finish_output(int status) {
  const std::string lost = cli::close_standard_output("gatcheck");
  if (lost.empty()) return status;
  std::cerr << lost << "\n";
  return status == 0 ? exit_failed : status;
}

std::string listing() {
  std::string out;
  for (const gatcheck::CheckDescription& check : gatcheck::check_table()) {
    std::string id = check.id;
    id.resize(std::max<std::size_t>(id.size() + 1, 32), ' ');
    out += id + check.summary + "\n";
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const Clock::time_point started = Clock::now();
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
    options.orb_options = orb_words(argc, argv);
  } catch (const CORBA_Exception& e) {
    std::cerr << "gatcheck: " << e << "\n";
    return exit_bad_command_line;
  } catch (const gatcheck::UsageError& e) {
    std::cerr << "gatcheck: " << safetext::line(e.what()) << "\n";
    return exit_bad_command_line;
  }
  if (options.help) {
    std::cout << gatcheck::usage_text();
    return finish_output(0);
  }
  if (options.version) {
    std::cout << buildinfo::version_line("gatcheck") << "\n";
    return finish_output(0);
  }
  if (options.list) {
    std::cout << listing();
    return finish_output(0);
  }
  const std::vector<const gatcheck::CheckDescription*> checks = gatcheck::select_checks(options.only);
  if (checks.empty()) {
    std::cerr << "gatcheck: --only: '" << safetext::line(options.only) << "' matches no check (see --list)\n";
    return exit_bad_command_line;
  }

  Reached reached;
  try {
    const long budget_left =
        options.budget_ms - std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    reached = reach_component(*orb, options, std::max(1L, std::min(options.call_timeout_ms, budget_left)));
  } catch (const CORBA_Exception& e) {
    std::cerr << "gatcheck: cannot reach the component: " << e << "\n";
    return exit_unreachable;
  } catch (const std::exception& e) {
    std::cerr << "gatcheck: cannot reach the component: " << safetext::line(e.what()) << "\n";
    return exit_unreachable;
  }

  gatcheck::Session session(options, std::move(reached.component), reached.reference_text, started);
  gatcheck::RunSummary summary;
  try {
    ICapeUtilityIdentification* id = session.component();
    summary.component = safetext::line(session.call("GetComponentName", "", [&] { return id->GetComponentName(); })) +
                        " " + safetext::line(session.call("GetVersionNumber", "", [&] { return id->GetVersionNumber(); }));
  } catch (const CORBA_Exception& e) {
    summary.component = "(no name: " + gatcheck::exception_text(e) + ")";
  } catch (const std::exception& e) {
    summary.component = "(no name: " + safetext::line(e.what()) + ")";
  }

  gatcheck::ProgressBar progress(progress_wanted(), std::cout);
  session.set_heartbeat([&](std::size_t calls) { progress.refresh(calls, session.seconds_left()); });
  const std::vector<gatcheck::CheckResult> results = gatcheck::run_checks(
      session, checks, [&](std::size_t index, std::size_t total, const gatcheck::CheckDescription* check) {
        progress.update(index, total, check, session.seconds_left());
      });
  summary.seconds = std::chrono::duration<double>(Clock::now() - started).count();

  gatcheck::write_report(std::cout, session, summary, results);
  int status = gatcheck::exit_status_of(results, options.strict);
  try {
    gatcheck::write_outputs(options, session, summary, results);
  } catch (const std::exception& e) {
    std::cerr << "gatcheck: " << safetext::line(e.what()) << "\n";
    status = exit_failed;
  }
  return finish_output(status);
}
