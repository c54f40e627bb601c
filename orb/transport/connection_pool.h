// The pool that lends connections out for one exchange at a time and keeps them for
// the next request to the same endpoint.
//
// A connection goes back to the pool only after a clean exchange. A timeout or
// protocol error leaves the lease unkept, so the connection is closed and a late reply
// can never be taken for the next request's. Several threads calling one endpoint each
// get a connection of their own. An idle connection that the peer closed (or sent
// CloseConnection on) is noticed when it is taken from the pool and replaced by a new
// one; only connections idle for more than a moment are checked, so back-to-back
// requests skip the extra system call.
//
// At most 16 idle connections are kept per endpoint and 64 in all, the oldest idle one
// closed to make room: a server that forwards requests to endpoint after endpoint
// cannot make a long-running client hold a descriptor for each.
//
// Connections are kept by what made them: the endpoint, and for TLS the context whose
// credentials (the client's certificate, the CAs trusted) the handshake used. A request
// of one ORB never gets a TLS connection that another ORB's credentials made.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "orb/transport/connection.h"

namespace orb {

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

  // An idle connection to host:port made the same way, else a new one (see
  // Connection); over TLS with `tls` when it is given.
  Lease acquire(const std::string& host, std::uint16_t port, const Deadline& connect_deadline, ConnectAttempts& attempts,
                const TlsContext* tls = nullptr);
  // Idle connections kept for host:port, made over TLS with `tls` when given, and in
  // all (for tests).
  std::size_t idle_connections(const std::string& host, std::uint16_t port, const TlsContext* tls = nullptr) const;
  std::size_t idle_connections() const;
  // Closes every idle connection.
  void clear();

 private:
  // "host:port", or "tls#<context id>:host:port".
  static std::string key(const std::string& host, std::uint16_t port, const TlsContext* tls);
  void give_back(const std::string& key, std::unique_ptr<Connection> connection);
  // The connection idle the longest, out of the pool (null when none is); the lock held.
  std::unique_ptr<Connection> take_oldest_idle();

  static constexpr std::size_t max_idle_per_endpoint = 16;
  static constexpr std::size_t max_idle_in_all = 64;
  static constexpr std::chrono::milliseconds check_when_idle_for{2};
  mutable std::mutex mutex_;
  // Per key, oldest first; no key with an empty list.
  std::map<std::string, std::vector<std::unique_ptr<Connection>>> idle_;
  std::size_t idle_in_all_ = 0;
};

// The pool of this process.
ConnectionPool& connection_pool();

}  // namespace orb
