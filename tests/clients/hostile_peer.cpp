#include "hostile_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace testsupport {

HostilePeer::HostilePeer(PeerBehaviour behaviour) : behaviour_(behaviour) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    throw std::runtime_error("hostile peer: cannot listen on 127.0.0.1");
  }
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { serve(); });
}

HostilePeer::~HostilePeer() {
  stopping_ = true;
  thread_.join();
  close(listener_);
}

void HostilePeer::serve() {
  std::vector<int> connections;
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    if (poll(&p, 1, 50) == 1) {
      int c = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c >= 0) {
        if (handle(c)) {
          connections.push_back(c);
        } else {
          close(c);
        }
      }
    }
  }
  for (int c : connections) close(c);
}

bool HostilePeer::handle(int connection) {
  // Wait for the first bytes of a request, then misbehave.
  pollfd p{connection, POLLIN, 0};
  if (poll(&p, 1, 5000) != 1) return false;
  char buf[4096];
  if (read(connection, buf, sizeof buf) <= 0) return false;
  switch (behaviour_) {
    case PeerBehaviour::Garbage: {
      static const char garbage[] = "HTTP/1.0 400 Bad Request\r\n\r\nthis is not GIOP at all";
      (void)!write(connection, garbage, sizeof garbage - 1);
      return true;
    }
    case PeerBehaviour::Silent:
      return true;  // keep the connection open, answer nothing
    case PeerBehaviour::Reset: {
      linger l{1, 0};  // closing now sends RST instead of FIN
      setsockopt(connection, SOL_SOCKET, SO_LINGER, &l, sizeof l);
      return false;
    }
  }
  return false;
}

}  // namespace testsupport
