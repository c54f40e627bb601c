// gatserver: the reference GAT component. See gatserver/README.md for the command
// line, the fault rules and the request log.
#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "buildinfo/build_info.h"
#include "cli/standard_output.h"
#include "safetext/safe_text.h"
#include "server/component_servant.h"
#include "server/ior_endpoint.h"
#include "server/naming.h"
#include "server/omni_tls.h"
#include "server/server_context.h"
#include "server/system_exception.h"
#include "support/fault_plan.h"
#include "support/host_port.h"
#include "support/options.h"
#include "support/request_log.h"
#include "support/trader_file.h"

namespace {

using namespace gatserver;

constexpr std::chrono::seconds naming_patience{10};

// One stop request, from a signal or from Shutdown, whichever comes first.
class StopRequest {
 public:
  void request() {
    std::lock_guard<std::mutex> lock(mutex_);
    requested_ = true;
    changed_.notify_all();
  }
  void wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return requested_; });
  }
  bool requested() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requested_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool requested_ = false;
};

sigset_t stop_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

std::vector<FaultRule> fault_rules(const std::vector<std::string>& texts) {
  std::vector<FaultRule> rules;
  for (const std::string& text : texts) {
    rules.push_back(parse_fault_rule(text));
    const FaultAction& action = rules.back().action;
    if (action.kind == FaultKind::system && !known_system_exception(action.system.name)) {
      throw std::invalid_argument("--fault " + text + ": omniORB has no system exception " + action.system.name);
    }
  }
  return rules;
}

// A lost "listening on" line is a failed start: whoever waits for it would wait forever.
struct OutputFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void announce(const std::string& line) {
  if (!(std::cout << line << std::endl)) throw OutputFailure(cli::write_failure("gatserver", errno));
}

// Everything that holds a POA or a servant lives in here and is gone before the
// ORB is destroyed, so omniORB can free its adapters.
void run_until_stopped(CORBA::ORB_ptr orb, const ServerOptions& options, FaultPlan& faults, RequestLog& log) {
  CORBA::Object_var root_object = orb->resolve_initial_references("RootPOA");
  PortableServer::POA_var root = PortableServer::POA::_narrow(root_object);
  PortableServer::POAManager_var manager = root->the_POAManager();
  CORBA::PolicyList policies;
  policies.length(1);
  policies[0] = root->create_id_assignment_policy(PortableServer::USER_ID);
  PortableServer::POA_var objects = root->create_POA("GATObjects", manager, policies);
  policies[0]->destroy();
  CORBA::Object_var ins_object = orb->resolve_initial_references("omniINSPOA");
  PortableServer::POA_var ins = PortableServer::POA::_narrow(ins_object);

  StopRequest stop;
  ServerContext context(objects, ins, faults, log, [&stop] { stop.request(); });
  PortableServer::Servant_var<ComponentServant> component = new ComponentServant(context);
  CORBA::Object_var reference = context.registry().activate(*component);
  PortableServer::POAManager_var ins_manager = ins->the_POAManager();
  ins_manager->activate();
  manager->activate();

  CORBA::String_var ior = orb->object_to_string(reference);
  const Endpoint endpoint = iiop_endpoint(ior.in());
  std::optional<NamingEntry> naming = NamingEntry::bind(orb, options.name, reference, naming_patience);
  publish_reference(options.trader_file, ior.in());
  if (!options.tls_only) {
    announce("gatserver: listening on " + host_and_port(endpoint.host, endpoint.port));
  }
  if (options.serves_tls()) {
    announce("gatserver: listening on " + host_and_port(endpoint.host, endpoint.tls_port) + " (TLS)");
  }

  // Signals are blocked in every thread; this one takes them.
  std::thread signals([&stop] {
    const sigset_t set = stop_signals();
    while (!stop.requested()) {
      int signal = 0;
      if (sigwait(&set, &signal) == 0 && !stop.requested()) stop.request();
    }
  });
  std::thread stopper([&] {
    stop.wait();
    if (naming) naming->unbind();
    orb->shutdown(true);  // waits for the requests in progress, Shutdown's reply among them
  });

  orb->run();
  stopper.join();
  pthread_kill(signals.native_handle(), SIGTERM);  // wakes sigwait once stop is requested
  signals.join();
}

