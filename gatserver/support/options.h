// Command line of gatserver:
//   gatserver [--trader FILE] [--host H] [--port N] [--name NAME] [--fault RULE]...
//             [--log FILE] [--tls-cert FILE --tls-key FILE --tls-ca FILE [--tls-port N]
//             [--tls-only] [--tls-require-client-cert]] [omniORB options]
//   gatserver --help | --version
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
  // TLS: all three files or none. Without them the component serves plain text only.
  std::string tls_certificate;
  std::string tls_key;
  std::string tls_ca;
  std::uint16_t tls_port = 0;        // 0: any free port
  bool tls_only = false;             // no plain-text endpoint at all
  bool tls_require_client_certificate = false;
  std::vector<std::string> orb_args;  // for ORB_init, without the program name
  bool help = false;
  bool version = false;

  bool serves_tls() const { return !tls_certificate.empty(); }
};

// Throws std::invalid_argument with a one-line message naming the argument (quoted
// through safetext, as it came from outside).
ServerOptions parse_options(const std::vector<std::string>& args);

const char* usage();

}  // namespace gatserver
