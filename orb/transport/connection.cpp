// Connections over a byte stream.
#include "orb/transport/connection.h"

#include <cstring>

#include "orb/transport/tcp_socket.h"
#include "orb/transport/tls_socket.h"
#include "orb/wire/exceptions.h"

namespace orb {
namespace {
constexpr std::size_t staging_size = 64 * 1024;
// Reads at least this large bypass the staging buffer.
constexpr std::size_t direct_read_size = staging_size / 2;
}  // namespace

// The byte stream as the message reader's byte source: staged bytes first; a read that
// still wants many bytes goes straight into the destination. Bytes already staged are
// served under the same deadline as those still to come.
class Connection::StreamSource final : public giop::ByteSource {
 public:
  StreamSource(Connection& connection, const Deadline& deadline) : c_(connection), deadline_(deadline) {}
  std::size_t read_some(unsigned char* destination, std::size_t at_least, std::size_t at_most) override {
    if (deadline_.passed()) {
      c_.timed_out(deadline_);
    }
    std::size_t got = 0;
    for (;;) {
      if (c_.staged_begin_ < c_.staged_end_) {
        const std::size_t take = std::min(at_most - got, c_.staged_end_ - c_.staged_begin_);
        std::memcpy(destination + got, c_.staging_.get() + c_.staged_begin_, take);
        c_.staged_begin_ += take;
        got += take;
      }
      if (got >= at_least) {
        return got;
      }
      if (at_most - got >= direct_read_size) {
        got += c_.receive_some(destination + got, at_most - got, deadline_);
      } else {
        c_.staged_begin_ = 0;
        c_.staged_end_ = c_.receive_some(c_.staging_.get(), staging_size, deadline_);
      }
    }
  }

 private:
  Connection& c_;
  const Deadline deadline_;
};

Connection::Connection(const std::string& host, std::uint16_t port, const Deadline& deadline,
                       ConnectAttempts& attempts, const TlsContext* tls)
    : staging_(new unsigned char[staging_size]) {
  if (tls != nullptr) {
    stream_ = std::make_unique<TlsSocket>(*tls, host, port, deadline, attempts);
  } else {
    stream_ = std::make_unique<TcpSocket>(host, port, deadline, attempts);
  }
}

Connection::~Connection() = default;

void Connection::send(const unsigned char* data, std::size_t size, const Deadline& deadline) {
  const std::size_t total = size;
  while (size > 0) {
    const std::size_t n = stream_->send_some(data, size, deadline);
    if (n == 0) {
      throw CORBA_TIMEOUT("send to " + endpoint() + ": " + std::to_string(total - size) + " of " +
                          std::to_string(total) + " bytes sent within " + std::to_string(deadline.limit_ms()) +
                          " ms (" + deadline.option() + ")");
    }
    data += n;
    size -= n;
  }
}

std::size_t Connection::receive_some(unsigned char* into, std::size_t capacity, const Deadline& deadline) {
  const std::size_t n = stream_->receive_some(into, capacity, deadline);
  if (n == 0) {
    timed_out(deadline);
  }
  return n;
}

std::unique_ptr<giop::ByteSource> Connection::byte_source(const Deadline& deadline) {
  return std::make_unique<StreamSource>(*this, deadline);
}

void Connection::timed_out(const Deadline& deadline) const {
  throw CORBA_TIMEOUT("no reply from " + endpoint() + " within " + std::to_string(deadline.limit_ms()) + " ms (" +
                          deadline.option() + ")",
                      CORBA_COMPLETED_MAYBE);
}

bool Connection::peer_gone_while_idle() {
  return staged_begin_ < staged_end_ || stream_->peer_has_spoken();
}

}  // namespace orb
