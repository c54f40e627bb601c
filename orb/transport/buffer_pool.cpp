#include "orb/transport/buffer_pool.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace orb::buffer_pool {
namespace {
constexpr std::size_t max_pooled_buffers = 2;
constexpr std::size_t max_pooled_bytes = std::size_t{128} << 20;

struct Pool {
  std::mutex mutex;
  std::vector<Buffer> buffers;
  std::size_t bytes = 0;
};

Pool& pool() {
  static Pool p;
  return p;
}
}  // namespace

Buffer take(std::size_t size) {
  if (size >= min_pooled_size) {
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    // The smallest buffer that fits, so the large ones stay for large messages.
    auto best = p.buffers.end();
    for (auto it = p.buffers.begin(); it != p.buffers.end(); ++it) {
      if (it->capacity >= size && (best == p.buffers.end() || it->capacity < best->capacity)) {
        best = it;
      }
    }
    if (best != p.buffers.end()) {
      Buffer found = std::move(*best);
      p.buffers.erase(best);
      p.bytes -= found.capacity;
      return found;
    }
  }
  return Buffer{std::unique_ptr<unsigned char[]>(new unsigned char[size]), size};
}

void give_back(std::unique_ptr<unsigned char[]> bytes, std::size_t capacity) {
  if (!bytes || capacity < min_pooled_size || capacity > max_pooled_bytes) {
    return;
  }
  Pool& p = pool();
  std::lock_guard<std::mutex> lock(p.mutex);
  // Make room by dropping the smallest buffers, as long as they are smaller than this one.
  while (!p.buffers.empty() &&
         (p.buffers.size() >= max_pooled_buffers || p.bytes + capacity > max_pooled_bytes)) {
    auto smallest = std::min_element(p.buffers.begin(), p.buffers.end(),
                                      [](const Buffer& a, const Buffer& b) { return a.capacity < b.capacity; });
    if (smallest->capacity >= capacity) {
      return;
    }
    p.bytes -= smallest->capacity;
    p.buffers.erase(smallest);
  }
  p.bytes += capacity;
  p.buffers.push_back(Buffer{std::move(bytes), capacity});
}
}  // namespace orb::buffer_pool

