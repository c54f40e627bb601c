#include "crafted_peer.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace orbtest {
namespace {
constexpr int poll_slice_ms = 20;  // how often blocked waits look at the stop flag

// Reads CDR values of a received request, alignment relative to the message start.
class RequestReader {
 public:
  RequestReader(const Bytes& message, bool little_endian) : m_(message), le_(little_endian), pos_(12) {}
  void align(std::size_t n) { pos_ = (pos_ + n - 1) / n * n; }
  std::uint8_t octet() {
    need(1);
    return m_[pos_++];
  }
  std::uint16_t ushort() {
    align(2);
    need(2);
    const std::uint16_t v = le_ ? static_cast<std::uint16_t>(m_[pos_] | m_[pos_ + 1] << 8)
                                : static_cast<std::uint16_t>(m_[pos_] << 8 | m_[pos_ + 1]);
    pos_ += 2;
    return v;
  }
  std::uint32_t ulong() {
    align(4);
    need(4);
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      v |= std::uint32_t{m_[pos_ + i]} << (le_ ? 8 * i : 8 * (3 - i));
    }
    pos_ += 4;
    return v;
  }
  void skip(std::size_t n) {
    need(n);
    pos_ += n;
  }
  void skip_octet_sequence() { skip(ulong()); }
  std::string string() {
    const std::uint32_t n = ulong();
    need(n);
    std::string s(reinterpret_cast<const char*>(m_.data() + pos_), n == 0 ? 0 : n - 1);
    pos_ += n;
    return s;
  }
  void service_contexts(ReceivedRequest& r) {
    const std::uint32_t count = ulong();
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t id = ulong();
      const std::uint32_t length = ulong();
      need(length);
      r.service_contexts.push_back(id);
      if (id == 1 && length >= 12) {  // CodeSets: byte order, padding, char and wchar code sets
        const bool le = m_[pos_] == 1;
        auto at = [&](std::size_t offset) {
          std::uint32_t v = 0;
          for (int b = 0; b < 4; ++b) v |= std::uint32_t{m_[pos_ + offset + b]} << (le ? 8 * b : 8 * (3 - b));
          return v;
        };
        r.char_code_set = at(4);
        r.wchar_code_set = at(8);
      }
      pos_ += length;
    }
  }
  void skip_ior() {
    string();
    const std::uint32_t profiles = ulong();
    for (std::uint32_t i = 0; i < profiles; ++i) {
      ulong();
      skip_octet_sequence();
    }
  }
  std::size_t position() const { return pos_; }

 private:
  void need(std::size_t n) const {
    if (pos_ + n > m_.size()) throw std::runtime_error("crafted peer: request truncated");
  }
  const Bytes& m_;
  bool le_;
  std::size_t pos_;
};

ReceivedRequest parse_request(const Bytes& message) {
  ReceivedRequest r;
  r.minor = message[5];
  r.little_endian = (message[6] & 1) != 0;
  RequestReader in(message, r.little_endian);
  if (r.minor <= 1) {
    in.service_contexts(r);
    r.request_id = in.ulong();
    r.response_expected = in.octet() != 0;
    if (r.minor == 1) in.skip(3);
    in.skip_octet_sequence();  // object key
    r.operation = in.string();
    in.skip_octet_sequence();  // requesting principal
  } else {
    r.request_id = in.ulong();
    r.response_expected = (in.octet() & 1) != 0;
    in.skip(3);
    r.addressing = in.ushort();
    if (r.addressing == 0) {
      in.skip_octet_sequence();
    } else if (r.addressing == 1) {
      in.ulong();
      in.skip_octet_sequence();
    } else {
      in.ulong();
      in.skip_ior();
    }
    r.operation = in.string();
    in.service_contexts(r);
    if (in.position() < message.size()) in.align(8);
  }
  r.arguments_offset = std::min(in.position(), message.size());
  r.arguments.assign(message.begin() + static_cast<std::ptrdiff_t>(r.arguments_offset), message.end());
  return r;
}
}  // namespace

MessageBuilder::MessageBuilder(std::uint8_t minor, bool little_endian, std::uint8_t type, bool more_fragments)
    : minor_(minor), little_endian_(little_endian) {
  const std::uint8_t flags = static_cast<std::uint8_t>((little_endian ? 1 : 0) | (more_fragments ? 2 : 0));
  bytes_ = {'G', 'I', 'O', 'P', 1, minor, flags, type, 0, 0, 0, 0};
}

MessageBuilder& MessageBuilder::octet(std::uint8_t v) {
  bytes_.push_back(v);
  return *this;
}

MessageBuilder& MessageBuilder::align(std::size_t boundary) {
  while (bytes_.size() % boundary != 0) bytes_.push_back(0);
  return *this;
}

MessageBuilder& MessageBuilder::ushort(std::uint16_t v) {
  align(2);
  for (int i = 0; i < 2; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (little_endian_ ? 8 * i : 8 * (1 - i))));
  return *this;
}

MessageBuilder& MessageBuilder::ulong(std::uint32_t v) {
  align(4);
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (little_endian_ ? 8 * i : 8 * (3 - i))));
  return *this;
}

MessageBuilder& MessageBuilder::dbl(double v) {
  align(8);
  std::uint64_t u = 0;
  std::memcpy(&u, &v, 8);
  for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<std::uint8_t>(u >> (little_endian_ ? 8 * i : 8 * (7 - i))));
  return *this;
}

