// The test's side of gat_peer (tests/gatstubs/peer): starts it on 127.0.0.1 with
// pipes to its standard input and output, reads its object references, and drives
// its script. The peer is killed and reaped when the client goes, also when a test
// fails; every read from it is bounded, so a stuck peer fails the test instead of
// hanging it.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace gatstubs_test {
class PeerClient {
 public:
  PeerClient();
  ~PeerClient();
  PeerClient(const PeerClient&) = delete;
  PeerClient& operator=(const PeerClient&) = delete;

  // The stringified reference of a peer object ("ICapeNumericTearing", ...).
  const std::string& ior(const std::string& object) const;
  const std::map<std::string, std::string>& objects() const { return iors_; }

  // Queues an answer for the next call of `operation` on `object` (see gat_peer.cpp:
  // "return ...", "raise ...", "system NAME"); the last queued answer stays.
  void answer(const std::string& object, const std::string& operation, const std::string& reply);
  // Every request received since the last reset, oldest first: "<object> <operation> <arguments>".
  std::vector<std::string> requests();
  void reset();

 private:
  std::vector<std::string> command(const std::string& line);
  std::string read_line();

  pid_t pid_ = -1;
  int to_peer_ = -1;
  int from_peer_ = -1;
  std::string pending_;
  std::map<std::string, std::string> iors_;
};
}  // namespace gatstubs_test
