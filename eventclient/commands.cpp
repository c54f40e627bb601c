#include "eventclient/commands.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>

#include "eventclient/typed_value.h"
#include "events/events.h"
#include "orb/objects/request_timeout.h"
#include "safetext/safe_text.h"

namespace eventclient {
namespace {
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds default_pull_timeout = 10s;
constexpr std::chrono::milliseconds default_list_timeout = 60s;
constexpr unsigned long default_field_limit = 4096;
// A pull's calls may go on this long past its timeout, so that a call made as the time
// runs out can be answered and --timeout 0 can connect and take what is waiting.
constexpr std::chrono::milliseconds last_call_grace = 1s;

// What a CORBA exception means to the user of this command, then the exception itself
// (printed by the ORB, its outside parts escaped).
std::string explain(const CORBA_Exception& e) {
  std::ostringstream printed;
  printed << e;
  const std::string raw = printed.str();
  if (dynamic_cast<const CORBA_TRANSIENT*>(&e) != nullptr || dynamic_cast<const CORBA_COMM_FAILURE*>(&e) != nullptr) {
    return "the event service does not answer (" + raw + ")";
  }
  if (dynamic_cast<const CORBA_OBJECT_NOT_EXIST*>(&e) != nullptr) {
    return "the channel no longer exists; it was destroyed or its service stopped (" + raw + ")";
  }
  if (dynamic_cast<const CORBA_TIMEOUT*>(&e) != nullptr) {
    return "the event service did not reply in time (" + raw + ")";
  }
  if (dynamic_cast<const events::Disconnected*>(&e) != nullptr) {
    return "the channel disconnected this client; it may have been destroyed (" + raw + ")";
  }
  if (dynamic_cast<const events::NoFactory*>(&e) != nullptr ||
      dynamic_cast<const events::InvalidCriteria*>(&e) != nullptr ||
      dynamic_cast<const events::CannotMeetCriteria*>(&e) != nullptr) {
    return "the channel factory refused to make the channel (" + raw + ")";
  }
  return raw;
}

// Runs `step`, turning what it raises into a CommandFailure whose message starts with
// `context` ("push progress"). A wrong command line and a timed-out pull pass unchanged.
template <class Step>
void with_context(const std::string& context, Step&& step) {
  try {
    step();
  } catch (const PullTimedOut& e) {
    throw PullTimedOut(context + ": " + e.what());
  } catch (const OutputFailure&) {
    throw;
  } catch (const UsageError&) {
    throw;
  } catch (const CORBA_Exception& e) {
    throw CommandFailure(context + ": " + explain(e));
  } catch (const events::ChannelError& e) {
    throw CommandFailure(context + ": " + e.what());
  } catch (const CommandFailure& e) {
    throw CommandFailure(context + ": " + e.what());
  }
}

// Disconnects a proxy when the command ends, however it ends (after a pull's deadline,
// within last_call_grace); a failure to disconnect after the command failed adds
// nothing the user needs.
template <class Proxy, void (Proxy::*Disconnect)() const>
class Connection {
 public:
  explicit Connection(const Proxy& proxy) : proxy_(proxy) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    try {
      (proxy_.*Disconnect)();
    } catch (const std::exception&) {
    }
  }