MessageBuilder& MessageBuilder::string(const std::string& s) {
  ulong(static_cast<std::uint32_t>(s.size() + 1));
  bytes_.insert(bytes_.end(), s.begin(), s.end());
  bytes_.push_back(0);
  return *this;
}

MessageBuilder& MessageBuilder::raw(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

MessageBuilder& MessageBuilder::reply_header(std::uint32_t request_id, std::uint32_t status) {
  if (minor_ <= 1) {
    ulong(0).ulong(request_id).ulong(status);
  } else {
    ulong(request_id).ulong(status).ulong(0).align(8);
  }
  return *this;
}

Bytes MessageBuilder::finish(std::optional<std::uint32_t> claimed_body_size) const {
  Bytes out = bytes_;
  const std::uint32_t size = claimed_body_size.value_or(static_cast<std::uint32_t>(out.size() - 12));
  for (int i = 0; i < 4; ++i) {
    out[8 + i] = static_cast<std::uint8_t>(size >> (little_endian_ ? 8 * i : 8 * (3 - i)));
  }
  return out;
}

bool PeerConnection::read_exactly(unsigned char* into, std::size_t n) {
  while (n > 0) {
    if (stopping_) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, poll_slice_ms) <= 0) continue;
    const ssize_t got = ::recv(fd_, into, n, 0);
    if (got <= 0) return false;
    into += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

std::optional<ReceivedRequest> PeerConnection::next_request() {
  Bytes message(12);
  if (!read_exactly(message.data(), 12)) return std::nullopt;
  const bool le = (message[6] & 1) != 0;
  std::uint32_t size = 0;
  for (int i = 0; i < 4; ++i) size |= std::uint32_t{message[8 + i]} << (le ? 8 * i : 8 * (3 - i));
  message.resize(12 + size);
  if (!read_exactly(message.data() + 12, size)) return std::nullopt;
  ReceivedRequest request = parse_request(message);
  sockaddr_in local{};
  socklen_t length = sizeof local;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length);
  request.peer_port = ntohs(local.sin_port);
  return request;
}

bool PeerConnection::send(const Bytes& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size() && !stopping_) {
    pollfd p{fd_, POLLOUT, 0};
    if (::poll(&p, 1, poll_slice_ms) <= 0) continue;
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return sent == bytes.size();
}

void PeerConnection::wait_for_close() {
  unsigned char sink[4096];
  while (!stopping_) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, poll_slice_ms) <= 0) continue;
    if (::recv(fd_, sink, sizeof sink, 0) <= 0) return;
  }
}

CraftedPeer::CraftedPeer(std::vector<ConnectionScript> scripts) : scripts_(std::move(scripts)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error(std::string("crafted peer: cannot listen on 127.0.0.1: ") + std::strerror(errno));
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

CraftedPeer::~CraftedPeer() {
  stopping_ = true;
  thread_.join();
  ::close(listener_);
}

std::string CraftedPeer::corbaloc(int minor) const {
  return "corbaloc:iiop:1." + std::to_string(minor) + "@127.0.0.1:" + std::to_string(port_) + "/Peer";
}

bool CraftedPeer::connection_waiting(int timeout_ms) const {
  pollfd p{listener_, POLLIN, 0};
  return ::poll(&p, 1, timeout_ms) > 0;
}

void CraftedPeer::serve() {
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, poll_slice_ms) <= 0) continue;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    const std::size_t index = static_cast<std::size_t>(connections_++);
    PeerConnection connection(fd, stopping_);
    try {
      scripts_.at(std::min(index, scripts_.size() - 1))(connection);
    } catch (const std::exception&) {
      // A request the peer cannot parse ends the connection; the test sees the close.
    }
    ::close(fd);
  }
}

namespace {
// A socket bound to a port of 127.0.0.1 the system picks; its port in `port`.
int bound_loopback_socket(std::uint16_t& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error(std::string("cannot bind a port on 127.0.0.1: ") + std::strerror(errno));
  }
  port = ntohs(address.sin_port);
  return fd;
}
}  // namespace

std::uint16_t closed_port() {
  // Bound but never listening, for the whole process: connecting is refused, and no other
  // program can start listening there meanwhile.
  static std::uint16_t port = 0;
  static const int fd = bound_loopback_socket(port);
  (void)fd;
  return port;
}

std::vector<std::uint16_t> closed_ports(std::size_t n) {
  // Kept bound for the whole process, as closed_port's is.
  static std::mutex mutex;
  static std::vector<std::uint16_t> ports;
  std::lock_guard<std::mutex> lock(mutex);
  while (ports.size() < n) {
    std::uint16_t port = 0;
    (void)bound_loopback_socket(port);
    ports.push_back(port);
  }
  return std::vector<std::uint16_t>(ports.begin(), ports.begin() + static_cast<std::ptrdiff_t>(n));
}

UnansweringListener::UnansweringListener() {
  listener_ = bound_loopback_socket(port_);
  if (::listen(listener_, 0) != 0) {
    throw std::runtime_error(std::string("cannot listen on 127.0.0.1: ") + std::strerror(errno));
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port_);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Connections nobody accepts fill the queue; the kernel then drops further SYNs.
  for (int i = 0; i < 4; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fillers_.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

UnansweringListener::~UnansweringListener() {
  for (int fd : fillers_) ::close(fd);
  ::close(listener_);
}

}  // namespace orbtest
