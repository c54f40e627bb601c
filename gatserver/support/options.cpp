#include "support/options.h"

#include <charconv>
#include <stdexcept>

namespace gatserver {

const char* usage() {
  return "usage: gatserver [--trader FILE] [--host H] [--port N] [--name NAME] [--fault RULE]... [--log FILE]\n"
         "                 [omniORB options]\n"
         "  --trader FILE  where to publish the component's reference (default Trader.txt)\n"
         "  --host H       address to listen on (default 127.0.0.1)\n"
         "  --port N       port to listen on (default 0: any free port)\n"
         "  --name NAME    name to bind in the naming service given by -ORBInitRef NameService=...\n"
         "                 (default GATComponent)\n"
         "  --fault RULE   inject a fault, OPERATION[@N]=ACTION (see gatserver/README.md); repeatable\n"
         "  --log FILE     write one line per request received to FILE\n";
}

ServerOptions parse_options(const std::vector<std::string>& args) {
  ServerOptions options;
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
    std::string name = arg, value;
    bool has_value = false;
    if (const std::size_t equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      has_value = true;
    }
    const bool known = name == "--trader" || name == "--host" || name == "--port" || name == "--name" ||
                       name == "--fault" || name == "--log";
    if (!known) throw std::invalid_argument("unknown argument '" + arg + "'");
    if (!has_value) {
      if (i + 1 >= args.size()) throw std::invalid_argument(name + " needs a value");
      value = args[++i];
    }
    if (name == "--trader") {
      if (value.empty()) throw std::invalid_argument("--trader needs a file name");
      options.trader_file = value;
    } else if (name == "--host") {
      if (value.empty()) throw std::invalid_argument("--host needs an address");
      options.host = value;
    } else if (name == "--port") {
      unsigned port = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
      if (value.empty() || ec != std::errc() || end != value.data() + value.size() || port > 65535) {
        throw std::invalid_argument("--port '" + value + "' is not a port number 0..65535");
      }
      options.port = static_cast<std::uint16_t>(port);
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
  return options;
}

}  // namespace gatserver