 private:
  const Proxy& proxy_;
};

// Writes one line of results; standard output that no longer takes them ends the command.
void print_line(std::ostream& out, const std::string& line) {
  errno = 0;
  out << line << std::endl;
  if (!out) throw OutputFailure(std::string("cannot write to standard output: ") + std::strerror(errno != 0 ? errno : EIO));
}

void create(const events::ChannelDirectory& directory, const Arguments& args) {
  events::ChannelSettings settings;
  if (args.has("--queue-length")) {
    settings.max_queue_length = static_cast<CORBA_ULong>(args.number("--queue-length", 0));
  }
  directory.create(args.positional()[0], settings);
}

void push(const events::ChannelDirectory& directory, const Arguments& args) {
  std::vector<CORBA_Any> values;
  for (std::size_t i = 1; i < args.positional().size(); ++i) {
    try {
      values.push_back(eventtext::parse_typed_value(args.positional()[i]));
    } catch (const eventtext::BadValue& e) {
      throw UsageError(std::string("push: ") + e.what());
    }
  }
  const events::ProxyPushConsumer to_channel =
      directory.find(args.positional()[0]).for_suppliers().obtain_push_consumer();
  to_channel.connect_push_supplier();
  const Connection<events::ProxyPushConsumer, &events::ProxyPushConsumer::disconnect_push_consumer> connection(
      to_channel);
  for (std::size_t i = 0; i < values.size(); ++i) {
    try {
      to_channel.push(values[i]);
    } catch (const CORBA_Exception& e) {
      throw CommandFailure("event " + std::to_string(i + 1) + " of " + std::to_string(values.size()) +
                           " not delivered: " + explain(e));
    }
  }
}

// `per_call`: each call's own bound, when the user gave one (-ORBrequestTimeout); 0: none.
void pull(const events::ChannelDirectory& directory, const Arguments& args, std::chrono::milliseconds per_call,
          std::ostream& out) {
  const unsigned long count = args.number("--count", 1);
  const std::chrono::milliseconds timeout = args.duration("--timeout", default_pull_timeout);
  const unsigned long limit = args.number("--field-limit", default_field_limit);
  const std::size_t field_limit = limit == 0 ? safetext::unbounded : limit;
  // Every call from here on, the disconnect included, carries the time left.
  const events::CallDeadline deadline(timeout, last_call_grace, per_call);

  const events::ProxyPullSupplier from_channel =
      directory.find(args.positional()[0]).for_consumers().obtain_pull_supplier();
  from_channel.connect_pull_consumer();
  const Connection<events::ProxyPullSupplier, &events::ProxyPullSupplier::disconnect_pull_supplier> connection(
      from_channel);
  if (args.has("--ready")) std::ofstream(args.text("--ready", "")) << "connected\n";

  auto pause = 1ms;
  unsigned long received = 0;
  while (received < count) {
    std::optional<CORBA_Any> event;
    try {
      event = from_channel.try_pull();
    } catch (const CORBA_BAD_TYPECODE& e) {
      throw CommandFailure("event " + std::to_string(received + 1) + " cannot be read: " + explain(e));
    }
    if (event) {
      print_line(out, eventtext::format_typed_value(*event, field_limit));
      ++received;
      pause = 1ms;
    } else if (!deadline.passed()) {
      std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline.left()));
      pause = std::min(pause * 2, 50ms);
    }
    if (received < count && deadline.passed()) break;
  }
  if (received < count) {
    if (timeout == 0ms && received == 0) throw PullTimedOut("no event is waiting on the channel");
    throw PullTimedOut(std::to_string(received) + " of " + std::to_string(count) + " events arrived within " +
                       std::to_string(timeout.count()) + " ms");
  }
}

void list(const events::ChannelDirectory& directory, const Arguments& args, std::chrono::milliseconds per_call,
          std::ostream& out) {
  events::ChannelDirectory::Names listed;
  {
    // The listing and the resolving of its names, however many calls they take.
    const events::CallDeadline deadline(args.duration("--timeout", default_list_timeout), last_call_grace, per_call);
    listed = directory.list();
  }
  for (const std::string& name : listed.names) print_line(out, safetext::line(name));
  if (!listed.cut_short.empty()) {
    throw CommandFailure(listed.cut_short + "; the " + std::to_string(listed.names.size()) +
                         " channel names printed are those found until then");
  }
}

struct CommandForm {
  const char* name;
  std::size_t least, most;  // positional arguments
  std::vector<std::string> options;
  const char* synopsis;
};

const std::vector<CommandForm>& command_forms() {
  static const std::vector<CommandForm> forms = {
      {"create", 1, 1, {"--queue-length"}, "create NAME [--queue-length N]"},
      {"destroy", 1, 1, {}, "destroy NAME"},
      {"push", 2, static_cast<std::size_t>(-1), {}, "push NAME VALUE..."},
      {"pull", 1, 1, {"--count", "--timeout", "--ready", "--field-limit"},
       "pull NAME [--count N] [--timeout DURATION] [--ready FILE] [--field-limit BYTES]"},
      {"list", 0, 0, {"--timeout"}, "list [--timeout DURATION]"},
  };
  return forms;
}
}  // namespace

