#include "support/host_port.h"

namespace gatserver {

std::string host_and_port(const std::string& host, std::uint16_t port) {
  const bool ipv6 = host.find(':') != std::string::npos;
  const std::string shown = ipv6 ? "[" + host + "]" : host;
  return shown + ":" + std::to_string(port);
}

}  // namespace gatserver
