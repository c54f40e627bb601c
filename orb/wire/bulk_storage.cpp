#include "orb/wire/bulk_storage.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace orb::bulk_storage {
namespace {
// Before each block: the length of its mapping (0 for a block from operator new). 64
// bytes keep the values of a mapped block on a cache-line boundary.
constexpr std::size_t header_size = 64;
constexpr std::size_t huge_page = std::size_t{2} << 20;
constexpr std::size_t max_kept_blocks = 2;
constexpr std::size_t max_kept_bytes = std::size_t{128} << 20;

struct Header {
  std::size_t mapped;
};

struct Block {
  unsigned char* base;
  std::size_t mapped;
};

struct Kept {
  std::mutex mutex;
  std::vector<Block> blocks;
  std::size_t bytes = 0;
};

Kept& kept() {
  static Kept k;
  return k;
}

std::size_t round_up(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// A mapping of `length` bytes (a multiple of the huge page) that starts on a huge-page
// boundary, so that all of it can be backed by huge pages.
unsigned char* map_block(std::size_t length) {
  const std::size_t over = length + huge_page;
  void* p = ::mmap(nullptr, over, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    throw std::bad_alloc();
  }
  auto* start = static_cast<unsigned char*>(p);
  auto* aligned = reinterpret_cast<unsigned char*>(round_up(reinterpret_cast<std::uintptr_t>(start), huge_page));
  if (aligned != start) {
    ::munmap(start, static_cast<std::size_t>(aligned - start));
  }
  const std::size_t tail = over - static_cast<std::size_t>(aligned - start) - length;
  if (tail != 0) {
    ::munmap(aligned + length, tail);
  }
  ::madvise(aligned, length, MADV_HUGEPAGE);
  return aligned;
}

// The smallest kept block of at least `length` bytes and at most twice that, so that a
// small array does not hold on to a much larger block.
bool take_kept(std::size_t length, Block& found) {
  Kept& k = kept();
  std::lock_guard<std::mutex> lock(k.mutex);
  auto best = k.blocks.end();
  for (auto it = k.blocks.begin(); it != k.blocks.end(); ++it) {
    if (it->mapped >= length && it->mapped / 2 <= length && (best == k.blocks.end() || it->mapped < best->mapped)) {
      best = it;
    }
  }
  if (best == k.blocks.end()) {
    return false;
  }
  found = *best;
  k.bytes -= best->mapped;
  k.blocks.erase(best);
  return true;
}

// Keeps `block` for reuse, dropping smaller kept ones to make room; false when it does
// not fit even then.
bool keep(const Block& block) {
  if (block.mapped > max_kept_bytes) {
    return false;
  }
  Kept& k = kept();
  std::lock_guard<std::mutex> lock(k.mutex);
  while (!k.blocks.empty() && (k.blocks.size() >= max_kept_blocks || k.bytes + block.mapped > max_kept_bytes)) {
    auto smallest = std::min_element(k.blocks.begin(), k.blocks.end(),
                                     [](const Block& a, const Block& b) { return a.mapped < b.mapped; });
    if (smallest->mapped >= block.mapped) {
      return false;
    }
    ::munmap(smallest->base, smallest->mapped);
    k.bytes -= smallest->mapped;
    k.blocks.erase(smallest);
  }
  k.blocks.push_back(block);
  k.bytes += block.mapped;
  return true;
}
}  // namespace

void* allocate(std::size_t bytes) {
  if (bytes > SIZE_MAX - huge_page - header_size) {
    throw std::bad_alloc();
  }
  Block block{nullptr, 0};
  if (header_size + bytes < large_block) {
    block.base = static_cast<unsigned char*>(::operator new(header_size + bytes));
  } else {
    const std::size_t length = round_up(header_size + bytes, huge_page);
    if (!take_kept(length, block)) {
      block = Block{map_block(length), length};
    }
  }
  new (block.base) Header{block.mapped};
  return block.base + header_size;
}

void release(void* storage) {
  if (storage == nullptr) {
    return;
  }
  auto* base = static_cast<unsigned char*>(storage) - header_size;
  const Block block{base, reinterpret_cast<const Header*>(base)->mapped};
  if (block.mapped == 0) {
    ::operator delete(base);
  } else if (!keep(block)) {
    ::munmap(block.base, block.mapped);
  }
}
}  // namespace orb::bulk_storage
