#include "eventclient/commands.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>

#include "eventclient/typed_value.h"
#include "events/events.h"

namespace eventclient {
const char* const usage =
    "usage: eventclient [ORB options] create NAME [--queue-length N] | destroy NAME | push NAME VALUE... | "
    "pull NAME [--count N] [--timeout MS] [--ready FILE] | list";

namespace {
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A command's arguments: the positional ones in order, and the --options with values.
struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;

  Arguments(const std::vector<std::string>& args, const std::vector<std::string>& allowed) {
    for (std::size_t i = 1; i < args.size(); ++i) {
      const std::string& arg = args[i];
      if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
        if (std::find(allowed.begin(), allowed.end(), arg) == allowed.end()) {
          throw UsageError(args[0] + ": unknown option " + arg);
        }
        if (i + 1 == args.size()) throw UsageError(args[0] + ": " + arg + " needs a value");
        options[arg] = args[++i];
      } else {
        positional.push_back(arg);
      }
    }
  }

  // The non-negative integer value of `option`, or `fallback` when it is not given.
  unsigned long number(const std::string& command, const std::string& option, unsigned long fallback) const {
    const auto found = options.find(option);
    if (found == options.end()) return fallback;
    const std::string& text = found->second;
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > 0xFFFFFFFFul) {
      throw UsageError(command + ": " + option + " takes a whole number from 0 to 4294967295, not '" + text + "'");
    }
    return value;
  }
};

void expect_positional(const std::string& command, const Arguments& args, std::size_t least, std::size_t most) {
  if (args.positional.size() < least || args.positional.size() > most) {
    throw UsageError(command + ": wrong number of arguments; " + usage);
  }
}

// A failure of the command; with_context adds which command and channel.
class CommandFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a CORBA exception means to the user of this command, then the exception itself.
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
// `context` ("push progress"). A wrong command line (UsageError) passes unchanged.
template <class Step>
void with_context(const std::string& context, Step&& step) {
  try {
    step();
  } catch (const CORBA_Exception& e) {
    throw CommandFailure(context + ": " + explain(e));
  } catch (const events::ChannelError& e) {
    throw CommandFailure(context + ": " + e.what());
  } catch (const eventtext::BadValue& e) {
    throw CommandFailure(context + ": " + e.what());
  } catch (const CommandFailure& e) {
    throw CommandFailure(context + ": " + e.what());
  }
}

// Disconnects a proxy when the command ends, however it ends; a failure to disconnect
// after the command failed adds nothing the user needs.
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

void create(const events::ChannelDirectory& directory, const Arguments& args) {
  events::ChannelSettings settings;
  if (args.options.count("--queue-length") != 0) {
    settings.max_queue_length = static_cast<CORBA_ULong>(args.number("create", "--queue-length", 0));
  }
  directory.create(args.positional[0], settings);
}

void push(const events::ChannelDirectory& directory, const Arguments& args) {
  std::vector<CORBA_Any> values;
  for (std::size_t i = 1; i < args.positional.size(); ++i) {
    values.push_back(eventtext::parse_typed_value(args.positional[i]));
  }
  const events::ProxyPushConsumer to_channel =
      directory.find(args.positional[0]).for_suppliers().obtain_push_consumer();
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

void pull(const events::ChannelDirectory& directory, const Arguments& args, std::ostream& out) {
  const unsigned long count = args.number("pull", "--count", 1);
  const unsigned long timeout_ms = args.number("pull", "--timeout", 10000);
  const events::ProxyPullSupplier from_channel =
      directory.find(args.positional[0]).for_consumers().obtain_pull_supplier();
  from_channel.connect_pull_consumer();
  const Connection<events::ProxyPullSupplier, &events::ProxyPullSupplier::disconnect_pull_supplier> connection(
      from_channel);
  if (const auto ready = args.options.find("--ready"); ready != args.options.end()) {
    std::ofstream(ready->second) << "connected\n";
  }
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  auto pause = 1ms;
  unsigned long received = 0;
  while (received < count) {
    std::optional<CORBA_Any> event;
    try {
      event = from_channel.try_pull();
    } catch (const CORBA_BAD_TYPECODE& e) {
      throw CommandFailure("event " + std::to_string(received + 1) + " cannot be read: " + e.detail());
    }
    if (event) {
      out << eventtext::format_typed_value(*event) << std::endl;
      ++received;
      pause = 1ms;
      continue;
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) break;
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, 50ms);
  }
  if (received < count) {
    if (timeout_ms == 0 && received == 0) throw CommandFailure("no event is waiting on the channel");
    throw CommandFailure(std::to_string(received) + " of " + std::to_string(count) + " events arrived within " +
                         std::to_string(timeout_ms) + " ms");
  }
}

void list(const events::ChannelDirectory& directory, std::ostream& out) {
  for (const std::string& name : directory.list()) out << name << '\n';
  out.flush();
}
}  // namespace

void run_command(CORBA_ORB& orb, const std::vector<std::string>& args, std::ostream& out) {
  if (args.empty()) throw UsageError(std::string("no command; ") + usage);
  const std::string& command = args[0];
  std::vector<std::string> allowed;
  std::size_t least = 1, most = 1;
  if (command == "create") {
    allowed = {"--queue-length"};
  } else if (command == "destroy") {
  } else if (command == "push") {
    least = 2;
    most = args.size();
  } else if (command == "pull") {
    allowed = {"--count", "--timeout", "--ready"};
  } else if (command == "list") {
    least = most = 0;
  } else {
    throw UsageError("unknown command '" + command + "'; " + usage);
  }
  const Arguments arguments(args, allowed);
  expect_positional(command, arguments, least, most);
  const std::string context = arguments.positional.empty() ? command : command + " " + arguments.positional[0];
  with_context(context, [&] {
    const events::ChannelDirectory directory(orb);
    if (command == "create") create(directory, arguments);
    if (command == "destroy") directory.destroy(arguments.positional[0]);
    if (command == "push") push(directory, arguments);
    if (command == "pull") pull(directory, arguments, out);
    if (command == "list") list(directory, out);
  });
}
}  // namespace eventclient