// omniORB says why it refused an -ORB option only in its log: what it logs while
// ORB_init runs is held back, so that a refused option becomes one line of ours.
std::vector<std::string>& omniorb_start_log() {
  static std::vector<std::string> messages;
  return messages;
}

void hold_omniorb_log(const char* message) { omniorb_start_log().emplace_back(message); }

// What omniORB logged while starting, as it would have logged it.
void release_omniorb_log() {
  omniORB::setLogFunction(nullptr);
  for (const std::string& message : omniorb_start_log()) std::cerr << message;
  omniorb_start_log().clear();
}

// A refused -ORB option throws std::invalid_argument naming it (a bad command line,
// exit 2); any other failure of ORB_init is omniORB's, logged as omniORB logs it.
CORBA::ORB_ptr start_omniorb(int& argc, char** argv) {
  omniORB::setLogFunction(hold_omniorb_log);
  try {
    CORBA::ORB_ptr orb = CORBA::ORB_init(argc, argv);
    release_omniorb_log();
    return orb;
  } catch (const CORBA::INITIALIZE&) {
    const std::string refused = "ORB_init failed: ";
    for (const std::string& message : omniorb_start_log()) {
      const std::size_t at = message.find(refused);
      if (at == std::string::npos) continue;
      std::string reason = message.substr(at + refused.size());  // "unknown option (-ORBfrob) in -ORB arguments"
      while (!reason.empty() && reason.back() == '\n') reason.pop_back();
      omniORB::setLogFunction(nullptr);
      omniorb_start_log().clear();
      throw std::invalid_argument("omniORB: " + reason);
    }
    release_omniorb_log();
    throw;
  }
}

int serve(const ServerOptions& options, FaultPlan& faults, RequestLog& log, const char* program) {
  std::vector<std::string> orb_args{program};
  orb_args.insert(orb_args.end(), options.orb_args.begin(), options.orb_args.end());
  if (!options.tls_only) {
    orb_args.push_back("-ORBendPoint");
    orb_args.push_back("giop:tcp:" + host_and_port(options.host, options.port));
  }
  if (options.serves_tls()) {
    install_omniorb_tls(
        {options.tls_certificate, options.tls_key, options.tls_ca, options.tls_require_client_certificate});
    orb_args.push_back("-ORBendPoint");
    orb_args.push_back("giop:ssl:" + host_and_port(options.host, options.tls_port));
  } else {
    install_omniorb_without_tls();
  }
  std::vector<char*> orb_argv;
  for (std::string& arg : orb_args) orb_argv.push_back(arg.data());
  int orb_argc = static_cast<int>(orb_argv.size());
  CORBA::ORB_var orb = start_omniorb(orb_argc, orb_argv.data());
  try {
    run_until_stopped(orb, options, faults, log);
  } catch (...) {
    orb->destroy();  // stops omniORB's threads before the failure is reported
    throw;
  }
  orb->destroy();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const sigset_t blocked = stop_signals();
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);  // before any thread starts

  ServerOptions options;
  try {
    options = parse_options(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    std::cerr << "gatserver: " << e.what() << std::endl;
    return 2;
  }
  if (options.help || options.version) {
    std::cout << (options.help ? std::string(usage()) : buildinfo::version_line("gatserver") + "\n");
    const std::string failure = cli::close_standard_output("gatserver");
    if (failure.empty()) return 0;
    std::cerr << failure << std::endl;
    return 1;
  }
  try {
    FaultPlan faults(fault_rules(options.faults));
    RequestLog log = options.log_file.empty() ? RequestLog() : RequestLog(options.log_file);
    serve(options, faults, log, argv[0]);
    const std::string failure = cli::close_standard_output("gatserver");
    if (failure.empty()) return 0;
    std::cerr << failure << std::endl;
  } catch (const OutputFailure& e) {
    std::cerr << e.what() << std::endl;
  } catch (const std::invalid_argument& e) {
    std::cerr << "gatserver: " << safetext::line(e.what(), safetext::unbounded) << std::endl;
    return 2;
  } catch (const CORBA::Exception& e) {
    std::cerr << "gatserver: CORBA exception " << e._name() << std::endl;
  } catch (const std::exception& e) {
    std::cerr << "gatserver: " << e.what() << std::endl;
  }
  return 1;
}
