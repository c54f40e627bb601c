// Storage for the values of large arrays: the buffers of sequences of primitives.
//
// Touching the pages of a fresh large allocation costs more than receiving the values
// into them (a page fault and the zeroing of each page; on a virtual machine several
// times the copy), and the C library maps every very large block afresh. So a large
// block freed here is kept for the next array it fits (a few blocks, bounded in
// total), and a fresh one is mapped on huge pages where the system offers them
// (transparent huge pages), which makes touching it several times cheaper. Smaller
// blocks come from operator new.
#pragma once

#include <cstddef>

namespace orb::bulk_storage {
// From this size on a block is mapped, and kept for reuse when freed.
constexpr std::size_t large_block = std::size_t{1} << 20;

// Uninitialised storage of `bytes` bytes, aligned for any primitive type. Throws
// std::bad_alloc when there is no memory.
void* allocate(std::size_t bytes);
// Frees what allocate gave; null is ignored.
void release(void* storage);
}  // namespace orb::bulk_storage
