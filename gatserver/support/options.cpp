#include "support/options.h"

#include <charconv>
#include <stdexcept>

#include "safetext/safe_text.h"

namespace gatserver {
namespace {
// A word of the command line, quoted in a message.

// A name, an IPv4 address or an IPv6 address, the last bare or in brackets ("[::1]");
// kept bare.
std::string listen_host(const std::string& value) {
  if (value.empty()) throw std::invalid_argument("--host needs an address");
  const bool opens = value.front() == '[', closes = value.back() == ']';
  if (!opens && !closes) return value;
  if (opens && closes && value.size() > 2 && value.find_first_of("[]", 1) == value.size() - 1) {
    return value.substr(1, value.size() - 2);
  }
  throw std::invalid_argument("--host: " + safetext::quoted(value) + " is not an address (an IPv6 address goes in one pair of brackets)");
}

}  // namespace

const char* usage() {
  return "Usage: gatserver [OPTION]... [omniORB options]\n"
         "  or:  gatserver --help | --version\n"
         "Serves the GAT contract with real graph analyses, on omniORB.\n"
         "\n"
         "Options:\n"
         "  --trader FILE  where to publish the component's reference (default Trader.txt)\n"
         "  --host H       address to listen on, IPv4 or IPv6 (default 127.0.0.1)\n"
         "  --port N       port to listen on (default 0: any free port)\n"
         "  --name NAME    name to bind in the naming service given by -ORBInitRef NameService=...\n"
         "                 (default GATComponent)\n"
         "  --fault RULE   inject a fault, OPERATION[@N]=ACTION (see gatserver/README.md); repeatable\n"
         "  --log FILE     write one line per request received to FILE\n"
         "  --tls-cert FILE, --tls-key FILE, --tls-ca FILE\n"
         "                 serve TLS too, with this certificate (PEM, chain), its key, and the CA\n"
         "                 that client certificates must be signed by\n"
         "  --tls-port N   port of the TLS endpoint (default 0: any free port)\n"
         "  --tls-only     no plain-text endpoint: publish and listen on TLS alone\n"
         "  --tls-require-client-cert\n"
         "                 refuse clients without a certificate signed by the --tls-ca CA\n"
         "  --help         print this help and exit\n"
         "  --version      print the version and the commit it was built from, and exit\n"
         "Options from -ORB... on go to omniORB (see omniORB's documentation).\n";
}

namespace {
std::uint16_t port_number(const std::string& option, const std::string& value) {
  unsigned port = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
  if (value.empty() || ec != std::errc() || end != value.data() + value.size() || port > 65535) {
    throw std::invalid_argument(option + ": " + safetext::quoted(value) + " is not a port number 0..65535");
  }
  return static_cast<std::uint16_t>(port);
}

// The TLS options make sense together only.
void check_tls(const ServerOptions& options, const std::vector<std::string>& tls_files_given, bool port_given,
               bool tls_port_given) {
  const bool all_files = !options.tls_certificate.empty() && !options.tls_key.empty() && !options.tls_ca.empty();
  if (!tls_files_given.empty() && !all_files) {
    throw std::invalid_argument(tls_files_given.front() + " needs --tls-cert, --tls-key and --tls-ca together");
  }
  const char* needs_files = options.tls_only                         ? "--tls-only"
                            : options.tls_require_client_certificate ? "--tls-require-client-cert"
                            : tls_port_given                         ? "--tls-port"
                                                                     : nullptr;
  if (needs_files != nullptr && !all_files) {
    throw std::invalid_argument(std::string(needs_files) + " needs --tls-cert, --tls-key and --tls-ca");
  }
  if (options.tls_only && port_given) {
    throw std::invalid_argument("--port is the plain-text port, which --tls-only leaves out; give --tls-port");
  }
}
}  // namespace

ServerOptions parse_options(const std::vector<std::string>& args) {
  ServerOptions options;
  std::vector<std::string> tls_files_given;
  bool port_given = false;
  bool tls_port_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("-ORB", 0) == 0) {
      options.orb_args.push_back(arg);
      if (i + 1 < args.size() && args[i + 1].rfind("-", 0) != 0) options.orb_args.push_back(args[++i]);
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    if (arg == "--version") {
      options.version = true;
      continue;
    }
    if (arg == "--tls-only") {
      options.tls_only = true;
      continue;
    }
    if (arg == "--tls-require-client-cert") {
      options.tls_require_client_certificate = true;
      continue;
    }
    std::string name = arg, value;
    bool has_value = false;
    if (const std::size_t equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      has_value = true;
    }
    const bool known = name == "--trader" || name == "--host" || name == "--port" || name == "--name" ||
                       name == "--fault" || name == "--log" || name == "--tls-cert" || name == "--tls-key" ||
                       name == "--tls-ca" || name == "--tls-port";
    if (!known) {
      throw std::invalid_argument(std::string(arg.rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") +
                                  safetext::quoted(arg));
    }
    if (!has_value) {
      if (i + 1 >= args.size()) throw std::invalid_argument(name + " needs a value");
      value = args[++i];
    }
    if (name == "--trader") {
      if (value.empty()) throw std::invalid_argument("--trader needs a file name");
      options.trader_file = value;
    } else if (name == "--host") {
      options.host = listen_host(value);
    } else if (name == "--port") {
      options.port = port_number(name, value);
      port_given = true;
    } else if (name == "--tls-port") {
      options.tls_port = port_number(name, value);
      tls_port_given = true;
    } else if (name == "--tls-cert" || name == "--tls-key" || name == "--tls-ca") {
      if (value.empty()) throw std::invalid_argument(name + " needs a file name");
      (name == "--tls-cert" ? options.tls_certificate : name == "--tls-key" ? options.tls_key : options.tls_ca) = value;
      tls_files_given.push_back(name);
    } else if (name == "--name") {
      if (value.empty()) throw std::invalid_argument("--name needs a name");
      options.name = value;
    } else if (name == "--fault") {
      options.faults.push_back(value);
    } else {
      if (value.empty()) throw std::invalid_argument("--log needs a file name");
      options.log_file = value;
    }
  }
  check_tls(options, tls_files_given, port_given, tls_port_given);
  return options;
}

}  // namespace gatserver
