// Command line of gatserver:
//   gatserver [--trader FILE] [--host H] [--port N] [--name NAME] [--fault RULE]...
//             [--log FILE] [omniORB options]
// Options take their value as the next argument or after '='. Arguments from
// -ORB... on (each with the value that follows it) are left to omniORB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gatserver {

struct ServerOptions {
  std::string trader_file = "Trader.txt";
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;  // 0: any free port
  std::string name = "GATComponent";
  std::vector<std::string> faults;
  std::string log_file;              // empty: no request log
  std::vector<std::string> orb_args;  // for ORB_init, without the program name
  bool help = false;
};

// Throws std::invalid_argument with a message naming the argument.
ServerOptions parse_options(const std::vector<std::string>& args);

const char* usage();

}  // namespace gatserver