std::string help_text() {
  return R"HELP(Usage: eventclient [ORB options] COMMAND [ARGUMENTS]
       eventclient --help | --version
Creates, lists and destroys CORBA event channels by name, and pushes and pulls
typed events through them.

Commands:
  create NAME [--queue-length N]
                  make a channel and bind it as NAME (with an empty kind) in the
                  naming service's root context; --queue-length N: the events the
                  channel keeps for its consumers (default: the service's own)
  destroy NAME    destroy the channel bound as NAME and remove the name
  push NAME VALUE...
                  push each VALUE, in order, as one event
  pull NAME [--count N] [--timeout DURATION] [--ready FILE] [--field-limit BYTES]
                  connect as a pull consumer, then print the first N events
                  (default 1) that arrive, one a line, in the form push takes
      --count N   the events to wait for (default 1)
      --timeout DURATION
                  the bound on the whole pull, connecting included (default
                  10s); calls still under way then get at most 1 s more;
                  --timeout 0 takes only what is waiting already
      --ready FILE
                  write "connected" to FILE once connected, for scripts that
                  push right after (default: none)
      --field-limit BYTES
                  print at most BYTES of each string and of each sequence's
                  elements, then "... (N bytes)" or "... (N elements)"
                  (default 4096; 0: no limit)
  list [--timeout DURATION]
                  the names of all channels, one a line, sorted; stops after
                  10000 bindings or 200 calls of the naming service's binding
                  iterator, and says so
      --timeout DURATION
                  the bound on the whole listing (default 60s); calls still
                  under way then get at most 1 s more

Options:
  --help          print this help and exit
  --version       print the version and the commit built from, and exit

A channel NAME is found as NAME with an empty kind (as the event service's
own tools bind it) or as NAME with the kind EventChannel (as eventclient bound
it before). Names, values and messages are printed with control characters
escaped (\n, \t, \r, \xHH; a backslash as \\).

Values, pushed and printed, are typed text: a kind, a colon and the value.
  n:              no value (an empty any)
  s:TEXT  c:X     string, char
  b:0  b:1        boolean
  o:N             octet, 0 to 255
  h:N  H:N        short, unsigned short
  l:N  L:N        long, unsigned long
  q:N  Q:N        long long, unsigned long long
  f:X  d:X        float, double (decimal, inf, -inf, nan)
  K[]:A,B,C       a sequence of kind K (any above but n); K[]: is empty
  K[N]:...        the same with the count stated, as pull prints it
In strings and chars a backslash escapes: \\ \, \n \t \r \xHH.

A DURATION is a whole number followed by ms or s (1500ms, 2s); a bare number is
milliseconds.

ORB options:
  -ORBInitRef NameService=REFERENCE
                  the naming service (needed)
  -ORBInitRef EventChannelFactory=REFERENCE
                  the channel factory (default: the object bound as
                  EventChannelFactory in the naming service)
  -ORBrequestTimeout MS
                  the bound on each call of create, destroy, push and list
                  (default for these commands: 10000; list's --timeout bounds
                  all its calls together), and of each of pull's calls when
                  given; every other -ORB option
                  of the ORB is taken as well

Exit status:
  0  the command did all it was asked
  1  it failed (one line on standard error says why)
  2  a bad command line (one line on standard error names the bad word)
  3  pull: the timeout ended before the events asked for arrived (those that
     did are printed)
)HELP";
}

void run_command(CORBA_ORB& orb, const std::vector<std::string>& args, std::ostream& out) {
  if (args.empty()) throw UsageError("no command (try eventclient --help)");
  const std::string& command = args[0];
  const auto& forms = command_forms();
  const auto form = std::find_if(forms.begin(), forms.end(), [&](const CommandForm& f) { return command == f.name; });
  if (form == forms.end()) throw UsageError("unknown command " + safetext::quoted(command) + " (try eventclient --help)");
  const Arguments arguments(args, form->options);
  const std::size_t given = arguments.positional().size();
  if (given < form->least || given > form->most) {
    const std::string what = given < form->least ? "missing arguments" : "unexpected argument " + safetext::quoted(arguments.positional()[form->most]);
    throw UsageError(command + ": " + what + "; usage: eventclient [ORB options] " + form->synopsis);
  }
  const std::string context =
      given == 0 ? command : command + " " + safetext::line(arguments.positional()[0]);
  const std::chrono::milliseconds option_timeout(orb.options().request_timeout_ms);
  const std::chrono::milliseconds call_timeout = option_timeout.count() > 0 ? option_timeout : default_call_timeout;
  const orb::ScopedRequestTimeout bound(call_timeout.count());
  with_context(context, [&] {
    const events::ChannelDirectory directory(orb);
    if (command == "create") create(directory, arguments);
    if (command == "destroy") directory.destroy(arguments.positional()[0]);
    if (command == "push") push(directory, arguments);
    if (command == "pull") pull(directory, arguments, option_timeout, out);
    if (command == "list") list(directory, arguments, call_timeout, out);
  });
}
}  // namespace eventclient
