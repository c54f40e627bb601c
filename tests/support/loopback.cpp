#include "loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {
namespace {

// Binds a fresh socket to port 0 of the loopback; returns the port it got, or 0.
int bind_any_port(Loopback loopback) {
  const bool ipv6 = loopback == Loopback::ipv6;
  const int s = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
  if (s < 0) return 0;
  sockaddr_storage storage{};
  socklen_t length = 0;
  if (ipv6) {
    auto* addr = reinterpret_cast<sockaddr_in6*>(&storage);
    addr->sin6_family = AF_INET6;
    addr->sin6_addr = in6addr_loopback;
    length = sizeof *addr;
  } else {
    auto* addr = reinterpret_cast<sockaddr_in*>(&storage);
    addr->sin_family = AF_INET;
    addr->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    length = sizeof *addr;
  }
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&storage), length) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&storage), &length) == 0) {
    port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                      : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
  }
  close(s);
  return port;
}

}  // namespace

bool ipv6_loopback_available() { return bind_any_port(Loopback::ipv6) != 0; }

int free_loopback_port(Loopback loopback) { return bind_any_port(loopback); }

}  // namespace testsupport
