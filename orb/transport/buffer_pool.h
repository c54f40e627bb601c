// Memory for large incoming messages, kept for reuse.
//
// A fresh large allocation comes straight from the kernel, and touching its pages
// (page faults, zeroing) costs more than receiving the bytes into them. So the buffer
// of a large reply goes back to this pool when its CORBA_MarshalInBuffer ends, and the
// next large message is received into it. The pool keeps a few buffers, bounded in
// number and total size; small buffers are left to the allocator.
#pragma once

#include <cstddef>
#include <memory>

namespace orb::buffer_pool {
constexpr std::size_t min_pooled_size = 256 * 1024;

struct Buffer {
  std::unique_ptr<unsigned char[]> bytes;
  std::size_t capacity = 0;
};

// A buffer of at least `size` bytes (uninitialised): a pooled one when one fits.
Buffer take(std::size_t size);
// Keeps the buffer for reuse when it is large and the pool has room; frees it otherwise.
void give_back(std::unique_ptr<unsigned char[]> bytes, std::size_t capacity);
}  // namespace orb::buffer_pool
