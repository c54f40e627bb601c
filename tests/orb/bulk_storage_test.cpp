// Bulk storage: large blocks are reused when freed, small ones come from the allocator.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "orb/wire/bulk_storage.h"

namespace {
using orb::bulk_storage::allocate;
using orb::bulk_storage::large_block;
using orb::bulk_storage::release;

TEST(BulkStorage, GivesAFreedLargeBlockToTheNextArrayItFits) {
  void* first = allocate(8 * large_block);
  std::memset(first, 1, 8 * large_block);
  release(first);
  void* second = allocate(8 * large_block - 1000);
  EXPECT_EQ(second, first);
  release(second);
}

TEST(BulkStorage, KeepsAMuchLargerBlockFromASmallArray) {
  void* big = allocate(32 * large_block);
  release(big);
  void* small = allocate(2 * large_block);
  EXPECT_NE(small, big);
  release(small);
  void* again = allocate(32 * large_block);
  EXPECT_EQ(again, big);
  release(again);
}

TEST(BulkStorage, AlignsEveryBlockForDoubles) {
  for (std::size_t bytes : {std::size_t{0}, std::size_t{1}, std::size_t{100}, large_block, 3 * large_block + 7}) {
    void* p = allocate(bytes);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(double), 0u) << bytes;
    std::memset(p, 0, bytes);
    release(p);
  }
  release(nullptr);
}
}  // namespace
