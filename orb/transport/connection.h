// IIOP transport: TCP connections to "host:port" endpoints and the pool that reuses them.
//
// - A connection is opened on first use (non-blocking connect bounded by the connect
//   timeout, TCP_NODELAY since every request waits for its reply) and kept for the
//   next request to the same endpoint.
// - A connection serves one request at a time: the pool lends it out and takes it back
//   only after a clean exchange. A timeout or protocol error leaves the lease unkept,
//   so the connection is closed and a late reply can never be taken for the next
//   request's. Several threads calling one endpoint each get a connection of their own.
// - An idle connection that the peer closed (or sent CloseConnection on) is noticed
//   when it is taken from the pool and replaced by a new one. Only connections idle for
//   more than a moment are checked: back-to-back requests skip the extra system call.
// - Sends are one send call per message (the kernel may take it in pieces); receives go
//   through a staging buffer, large bodies straight into the message buffer.
//
// Errors are system exceptions with the endpoint in the detail: CORBA_TRANSIENT for a
// connect that fails or a send that cannot complete (the request was not delivered),
// CORBA_COMM_FAILURE for a connection lost while waiting for a reply, CORBA_TIMEOUT
// when a deadline passes.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "orb/transport/message_reader.h"

namespace orb {

using Clock = std::chrono::steady_clock;

// When a wait must end; none means as long as it takes.
class Deadline {
 public:
  static Deadline none() { return Deadline(); }
  // `milliseconds` <= 0 means none.
  static Deadline after_ms(long milliseconds);
  bool is_set() const { return at_.has_value(); }
  // For poll(2): -1 without a deadline, else what is left (0 once passed).
  int poll_timeout_ms() const;
  long limit_ms() const { return limit_ms_; }

 private:
  std::optional<Clock::time_point> at_;
  long limit_ms_ = 0;
};

class Connection {
 public:
  Connection(const std::string& host, std::uint16_t port, long connect_timeout_ms);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const std::string& endpoint() const { return endpoint_; }
  // Sends all `size` bytes before the deadline.
  void send(const unsigned char* data, std::size_t size, const Deadline& deadline);
  // The next whole message from the peer.
  giop::Message receive(const giop::MessageReader& reader, const Deadline& deadline);
  // True when the peer has closed the connection or has spoken on it while it was idle.
  bool peer_gone_while_idle() const;
  void mark_idle() { idle_since_ = Clock::now(); }
  Clock::time_point idle_since() const { return idle_since_; }

 private:
  class SocketSource;
  std::size_t receive_some(unsigned char* into, std::size_t capacity, const Deadline& deadline);

  int fd_ = -1;
  std::string endpoint_;
  std::unique_ptr<unsigned char[]> staging_;
  std::size_t staged_begin_ = 0;
  std::size_t staged_end_ = 0;
  Clock::time_point idle_since_;
};

class ConnectionPool {
 public:
  // A connection lent out for one exchange. It goes back to the pool only when keep()
  // was called; otherwise it is closed when the lease ends.
  class Lease {
   public:
    Lease(ConnectionPool& pool, std::string key, std::unique_ptr<Connection> connection, bool reused)
        : pool_(&pool), key_(std::move(key)), connection_(std::move(connection)), reused_(reused) {}
    Lease(Lease&&) = default;
    Lease& operator=(Lease&&) = delete;
    ~Lease();
    Connection* operator->() const { return connection_.get(); }
    bool reused() const { return reused_; }
    void keep() { keep_ = true; }

   private:
    ConnectionPool* pool_;
    std::string key_;
    std::unique_ptr<Connection> connection_;
    bool reused_;
    bool keep_ = false;
  };

  Lease acquire(const std::string& host, std::uint16_t port, long connect_timeout_ms);
  // Idle connections kept for "host:port" (for tests and tracing).
  std::size_t idle_connections(const std::string& endpoint) const;
  // Closes every idle connection.
  void clear();

 private:
  void give_back(const std::string& key, std::unique_ptr<Connection> connection);

  static constexpr std::size_t max_idle_per_endpoint = 16;
  static constexpr std::chrono::milliseconds check_when_idle_for{2};
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<std::unique_ptr<Connection>>> idle_;
};

// The pool of this process.
ConnectionPool& connection_pool();

}  // namespace orb
