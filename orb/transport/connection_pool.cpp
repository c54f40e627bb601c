#include "orb/transport/connection_pool.h"

namespace orb {
ConnectionPool::Lease::~Lease() {
  if (keep_ && connection_) {
    pool_->give_back(key_, std::move(connection_));
  }
}

ConnectionPool::Lease ConnectionPool::acquire(const std::string& host, std::uint16_t port,
                                              const Deadline& connect_deadline, ConnectAttempts& attempts,
                                              const TlsContext* tls) {
  const std::string key = ConnectionPool::key(host, port, tls);
  for (;;) {
    std::unique_ptr<Connection> idle;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = idle_.find(key);
      if (it == idle_.end() || it->second.empty()) {
        break;
      }
      idle = std::move(it->second.back());
      it->second.pop_back();
    }
    if (Clock::now() - idle->idle_since() < check_when_idle_for || !idle->peer_gone_while_idle()) {
      return Lease(*this, key, std::move(idle), true);
    }
  }
  auto fresh = std::make_unique<Connection>(host, port, connect_deadline, attempts, tls);
  return Lease(*this, key, std::move(fresh), false);
}

void ConnectionPool::give_back(const std::string& key, std::unique_ptr<Connection> connection) {
  connection->mark_idle();
  std::lock_guard<std::mutex> lock(mutex_);
  auto& list = idle_[key];
  if (list.size() < max_idle_per_endpoint) {
    list.push_back(std::move(connection));
  }
}

std::string ConnectionPool::key(const std::string& host, std::uint16_t port, const TlsContext* tls) {
  const std::string endpoint = endpoint_text(host, port);
  return tls != nullptr ? "tls#" + std::to_string(tls->id()) + ":" + endpoint : endpoint;
}

std::size_t ConnectionPool::idle_connections(const std::string& host, std::uint16_t port, const TlsContext* tls) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = idle_.find(key(host, port, tls));
  return it == idle_.end() ? 0 : it->second.size();
}

void ConnectionPool::clear() {
  std::map<std::string, std::vector<std::unique_ptr<Connection>>> closing;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing.swap(idle_);
  }
}

ConnectionPool& connection_pool() {
  static ConnectionPool pool;
  return pool;
}

}  // namespace orb
