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
      --idle_in_all_;
      if (it->second.empty()) {
        idle_.erase(it);
      }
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
  std::unique_ptr<Connection> closing;  // closed once the lock is released
  std::lock_guard<std::mutex> lock(mutex_);
  const auto kept = idle_.find(key);
  if (kept != idle_.end() && kept->second.size() >= max_idle_per_endpoint) {
    closing = std::move(connection);
    return;
  }
  if (idle_in_all_ >= max_idle_in_all) {
    closing = take_oldest_idle();
  }
  idle_[key].push_back(std::move(connection));
  ++idle_in_all_;
}

std::unique_ptr<Connection> ConnectionPool::take_oldest_idle() {
  // Each endpoint's list is oldest first.
  auto oldest = idle_.end();
  for (auto it = idle_.begin(); it != idle_.end(); ++it) {
    if (!it->second.empty() &&
        (oldest == idle_.end() || it->second.front()->idle_since() < oldest->second.front()->idle_since())) {
      oldest = it;
    }
  }
  if (oldest == idle_.end()) {
    return nullptr;
  }
  std::unique_ptr<Connection> taken = std::move(oldest->second.front());
  oldest->second.erase(oldest->second.begin());
  if (oldest->second.empty()) {
    idle_.erase(oldest);
  }
  --idle_in_all_;
  return taken;
}

std::string ConnectionPool::key(const std::string& host, std::uint16_t port, const TlsContext* tls) {
  const std::string endpoint = endpoint_text(host, port);
  return tls != nullptr ? "tls#" + std::to_string(tls->id()) + ":" + endpoint : endpoint;
}

std::size_t ConnectionPool::idle_connections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return idle_in_all_;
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
    idle_in_all_ = 0;
  }
}

ConnectionPool& connection_pool() {
  static ConnectionPool pool;
  return pool;
}

}  // namespace orb
