// A loopback TCP peer that misbehaves on purpose: it accepts connections on
// 127.0.0.1 and, to every message it receives, answers garbage, answers nothing, or
// resets the connection. Stopped and joined on destruction.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace testsupport {

enum class PeerBehaviour { Garbage, Silent, Reset };

class HostilePeer {
 public:
  explicit HostilePeer(PeerBehaviour behaviour);
  ~HostilePeer();
  HostilePeer(const HostilePeer&) = delete;
  HostilePeer& operator=(const HostilePeer&) = delete;

  std::uint16_t port() const { return port_; }

 private:
  void serve();
  // Misbehaves on one connection; false when the connection is to be closed now.
  bool handle(int connection);

  PeerBehaviour behaviour_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace testsupport
