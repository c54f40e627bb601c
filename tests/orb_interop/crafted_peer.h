// A loopback GIOP peer of our own for the transport's failure paths: it listens on
// 127.0.0.1 (a port the system picks), reads each request far enough to know its id,
// operation and addressing, and answers with whatever bytes a test script crafts:
// fragments, the other byte order, CloseConnection, MessageError, truncated or
// oversized messages, silence.
//
// Its request parser and message builder are written here, independently of the
// ORB's, so that a fault in the ORB's encoding cannot hide itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orbtest {

using Bytes = std::vector<unsigned char>;

struct ReceivedRequest {
  std::uint8_t minor = 0;
  bool little_endian = true;
  std::uint32_t request_id = 0;
  bool response_expected = true;
  std::string operation;
  int addressing = -1;  // GIOP 1.2 TargetAddress discriminator; -1 before 1.2
  std::vector<std::uint32_t> service_contexts;  // their ids, in order
  std::uint32_t char_code_set = 0;              // from a CodeSets context, when sent
  std::uint32_t wchar_code_set = 0;
  std::size_t arguments_offset = 0;  // where the arguments begin in the message
  Bytes arguments;                   // the body after the request header (1.2: after its alignment)
  std::uint16_t peer_port = 0;  // where the peer listens (for replies that name it)
};

// CDR writer for crafted messages; alignment is relative to the message start.
class MessageBuilder {
 public:
  // Starts a message: the 12-byte header with size 0 until finish().
  MessageBuilder(std::uint8_t minor, bool little_endian, std::uint8_t type, bool more_fragments = false);
  MessageBuilder& octet(std::uint8_t v);
  MessageBuilder& ulong(std::uint32_t v);
  MessageBuilder& ushort(std::uint16_t v);
  MessageBuilder& dbl(double v);
  MessageBuilder& string(const std::string& s);
  MessageBuilder& align(std::size_t boundary);
  MessageBuilder& raw(const Bytes& bytes);
  // A Reply header of the message's version (1.2: followed by body alignment).
  MessageBuilder& reply_header(std::uint32_t request_id, std::uint32_t status);
  std::size_t size() const { return bytes_.size(); }
  // The message with its size patched in (or `claimed_body_size` when given).
  Bytes finish(std::optional<std::uint32_t> claimed_body_size = std::nullopt) const;

 private:
  Bytes bytes_;
  std::uint8_t minor_;
  bool little_endian_;
};

class PeerConnection {
 public:
  PeerConnection(int fd, const std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping) {}
  // The next request, or none when the client closed the connection (or the peer stops).
  std::optional<ReceivedRequest> next_request();
  // Sends everything it can; a client that went away ends the sending quietly (false).
  bool send(const Bytes& bytes);
  // Waits until the client closes the connection (or the peer stops).
  void wait_for_close();

 private:
  bool read_exactly(unsigned char* into, std::size_t n);
  int fd_;
  const std::atomic<bool>& stopping_;
};

// What the peer does with one accepted connection; returning closes it.
using ConnectionScript = std::function<void(PeerConnection&)>;

class CraftedPeer {
 public:
  // Connection i runs scripts[i]; later connections run the last script.
  explicit CraftedPeer(std::vector<ConnectionScript> scripts);
  ~CraftedPeer();
  CraftedPeer(const CraftedPeer&) = delete;
  CraftedPeer& operator=(const CraftedPeer&) = delete;

  std::uint16_t port() const { return port_; }
  // corbaloc:iiop:1.<minor>@127.0.0.1:PORT/Peer
  std::string corbaloc(int minor) const;
  int connections() const { return connections_.load(); }
  // Whether a further client has connected and waits to be accepted, within
  // `timeout_ms`: for a script that must hold its own connection until then.
  bool connection_waiting(int timeout_ms) const;

 private:
  void serve();

  std::vector<ConnectionScript> scripts_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens: connecting is refused.
std::uint16_t closed_port();
// `n` distinct such ports (the same ones on every call, as far as they go).
std::vector<std::uint16_t> closed_ports(std::size_t n);

// A listener on 127.0.0.1 whose accept queue is full, so that a connect to it is never
// answered: a blackholed endpoint.
class UnansweringListener {
 public:
  UnansweringListener();
  ~UnansweringListener();
  UnansweringListener(const UnansweringListener&) = delete;
  UnansweringListener& operator=(const UnansweringListener&) = delete;
  std::uint16_t port() const { return port_; }

 private:
  int listener_ = -1;
  std::vector<int> fillers_;
  std::uint16_t port_ = 0;
};

}  // namespace orbtest
