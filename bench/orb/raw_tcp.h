// The raw TCP side of orb_bench: orb_raw_tcp_peer started on 127.0.0.1, and a client
// connection that moves a request and its answer of given sizes, as an ORB's call
// would, with nothing but send and recv in between. The peer is stopped when its
// object goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "process.h"

namespace orbbench {

class RawTcpPeer {
 public:
  RawTcpPeer();
  std::uint16_t port() const { return port_; }

 private:
  testsupport::TempDir dir_;
  std::unique_ptr<testsupport::ServerProcess> process_;
  std::uint16_t port_ = 0;
};

class RawTcpConnection {
 public:
  explicit RawTcpConnection(std::uint16_t port);
  ~RawTcpConnection();
  RawTcpConnection(const RawTcpConnection&) = delete;
  RawTcpConnection& operator=(const RawTcpConnection&) = delete;

  // Sends a request of `request_size` bytes (at least 8) and receives the answer of
  // `answer_size` bytes into `answer`, which must hold that many.
  void exchange(std::size_t request_size, unsigned char* answer, std::size_t answer_size);

 private:
  int fd_ = -1;
  std::vector<unsigned char> request_;
};

}  // namespace orbbench
