// One IIOP connection that keeps every reply exactly as the server sent it.
//
// Requests are written with our GIOP encoder; a reply is read as raw bytes, its
// first message and every Fragment that continues it, without joining or checking
// anything beyond the 12-byte headers, so that the recorded bytes are the server's
// own. Every wait is bounded by the receive timeout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orb/wire/cdr.h"

namespace fuzz::seeds {
class RawGiopClient {
 public:
  RawGiopClient(const std::string& host, std::uint16_t port, int timeout_seconds = 20);
  ~RawGiopClient();
  RawGiopClient(const RawGiopClient&) = delete;
  RawGiopClient& operator=(const RawGiopClient&) = delete;

  void send(const ORBostream& message);
  // The next message from the server with the fragments that continue it.
  std::vector<std::uint8_t> receive();

 private:
  void read_exactly(std::uint8_t* destination, std::size_t n);

  std::string endpoint_;
  int fd_ = -1;
};
}  // namespace fuzz::seeds
